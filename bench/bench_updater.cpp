// Installing a 150 MB update archive, from install() until the replacement
// script would be started: the longest single step the main thread takes on
// the way (every event the application delivers is timed) and the time until
// done. The archive (a bundle holding 150 MB of incompressible data) and its
// signed manifest are served by a separate `python3 -m http.server` on
// 127.0.0.1, so the server's own work never runs on our main thread.
//   build-bench/bench/bench_updater
#include "platform/Bundle.h"
#include "platform/Defaults.h"
#include "updater/Updater.h"
#include "updater/UpdateFixtures.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Qt hands each event to the virtual notify(), so overriding it times every delivery without
// touching the receivers. An event sent from inside a handler is timed on its own and again as
// part of the outer one, so the longest value covers the whole uninterrupted step.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        longest = std::max(longest, timer.nsecsElapsed());
        return result;
    }
    // In nanoseconds. It only grows, so the benchmark sets it to 0 before each install.
    qint64 longest = 0;
};

// 157,286,400 bytes, a whole multiple of the 1 MB block in prepare(), so exactly 150 blocks are
// written.
constexpr qint64 kPayload = 150LL * 1024 * 1024;

// Runs the event loop until the condition holds or ms milliseconds have passed. The updater's
// events are delivered in here, so a wait without it would never see progress. The condition is
// tested before the deadline, so one that came true in the last turn still counts.
bool waitFor(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Returns as soon as no event is pending, or after about 20 ms, so the condition is tested
        // often even while events keep coming.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Port 0 lets the system pick a free one. The probe is closed when the function returns, which
// releases the port for the Python server.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The served folder: the archive and the manifest that offers it.
struct Site {
    // Holds two folders: yapim, where the bundle is built, and site, the only one served.
    QTemporaryDir root;
    QProcess server;
    quint16 port = 0;

    // Usable only after prepare() has chosen the port.
    QString url(const QString& name) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(name); }

    // The order matters: the manifest contains the archive's hash, its size and an address with
    // the port, so the archive and the port must exist before it. Returns false at the first step
    // found to fail.
    bool prepare()
    {
        const QString bundle = root.filePath(QStringLiteral("yapim/Quillo.app"));
        if (!UpdateFixtures::writeBundle(bundle, QStringLiteral("1.1.0"), "new"))
            return false;
        QFile payload(bundle + QStringLiteral("/veri.bin"));
        if (!payload.open(QIODevice::WriteOnly))
            return false;
        // Left uninitialized because each round below overwrites the whole block.
        QByteArray block(1 << 20, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (qint64 written = 0; written < kPayload; written += block.size()) {
            // fillRange() counts 32-bit words, so 1,048,576 bytes are 262,144 words. Each block
            // gets new numbers, while the fixed seed repeats the same data in every run.
            random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            payload.write(block);
        }
        // Python reads this file next, so buffered data must be written out first.
        payload.close();

        // Stored, not deflated: random data does not shrink, and the archive
        // stays about 150 MB.
        const QString archive = root.filePath(QStringLiteral("site/Quillo-1.1.0.zip"));
        QDir().mkpath(root.filePath(QStringLiteral("site")));
        QProcess zip;
        // The script walks a relative path from here, so the names inside the archive begin with
        // Quillo.app and not with the temporary folder.
        zip.setWorkingDirectory(root.filePath(QStringLiteral("yapim")));
        zip.start(QStringLiteral("python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import sys, zipfile, os\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED) as z:\n"
                                  "    for d, _, fs in os.walk('Quillo.app'):\n"
                                  "        z.write(d)\n"
                                  "        for f in fs: z.write(os.path.join(d, f))\n"),
                   archive});
        // Also fails when python3 could not be started at all.
        if (!zip.waitForFinished(120000) || zip.exitCode() != 0)
            return false;

        port = freePort();
        const QByteArray bytes = UpdateFixtures::readAll(archive);
        const auto key = UpdateFixtures::testKey();
        const QJsonObject manifest = UpdateFixtures::signedManifest(
            QStringLiteral("1.1.0"), url(QStringLiteral("Quillo-1.1.0.zip")), UpdateFixtures::sha256Hex(bytes), key.get(),
            {{"boyut", qint64(bytes.size())}});
        QFile feed(root.filePath(QStringLiteral("site/surum.json")));
        if (!feed.open(QIODevice::WriteOnly) || feed.write(UpdateFixtures::json(manifest)) <= 0)
            return false;
        feed.close();

        server.setWorkingDirectory(root.filePath(QStringLiteral("site")));
        // The server logs each request; discarding the output keeps it from collecting in this
        // process.
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("http.server"),
                                                 QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                                 QString::number(port)});
        if (!server.waitForStarted())
            return false;
        // A started process is not yet a listening one, so connections are tried, each for up to
        // 200 ms, until one succeeds or ten seconds have passed.
        return waitFor([this] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            return socket.waitForConnected(200);
        }, 10000);
    }

    ~Site()
    {
        // The destructor body runs before the members are destroyed, so the server is stopped
        // before the folder it serves is removed.
        server.terminate();
        server.waitForFinished(5000);
    }
};

void BM_Install150MB(benchmark::State& state)
{
    // The cast holds only because main() creates a TimedApplication.
    auto* app = static_cast<TimedApplication*>(QCoreApplication::instance());
    // One site serves all rounds; building it happens before the loop and is not timed.
    Site site;
    if (!site.prepare()) {
        state.SkipWithError("could not prepare the archive and its server");
        return;
    }
    Defaults::standard().set(QStringLiteral("guncellemeAdresi"), site.url(QStringLiteral("surum.json")));
    qint64 longest = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every round gets its own bundle of version 1.0.0, older than the 1.1.0 on offer, and its
        // own temporary folder, so nothing from an earlier install is reused.
        QTemporaryDir place;
        const QString running = place.filePath(QStringLiteral("apps/Quillo.app"));
        UpdateFixtures::writeBundle(running, QStringLiteral("1.0.0"), "old");
        Bundle::setMainPathForTesting(std::optional<QString>(running));
        QDir().mkpath(place.filePath(QStringLiteral("tmp")));
        qputenv("TMPDIR", QFile::encodeName(place.filePath(QStringLiteral("tmp"))));
        Updater updater;
        bool handedOver = false;
        // Stands in for starting the replacement script: it records the handover and reports
        // success, so nothing is launched and the benchmark goes on running.
        updater.setStarterForTesting([&handedOver](const QString&, const QStringList&, QString*) {
            handedOver = true;
            return true;
        }, [] {});
        updater.check(true);
        // The check and its download of the manifest finish before the clock starts.
        if (!waitFor([&] { return updater.state().is(Updater::State::Kind::Available); }, 20000)) {
            state.SkipWithError("the release was not offered");
            return;
        }
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        // Drops the steps recorded while preparing the site and checking for the update.
        app->longest = 0;
        updater.install();
        // A failed install ends the wait at once instead of using up the two minutes.
        const bool done = waitFor([&] { return handedOver || updater.state().is(Updater::State::Kind::Failed); }, 120000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        // The worst step over all rounds is kept, while the durations are summed for an average.
        longest = std::max(longest, app->longest);
        total += seconds;

        state.PauseTiming();
        // done is also true after a failure, so the handover itself must be tested too.
        if (!done || !handedOver) {
            state.SkipWithError(qPrintable(QStringLiteral("not installed: ") + updater.state().message()));
            return;
        }
        // The path points into this round's folder, which is deleted at the end of the round.
        Bundle::setMainPathForTesting(std::nullopt);
        state.ResumeTiming();
    }
    state.counters["longest_main_thread_step_ms"] = double(longest) / 1e6;
    state.counters["until_handed_over_s"] = total / double(state.iterations());
}
// Real time is used because much of the wait is for the server process, which the CPU time of this
// thread would not show. Three rounds are enough for work of this length.
BENCHMARK(BM_Install150MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Unlike a plain assignment, this keeps a platform the caller has already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    // Must be this type, since the benchmark casts the application instance to it and reads its
    // longest step.
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
