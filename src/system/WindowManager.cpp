/*
 * Opens, finds, fronts and closes the program's top-level windows, kept by key in a hash of
 * guarded pointers. The show methods go through present(), which reuses the open window under a
 * key or builds one, fills it from the registered factory and hands it to front(). Closing runs
 * the other way: closeEvent() marks the window and calls onClose, which queues forget() to drop
 * the key, delete the window and emit windowClosed(). Between those two steps the window is still
 * in the hash, so code that acts on a window asks isOpen() first. A factory must be set before its
 * kind of window is built.
 */
#include "system/WindowManager.h"

#include "language/AppLanguage.h"
#include "language/Tr.h"
#include "platform/Panels.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QUuid>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace {

const QString kSettings = QStringLiteral("ayarlar");
const QString kOnboarding = QStringLiteral("tanitim");
const QString kEditorPrefix = QStringLiteral("duzenle-");

// A registry window. It tells the registry when it starts closing and stays
// alive until the registry has let it go.
class RegistryWindow : public QWidget {
public:
    RegistryWindow(bool resizable)
        : QWidget(nullptr, resizable ? Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                           | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint
                                     : Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                           | Qt::WindowCloseButtonHint)
    {
    }

    std::function<void()> onClose;
    bool closing() const { return m_closing; }

protected:
    // The base class decides first, since a refused close must leave the window open. The flag
    // lets onClose run once per window, however many close events follow.
    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        if (!event->isAccepted() || m_closing)
            return;
        m_closing = true;
        if (onClose)
            onClose();
    }

private:
    bool m_closing = false;
};

// The cast holds because present() is the one place that fills the registry, and it creates only
// RegistryWindow objects. Null counts as not open.
bool isOpen(QWidget* window)
{
    auto* w = static_cast<RegistryWindow*>(window);
    return w && !w->closing();
}

// Raises the window and gives it the keyboard. A window that is not on screen
// yet is activated again once the window manager has mapped it: a request
// made before that is one it may ignore.
void front(QWidget* window)
{
    // Read before show(), which can itself change the answer.
    const bool wasExposed = window->windowHandle() && window->windowHandle()->isExposed();
    window->show();
    Panels::activate(window);
    if (wasExposed || !window->windowHandle())
        return;
    QWindow* handle = window->windowHandle();
    // Shared because the lambda is copied into the connection before connect() has returned the
    // handle that the lambda needs to disconnect itself.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(handle, &QWindow::visibleChanged, window, [window, connection](bool visible) {
        if (!visible)
            return;
        QObject::disconnect(*connection);
        // The call is queued, so the window may have started closing by the time it runs; its
        // state is checked again there.
        QPointer<QWidget> target(window);
        QMetaObject::invokeMethod(window, [target] {
            if (target && isOpen(target))
                Panels::activate(target);
        }, Qt::QueuedConnection);
    });
}

struct Factories {
    WindowManager::ContentFactory settings;
    WindowManager::ContentFactory onboarding;
    WindowManager::EditorFactory editor;
};

Factories& factories()
{
    static Factories f;
    return f;
}

} // namespace

// Created on first use and never deleted, so no destructor runs while the program's statics are
// torn down.
WindowManager& WindowManager::shared()
{
    static WindowManager* instance = new WindowManager();
    return *instance;
}

// A 1920 x 1080 image at scale 2 gives 960 + 80 by 540 + 180, so 1040 x 720. A 100 x 100 image at
// scale 1 is raised to 680 x 480, and 3840 x 2160 at scale 1 is cut to 1100 x 820.
QSize WindowManager::editorSize(const QSize& pixels, double scale)
{
    const double s = scale > 0 ? scale : 1.0;
    // Raised to the lower bound first, then lowered to the upper one.
    const double w = qMin(qMax(pixels.width() / s + 80, 680.0), 1100.0);
    const double h = qMin(qMax(pixels.height() / s + 180, 480.0), 820.0);
    return QSize(qRound(w), qRound(h));
}

void WindowManager::setSettingsFactory(ContentFactory factory)
{
    factories().settings = std::move(factory);
}

void WindowManager::setOnboardingFactory(ContentFactory factory)
{
    factories().onboarding = std::move(factory);
}

void WindowManager::setEditorFactory(EditorFactory factory)
{
    factories().editor = std::move(factory);
}

// Includes windows that are closing but not yet forgotten.
QStringList WindowManager::keys() const
{
    return m_windows.keys();
}

QWidget* WindowManager::window(const QString& key) const
{
    return m_windows.value(key);
}

QWidget* WindowManager::present(const QString& key, const QString& title, const QSize& size, bool resizable,
                                const std::function<QWidget*()>& makeContent)
{
    QWidget* window = m_windows.value(key);
    // A closing window counts as absent: a new one takes over its key, and the old one is still
    // deleted by its own queued forget().
    if (!isOpen(window)) {
        auto* created = new RegistryWindow(resizable);
        created->setObjectName(key);
        created->setWindowTitle(title);
        created->setLayoutDirection(AppLanguage::isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
        auto* layout = new QVBoxLayout(created);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (QWidget* content = makeContent())
            layout->addWidget(content);
        if (resizable)
            created->resize(size);
        else
            created->setFixedSize(size);
        // The window opens on the screen with the mouse pointer, else on the primary one. With no
        // screen at all its position is left unset.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            // For a 560 x 620 window in a 1920 x 1040 area at the origin this gives x = 680 and y
            // = 210.
            const QRect area = screen->availableGeometry();
            // The content is centred; the window manager's frame goes around it.
            created->setGeometry(area.x() + (area.width() - size.width()) / 2,
                                 area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
        }
        // A guarded pointer, so forget() receives null if the window was destroyed before the
        // queued call runs.
        QPointer<QWidget> self(created);
        created->onClose = [this, key, self] {
            QMetaObject::invokeMethod(this, [this, key, self] { forget(key, self); }, Qt::QueuedConnection);
        };
        // Registered only after the content is built, so a factory that calls its close callback
        // while still building finds no open window and nothing happens.
        m_windows.insert(key, created);
        window = created;
    }
    front(window);
    return window;
}

void WindowManager::forget(const QString& key, QWidget* window)
{
    // A new window may already stand under the key (reopened at once): keep it.
    const auto it = m_windows.constFind(key);
    if (it != m_windows.constEnd() && (it->isNull() || it->data() == window))
        m_windows.remove(key);
    if (window)
        window->deleteLater();
    // Sent even when a reopened window already holds the key, so a listener can't take it to mean
    // that the key is free.
    emit windowClosed(key);
}

void WindowManager::showSettings()
{
    present(kSettings, Tr::f("%@ Ayarları", {QStringLiteral("Quillo")}), QSize(560, 620), false, [this] {
        const ContentFactory& factory = factories().settings;
        return factory ? factory([this] { close(kSettings); }) : nullptr;
    });
}

void WindowManager::showOnboarding()
{
    present(kOnboarding, Tr::text("Hoş geldin"), QSize(560, 600), false, [this] {
        const ContentFactory& factory = factories().onboarding;
        return factory ? factory([this] { close(kOnboarding); }) : nullptr;
    });
}

void WindowManager::showEditor(const QImage& image, double scale)
{
    // A fresh UUID for each call, so the same image can be open in several editors at once.
    const QString key = kEditorPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    present(key, Tr::text("Ekran Görüntüsü"), editorSize(image.size(), scale), true, [this, key, image, scale] {
        const EditorFactory& factory = factories().editor;
        return factory ? factory(image, scale, [this, key] { close(key); }) : nullptr;
    });
}

// Only starts the close; closeEvent() does the rest. A second call while the window is closing
// does nothing.
void WindowManager::close(const QString& key)
{
    QWidget* window = m_windows.value(key);
    if (isOpen(window))
        window->close();
}

bool WindowManager::bringEditorsToFront()
{
    // Collected first, so that nothing set off by fronting a window can change the hash under the
    // iterator. Hash order is arbitrary, so which editor ends up on top is not fixed.
    QList<QWidget*> editors;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (it.key().startsWith(kEditorPrefix) && isOpen(*it))
            editors << it->data();
    }
    for (QWidget* editor : editors)
        front(editor);
    return !editors.isEmpty();
}
