#include "capture/Capture.h"

#include "app/WindowManager.h"
#include "capture/CaptureGeometry.h"
#include "capture/SelectionOverlay.h"
#include "language/Tr.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "platform/Permissions.h"
#include "platform/Sounds.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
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
// for the windows beneath to repaint, before the pixels are read.
constexpr int kSettleMs = 150;
constexpr int kMinimumWindowSide = 40;

QByteArray encodePng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return png;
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
            const QRect local(QPoint(), screen->geometry().size());
            QString ignored;
            frozen = grabber.grabScreen(screen, local,
                                        CaptureGeometry::outputSize(QSizeF(local.size()), screen->devicePixelRatio()),
                                        &ignored);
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
    MainThread::postAfter(kSettleMs, [self, screen, rect, hidden]() mutable {
        if (!self || !screen)
            return; // the screen went away meanwhile: nothing to capture
        const double scale = screen->devicePixelRatio();
        const QRectF source = CaptureGeometry::sourceRect(rect, screen->geometry());
        const QSize output = CaptureGeometry::outputSize(rect.size(), scale);
        QString error;
        const QImage image = ScreenGrabber::shared().grabScreen(screen, source.toRect(), output, &error);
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
    MainThread::postAfter(kSettleMs, [self, window, hidden]() mutable {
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
    copy(image, scale);
    if (const auto path = save(image))
        Toast::show(Tr::f("Kopyalandı ve kaydedildi: %@", {QFileInfo(*path).fileName()}),
                    QStringLiteral("camera.viewfinder"));
}

QString Capture::fileName(const QDateTime& when, int attempt)
{
    const QString date = when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString name = Tr::f("Ekran Görüntüsü %@", {date});
    if (attempt > 1)
        name += QLatin1Char(' ') + QString::number(attempt);
    return name + QStringLiteral(".png");
}

std::optional<QString> Capture::save(const QImage& image, const QString& folder)
{
    const QString dir = folder.isEmpty() ? saveFolder() : folder;
    const auto fail = [&dir]() -> std::optional<QString> {
        Toast::show(Tr::f("Kaydedilemedi: %@", {QDir::toNativeSeparators(dir)}), kWarning);
        return std::nullopt;
    };
    const QByteArray png = image.isNull() ? QByteArray() : encodePng(image);
    if (png.isEmpty() || !QFileInfo(dir).isDir())
        return fail();

    const QDateTime now = QDateTime::currentDateTime();
    // The name has one-second resolution: a clash gets the next free number,
    // and a file is only ever created, never replaced.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString path = QDir(dir).filePath(fileName(now, attempt));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                continue;
            return fail();
        }
        const bool written = file.write(png) == png.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            QFile::remove(path);
            return fail();
        }
        return path;
    }
    return fail();
}

void Capture::copy(const QImage& image, double scale)
{
    auto* data = new QMimeData();
    const QByteArray png = encodePng(image);
    if (!png.isEmpty())
        data->setData(QStringLiteral("image/png"), png);
    QImage sized = image;
    sized.setDevicePixelRatio(scale > 0 ? scale : 1);
    data->setImageData(sized);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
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
