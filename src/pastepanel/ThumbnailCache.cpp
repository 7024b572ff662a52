/*
 * Decodes on the global thread pool and queues each result to the application's thread, so the
 * cache and sets need no lock while thumbnail is called there too. A path leaves pending before
 * ready is emitted, so a listener can ask again at once.
 */
#include "pastepanel/ThumbnailCache.h"

#include <QImageReader>
#include <QPointer>
#include <QCoreApplication>
#include <QThreadPool>

ThumbnailCache::ThumbnailCache(QObject* parent)
    : QObject(parent)
    , m_cache(400)
{
}

QImage ThumbnailCache::thumbnail(const QString& path, const QSize& size)
{
    if (path.isEmpty() || m_failed.contains(path))
        return {};
    if (QImage* image = m_cache.object(path))
        return *image;
    if (m_pending.contains(path))
        return {};
    m_pending.insert(path);
    QPointer<ThumbnailCache> self(this);
    QThreadPool::globalInstance()->start([self, path, size] {
        QImageReader reader(path, "PNG");
        QImage image;
        const QSize full = reader.size();
        // A 400x200 picture for a 100x100 frame is decoded at 200x100. Without a valid size the
        // image stays null and counts as failed.
        if (full.isValid()) {
            // Scaled to cover the row's frame, decoded no larger than that.
            reader.setScaledSize(full.scaled(size, Qt::KeepAspectRatioByExpanding));
            image = reader.read();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, path, image] {
                // The cache can be destroyed while its decode is still running.
                if (!self)
                    return;
                self->m_pending.remove(path);
                if (image.isNull())
                    self->m_failed.insert(path);
                else
                    self->m_cache.insert(path, new QImage(image));
                emit self->ready(path);
            },
            Qt::QueuedConnection);
    });
    return {};
}
