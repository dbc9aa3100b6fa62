#include "templates/print/printrenderer.h"

#include "common/codec/gbk.h"
#include "common/report/reportobject.h"
#include "templates/elements/cellgeometry.h"
#include "templates/elements/dateformat.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycheckbox.h"
#include "templates/elements/tmycodebar.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmylabel.h"
#include "templates/elements/tmyline.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"
#include "templates/elements/tmypic.h"
#include "templates/elements/tmyrect.h"

#include <QColor>
#include <QFont>

#include <algorithm>

namespace kvx {

using namespace report;

namespace {

QFont printFont(const ElementFont &f, int pointSize)
{
    QFont font(f.name);
    font.setPointSize(std::max(1, pointSize));
    font.setBold(f.style & ElementFont::Bold);
    font.setItalic(f.style & ElementFont::Italic);
    font.setUnderline(f.style & ElementFont::Underline);
    font.setStrikeOut(f.style & ElementFont::StrikeOut);
    return font;
}

HAlign hAlignOf(TextAlignment a)
{
    switch (a) {
    case TextAlignment::RightJustify:
        return HAlign::Right;
    case TextAlignment::Center:
        return HAlign::Center;
    case TextAlignment::LeftJustify:
        break;
    }
    return HAlign::Left;
}

VAlign vAlignOf(TextLayout l)
{
    switch (l) {
    case TextLayout::Center:
        return VAlign::Center;
    case TextLayout::Bottom:
        return VAlign::Bottom;
    case TextLayout::Top:
        break;
    }
    return VAlign::Top;
}

// Alignment of a kind that has no published Alignment of its own reads as left.
HAlign hAlignOfElement(const TMyElement &e)
{
    const QVariant v = e.value(u"Alignment");
    if (!v.isValid())
        return HAlign::Left;
    if (v.typeId() == QMetaType::QString) {
        const int i = alignmentNames().indexOf(v.toString());
        return i < 0 ? HAlign::Left : hAlignOf(TextAlignment(i));
    }
    const int i = v.toInt();
    return (i >= 0 && i <= 2) ? hAlignOf(TextAlignment(i)) : HAlign::Left;
}

// Text objects never fill and always print in window text (black).
ReportText &addText(ReportPage &page, const TMyElement &e, const QRectF &box, const QString &text)
{
    ReportText &t = page.add<ReportText>();
    t.name = e.compCaption();
    t.geometry = box;
    t.text = text;
    t.font = printFont(e.font(), e.font().pointSize());
    t.charset = e.fontCharset();
    t.color = Qt::black;
    t.fill = QColor();
    return t;
}

QColor colourOf(int value)
{
    const int rgb = colors::toRgb(value);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

int PrintRenderer::charsPerLine(int width, int pointSize)
{
    // width / (size * 96 / 72) * 2, in integers so that exact quotients stay exact
    if (width <= 0 || pointSize <= 0)
        return 0;
    return int((qint64(width) * 3) / (qint64(pointSize) * 2));
}

PrintRenderer::Fit PrintRenderer::fitFont(TMyElement &element, const QString &text, bool wordWrap)
{
    ElementFont font = element.font();
    int size = font.pointSize();
    if (element.tag() != 0)
        size = element.tag();
    else
        element.setTag(size); // remember the nominal size before shrinking it

    const qsizetype len = gbk::byteLength(text);
    int c = charsPerLine(element.width(), size);
    Fit fit;
    if (wordWrap) {
        if (c < len) {
            // A box narrower than one character cannot wrap; it prints one line.
            fit.lines = c > 0 ? int(len / c) + 1 : 1;
            if (size > 1)
                --size;
        }
    } else {
        while (c < len && size > 2) {
            --size;
            c = charsPerLine(element.width(), size);
        }
    }
    fit.pointSize = size;
    fit.charsPerLine = c;
    if (font.pointSize() != size) {
        font.setPointSize(size);
        element.setFont(font);
    }
    return fit;
}

void PrintRenderer::setupReport(Report &report, const PrintRenderOptions &options)
{
    report.setTitle(options.title);
    if (!options.printerName.trimmed().isEmpty())
        report.setPrinterName(options.printerName);
    if (options.paperNumber != paper::Custom)
        report.setPaperCode(options.paperNumber);
    else
        report.setCustomPaperSize(QSizeF(options.paperWidthMm, options.paperLengthMm));
    report.setOrientation(
        options.orientation == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

RenderOptions PrintRenderer::renderOptions(const SurfaceModel &surface)
{
    RenderOptions o;
    o.drawBackground = surface.printBackImg();
    return o;
}

Report PrintRenderer::buildReport(SurfaceModel &surface, const PrintRenderOptions &options)
{
    Report report;
    setupReport(report, options);
    renderPage(surface, options, report.addPage());
    return report;
}

PrintRenderer::Origin PrintRenderer::originOf(
    const SurfaceModel &surface, const PrintRenderOptions &options, const TMyElement &element)
{
    return Origin { double(options.offsetX + element.left() + surface.mLeft()),
        double(options.offsetY + element.top() + surface.mTop()) };
}

void PrintRenderer::renderPage(
    SurfaceModel &surface, const PrintRenderOptions &options, ReportPage &page)
{
    // The background goes first so that it lies below everything; without it the
    // object stays empty.
    ReportPicture &bg = page.add<ReportPicture>();
    bg.name = QStringLiteral("background");
    bg.background = true;
    bg.stretch = true;
    bg.geometry = QRectF(options.offsetX + surface.mLeft(), options.offsetY + surface.mTop(),
        surface.width(), surface.height());
    if (surface.printBackImg() && !surface.backgroundJpeg().isEmpty())
        bg.setData(surface.backgroundJpeg());

    for (TMyElement *e : surface.elements()) {
        if (!e->printEnabled())
            continue;
        addElement(page, *e, originOf(surface, options, *e));
    }
}

void PrintRenderer::addElement(ReportPage &page, TMyElement &e, Origin o)
{
    switch (e.kind()) {
    case ElementKind::Label:
        addLabel(page, *elementCast<TMyLabel>(&e), o);
        break;
    case ElementKind::Edit:
        addEdit(page, *elementCast<TMyEdit>(&e), o);
        break;
    case ElementKind::ComboBox:
        addComboBox(page, *elementCast<TMyComboBox>(&e), o);
        break;
    case ElementKind::CheckBox:
        addCheckBox(page, *elementCast<TMyCheckBox>(&e), o);
        break;
    case ElementKind::Line:
        addLine(page, *elementCast<TMyLine>(&e), o);
        break;
    case ElementKind::Rect:
        addRect(page, *elementCast<TMyRect>(&e), o);
        break;
    case ElementKind::Pic:
        addPicture(page, *elementCast<TMyPic>(&e), o);
        break;
    case ElementKind::CodeBar:
        addBarCode(page, *elementCast<TMyCodeBar>(&e), o);
        break;
    case ElementKind::MoneyCell:
        addMoneyCell(page, *elementCast<TMyMoneyCell>(&e), o);
        break;
    case ElementKind::NumCode:
        addNumCode(page, *elementCast<TMyNumCode>(&e), o);
        break;
    case ElementKind::DatePicker:
        addDatePicker(page, *elementCast<TMyDatePicker>(&e), o);
        break;
    }
}

void PrintRenderer::addLabel(ReportPage &page, const TMyLabel &label, Origin o)
{
    ReportText &t
        = addText(page, label, QRectF(o.x, o.y, label.width(), label.height()), label.caption());
    t.hAlign = hAlignOf(label.alignment());
    t.vAlign = vAlignOf(label.layout());
    // the label wraps on screen; the paper shows the same lines
    t.wordWrap = true;
}

void PrintRenderer::addEdit(ReportPage &page, TMyEdit &edit, Origin o)
{
    const Fit fit = fitFont(edit, edit.text(), edit.wordWrapType());
    double top = o.y;
    double height = edit.height();
    if (fit.lines > 1) {
        top = o.y - 2;
        height = edit.height() * fit.lines - 8;
    }
    if (edit.showLetterMoney())
        height = 40;
    ReportText &t = addText(page, edit, QRectF(o.x, top, edit.width(), height), edit.text());
    t.hAlign = hAlignOfElement(edit);
    t.vAlign = vAlignOf(edit.layout());
    t.wordWrap = edit.wordWrapType();
}

void PrintRenderer::addComboBox(ReportPage &page, TMyComboBox &combo, Origin o)
{
    const Fit fit = fitFont(combo, combo.text(), combo.wordWrapType());
    const double height = fit.lines < 2 ? combo.height() : combo.height() * fit.lines - 8;
    ReportText &t = addText(page, combo, QRectF(o.x, o.y, combo.width(), height), combo.text());
    t.hAlign = HAlign::Left;
    t.vAlign = VAlign::Center;
    t.wordWrap = combo.wordWrapType();
}

void PrintRenderer::addCheckBox(ReportPage &page, const TMyCheckBox &box, Origin o)
{
    ReportCheckBox &c = page.add<ReportCheckBox>();
    c.name = box.compCaption();
    c.geometry = QRectF(o.x, o.y, box.width(), box.height());
    c.checked = box.checked();
}

void PrintRenderer::addLine(ReportPage &page, const TMyLine &line, Origin o)
{
    ReportShape &s = page.add<ReportShape>();
    s.name = line.compCaption();
    s.geometry = QRectF(o.x, o.y, line.width(), line.height());
    s.fill = QColor();
    s.outlineColor = Qt::black;
    s.outlineWidth = 1;
}

void PrintRenderer::addRect(ReportPage &page, const TMyRect &rect, Origin o)
{
    ReportShape &s = page.add<ReportShape>();
    s.name = rect.compCaption();
    s.geometry = QRectF(o.x, o.y, rect.width(), rect.height());
    s.fill = QColor();
    s.outlineColor = colourOf(rect.lineColor());
    s.outlineWidth = rect.lineWth();
}

void PrintRenderer::addPicture(ReportPage &page, const TMyPic &pic, Origin o)
{
    ReportPicture &p = page.add<ReportPicture>();
    p.name = pic.compCaption();
    p.geometry = QRectF(o.x, o.y, pic.width(), pic.height());
    // A missing picture prints an empty object.
    if (pic.hasPicture())
        p.setData(pic.pictureJpeg());
    p.center = pic.value(u"Center").toBool();
    p.stretch = pic.value(u"Stretch").toBool();
    const QVariant autoSize = pic.value(u"AutoSize");
    p.autoSize = autoSize.isValid() ? autoSize.toBool()
                                    : pic.storedValue(QStringLiteral("AutoSize"), false).toBool();
}

void PrintRenderer::addBarCode(ReportPage &page, const TMyCodeBar &bar, Origin o)
{
    ReportBarCode &b = page.add<ReportBarCode>();
    b.name = bar.compCaption();
    b.geometry = QRectF(o.x, o.y, bar.width(), bar.height());
    b.text = bar.codeTxt();
    b.showText = true;
    b.type = bar.codeType();
    b.rotation = bar.rotation();
}

void PrintRenderer::addMoneyCell(ReportPage &page, const TMyMoneyCell &cell, Origin o)
{
    const int n = cell.columnCount();
    if (n <= 0)
        return;
    const QSize size(cell.width(), cell.height());
    const int signColumn = CellGeometry::signColumn(cell.digits());

    for (int r = 0; r < TMyMoneyCell::RowCount; ++r) {
        for (int c = 0; c < n; ++c) {
            QString text;
            if (r == 0)
                text = cell.printTitle() ? cell.title(c) : QString();
            else
                text = c == signColumn ? cell.moneyStyle() : cell.digit(c);
            const QRectF box = CellGeometry::printedMoneyCell(size, n, r, c).translated(o.x, o.y);
            ReportText &t = addText(page, cell, box, text);
            t.hAlign = HAlign::Center;
            t.vAlign = VAlign::Center;
            t.gapX = 0;
            t.autoWidth = r == 1 && c == signColumn;
        }
    }
}

void PrintRenderer::addNumCode(ReportPage &page, const TMyNumCode &num, Origin o)
{
    const int n = std::min(num.numBits(), int(TMyNumCode::MaxNumBits));
    if (n <= 0)
        return;
    const QSize size(num.width(), num.height());
    const QStringList cells = num.cells();
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < n; ++c) {
            // the digits print in the upper row; the lower one stays empty
            const QString text = r == 0 ? cells.value(c) : QString();
            const QRectF box = CellGeometry::printedNumCell(size, n, r, c).translated(o.x, o.y);
            ReportText &t = addText(page, num, box, text);
            t.hAlign = HAlign::Center;
            t.vAlign = VAlign::Center;
            t.gapX = 0;
        }
    }
}

void PrintRenderer::addDatePicker(ReportPage &page, const TMyDatePicker &date, Origin o)
{
    const CellGeometry::DateSpans d = CellGeometry::dateSpans(
        date.width(), date.splitterLeft1(), date.splitterLeft2(), date.caveWidth(), date.showChk());
    const int w = date.width();
    const int h = date.height();

    ReportBox &box = page.add<ReportBox>();
    box.name = date.compCaption();
    box.geometry = QRectF(o.x, o.y, w, h);

    auto part = [&](CellGeometry::Span span, const QString &text) {
        ReportText &t = box.add<ReportText>();
        t.name = date.compCaption();
        t.geometry = CellGeometry::printedDatePart(span, h);
        t.text = text;
        t.font = printFont(date.font(), date.fsize());
        t.charset = charsets::GB2312_CHARSET;
        t.color = Qt::black;
        t.fill = QColor();
        t.hAlign = HAlign::Center;
        t.vAlign = VAlign::Center;
        t.autoWidth = true;
    };
    part(d.yearDigits, date.labelYearCaption());
    part(d.monthDigits, date.labelMonthCaption());
    part(d.dayDigits, date.labelDayCaption());
    if (date.showCaption() && !IsNumericDateFormat(date.format())) {
        part(d.yearCaption, date.strYear());
        part(d.monthCaption, date.strMonth());
        part(d.dayCaption, date.strDay());
    }
}

} // namespace kvx
