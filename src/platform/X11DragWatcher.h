#pragma once

#include "platform/DragWatcher.h"

#include <QByteArray>
#include <QTimer>
#include <cstdint>

struct xcb_connection_t;
struct xcb_get_property_reply_t;
class QSocketNotifier;

// The X11 drag watcher (see DragWatcher). It opens a connection of its own to
// the display the program runs on, so Qt's event handling never sees its
// events, and reads that connection only when the socket has data.
class X11DragWatcher : public DragWatcher {
    Q_OBJECT
public:
    explicit X11DragWatcher(QObject* parent = nullptr);
    ~X11DragWatcher() override;

    bool start() override;
    qint64 changeCount() const override { return m_count; }
    bool carriesFiles() const override { return m_files; }

    // How long a drag source may take to answer before its drag counts as
    // carrying no files.
    static constexpr int kAnswerTimeoutMs = 1000;
    // The most of a "text/uri-list" read to decide (a file URL comes early).
    static constexpr uint32_t kMaxReadBytes = 1 << 20;

private:
    void readEvents();
    void handleEvent(const void* event);
    void ownerChanged(uint32_t owner, uint32_t time);
    // The drag source's answer in our property, read and deleted; null on failure.
    xcb_get_property_reply_t* takeAnswer();
    void selectionAnswered(uint32_t property, uint32_t time);
    void propertyChanged(uint32_t atom, uint8_t state);
    void decide(bool files);
    void giveUp();

    xcb_connection_t* m_conn = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    uint32_t m_window = 0;
    uint32_t m_root = 0;
    uint32_t m_xdndSelection = 0;
    uint32_t m_uriList = 0;
    uint32_t m_property = 0;
    uint32_t m_incr = 0;
    uint8_t m_xfixesEvent = 0;
    uint8_t m_xinputOpcode = 0;

    qint64 m_count = 0;
    bool m_files = false;
    // The drag whose content is being asked for.
    bool m_pending = false;
    bool m_releasedWhilePending = false;
    bool m_incrReading = false;
    bool m_draining = false;
    uint32_t m_requestTime = 0;
    QByteArray m_incrData;
    QTimer m_answerTimer;
};
