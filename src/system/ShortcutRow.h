#pragma once

#include "system/Hotkeys.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QPushButton;

// The settings row of one global shortcut: its title, a key button showing
// the binding and, when the binding is not the default, a "Varsayılan"
// button; below them a caption for a refusal (red) or for a stored binding
// that is reserved (orange).
//
// A click on the key button records a new binding: every global shortcut is
// released, and an application-wide event filter takes every key press (and
// the shortcut check before it, so the program's own Ctrl+W or Ctrl+, stay
// silent). Modifier keys alone are ignored, Esc stops, a key without Control,
// Alt or Super (or one without a stored key code) beeps and keeps recording;
// a reserved shortcut is refused with a message, any other is handed to
// Hotkeys::set, whose refusal is shown too. However recording ends (a key,
// the button, Esc, another row starting, the row hidden or deleted), all five
// shortcuts are registered again. Only one row records at a time.
class ShortcutRow : public QWidget {
    Q_OBJECT
public:
    ShortcutRow(const Hotkeys::Shortcut& shortcut, Hotkeys& hotkeys, QWidget* parent = nullptr);
    ~ShortcutRow() override;

    // The stored key code of a pressed key. The default reads the event's
    // native scan code (the X keycode) through KeyCodes::fromXKeycode().
    using KeyMapper = std::function<std::optional<uint32_t>(const QKeyEvent& event)>;
    static void setKeyMapper(KeyMapper mapper);
    static std::optional<uint32_t> keyCode(const QKeyEvent& event);
    // The beep for a key that cannot be a shortcut (default QApplication::beep()).
    static void setBeeper(std::function<void()> beeper);

    static QString reservedMessage();
    static QString refusedMessage();

    const Hotkeys::Shortcut& shortcut() const { return m_shortcut; }
    bool isRecording() const { return m_recording; }
    // The refusal shown under the row; empty when none.
    QString error() const { return m_error; }
    // The row recording now, if any.
    static ShortcutRow* recordingRow();

    QPushButton* keyButton() const { return m_key; }
    QPushButton* defaultButton() const { return m_default; }
    QLabel* caption() const { return m_caption; }

    // What the key button does: start recording, or stop it.
    void start();
    void stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void keyPressed(const QKeyEvent& event);
    void end(bool refresh);
    void refresh();

    Hotkeys::Shortcut m_shortcut;
    Hotkeys& m_hotkeys;
    bool m_recording = false;
    QString m_error;
    QLabel* m_title = nullptr;
    QPushButton* m_key = nullptr;
    QPushButton* m_default = nullptr;
    QLabel* m_caption = nullptr;
};
