#include "capture/Capture.h"

#include "system/WindowManager.h"
#include "capture/CaptureGeometry.h"
#include "capture/SelectionOverlay.h"
#include "capture/ShotWriter.h"
#include "language/Tr.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "platform/Permissions.h"
#include "platform/Sounds.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QScreen>
#include <QWidget>
#include <memory>

#include "system/Toast.h"

namespace {

const QString kFolderKey = QStringLiteral("kayitKlasoru");
const QString kEditorKey = QStringLiteral("duzenleyiciAc");
const QString kWarning = QStringLiteral("exclamationmark.triangle");
// Time for the overlays and this program's windows to leave the screen, and
// for the windows beneath to repaint, before the pixels are read. Only a
// window of ours that left the screen that recently makes a shot wait.
constexpr int kSettleMs = 150;
constexpr int kMinimumWindowSide = 40;

// When one of this program's windows last left the screen: an overlay, a
// window hidden for the shot, or a menu that closed as its item was chosen.
QElapsedTimer g_ownWindowHidden;

class OwnWindowWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
            g_ownWindowHidden.start();
        return false;
    }
};

// From the application's start, so even the first shot knows of a menu that
// closed just before it. (Capture.cpp is always linked: the program calls it.)
void watchOwnWindows()
{
    QCoreApplication::instance()->installEventFilter(new OwnWindowWatch(QCoreApplication::instance()));
}
Q_COREAPP_STARTUP_FUNCTION(watchOwnWindows)

// How long to wait before reading the screen now.
int settleWait()
{
    if (!g_ownWindowHidden.isValid())
        return 0;
    const qint64 since = g_ownWindowHidden.elapsed();
    return since >= kSettleMs ? 0 : int(kSettleMs - since);
}

// Keeps this program's own visible windows off the screen while it is read,
// and shows them again afterwards. The tray icon's embedded window stays.
class OwnWindowsHidden {
public:
    OwnWindowsHidden()
    {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget* w : widgets) {
            if (!w->isVisible() || w->inherits("QSystemTrayIconSys") || w->inherits("SelectionOverlay"))
                continue;
            m_hidden.append(w);
            w->hide();
        }
    }
    ~OwnWindowsHidden()
    {
        for (const QPointer<QWidget>& w : m_hidden) {
            if (w)
                w->show();
        }
    }

private:
    QList<QPointer<QWidget>> m_hidden;
};

} // namespace

QString Capture::kindText(Kind kind)
{
    switch (kind) {
    case Kind::Area:
        return QStringLiteral("alan");
    case Kind::Window:
        return QStringLiteral("pencere");
    case Kind::Full:
        return QStringLiteral("tam");
    }
    return {};
}

std::optional<Capture::Kind> Capture::kindFromText(const QString& text)
{
    for (Kind kind : {Kind::Area, Kind::Window, Kind::Full}) {
        if (kindText(kind) == text)
            return kind;
    }
    return std::nullopt;
}

Capture::Selection Capture::Selection::area(const QRectF& rect, QScreen* screen)
{
    Selection s;
    s.type = Type::Rect;
    s.rect = rect;
    s.screen = screen;
    return s;
}

Capture::Selection Capture::Selection::ofWindow(const GrabbedWindow& window)
{
    Selection s;
    s.type = Type::Window;
    s.window = window;
    return s;
}

Capture& Capture::shared()
{
    static Capture* instance = new Capture();
    return *instance;
}

QList<SelectionOverlay*> Capture::overlays() const
{
    QList<SelectionOverlay*> open;
    for (const auto& overlay : m_overlays) {
        if (overlay)
            open.append(overlay);
    }
    return open;
}

void Capture::start(Kind kind)
{
    if (!Permissions::screenRecordingGranted()) {
        WindowManager::shared().showOnboarding();
        return;
    }
    cancel();
    // A newer start makes every earlier one that has not shown yet stale.
    const quint64 generation = ++m_generation;

    if (kind == Kind::Full) {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QList<QRect> frames;
        for (QScreen* s : screens)
            frames.append(s->geometry());
        const int primary = screens.indexOf(QGuiApplication::primaryScreen());
        const int index = CaptureGeometry::screenIndexAt(frames, QCursor::pos(), primary);
        if (index < 0)
            return; // no screen at all: nothing to capture, nothing to say
        QScreen* screen = screens.at(index);
        captureRect(QRectF(screen->geometry()), screen);
        return;
    }

    QPointer<Capture> self(this);
    MainThread::post([self, kind, generation] {
        if (self)
            self->showOverlays(kind, generation);
    });
}

void Capture::showOverlays(Kind kind, quint64 generation)
{
    if (generation != m_generation || !m_overlays.isEmpty())
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;

    const QList<GrabbedWindow> windows = kind == Kind::Window ? candidateWindows() : QList<GrabbedWindow>();
    ScreenGrabber& grabber = ScreenGrabber::shared();
    const bool translucent = grabber.compositing();
    QPointer<Capture> self(this);

    for (QScreen* screen : screens) {
        QImage frozen;
        if (!translucent) {
            const QRect pixels(QPoint(), ScreenGrabber::pixelGeometry(screen).size());
            QString ignored;
            frozen = grabber.grabScreen(screen, pixels, pixels.size(), &ignored);
            if (frozen.isNull()) {
                frozen = QImage(1, 1, QImage::Format_RGB32);
                frozen.fill(Qt::black);
            }
        }
        auto* view = new SelectionView(screen, kind, windows, [self](const Selection& selection) {
            if (self)
                self->finish(selection);
        }, frozen);
        auto* overlay = new SelectionOverlay(screen, view, translucent);
        m_overlays.append(overlay);
        overlay->show();
        overlay->raise();
        overlay->activateWindow();
    }

    // The keyboard goes to the overlay under the pointer, so Esc works while
    // another program keeps the focus.
    QList<QRect> frames;
    for (QScreen* s : screens)
        frames.append(s->geometry());
    const int under = CaptureGeometry::screenIndexAt(frames, QCursor::pos(), 0);
    if (SelectionOverlay* keyOverlay = m_overlays.value(under < 0 ? 0 : under)) {
        keyOverlay->view()->setFocus(Qt::ActiveWindowFocusReason);
        keyOverlay->view()->grabKeyboard();
    }

    if (!m_cursorPushed) {
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        m_cursorPushed = true;
    }
    emit overlaysShown();
}

void Capture::cancel()
{
    if (m_cursorPushed) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorPushed = false;
    }
    const auto open = m_overlays;
    m_overlays.clear();
    for (const auto& overlay : open) {
        if (!overlay)
            continue;
        overlay->view()->releaseKeyboard();
        overlay->hide();
        overlay->deleteLater();
    }
}

void Capture::finish(const Selection& selection)
{
    cancel();
    switch (selection.type) {
    case Selection::Type::Rect:
        captureRect(selection.rect, selection.screen);
        break;
    case Selection::Type::Window:
        captureWindow(selection.window);
        break;
    case Selection::Type::Cancelled:
        break;
    }
}

QList<GrabbedWindow> Capture::candidateWindows()
{
    QString error;
    const QList<GrabbedWindow> all = ScreenGrabber::shared().windows(QCoreApplication::applicationPid(), &error);
    QList<GrabbedWindow> candidates;
    for (const GrabbedWindow& w : all) {
        if (w.frame.width() <= kMinimumWindowSide || w.frame.height() <= kMinimumWindowSide)
            continue;
        if (w.pid != 0 && w.pid == QCoreApplication::applicationPid())
            continue;
        candidates.append(w);
    }
    return candidates;
}

void Capture::captureRect(const QRectF& rect, QScreen* target)
{
    QPointer<QScreen> screen(target);
    if (!screen)
        return;
    auto hidden = std::make_shared<OwnWindowsHidden>();
    QPointer<Capture> self(this);
    MainThread::postAfter(settleWait(), [self, screen, rect, hidden]() mutable {
        if (!self || !screen)
            return; // the screen went away meanwhile: nothing to capture
        const double scale = screen->devicePixelRatio();
        const QRect source = CaptureGeometry::sourcePixels(rect, screen->geometry(), scale);
        const QSize output = CaptureGeometry::outputSize(rect.size(), scale);
        // Straight to a file and the clipboard: the screen is encoded band
        // by band as it is read, never whole in memory, and this thread only
        // asks for it.
        if (!openEditor() && output == source.size()) {
            if (std::shared_ptr<ScreenBands> bands = ScreenGrabber::shared().requestBands(screen, source)) {
                hidden.reset();
                self->deliver(std::move(bands), scale);
                return;
            }
        }
        QString error;
        const QImage image = ScreenGrabber::shared().grabScreen(screen, source, output, &error);
        hidden.reset();
        if (image.isNull()) {
            Toast::show(Tr::f("Ekran görüntüsü alınamadı: %@", {Tr::text(error)}), kWarning);
            return;
        }
        self->deliver(image, scale);
    }, this);
}

void Capture::captureWindow(const GrabbedWindow& window)
{
    auto hidden = std::make_shared<OwnWindowsHidden>();
    QPointer<Capture> self(this);
    MainThread::postAfter(settleWait(), [self, window, hidden]() mutable {
        if (!self)
            return;
        double scale = 1;
        QString error;
        const QImage image = ScreenGrabber::shared().grabWindow(window, &scale, &error);
        hidden.reset();
        if (image.isNull()) {
            Toast::show(Tr::f("Pencere yakalanamadı: %@", {Tr::text(error)}), kWarning);
            return;
        }
        self->deliver(image, scale);
    }, this);
}

void Capture::deliver(const QImage& image, double scale)
{
    Sounds::play(QStringLiteral("screen-capture"));
    if (openEditor()) {
        WindowManager::shared().showEditor(image, scale);
        return;
    }
    copyAndSaveAsync(image, scale, {}, [](const std::optional<QString>& path) {
        if (path)
            Toast::show(Tr::f("Kopyalandı ve kaydedildi: %@", {QFileInfo(*path).fileName()}),
                        QStringLiteral("camera.viewfinder"));
    });
}

QString Capture::fileName(const QDateTime& when, int attempt)
{
    const QString date = when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString name = Tr::f("Ekran Görüntüsü %@", {date});
    if (attempt > 1)
        name += QLatin1Char(' ') + QString::number(attempt);
    return name + QStringLiteral(".png");
}

namespace {

const QString kPngType = QStringLiteral("image/png");
const QString kImageType = QStringLiteral("application/x-qt-image");

// A shot on the clipboard: its PNG bytes, and an image that is decoded from
// them only for a reader that asks for an image rather than the PNG (another
// image type, or QClipboard::image()). The clipboard so holds the small PNG,
// not a screen-sized bitmap, for as long as the shot stays on it.
class ShotMimeData : public QMimeData {
public:
    ShotMimeData(const QByteArray& png, double scale)
        : m_scale(scale)
    {
        setData(kPngType, png);
    }
    bool hasFormat(const QString& format) const override
    {
        return format == kImageType || QMimeData::hasFormat(format);
    }
    QStringList formats() const override { return QMimeData::formats() << kImageType; }

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override
    {
        if (format != kImageType)
            return QMimeData::retrieveData(format, type);
        // An image asked for as bytes is sent as PNG: those are at hand.
        if (type == QMetaType::fromType<QByteArray>())
            return data(kPngType);
        QImage image = QImage::fromData(data(kPngType), "PNG");
        image.setDevicePixelRatio(m_scale);
        return image;
    }

private:
    double m_scale;
};

void putOnClipboard(const QImage& image, double scale, const QByteArray& png)
{
    const double ratio = scale > 0 ? scale : 1;
    QMimeData* data = nullptr;
    if (!png.isEmpty()) {
        data = new ShotMimeData(png, ratio);
    } else {
        data = new QMimeData();
        QImage sized = image;
        sized.setDevicePixelRatio(ratio);
        data->setImageData(sized);
    }
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

// Encodes `image` once, for the clipboard (`copy`), for a file in `folder`
// (`save`, the shots folder when empty), or both; finishes on the main thread.
void writeShot(const QImage& image, std::shared_ptr<ScreenBands> bands, bool copy, double scale, bool save,
               const QString& folder, std::function<void()> copied, Capture::SaveDone saved)
{
    const bool banded = bands != nullptr;
    ShotWriter::Job job;
    job.image = image;
    job.bands = std::move(bands);
    job.save = save;
    if (save) {
        job.folder = folder.isEmpty() ? Capture::saveFolder() : folder;
        // The stem of the name, without its ".png", for the worker to number.
        job.nameStem = Capture::fileName(QDateTime::currentDateTime()).chopped(4);
    }
    const QString dir = job.folder;
    ShotWriter::shared().submit(std::move(job), [image, banded, copy, scale, save, dir, copied = std::move(copied),
                                                 saved = std::move(saved)](const ShotWriter::Result& result) {
        // Bands that could not all be read leave no picture to fall back on.
        if (banded && result.png.isEmpty()) {
            Toast::show(Tr::f("Ekran görüntüsü alınamadı: %@", {Tr::text("Ekran okunamadı")}), kWarning);
            return;
        }
        if (copy) {
            putOnClipboard(image, scale, result.png);
            if (copied)
                copied();
        }
        if (!save)
            return;
        if (!result.path)
            Toast::show(Tr::f("Kaydedilemedi: %@", {QDir::toNativeSeparators(dir)}), kWarning);
        if (saved)
            saved(result.path);
    });
}

void writeBands(std::shared_ptr<ScreenBands> bands, double scale, Capture::SaveDone saved)
{
    writeShot({}, std::move(bands), true, scale, true, {}, {}, std::move(saved));
}

} // namespace

void Capture::deliver(std::shared_ptr<ScreenBands> bands, double scale)
{
    // The writer starts reading the bands first.
    writeBands(std::move(bands), scale, [](const std::optional<QString>& path) {
        if (path)
            Toast::show(Tr::f("Kopyalandı ve kaydedildi: %@", {QFileInfo(*path).fileName()}),
                        QStringLiteral("camera.viewfinder"));
    });
    Sounds::play(QStringLiteral("screen-capture"));
}

void Capture::saveAsync(const QImage& image, const QString& folder, SaveDone done)
{
    writeShot(image, nullptr, false, 1, true, folder, {}, std::move(done));
}

void Capture::copyAsync(const QImage& image, double scale, std::function<void()> done)
{
    writeShot(image, nullptr, true, scale, false, {}, std::move(done), {});
}

void Capture::copyAndSaveAsync(const QImage& image, double scale, const QString& folder, SaveDone done)
{
    writeShot(image, nullptr, true, scale, true, folder, {}, std::move(done));
}

bool Capture::finishPending(int timeoutMs)
{
    return ShotWriter::shared().finishPending(timeoutMs);
}

QString Capture::saveFolder()
{
    const auto stored = Defaults::standard().stringValue(kFolderKey);
    if (stored && !stored->isEmpty())
        return *stored;
    return Paths::desktop();
}

bool Capture::openEditor()
{
    return Defaults::standard().boolOr(kEditorKey, true);
}
