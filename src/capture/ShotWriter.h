#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

class ScreenBands;

// Encodes shots as PNG, and writes shot files, on one worker thread, so a
// large screenshot never holds up the interface. Jobs run one after another
// and finish on the main thread in the order they were given, so two shots
// taken close together get their files and clipboard turns in that order.
class ShotWriter : public QObject {
    Q_OBJECT
public:
    // What the worker is asked to do with one image: `image`, or the
    // screen's pixels read band by band from `bands` while they are encoded.
    struct Job {
        QImage image;
        std::shared_ptr<ScreenBands> bands;
        bool save = false;
        QString folder;    // save: the folder, which must exist already
        QString nameStem;  // save: the file name before any " 2" and ".png"
    };
    struct Result {
        QByteArray png;              // empty when encoding failed
        std::optional<QString> path; // save: the file written
    };

    static ShotWriter& shared();

    // Runs `job` on the worker, then `finish` with its result on the main
    // thread.
    void submit(Job job, std::function<void(const Result&)> finish);

    // Waits up to `timeoutMs` for the jobs still running and finishes the
    // done ones at once, in order. True when nothing is left.
    bool finishPending(int timeoutMs);
    bool hasPending() const { return !m_pending.isEmpty(); }

    // How the PNG of a shot is compressed: zlib's level and strategy, and
    // the row filters libpng may choose from (its PNG_FILTER_* bits).
    // Screen content is mostly flat colour and text: the fast settings make
    // files barely larger than the slow ones (bench/README.md has figures).
    struct PngOptions {
        int level = 1;
        int filters = 0x20; // PNG_FILTER_UP
        int strategy = 0;   // Z_DEFAULT_STRATEGY
    };

    // The worker's part, for any thread: PNG bytes of the job's image or
    // bands (an opaque image with an alpha channel is written without one:
    // same pixels, quicker) and, for a save, the file, named exclusively with
    // " 2", " 3"… on a clash. The file shows in the folder only once it is
    // whole; none is left when it could not be fully written.
    static Result run(const Job& job);
    static QByteArray encodePng(const QImage& image);
    static QByteArray encodePng(const QImage& image, const PngOptions& options);
    // The PNG of every band `bands` gives (empty when one fails).
    static QByteArray encodePng(ScreenBands& bands);
    // How many images were encoded since the program started.
    static int encodings();

private:
    ShotWriter();
    struct Pending {
        QFuture<Result> future;
        std::function<void(const Result&)> finish;
    };
    void finishReady();

    QThreadPool m_pool;
    QList<std::shared_ptr<Pending>> m_pending;
};
