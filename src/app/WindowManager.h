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
// each registered under a text key. Asking for an open key brings its window
// forward; a key is forgotten shortly after its window closes.
class WindowManager : public QObject {
    Q_OBJECT
public:
    static WindowManager& shared();

    void showSettings();
    void showOnboarding();
    // Opens a new annotation editor for a captured bitmap and its scale
    // (pixels per point).
    void showEditor(const QImage& image, double scale);
    void close(const QString& key);
    // Fronts every open editor; false when there is none.
    bool bringEditorsToFront();

    QStringList keys() const { return m_windows.keys(); }
    QWidget* window(const QString& key) const { return m_windows.value(key); }

    // The editor's content size for an image of `pixels` at `scale`.
    static QSize editorSize(const QSize& pixels, double scale);

signals:
    void windowClosed(const QString& key);

private:
    WindowManager() = default;
    QWidget* present(const QString& key, const QString& title, const QSize& size, bool resizable,
                     const std::function<QWidget*()>& makeContent);
    void front(QWidget* window);

    QHash<QString, QPointer<QWidget>> m_windows;
};
