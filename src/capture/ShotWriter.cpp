#include "capture/ShotWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QtConcurrent>
#include <atomic>

namespace {

// How long quitting waits for shots still being written.
constexpr int kQuitWaitMs = 5000;
constexpr int kMaxAttempts = 1000;
std::atomic<int> encoded{0};

bool opaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    const QImage::Format format = image.format();
    if (format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

ShotWriter& ShotWriter::shared()
{
    static ShotWriter* writer = new ShotWriter();
    return *writer;
}

ShotWriter::ShotWriter()
{
    m_pool.setMaxThreadCount(1);
    // Shots still being written when the program quits are finished first:
    // their files and the clipboard would otherwise be lost.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { finishPending(kQuitWaitMs); });
}

void ShotWriter::submit(Job job, std::function<void(const Result&)> finish)
{
    auto pending = std::make_shared<Pending>();
    pending->finish = std::move(finish);
    pending->future = QtConcurrent::run(&m_pool, [job = std::move(job)] { return run(job); });
    m_pending.append(pending);
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        finishReady();
    });
    watcher->setFuture(pending->future);
}

bool ShotWriter::finishPending(int timeoutMs)
{
    m_pool.waitForDone(timeoutMs);
    finishReady();
    return m_pending.isEmpty();
}

void ShotWriter::finishReady()
{
    while (!m_pending.isEmpty() && m_pending.first()->future.isFinished()) {
        const std::shared_ptr<Pending> next = m_pending.takeFirst();
        next->finish(next->future.result());
    }
}

QByteArray ShotWriter::encodePng(const QImage& image)
{
    if (image.isNull())
        return {};
    ++encoded;
    const QImage pixels = image.hasAlphaChannel() && opaque(image)
                              ? image.convertToFormat(QImage::Format_RGB32)
                              : image;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(pixels))
        return {};
    return png;
}

int ShotWriter::encodings()
{
    return encoded.load();
}

ShotWriter::Result ShotWriter::run(const Job& job)
{
    Result result;
    result.png = encodePng(job.image);
    if (!job.save || result.png.isEmpty() || !QFileInfo(job.folder).isDir())
        return result;
    // The name has one-second resolution: a clash gets the next free number,
    // and a file is only ever created, never replaced.
    for (int attempt = 1; attempt < kMaxAttempts; ++attempt) {
        QString name = job.nameStem;
        if (attempt > 1)
            name += QLatin1Char(' ') + QString::number(attempt);
        const QString path = QDir(job.folder).filePath(name + QStringLiteral(".png"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue;
            return result;
        }
        const bool written = file.write(result.png) == result.png.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            QFile::remove(path);
            return result;
        }
        result.path = path;
        return result;
    }
    return result;
}
