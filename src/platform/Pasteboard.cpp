#include "platform/Pasteboard.h"

#include "platform/X11.h"
#include "platform/X11ClipboardReader.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QPointer>

namespace {

// The Qt clipboard in Clipboard mode. Each dataChanged of that mode is one
// change (on X11 Qt learns of other programs' copies through XFixes, and of
// our own writes at once); the PRIMARY selection and the find buffer are not
// looked at.
//
// Reading: contents this process put there are read from Qt's clipboard,
// which holds them in memory. Another program's are read by the
// X11ClipboardReader, never through Qt, whose requests wait on the owner on
// the UI thread (up to 5 s each, and asked again at every look).
class QtPasteboard : public Pasteboard {
public:
    QtPasteboard()
    {
        if (X11::available())
            m_reader = X11ClipboardReader::open();
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
                if (mode != QClipboard::Clipboard)
                    return;
                ++m_count;
                emit changed();
            });
        }
    }

    quint64 changeCount() const override { return m_count; }

    class QtSnapshot : public Snapshot {
    public:
        // Without X11 (offscreen, minimal) the clipboard lives in this process.
        bool fromThisProcess() const override
        {
            QClipboard* clipboard = QGuiApplication::clipboard();
            return !X11::available() || (clipboard && clipboard->ownsClipboard());
        }

        QStringList formats() override
        {
            if (!m_haveFormats) {
                m_haveFormats = true;
                if (const QMimeData* mime = current()) {
                    m_formats = mime->formats();
                    // An image object put on the clipboard by this process
                    // carries no image bytes of its own: offer it as BMP,
                    // which is quick to write and any image reader decodes.
                    if (ownImage(mime))
                        m_formats.append(kOwnImageFormat);
                }
            }
            return m_formats;
        }

        QByteArray data(const QString& format) override
        {
            if (auto it = m_data.constFind(format); it != m_data.constEnd())
                return *it;
            QByteArray bytes;
            // Only what the owner offers is asked for: each request to an
            // owner that does not answer costs the toolkit's full timeout
            // (5 s on X11). After one such silence the owner is not asked
            // again for this change.
            if (format == kOwnImageFormat && formats().contains(format)) {
                if (const QMimeData* mime = current(); mime && ownImage(mime)) {
                    QBuffer buffer(&bytes);
                    buffer.open(QIODevice::WriteOnly);
                    qvariant_cast<QImage>(mime->imageData()).save(&buffer, "BMP");
                }
            } else if (!m_stalled && formats().contains(format)) {
                if (const QMimeData* mime = current()) {
                    QElapsedTimer waited;
                    waited.start();
                    bytes = mime->data(format);
                    if (bytes.isEmpty() && waited.elapsed() >= kStallMs)
                        m_stalled = true;
                }
            }
            m_data.insert(format, bytes);
            return bytes;
        }

    private:
        static inline const QString kOwnImageFormat = QStringLiteral("image/bmp");

        // An image object (as this process puts one on the clipboard) with
        // no image format beside it.
        static bool ownImage(const QMimeData* mime)
        {
            if (!mime->hasImage())
                return false;
            for (const QString& format : mime->formats()) {
                if (format.startsWith(QLatin1String("image/")))
                    return false;
            }
            return true;
        }

        const QMimeData* current() const
        {
            QClipboard* clipboard = QGuiApplication::clipboard();
            return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
        }

        static constexpr qint64 kStallMs = 1000;
        bool m_stalled = false;
        bool m_haveFormats = false;
        QStringList m_formats;
        QHash<QString, QByteArray> m_data;
    };

    std::unique_ptr<Snapshot> snapshot() override { return std::make_unique<QtSnapshot>(); }

    void read(QObject* context, std::function<void(Snapshot&)> job, std::function<void()> done) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const bool ours = !clipboard || clipboard->ownsClipboard();
        if (m_reader && !ours) {
            m_reader->read(context, std::move(job), std::move(done));
            return;
        }
        if (!X11::available() || ours) {
            Pasteboard::read(context, std::move(job), std::move(done));
            return;
        }
        // X11 without a reader of our own (no second connection could be
        // made): Qt's clipboard is not asked, the contents stay unread.
        struct Nothing : Snapshot {
            QStringList formats() override { return {}; }
            QByteArray data(const QString&) override { return {}; }
        } nothing;
        job(nothing);
        done();
    }

    void write(QMimeData* data) override
    {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setMimeData(data, QClipboard::Clipboard);
        else
            delete data;
    }

private:
    quint64 m_count = 0;
    std::unique_ptr<X11ClipboardReader> m_reader;
};

QPointer<Pasteboard> g_override;

} // namespace

Pasteboard& Pasteboard::general()
{
    if (g_override)
        return *g_override;
    static QtPasteboard* real = new QtPasteboard();
    return *real;
}

void Pasteboard::setGeneral(Pasteboard* pasteboard)
{
    g_override = pasteboard;
}

void Pasteboard::read(QObject* context, std::function<void(Snapshot&)> job, std::function<void()> done)
{
    const std::unique_ptr<Snapshot> contents = snapshot();
    job(*contents);
    if (context)
        done();
}
