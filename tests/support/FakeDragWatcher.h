#pragma once

#include "platform/DragWatcher.h"

// A drag watcher driven by the test: beginDrag() stands for another program
// starting a drag, move() for the pointer moving with it, release() for the
// mouse button going up.
class FakeDragWatcher : public DragWatcher {
    Q_OBJECT
public:
    using DragWatcher::DragWatcher;

    bool startResult = true;
    int startCalls = 0;

    bool start() override
    {
        ++startCalls;
        return startResult;
    }
    qint64 changeCount() const override { return m_count; }
    bool carriesFiles() const override { return m_files; }

    void beginDrag(bool files)
    {
        ++m_count;
        m_files = files;
        emit dragMoved();
    }
    // Changes what the current drag says it carries, without a new count.
    void setCarriesFiles(bool files) { m_files = files; }
    void move() { emit dragMoved(); }
    void release() { emit mouseReleased(); }

private:
    qint64 m_count = 7;
    bool m_files = false;
};
