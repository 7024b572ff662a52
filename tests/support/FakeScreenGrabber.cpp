/*
 * Answers every grab from memory, with an image filled with colour, and logs screen and window
 * requests for the test to read. The constructor installs the object as the shared grabber and the
 * destructor clears that slot. A banded request paints the whole picture at once and hands it to a
 * FakeBands, which cuts it up as next() is called.
 */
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
    // Logged before the failure check, so a grab that fails still counts as asked for;
    // grabWindow() keeps the same order.
    screenRequests.append({screen ? screen->name() : QString(), pixels, outputSize});
    if (!failure.isEmpty()) {
        *error = failure;
        return {};
    }
    QImage image(outputSize, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

namespace {
class FakeBands : public ScreenBands {
public:
    FakeBands(QImage image, int failAfter)
        : m_image(std::move(image))
        , m_failAfter(failAfter)
    {
    }
    QSize size() const override { return m_image.size(); }
    int dotsPerMeterX() const override { return m_image.dotsPerMeterX(); }
    int dotsPerMeterY() const override { return m_image.dotsPerMeterY(); }
    QImage next() override
    {
        // A null image ends the sequence, whether the rows ran out or the limit was reached.
        // m_given counts up from 0, so a limit of -1 is never met. A 40-row image comes as 16, 16
        // and 8 rows.
        if (m_top >= m_image.height() || m_given == m_failAfter)
            return {};
        const int rows = std::min(16, m_image.height() - m_top);
        const QImage band = m_image.copy(0, m_top, m_image.width(), rows);
        m_top += rows;
        ++m_given;
        return band;
    }

private:
    QImage m_image;
    int m_failAfter;
    int m_top = 0;
    int m_given = 0;
};
} // namespace

std::shared_ptr<ScreenBands> FakeScreenGrabber::requestBands(QScreen* screen, const QRect& pixels)
{
    // Returns before logging, so an unbanded fake shows no trace of the request.
    if (!banded)
        return nullptr;
    screenRequests.append({screen ? screen->name() : QString(), pixels, pixels.size()});
    QImage image(pixels.size(), QImage::Format_RGB32);
    image.fill(colour);
    return std::make_shared<FakeBands>(image, bandsBeforeFailure);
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
    // Scaled as QSizeF, then rounded: 101 by 50 at scale 1.5 becomes 152 by 75.
    QImage image((QSizeF(window.frame.size()) * windowScale).toSize(), QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
