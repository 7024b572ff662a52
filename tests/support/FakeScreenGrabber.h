#pragma once

#include "platform/ScreenGrabber.h"

#include <QColor>
#include <QList>
#include <QString>

class QScreen;

// A screen grabber that reads nothing: it paints images of the asked size in
// one colour, reports a fixed window list and records every request.
// Installed as the shared grabber for its lifetime.
class FakeScreenGrabber : public ScreenGrabber {
public:
    struct ScreenRequest {
        QString screen;
        QRect pixels; // device pixels from the screen's top-left
        QSize outputSize;
    };

    FakeScreenGrabber();
    ~FakeScreenGrabber() override;

    QImage grabScreen(QScreen* screen, const QRect& pixels, const QSize& outputSize, QString* error) override;
    // With `banded` set: the same picture, in bands of 16 rows.
    std::shared_ptr<ScreenBands> requestBands(QScreen* screen, const QRect& pixels) override;
    QList<GrabbedWindow> windows(qint64 ownPid, QString* error) override;
    QImage grabWindow(const GrabbedWindow& window, double* scale, QString* error) override;
    bool compositing() override { return compositingActive; }

    // What the fake answers.
    QColor colour = QColor(10, 120, 200);
    QList<GrabbedWindow> windowList;
    double windowScale = 1;
    QString failure; // when set, every grab fails with this text
    bool compositingActive = true;
    bool banded = false;
    int bandsBeforeFailure = -1; // banded: the bands given before next() fails; -1 never

    // What it was asked.
    QList<ScreenRequest> screenRequests;
    QList<GrabbedWindow> windowRequests;
};
