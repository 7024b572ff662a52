#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// The program's ordinary windows (settings, onboarding, annotation editors),
// each registered under a text key: "ayarlar", "tanitim" and
// "duzenle-<UUID>". Asking for an open key brings its window forward without
// replacing its title or content; a key is forgotten shortly after its window
// closes (a queued step, never during the close itself), and a closed window
// is never shown again.
//
// The registry knows windows, not what they show: the content of each kind of
// window comes from a factory that the application registers at launch (the
// views live above this layer). A kind without a factory opens empty.
class WindowManager : public QObject {
    Q_OBJECT
public:
    // Builds the content of a settings or onboarding window; `close` closes
    // that window.
    using ContentFactory = std::function<QWidget*(std::function<void()> close)>;
    // Builds the content of an editor window for a captured bitmap and its
    // scale; `close` closes that editor's window.
    using EditorFactory = std::function<QWidget*(const QImage& image, double scale, std::function<void()> close)>;

    static WindowManager& shared();

    void showSettings();
    void showOnboarding();
    // Opens a new annotation editor for a captured bitmap and its scale
    // (pixels per point).
    void showEditor(const QImage& image, double scale);
    // Closes the window registered under `key`; nothing when there is none.
    void close(const QString& key);
    // Fronts every open editor; false (and nothing fronted) when there is none.
    bool bringEditorsToFront();

    QStringList keys() const;
    QWidget* window(const QString& key) const;

    // The editor's content size for an image of `pixels` at `scale`: the
    // image's size in points plus room for the tools, held to 680–1100 by
    // 480–820. A scale of zero or below counts as 1.
    static QSize editorSize(const QSize& pixels, double scale);

    // What each kind of window shows, from its next creation on; an empty
    // factory leaves that kind empty.
    static void setSettingsFactory(ContentFactory factory);
    static void setOnboardingFactory(ContentFactory factory);
    static void setEditorFactory(EditorFactory factory);

signals:
    void windowClosed(const QString& key);

private:
    WindowManager() = default;
    QWidget* present(const QString& key, const QString& title, const QSize& size, bool resizable,
                     const std::function<QWidget*()>& makeContent);
    void forget(const QString& key, QWidget* window);

    QHash<QString, QPointer<QWidget>> m_windows;
};
