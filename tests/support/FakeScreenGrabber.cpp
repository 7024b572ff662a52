#include "support/FakeScreenGrabber.h"

#include <QScreen>

FakeScreenGrabber::FakeScreenGrabber()
{
    ScreenGrabber::setShared(this);
}

FakeScreenGrabber::~FakeScreenGrabber()
{
    ScreenGrabber::setShared(nullptr);
}

QImage FakeScreenGrabber::grabScreen(QScreen* screen, const QRect& pixels, const QSize& outputSize, QString* error)
{
    screenRequests.append({screen ? screen->name() : QString(), pixels, outputSize});
    if (!failure.isEmpty()) {
        *error = failure;
        return {};
    }
    QImage image(outputSize, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QList<GrabbedWindow> FakeScreenGrabber::windows(qint64 ownPid, QString* error)
{
    Q_UNUSED(ownPid);
    if (!failure.isEmpty())
        *error = failure;
    return failure.isEmpty() ? windowList : QList<GrabbedWindow>();
}

QImage FakeScreenGrabber::grabWindow(const GrabbedWindow& window, double* scale, QString* error)
{
    windowRequests.append(window);
    if (!failure.isEmpty()) {
        *error = failure;
        return {};
    }
    *scale = windowScale;
    QImage image((QSizeF(window.frame.size()) * windowScale).toSize(), QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
