/*
 * Draws report pages, laid out in 96-dpi units, through a painter scaled to its device. drawPage
 * sets up scale and hints and passes objects to drawObject, which picks the routine by kind and
 * calls itself for the children of a box. Drawing and textBounds use the same font correction and
 * line-break handling, so measured and drawn text agree. Bar code failures collect in one list
 * through the recursion and come back joined in the status. renderPage supplies its own image and
 * scale and ignores that status.
 */
#include "common/report/reportrenderer.h"

#include "common/report/barcodepainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextOption>
#include <QtMath>

namespace kvx::report {

namespace {

const QPaintDevice *measuringDevice(const QPaintDevice *device)
{
    if (device)
        return device;
    // Stands in when there is no device: 3780 dots per metre times 0.0254 is about 96 dpi. Being
    // static, it is built once and the returned pointer stays valid.
    static const QImage ninetySix = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return &ninetySix;
}

// Fonts are given in points of the paper; the painter works in 96-dpi pixels and
// Qt resolves point sizes against the device, so the size is corrected for it.
QFont deviceFont(const QFont &font, const QPaintDevice *device)
{
    QFont f = font;
    // On a 1200-dpi device a 10 pt font becomes 10 * 96 / 1200 = 0.8 pt, which Qt resolves to
    // about 13.3 units, the same as 10 pt at 96 dpi; the painter's scale then enlarges it. Fonts
    // sized in pixels report no positive point size and pass unchanged.
    if (font.pointSizeF() > 0) {
        const int dpi = measuringDevice(device)->logicalDpiY();
        f.setPointSizeF(font.pointSizeF() * 96.0 / (dpi > 0 ? dpi : 96));
    }
    return f;
}

QString normalisedText(const QString &text)
{
    QString t = text;
    // Pairs are replaced first; otherwise the next line would turn each \r\n into two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

Qt::Alignment alignment(HAlign h, VAlign v)
{
    Qt::Alignment a;
    switch (h) {
    case HAlign::Left:
        a |= Qt::AlignLeft;
        break;
    case HAlign::Right:
        a |= Qt::AlignRight;
        break;
    case HAlign::Center:
        a |= Qt::AlignHCenter;
        break;
    }
    switch (v) {
    case VAlign::Top:
        a |= Qt::AlignTop;
        break;
    case VAlign::Center:
        a |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        a |= Qt::AlignBottom;
        break;
    }
    return a;
}

// Padding never turns the inner box inside out.
QRectF inset(const QRectF &r, double dx, double dy)
{
    QRectF in = r.adjusted(dx, dy, -dx, -dy);
    // A width of 10 with a padding of 8 on both sides gives -6, so the box collapses to zero width
    // at the centre of the original.
    if (in.width() < 0) {
        in.setLeft(r.center().x());
        in.setWidth(0);
    }
    if (in.height() < 0) {
        in.setTop(r.center().y());
        in.setHeight(0);
    }
    return in;
}

// Font and pen are set for every text, so the painter's state is not saved: on a PDF
// every save and restore writes the graphics state again. QPainter::drawText clips to
// the inner box by itself when the laid-out text does not fit it, so no clip of ours
// is needed (a clip per text costs a clip path on every PDF page).
void drawText(QPainter &p, const ReportText &t)
{
    // With automatic width this can be wider than the object's geometry, and the fill covers the
    // widened box.
    const QRectF box = ReportRenderer::textBounds(t, p.device());
    if (t.fill.isValid())
        p.fillRect(box, t.fill);
    p.setFont(deviceFont(t.font, p.device()));
    p.setPen(t.color);
    QTextOption option(alignment(t.hAlign, t.vAlign));
    option.setWrapMode(
        t.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    p.drawText(inset(box, t.gapX, t.gapY), normalisedText(t.text), option);
}

void drawPicture(QPainter &p, const ReportPicture &pic, const RenderOptions &options)
{
    if (pic.background && !options.drawBackground)
        return;
    const QImage img = pic.image();
    if (img.isNull())
        return; // a missing picture prints an empty object
    const QRectF box = pic.geometry;
    const QSizeF natural = img.size(); // one picture pixel per page pixel
    QRectF target;
    if (pic.autoSize) {
        target = QRectF(box.topLeft(), natural);
    } else if (pic.stretch) {
        if (pic.keepAspect) {
            // A 200 x 100 picture in a 100 x 100 box is fitted to 100 x 50. It sits at the top
            // left, or 25 lower when centred.
            const QSizeF fitted = natural.scaled(box.size(), Qt::KeepAspectRatio);
            target = QRectF(box.topLeft(), fitted);
            if (pic.center)
                target.moveCenter(box.center());
        } else {
            target = box;
        }
    } else {
        target = QRectF(box.topLeft(), natural);
        if (pic.center)
            target.moveCenter(box.center());
    }
    p.save();
    // Natural-size pictures may exceed the box and are cut at its edge; automatic size ignores the
    // box, so it must not clip. Intersecting keeps a clip that is already in force.
    if (!pic.autoSize)
        p.setClipRect(box, Qt::IntersectClip);
    p.drawImage(target, img);
    p.restore();
}

void drawShape(QPainter &p, const ReportShape &s)
{
    const QRectF box = s.geometry;
    if (box.width() <= 0 || box.height() <= 0)
        return;
    p.save();
    if (s.fill.isValid())
        p.fillRect(box, s.fill);
    if (s.outlineColor.isValid()) {
        // The outline lies inside the box; where the box is too small for two
        // strokes they cover it whole.
        const double w = qMax(1.0, s.outlineWidth);
        // A stroke is centred on its path, so the rectangle moves in by half the width. With a
        // stroke of 2, a 20 x 10 box is drawn as 18 x 8 and the outer edge meets the box; a box 4
        // high is filled instead.
        if (box.width() <= 2 * w || box.height() <= 2 * w) {
            p.fillRect(box, s.outlineColor);
        } else {
            p.setPen(QPen(s.outlineColor, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2));
        }
    }
    p.restore();
}

void drawCheckBox(QPainter &p, const ReportCheckBox &c)
{
    if (!c.checked)
        return;
    const QRectF box = c.geometry;
    const double side = qMin(box.width(), box.height());
    if (side <= 0)
        return;
    // The tick is laid out in fractions of the largest centred square, so it keeps its shape in an
    // oblong box. A 40 x 20 box gives a side of 20, starting 10 from the left, and a pen of 2.5.
    QRectF sq(0, 0, side, side);
    sq.moveCenter(box.center());
    QPainterPath tick;
    tick.moveTo(sq.left() + 0.15 * side, sq.top() + 0.52 * side);
    tick.lineTo(sq.left() + 0.40 * side, sq.top() + 0.78 * side);
    tick.lineTo(sq.left() + 0.85 * side, sq.top() + 0.22 * side);
    p.save();
    p.setPen(QPen(c.color, qMax(1.0, side / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    p.restore();
}

void drawObject(QPainter &p, const ReportObject &object, const RenderOptions &options,
    BarCodeCache *barCodes, QStringList &problems)
{
    // The static casts rely on kind() matching the object's real type.
    switch (object.kind()) {
    case ObjectKind::Text:
        drawText(p, static_cast<const ReportText &>(object));
        break;
    case ObjectKind::Picture:
        drawPicture(p, static_cast<const ReportPicture &>(object), options);
        break;
    case ObjectKind::Shape:
        drawShape(p, static_cast<const ReportShape &>(object));
        break;
    case ObjectKind::CheckBox:
        drawCheckBox(p, static_cast<const ReportCheckBox &>(object));
        break;
    case ObjectKind::BarCode: {
        const auto &code = static_cast<const ReportBarCode &>(object);
        const Status st = BarCodePainter::draw(p, code.geometry, code, barCodes);
        // The reason is recorded, with the object's name in front when it has one, and drawing
        // goes on with the next object.
        if (!st)
            problems << (code.name.isEmpty() ? st.error()
                                             : QStringLiteral("%1: %2").arg(code.name, st.error()));
        break;
    }
    case ObjectKind::Box: {
        const auto &box = static_cast<const ReportBox &>(object);
        p.save();
        // Children are positioned from the box's top left corner, and nested boxes add up: a child
        // at (10, 5) in a box at (100, 50) lands at (110, 55). Restoring puts the origin back for
        // the next sibling.
        p.translate(box.geometry.topLeft());
        for (const auto &child : box.children)
            drawObject(p, *child, options, barCodes, problems);
        p.restore();
        break;
    }
    }
}

} // namespace

QRectF ReportRenderer::textBounds(const ReportText &text, const QPaintDevice *device)
{
    QRectF box = text.geometry;
    if (!text.autoWidth || text.text.isEmpty())
        return box;
    const QPaintDevice *dev = measuringDevice(device);
    // Measuring with the corrected font on the same device gives widths in page units, comparable
    // with the geometry.
    const QFontMetricsF fm(deviceFont(text.font, dev), dev);
    double widest = 0;
    const QStringList lines = normalisedText(text.text).split(u'\n');
    for (const QString &line : lines)
        widest = qMax(widest, fm.horizontalAdvance(line));
    // One pixel to spare, so rounding on the device never wraps or clips the end.
    const double needed = qCeil(widest + 2 * text.gapX) + 1;
    // Automatic width only ever widens. A widest line of 80.3 with a gap of 2 needs 84.3, rounded
    // up to 85 plus 1 = 86; a box of 60 then grows by 26.
    const double grow = needed - box.width();
    if (grow <= 0)
        return box;
    // The aligned edge stays put: a growth of 26 goes to the right for left-aligned text, to the
    // left for right-aligned text, and 13 to each side when centred.
    switch (text.hAlign) {
    case HAlign::Left:
        box.setWidth(needed);
        break;
    case HAlign::Right:
        box.setLeft(box.left() - grow);
        break;
    case HAlign::Center:
        box.adjust(-grow / 2, 0, grow / 2, 0);
        break;
    }
    return box;
}

Status ReportRenderer::drawPage(
    QPainter &painter, const ReportPage &page, const RenderOptions &options, BarCodeCache *barCodes)
{
    double sx = options.scale;
    double sy = options.scale;
    // Without a given scale each axis follows its own resolution, so a 600 x 300 dpi device gets
    // 6.25 and 3.125. An unknown resolution falls back to 1.
    if (sx <= 0) {
        const QPaintDevice *dev = painter.device();
        sx = dev && dev->logicalDpiX() > 0 ? dev->logicalDpiX() / 96.0 : 1.0;
        sy = dev && dev->logicalDpiY() > 0 ? dev->logicalDpiY() / 96.0 : 1.0;
    }
    QStringList problems;
    // A job reuses one painter for its pages, so scale and hints must be undone after each, or the
    // scales would multiply.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(sx, sy);
    // A box left out here takes its children with it.
    for (const auto &object : page.objects())
        if (!object->screenOnly || options.onScreen)
            drawObject(painter, *object, options, barCodes, problems);
    painter.restore();
    if (problems.isEmpty())
        return Status::success();
    return Status::failure(problems.join(u'\n'));
}

QImage ReportRenderer::renderPage(
    const Report &report, int index, double dpi, const RenderOptions &options)
{
    if (index < 0 || index >= report.pageCount() || dpi <= 0)
        return QImage();
    const QSizeF px = report.pagePixels() * (dpi / 96.0);
    // Rounding up keeps a partly covered last pixel: 794 page pixels at 150 dpi are 1240.6, giving
    // an image 1241 wide.
    QImage img(qCeil(px.width()), qCeil(px.height()), QImage::Format_RGB32);
    // Set before painting because deviceFont reads the image's resolution; without it, text would
    // not match the page scale.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    // The caller's other options are kept, but its scale is replaced so that the drawing fits the
    // image size.
    RenderOptions o = options;
    o.scale = dpi / 96.0;
    QPainter painter(&img);
    // Objects that cannot be drawn stay blank on the image, as in the preview.
    (void)drawPage(painter, report.page(index), o);
    painter.end();
    return img;
}

} // namespace kvx::report
