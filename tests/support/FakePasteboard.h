#pragma once

#include "platform/Pasteboard.h"

#include <QHash>
#include <QMap>
#include <QMimeData>
#include <QPointer>
#include <utility>

// A clipboard in memory. Each setContents or write is one change. Reads run
// at once, or, with deferReads, when the test lets them (as a slow owner's
// answer arrives): each reads the contents as they are at that moment.
class FakePasteboard : public Pasteboard {
public:
    using Contents = QMap<QString, QByteArray>;

    quint64 changeCount() const override { return m_count; }

    // Another program copies.
    void setContents(const Contents& contents)
    {
        m_contents = contents;
        m_ours = false;
        ++m_count;
        emit changed();
    }
    void setText(const QString& text) { setContents({{QStringLiteral("text/plain"), text.toUtf8()}}); }

    const Contents& contents() const { return m_contents; }
    QString text() const { return QString::fromUtf8(m_contents.value(QStringLiteral("text/plain"))); }
    int writes() const { return m_writes; }
    // How often each format was read from the owner.
    const QHash<QString, int>& reads() const { return m_reads; }
    void resetReads() { m_reads.clear(); }

    class FakeSnapshot : public Snapshot {
    public:
        explicit FakeSnapshot(FakePasteboard* board)
            : m_board(board)
        {
        }
        QStringList formats() override { return m_board->m_contents.keys(); }
        QByteArray data(const QString& format) override
        {
            ++m_board->m_reads[format];
            return m_board->m_contents.value(format);
        }
        bool fromThisProcess() const override { return m_board->m_ours; }

    private:
        FakePasteboard* m_board;
    };

    std::unique_ptr<Snapshot> snapshot() override { return std::make_unique<FakeSnapshot>(this); }

    bool deferReads = false;
    void read(QObject* context, std::function<void(Snapshot&)> job, std::function<void()> done) override
    {
        if (!deferReads) {
            Pasteboard::read(context, std::move(job), std::move(done));
            return;
        }
        m_waiting.append({QPointer<QObject>(context), std::move(job), std::move(done)});
    }
    qsizetype readsWaiting() const { return m_waiting.size(); }
    // Runs the reads waiting, in order.
    void answerReads()
    {
        const auto waiting = std::exchange(m_waiting, {});
        for (const Waiting& read : waiting) {
            FakeSnapshot contents(this);
            read.job(contents);
            if (read.context)
                read.done();
        }
    }

    void write(QMimeData* data) override
    {
        m_contents.clear();
        for (const QString& format : data->formats())
            m_contents.insert(format, data->data(format));
        if (data->hasImage())
            m_image = qvariant_cast<QImage>(data->imageData());
        else
            m_image = QImage();
        delete data;
        m_ours = true;
        ++m_writes;
        ++m_count;
        emit changed();
    }
    QImage image() const { return m_image; }

private:
    struct Waiting {
        QPointer<QObject> context;
        std::function<void(Snapshot&)> job;
        std::function<void()> done;
    };
    QList<Waiting> m_waiting;
    bool m_ours = false; // the contents were written through write()
    quint64 m_count = 0;
    int m_writes = 0;
    Contents m_contents;
    QImage m_image;
    QHash<QString, int> m_reads;
};
