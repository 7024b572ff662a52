#pragma once

#include "annotate/Mark.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QWidget;

// The showcase: the program's main surfaces drawn with sample data into PNG
// files ("quillo --vitrin FOLDER"), then the process ends. Written in this
// order: "menu", "pano", "tanitim", "raf", "ayarlar", "isaretle", each name
// followed by "-koyu" in the dark appearance and by ".png".
//
// Environment: "VITRIN_KOYU" exactly "1" draws the dark appearance (anything
// else the light one, also on a dark desktop); "VITRIN_RESIM" names an image
// for the editor picture (the sample picture when unset or unreadable).
//
// Sample data stays in memory: the history file and the stored shelf list are
// not written. Views are drawn off screen, never activating, each after 0.4 s
// of event loop to settle, at the window's device-pixel ratio.
namespace Showcase {

// The whole job. The folder is made with its parents when missing; an empty
// name writes nothing (false). A file that cannot be drawn, encoded or
// written gets one line on stderr and is skipped; the others are still
// written. True when every file was written.
bool render(const QString& folder);

// Draws one view into folder/name.png (name already carries its suffix): lays
// it out at its fitting size (a fixed size when it has one), shows it off
// screen without activating, lets it settle, grabs it and writes it,
// replacing an earlier file. The view keeps its own background: wrap it with
// framed() for the window's. False (with a line on stderr) when nothing was
// written.
bool snap(QWidget* view, const QString& name, const QString& folder);

// How a view is framed in its picture.
struct Frame {
    QSize fixedSize;         // the view's frame, in points; empty: its fitting size
    int inset = 0;           // room around the view, in points
    bool windowBackground = true; // the palette's Window colour edge to edge, else transparent
};
// `view` inside a new container laid out as `frame` says; the container owns it.
QWidget* framed(QWidget* view, const Frame& frame);

// "-koyu" when "VITRIN_KOYU" asks for the dark appearance, else empty.
bool darkRequested();
QString suffix(bool dark);

// The sample picture: a light application window on a blue background with
// three window dots, a sunset picture and four list rows, 1400 x 860 pixels.
// Null when the image cannot be made.
QImage sampleImage();
inline constexpr int kSampleWidth = 1400;
inline constexpr int kSampleHeight = 860;

// The sample picture's geometry is given with the origin at the bottom-left,
// y growing upward; these turn it into Qt's top-left, y-down coordinates on a
// canvas `height` high.
QPointF fromBottomLeft(const QPointF& point, qreal height);
QRectF fromBottomLeft(const QRectF& rect, qreal height);

// The four marks of the editor picture for a W x H bitmap, in bitmap pixels
// (top-left origin): a red box, an orange arrow, a blurred area and the blue
// text "Buraya tıkla", each with a new id.
QList<Mark> sampleMarks(int width, int height);

} // namespace Showcase
