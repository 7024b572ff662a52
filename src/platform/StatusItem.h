#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class QMenu;
class QScrollArea;
class QSystemTrayIcon;
class QWidget;

// The program's icon in the panel's system tray (StatusNotifierItem over
// D-Bus where a watcher runs, XEmbed otherwise), and the popover it opens: a
// popup widget placed under the tray icon, or at the pointer when the tray
// does not tell its geometry. A left click toggles; the context menu (right
// click) is the tray menu.
class StatusItem : public QObject {
    Q_OBJECT
public:
    explicit StatusItem(QObject* parent = nullptr);
    ~StatusItem() override;

    // Shows the symbol's icon; `description` is its accessible name (and tooltip).
    void setSymbol(const QString& symbol, const QString& description);
    QString description() const { return m_description; }
    QString symbol() const { return m_symbol; }

    void setContextMenu(QMenu* menu);
    void show();
    bool isVisible() const;
    QRect geometry() const;

    // The popover content; shown and hidden by togglePopover(). A click
    // outside it closes it (it is a popup).
    void setPopoverContent(QWidget* content);
    // The same, built by `make` when the popover first opens (or is first
    // asked for): a program that is never clicked never builds its content,
    // nor loads the fonts and pictures it shows.
    void setPopoverContentFactory(std::function<QWidget*()> make);
    QWidget* popover();
    void togglePopover();
    void closePopover();
    bool isPopoverShown() const;

    // Where the popover goes for a given tray-icon rectangle and popover size
    // on a screen's available area: below the icon, or above it when the icon
    // sits at the bottom edge, kept inside the area.
    static QRect popoverRect(const QRect& icon, const QSize& size, const QRect& available, const QPoint& pointer);

signals:
    void activated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fits the open popover to its content's size, at the anchor it was opened at.
    void followContent();
    // The popover's size for its content: the width it asks for, the height for that width.
    QSize contentSize() const;
    // The popover's size for a content size on a screen's available area:
    // the content's, or as tall as the area with a scroll bar when it is taller.
    QSize fittedSize(const QSize& content, const QRect& available) const;

    QSystemTrayIcon* m_tray = nullptr;
    QPointer<QWidget> m_popover;
    QScrollArea* m_scroller = nullptr;
    QWidget* m_content = nullptr;
    std::function<QWidget*()> m_makeContent;
    QString m_symbol;
    QString m_description;
    // Where the open popover was placed from.
    QRect m_anchorIcon;
    QPoint m_anchorPointer;
    QRect m_anchorArea;
    bool m_followQueued = false;
};
