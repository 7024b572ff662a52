/*
 * Opens, fronts and forgets the program's windows through a hash from text key to window. The show
 * functions choose key, title, size and content and pass them to present(), which reuses a live
 * window or builds one. Closing a window deletes it and, through a queued call, removes its key
 * and emits windowClosed().
 */
#include "app/WindowManager.h"

#include "language/AppLanguage.h"
#include "language/Tr.h"
#include "platform/Panels.h"
#include "ui/OnboardingView.h"
#include "ui/SettingsView.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// A registry window: tells the registry when it closes, then goes away.
class RegistryWindow : public QWidget {
public:
    // Run after an accepted close; may be empty.
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The base class handles the event first, so that a refused close is not reported as one.
        QWidget::closeEvent(event);
        if (event->isAccepted() && onClose)
            onClose();
    }
};

} // namespace

WindowManager& WindowManager::shared()
{
    // Never deleted, so the `this` captured by the windows' callbacks stays valid until the
    // process ends.
    static WindowManager* instance = new WindowManager();
    return *instance;
}

QSize WindowManager::editorSize(const QSize& pixels, double scale)
{
    // A scale of zero or less counts as 1. An image of 1600x900 pixels at scale 2 gives 800 + 80
    // by 450 + 180, so 880x630; one of 200x100 at scale 1 is raised to the minimum of 680x480.
    const double s = scale > 0 ? scale : 1.0;
    const double w = qBound(680.0, pixels.width() / s + 80, 1100.0);
    const double h = qBound(480.0, pixels.height() / s + 180, 820.0);
    return QSize(int(w), int(h));
}

QWidget* WindowManager::present(const QString& key, const QString& title, const QSize& size, bool resizable,
                                const std::function<QWidget*()>& makeContent)
{
    // Null for an unknown key and also for a window already destroyed, since the hash holds
    // QPointers; both cases build a new one.
    QWidget* window = m_windows.value(key);
    if (!window) {
        auto* created = new RegistryWindow();
        created->setAttribute(Qt::WA_DeleteOnClose);
        created->setWindowTitle(title);
        created->setLayoutDirection(AppLanguage::isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
        auto* layout = new QVBoxLayout(created);
        layout->setContentsMargins(0, 0, 0, 0);
        // Content is made only for a new window. The layout makes it a child of that window, so it
        // is deleted along with it.
        layout->addWidget(makeContent());
        created->resize(size);
        if (!resizable)
            created->setFixedSize(size);
        // The window opens centred on the screen under the pointer, or on the primary screen when
        // the pointer is on none. With no screen at all it is not positioned.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            created->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
        }
        created->onClose = [this, key] {
            // Queued, so the entry is removed and the signal sent from the event loop and not
            // inside closeEvent(), where the window is still in use.
            QMetaObject::invokeMethod(this, [this, key] {
                m_windows.remove(key);
                emit windowClosed(key);
            }, Qt::QueuedConnection);
        };
        m_windows.insert(key, created);
        window = created;
    }
    front(window);
    return window;
}

void WindowManager::front(QWidget* window)
{
    window->show();
    Panels::activate(window);
}

void WindowManager::showSettings()
{
    present(QStringLiteral("ayarlar"), Tr::f("%@ Ayarları", {QStringLiteral("Quillo")}), QSize(560, 620), false,
            [] { return new SettingsView(); });
}

void WindowManager::showOnboarding()
{
    // The view's callback closes the window by key, so it takes the same path as a close by the
    // user.
    present(QStringLiteral("tanitim"), Tr::text("Hoş geldin"), QSize(560, 600), false, [this] {
        return new OnboardingView([this] { close(QStringLiteral("tanitim")); });
    });
}

void WindowManager::showEditor(const QImage& image, double scale)
{
    // A fresh UUID gives every capture its own window, even for the same image.
    // bringEditorsToFront() recognises editors by the prefix, so the two must match.
    const QString key = QStringLiteral("duzenle-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    present(key, Tr::text("Ekran Görüntüsü"), editorSize(image.size(), scale), true, [image] {
        auto* label = new QLabel();
        label->setPixmap(QPixmap::fromImage(image));
        return label;
    });
}

void WindowManager::close(const QString& key)
{
    // An unknown key or a destroyed window is ignored.
    if (QWidget* window = m_windows.value(key))
        window->close();
}

bool WindowManager::bringEditorsToFront()
{
    bool any = false;
    // QHash has no fixed order, so which editor is fronted last is not defined. Entries whose
    // window is gone are skipped and do not count towards the result.
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it.key().startsWith(QLatin1String("duzenle-")) && it.value()) {
            front(it.value());
            any = true;
        }
    }
    return any;
}
