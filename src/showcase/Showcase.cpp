/*
 * Turns the views into pictures: render() prepares the palette and the shared sample data, then
 * builds each view, wraps it with framed() and hands the container to snap(), which lays it out
 * off screen, paints it into an image and writes the PNG. The palette has to be in place before a
 * view is constructed, because views take colours from it while they are built. The sample picture
 * for the editor is painted here too, from a table of coordinates with the origin at the bottom
 * left that fromBottomLeft() flips for Qt. Failures go to stderr and into the returned result, and
 * a picture that fails does not stop the others.
 */
#include "showcase/Showcase.h"

#include "annotate/EditorModel.h"
#include "annotate/EditorView.h"
#include "clipboard/ClipboardStore.h"
#include "keepawake/KeepAwake.h"
#include "language/AppLanguage.h"
#include "language/Tr.h"
#include "pastepanel/PasteModel.h"
#include "pastepanel/PastePanelView.h"
#include "plvortak/PLVMetin.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfView.h"
#include "system/Hotkeys.h"
#include "theme/Palette.h"
#include "theme/Theme.h"
#include "ui/MenuView.h"
#include "ui/OnboardingView.h"
#include "ui/SettingsView.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

// Spent once in each snap(), so the six pictures of render() wait about 2.4 s in all.
constexpr int kSettleMs = 400;

void complain(const QString& line)
{
    // The temporary byte array lives until the end of this statement, so the pointer from
    // constData() stays valid during the call.
    std::fprintf(stderr, "quillo: %s\n", line.toLocal8Bit().constData());
}

// Runs the event loop for `ms`, so layout, painting and queued work complete.
void settle(int ms)
{
    // A nested loop: it delivers the events of the whole application, not just those of the view
    // being drawn, until the timer ends it.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

// A rectangle of the sample picture's table (bottom-left origin) as a path,
// with rounded corners of `radius`, filled by the non-zero rule.
QPainterPath roundedFromTable(const QRectF& tableRect, qreal radius)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(Showcase::fromBottomLeft(tableRect, Showcase::kSampleHeight), radius, radius);
    return path;
}

QPainterPath ellipseFromTable(const QRectF& tableRect)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addEllipse(Showcase::fromBottomLeft(tableRect, Showcase::kSampleHeight));
    return path;
}

// A vertical gradient between two points of the table, stops spread evenly.
QLinearGradient verticalGradient(qreal fromY, qreal toY, const QList<QColor>& stops)
{
    // The points are flipped like the shapes, so the first colour belongs to fromY. For the sky,
    // 140 to 680 becomes a line from y 720 up to y 180.
    const qreal h = Showcase::kSampleHeight;
    QLinearGradient gradient(Showcase::fromBottomLeft(QPointF(0, fromY), h),
                             Showcase::fromBottomLeft(QPointF(0, toY), h));
    // A single colour sits at 0, since dividing by size - 1 would divide by zero. Three colours
    // land at 0, 0.5 and 1.
    for (int i = 0; i < stops.size(); ++i)
        gradient.setColorAt(stops.size() == 1 ? 0 : qreal(i) / (stops.size() - 1), stops.at(i));
    return gradient;
}

// The editor picture: "VITRIN_RESIM" when it reads as an image, else the sample.
QImage editorPicture()
{
    const QString path = qEnvironmentVariable("VITRIN_RESIM");
    if (!path.isEmpty()) {
        QImageReader reader(path);
        // Applies the orientation stored in the image's metadata, so a photo taken sideways comes
        // out upright.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
        // An unreadable file is reported but does not count as a failure: the sample picture takes
        // its place and render() can still return true.
        complain(QStringLiteral("VITRIN_RESIM: %1 cannot be read as an image (%2); the sample picture is drawn")
                     .arg(path, reader.errorString()));
    }
    return Showcase::sampleImage();
}

} // namespace

namespace Showcase {

bool darkRequested()
{
    return qgetenv("VITRIN_KOYU") == "1";
}

QString suffix(bool dark)
{
    return dark ? QStringLiteral("-koyu") : QString();
}

QPointF fromBottomLeft(const QPointF& point, qreal height)
{
    return QPointF(point.x(), height - point.y());
}

// Qt places a rectangle by its top edge, so the height is subtracted as well: the title strip at y
// 720, 60 high, gets its top at 860 - 720 - 60 = 80.
QRectF fromBottomLeft(const QRectF& rect, qreal height)
{
    // The table gives a rectangle by its lower-left corner.
    return QRectF(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
}

// Positions are fractions of the bitmap, so the marks fit a picture of any size. On 1400 x 860 the
// red box runs from (112, 103.2) to (770, 361.2). These are already top-left coordinates and must
// not go through fromBottomLeft().
QList<Mark> sampleMarks(int width, int height)
{
    const double w = width;
    const double h = height;
    auto mark = [](Mark::Tool tool, QPointF start, QPointF end, QColor color, QString text = {}) {
        Mark m;
        m.id = QUuid::createUuid();
        m.tool = tool;
        m.start = start;
        m.end = end;
        m.color = color;
        m.text = std::move(text);
        return m;
    };
    return {
        mark(Mark::Tool::Rect, {0.08 * w, 0.12 * h}, {0.55 * w, 0.42 * h}, Theme::red()),
        mark(Mark::Tool::Arrow, {0.85 * w, 0.75 * h}, {0.58 * w, 0.45 * h}, Theme::orange()),
        mark(Mark::Tool::Blur, {0.60 * w, 0.10 * h}, {0.92 * w, 0.30 * h}, QColor(Qt::black)),
        mark(Mark::Tool::Text, {0.10 * w, 0.48 * h}, {0, 0}, Theme::blue(), Tr::text("Buraya tıkla")),
    };
}

QImage sampleImage()
{
    QImage image(kSampleWidth, kSampleHeight, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Only labels the pixels as sRGB; no colour is converted.
    image.setColorSpace(QColorSpace::SRgb);
    image.fill(Qt::transparent);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal H = kSampleHeight;

    // 1. Background, dark blue at the bottom to bright blue at the top.
    p.fillRect(QRectF(0, 0, kSampleWidth, kSampleHeight),
               verticalGradient(0, 860, {rgb(0.07, 0.15, 0.34), rgb(0.10, 0.36, 0.78)}));
    // 2. Window body.
    p.fillPath(roundedFromTable({90, 80, 1220, 700}, 22), rgb(0.96, 0.97, 1.00));
    // 3. Title strip, square corners.
    p.fillRect(fromBottomLeft(QRectF(90, 720, 1220, 60), H), rgb(0.88, 0.91, 0.97));
    // 4. Three window dots.
    const QColor dots[] = {rgb(0.95, 0.29, 0.33), rgb(1.00, 0.75, 0.20), rgb(0.19, 0.78, 0.46)};
    // Left edges of 20-wide circles, 34 apart. Their tops fall at y 100, which centres them in the
    // title strip between 80 and 140.
    const qreal dotX[] = {120, 154, 188};
    for (int i = 0; i < 3; ++i)
        p.fillPath(ellipseFromTable({dotX[i], 740, 20, 20}), dots[i]);
    // 5. The picture, inside a rounded clip.
    p.save();
    // Cuts the square corners of the sky and the mountain to a radius of 16. The save() before it
    // lets restore() lift the clip again; otherwise the list rows, left of x 760, would not be
    // painted.
    p.setClipPath(roundedFromTable({760, 140, 500, 540}, 16));
    // 5a. Sky.
    p.fillRect(fromBottomLeft(QRectF(760, 140, 500, 540), H),
               verticalGradient(140, 680, {rgb(1.00, 0.58, 0.19), rgb(0.95, 0.35, 0.45), rgb(0.25, 0.20, 0.55)}));
    // 5b. Sun.
    p.fillPath(ellipseFromTable({960, 330, 110, 110}), rgb(1.00, 0.90, 0.60));
    // 5c. Mountain.
    QPainterPath mountain;
    mountain.setFillRule(Qt::WindingFill);
    // The outline begins and ends on the picture's lower edge, y 140, so closing the path draws
    // the mountain's base.
    const QPointF ridge[] = {{760, 140}, {900, 360}, {1020, 250}, {1150, 420}, {1260, 300}, {1260, 140}};
    mountain.moveTo(fromBottomLeft(ridge[0], H));
    for (int i = 1; i < 6; ++i)
        mountain.lineTo(fromBottomLeft(ridge[i], H));
    mountain.closeSubpath();
    p.fillPath(mountain, rgb(0.06, 0.12, 0.25));
    // 6. The clip ends.
    p.restore();
    // 7. Four list rows, the top one first.
    const qreal rowY[] = {580, 450, 320, 190};
    const QColor icons[] = {rgb(0.17, 0.47, 0.98), rgb(0.09, 0.78, 0.80), rgb(1.00, 0.58, 0.19),
                            rgb(0.19, 0.78, 0.46)};
    const QColor bar = rgb(0.75, 0.80, 0.90);
    for (int i = 0; i < 4; ++i) {
        // The row's lower edge in the table; icon and bars are offsets from it. The first row's
        // icon spans 580 to 670, which is 190 to 280 from the top of the image.
        const qreal y = rowY[i];
        p.fillPath(roundedFromTable({140, y, 90, 90}, 18), icons[i]);
        p.fillRect(fromBottomLeft(QRectF(260, y + 56, 380, 18), H), bar);
        p.fillRect(fromBottomLeft(QRectF(260, y + 22, 260, 14), H), bar);
    }
    // Ended by hand so that no painter is active on the image when it is returned.
    p.end();
    return image;
}

QWidget* framed(QWidget* view, const Frame& frame)
{
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(frame.inset, frame.inset, frame.inset, frame.inset);
    layout->setSpacing(0);
    // A default QSize counts as empty, so a frame without a size leaves the view's own size limits
    // untouched.
    if (!frame.fixedSize.isEmpty())
        view->setFixedSize(frame.fixedSize);
    view->setParent(container);
    layout->addWidget(view);
    if (frame.windowBackground) {
        container->setAutoFillBackground(true);
        container->setBackgroundRole(QPalette::Window);
    } else {
        // Has to be set before the window is first shown, because the native window's support for
        // transparency is chosen when it is created.
        container->setAttribute(Qt::WA_TranslucentBackground);
    }
    return container;
}

bool snap(QWidget* view, const QString& name, const QString& folder)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // Child widgets inherit the direction unless they set their own, so setting it on the
    // container before measuring mirrors the whole view.
    view->setLayoutDirection(AppLanguage::isRTL() ? Qt::RightToLeft : Qt::LeftToRight);

    // A window without a frame that never takes the focus, shown off every
    // screen: Qt lays it out and paints it without mapping it on a display,
    // so nothing flashes on the user's desktop and no window manager moves it.
    view->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    view->setAttribute(Qt::WA_ShowWithoutActivating);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->ensurePolished();
    if (view->layout())
        view->layout()->activate();
    // The hint grows to the minimum and is then capped by the maximum. The shelf view, fixed at
    // 380 x 150 with an inset of 20, gives a container of 420 x 190.
    QSize size = view->sizeHint().expandedTo(view->minimumSizeHint()).expandedTo(view->minimumSize());
    size = size.boundedTo(view->maximumSize());
    if (view->hasHeightForWidth())
        size.setHeight(qMax(size.height(), view->heightForWidth(size.width())));
    view->resize(size);
    view->move(-5000, -5000);
    view->show();
    settle(kSettleMs);

    // Read after settling, since layout work in the event loop may still have changed the size.
    const QSize points = view->size();
    const qreal ratio = view->devicePixelRatioF();
    // The image is sized in device pixels: 420 x 190 points at a ratio of 2 make 840 x 380 pixels.
    QImage image(points * ratio, QImage::Format_ARGB32_Premultiplied);
    bool ok = !points.isEmpty() && !image.isNull();
    if (ok) {
        // Lets render() go on painting in points while it fills every device pixel.
        image.setDevicePixelRatio(ratio);
        image.setColorSpace(QColorSpace::SRgb);
        // A new QImage holds uninitialised memory, so areas the view leaves unpainted need this to
        // come out transparent.
        image.fill(Qt::transparent);
        view->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    } else {
        complain(QStringLiteral("%1: nothing to draw (%2 x %3 points)").arg(path).arg(points.width()).arg(points.height()));
    }
    // Done before the failure return, so the view is hidden on both paths.
    view->hide();
    if (!ok)
        return false;

    // Encoded in memory first: when encoding fails, an earlier file of the same name has not been
    // touched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        complain(QStringLiteral("%1: cannot be encoded as PNG (%2)").arg(path, writer.errorString()));
        return false;
    }
    // A plain write that replaces an earlier file.
    QFile file(path);
    // QFile buffers its writes, so a full disk may only show at flush(); checking it keeps success
    // from being reported too early.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size() || !file.flush()) {
        complain(QStringLiteral("%1: cannot be written (%2)").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool render(const QString& folder)
{
    // No folder named: nothing is written, least of all into whatever
    // folder the program was started from.
    if (folder.isEmpty()) {
        complain(QStringLiteral("no folder given; nothing is drawn"));
        return false;
    }
    bool ok = true;
    // A failure here is remembered but does not end the run; snap() still reports each file it
    // cannot write.
    if (!QDir().mkpath(folder)) {
        complain(QStringLiteral("the folder %1 cannot be made").arg(folder));
        ok = false;
    }

    const bool dark = darkRequested();
    // Must precede the views: ShelfView, for one, bakes palette colours into its icons in its
    // constructor.
    Theme::applyPalette(Theme::palette(dark));
    // The link library's texts (the PDF action, the credit line) speak the
    // interface language, as after a normal launch.
    PLVMetin::setYerellestirmeler([] { return QStringList{AppLanguage::current()}; });

    // Sample data, in memory only.
    ClipboardStore& store = ClipboardStore::shared();
    store.loadSample();
    Shelf& shelf = Shelf::shared();
    // With no items, the shelf picture shows the hint to drop files instead of tiles.
    shelf.setItems({});
    const QString tail = suffix(dark);

    auto draw = [&](QWidget* view, const Frame& frame, const char* base) {
        std::unique_ptr<QWidget> container(framed(view, frame));
        // snap() stands on the left of && on purpose: the other way round, one failure would
        // short-circuit and skip every later view.
        ok = snap(container.get(), QString::fromLatin1(base) + tail, folder) && ok;
    };

    draw(new MenuView([] {}, store, KeepAwake::shared(), shelf, Hotkeys::shared()), {}, "menu");

    // The panel takes the model by reference, so the model is made first without a parent. Once it
    // is the panel's child, it is deleted together with the panel when draw() drops the container.
    auto* model = new PasteModel(&store);
    model->setQuery(QString());
    model->setResults(store.search(model->query()));
    auto* panel = new PastePanelView(*model, store, [](const ClipItem&) {}, [] {});
    model->setParent(panel);
    draw(panel, {QSize(460, 440), 0, false}, "pano");

    draw(new OnboardingView([] {}), {}, "tanitim");
    draw(new ShelfView(shelf), {QSize(), 20, false}, "raf");
    draw(new SettingsView(), {}, "ayarlar");

    const QImage picture = editorPicture();
    if (picture.isNull()) {
        // Reached only when the sample picture cannot be made either. The five earlier pictures
        // have been handled by then.
        complain(QStringLiteral("%1: no editor picture could be made").arg(
            QDir(folder).filePath(QStringLiteral("isaretle") + tail + QStringLiteral(".png"))));
        return false;
    }
    auto* editorModel = new EditorModel(picture, 2);
    // Uses the real picture's size, so the marks keep their relative places on an image named by
    // the environment.
    editorModel->setMarks(sampleMarks(picture.width(), picture.height()));
    draw(new EditorView(editorModel, [] {}), {QSize(900, 620), 0, true}, "isaretle");
    return ok;
}

} // namespace Showcase
