#pragma once

#include "clipboard/ClipItem.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>

class PasteModel;
class PastePanelView;

// The paste panel: a floating panel in which the user searches the history
// and picks an entry, which is then pasted into the window that was in front.
class PastePanelController : public QObject {
    Q_OBJECT
public:
    static PastePanelController& shared();

    void show();
    void hide();
    void toggle();
    // Copies the entry back, hides the panel, gives the keyboard back to the
    // window that was in front and types Ctrl+V there 0.12 s later.
    void paste(const ClipItem& item);
    // One Ctrl+V to the window that has the keyboard.
    static bool sendCommandV();

    bool isVisible() const;
    QWidget* panel() const { return m_panel; }
    PastePanelView* view() const { return m_view; }
    PasteModel& model() const { return *m_model; }
    // The window that was active when the panel was shown (0 when none).
    uint32_t rememberedWindow() const { return m_previous; }

    // Where the panel goes: centred on the visible area of the screen under
    // the pointer, 60 above its middle. Screens are given by their full and
    // visible rectangles in Qt's global coordinates (y down); a pointer on a
    // screen's far edge (x = left + width, y = top + height) is outside it.
    // With no screen under the pointer the main screen (index `mainScreen`)
    // is used; with no screens at all there is no place.
    struct Screen {
        QRect frame;
        QRect visible;
    };
    static std::optional<QPoint> placement(const QList<Screen>& screens, int mainScreen, const QPoint& pointer,
                                           const QSize& panelSize);

    // Delay between hiding the panel and typing Ctrl+V, in ms.
    static constexpr int kPasteDelayMs = 120;

signals:
    void visibilityChanged(bool visible);

private:
    PastePanelController();
    void createPanel();
    void sendWhenFocused(uint32_t window, int attemptsLeft, quint64 paste);

    QPointer<QWidget> m_panel;
    PastePanelView* m_view = nullptr;
    PasteModel* m_model = nullptr;
    uint32_t m_previous = 0;
    // Raised by every show and paste: a Ctrl+V still waiting from an earlier
    // paste is then dropped (the clipboard no longer holds its entry).
    quint64 m_pasteGeneration = 0;
};
