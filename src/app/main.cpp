#include "app/AppDelegate.h"
#include "app/Launch.h"
#include "app/Migration.h"
#include "app/UrlCommands.h"
#include "language/AppLanguage.h"
#include "platform/AppInstance.h"
#include "platform/MainThread.h"
#include "platform/UnixSignals.h"
#include "showcase/Showcase.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <malloc.h>

namespace {

QStringList rawArguments(int argc, char** argv)
{
    QStringList out;
    for (int i = 0; i < argc; ++i)
        out << QString::fromLocal8Bit(argv[i]);
    return out;
}

int runShowcase(int argc, char** argv, const QString& folder)
{
    // No tray, no instance socket, no display: everything is drawn offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppLanguage::startInterface();
    // A relative folder is taken from where the program was started.
    const QString absolute = folder.isEmpty() ? folder : QFileInfo(folder).absoluteFilePath();
    return Showcase::render(absolute) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = rawArguments(argc, argv);
    if (const auto folder = Launch::showcaseFolder(arguments))
        return runShowcase(argc, argv, *folder);

    auto url = Launch::urlArgument(arguments);
    const bool urlTooLong = url && !AppInstance::fits(*url);
    if (urlTooLong) {
        std::fprintf(stderr, "quillo: ignored a URL of more than %lld bytes\n",
                     static_cast<long long>(AppInstance::kMaxMessage));
        url.reset();
    }
    // A running instance takes the URL, or the reopen, before anything of the
    // program is built here: no application object, no X connection. Only
    // when none answers does this process become the program.
    if (urlTooLong) {
        if (AppInstance::answers())
            return 2;
    } else if (url ? AppInstance::forwardUrl(*url) : AppInstance::forwardReopen()) {
        return 0;
    }

    // Blocks of a megabyte or more (screen images, their PNG bytes) get
    // memory of their own that goes back to the system when freed. Left to
    // itself, the allocator raises this threshold after the first large
    // free and then keeps every later shot's freed images in its heap.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    // Threads share one heap besides the main thread's: each heap of its
    // own keeps a few hundred kilobytes, and the program's threads (Qt's
    // pools, the shot compressors, the network) are many and mostly idle.
    mallopt(M_ARENA_MAX, 2);

    // Global shortcuts, window lists and synthesised keys need X11: under a
    // Wayland session the program runs through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillo"));
    QApplication::setDesktopFileName(QStringLiteral(QUILLO_DOMAIN));
    QApplication::setApplicationVersion(QStringLiteral(QUILLO_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    // An instance may have started meanwhile: it gets the message after all.
    AppInstance instance;
    if (!instance.listen()) {
        if (urlTooLong)
            return 2;
        const bool forwarded = url ? AppInstance::forwardUrl(*url) : AppInstance::forwardReopen();
        if (forwarded)
            return 0;
        std::fprintf(stderr, "quillo: no single-instance socket; running without URL commands\n");
    }

    Migration::fromOldName();
    AppLanguage::startInterface();
    AppLanguage::setBeforeRelaunch([&instance] { instance.release(); });

    AppDelegate delegate(&instance);
    UnixSignals unixSignals;
    QObject::connect(&unixSignals, &UnixSignals::terminationRequested, &app, [] { QCoreApplication::quit(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);

    delegate.applicationDidFinishLaunching();
    if (url)
        MainThread::post([u = *url] { UrlCommands::handleURL(u); });
    return app.exec();
}
