#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>

// Small pictures of the history's images for the list rows. A thumbnail is
// decoded once, off the main thread, at a bounded size, and kept (the most
// recently used few hundred).
class ThumbnailCache : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailCache(QObject* parent = nullptr);

    // The picture of `path` scaled to fill `size` (device pixels), or null
    // while it loads (then `ready` follows) or when the file does not decode
    // (`failed` tells).
    QImage thumbnail(const QString& path, const QSize& size);
    bool failed(const QString& path) const { return m_failed.contains(path); }
    // Files that did not decode are tried again at their next request: an
    // image file that was missing comes back when the same picture is
    // copied again.
    void forgetFailures() { m_failed.clear(); }

signals:
    void ready(const QString& path);

private:
    QCache<QString, QImage> m_cache;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
};
