/*
 * Turns template elements into report objects on a page, using a table that gives each element
 * kind its drawing function and tells whether the operator chooses its printing. A caller gets the
 * row from ElementPrint::of and calls its addObjects, which casts the element to its class and
 * hands it to the matching adder. Adders for labels, edits, drop-downs and digit cells share
 * addText for the common look and then set alignment and wrapping; the date picker builds its own
 * texts inside a box. Compile-time checks keep the table in ElementKind order, because the lookup
 * is a plain index.
 */
#include "templates/print/elementprint.h"

#include "common/report/reportobject.h"
#include "templates/elements/cellgeometry.h"
#include "templates/elements/dateformat.h"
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
#include "templates/print/printrenderer.h"

#include <QColor>
#include <QFont>

#include <algorithm>
#include <iterator>

namespace kvx {

using namespace report;

namespace {

// The size is raised to at least 1 because QFont refuses a point size of zero or less.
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
    // The property may hold the enum's name or its number. A name is turned into its position in
    // alignmentNames, so that list has to follow the order of TextAlignment; an unknown name or a
    // number outside 0 to 2 reads as left.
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
    // Returns the new object so that callers can change what differs for their kind. The font is
    // read here, so any fitting of the element's font has to happen before this call.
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
    // The converted colour holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7:
    // 0xFF8000 gives 255, 128, 0.
    const int rgb = colors::toRgb(value);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void addLabel(ReportPage &page, const TMyLabel &label, QPointF o)
{
    ReportText &t = addText(
        page, label, QRectF(o.x(), o.y(), label.width(), label.height()), label.caption());
    t.hAlign = hAlignOf(label.alignment());
    t.vAlign = vAlignOf(label.layout());
    // the label wraps on screen; the paper shows the same lines
    t.wordWrap = true;
}

void addEdit(ReportPage &page, TMyEdit &edit, QPointF o)
{
    // Fitting comes first because it changes the edit's font in place, and addText below copies
    // that font into the printed object.
    const PrintRenderer::Fit fit = PrintRenderer::fitFont(edit, edit.text(), edit.wordWrapType());
    double top = o.y();
    double height = edit.height();
    // Wrapped text gets a box that grows downwards with the line count and starts 2 pixels higher.
    // An edit 24 pixels high with 3 lines prints in 24 * 3 - 8 = 64 pixels.
    if (fit.lines > 1) {
        top = o.y() - 2;
        height = edit.height() * fit.lines - 8;
    }
    // This test comes after the line count and overrides its height, while a top already moved up
    // stays moved.
    if (edit.showLetterMoney())
        height = 40;
    ReportText &t = addText(page, edit, QRectF(o.x(), top, edit.width(), height), edit.text());
    t.hAlign = hAlignOfElement(edit);
    t.vAlign = vAlignOf(edit.layout());
    t.wordWrap = edit.wordWrapType();
}

void addComboBox(ReportPage &page, TMyComboBox &combo, QPointF o)
{
    const PrintRenderer::Fit fit
        = PrintRenderer::fitFont(combo, combo.text(), combo.wordWrapType());
    // Unlike an edit, a drop-down keeps its top when it grows: 24 pixels high with 2 lines gives
    // 40, all of the growth going down.
    const double height = fit.lines < 2 ? combo.height() : combo.height() * fit.lines - 8;
    ReportText &t = addText(page, combo, QRectF(o.x(), o.y(), combo.width(), height), combo.text());
    t.hAlign = HAlign::Left;
    t.vAlign = VAlign::Center;
    t.wordWrap = combo.wordWrapType();
}

void addCheckBox(ReportPage &page, const TMyCheckBox &box, QPointF o)
{
    ReportCheckBox &c = page.add<ReportCheckBox>();
    c.name = box.compCaption();
    c.geometry = QRectF(o.x(), o.y(), box.width(), box.height());
    c.checked = box.checked();
}

void addLine(ReportPage &page, const TMyLine &line, QPointF o)
{
    ReportShape &s = page.add<ReportShape>();
    s.name = line.compCaption();
    s.geometry = QRectF(o.x(), o.y(), line.width(), line.height());
    s.fill = QColor();
    s.outlineColor = Qt::black;
    s.outlineWidth = 1;
}

// The invalid QColor as fill leaves the inside unpainted, so only the outline is drawn, in the
// element's own colour and width.
void addRect(ReportPage &page, const TMyRect &rect, QPointF o)
{
    ReportShape &s = page.add<ReportShape>();
    s.name = rect.compCaption();
    s.geometry = QRectF(o.x(), o.y(), rect.width(), rect.height());
    s.fill = QColor();
    s.outlineColor = colourOf(rect.lineColor());
    s.outlineWidth = rect.lineWth();
}

void addPicture(ReportPage &page, const TMyPic &pic, QPointF o)
{
    ReportPicture &p = page.add<ReportPicture>();
    p.name = pic.compCaption();
    p.geometry = QRectF(o.x(), o.y(), pic.width(), pic.height());
    // A missing picture prints an empty object.
    if (pic.hasPicture())
        p.setData(pic.pictureJpeg());
    p.center = pic.value(u"Center").toBool();
    p.stretch = pic.value(u"Stretch").toBool();
    // An invalid variant means that the element does not publish AutoSize. The value stored with
    // the element is then used, or false when there is none.
    const QVariant autoSize = pic.value(u"AutoSize");
    p.autoSize = autoSize.isValid() ? autoSize.toBool()
                                    : pic.storedValue(QStringLiteral("AutoSize"), false).toBool();
}

void addBarCode(ReportPage &page, const TMyCodeBar &bar, QPointF o)
{
    ReportBarCode &b = page.add<ReportBarCode>();
    b.name = bar.compCaption();
    b.geometry = QRectF(o.x(), o.y(), bar.width(), bar.height());
    b.text = bar.codeTxt();
    b.showText = true;
    b.type = bar.codeType();
    b.rotation = bar.rotation();
}

// Prints one text object per cell, row by row. The first row carries the titles and the rows below
// it the digits, with the currency sign in place of the digit at signColumn. Without printTitle
// the title cells are still added, only empty. A cell without columns adds nothing.
void addMoneyCell(ReportPage &page, const TMyMoneyCell &cell, QPointF o)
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
            // The cell box is computed from the element's own corner, so it has to be moved by the
            // origin to become a page position.
            const QRectF box
                = CellGeometry::printedMoneyCell(size, n, r, c).translated(o.x(), o.y());
            ReportText &t = addText(page, cell, box, text);
            t.hAlign = HAlign::Center;
            t.vAlign = VAlign::Center;
            // No side gap, so that a narrow column leaves its whole width to the character.
            t.gapX = 0;
            // Only the sign in row 1 may widen its object; the digits keep to their columns.
            t.autoWidth = r == 1 && c == signColumn;
        }
    }
}

void addNumCode(ReportPage &page, const TMyNumCode &num, QPointF o)
{
    // The count is capped at MaxNumBits. The cast gives std::min two arguments of the same type,
    // which it needs to compile.
    const int n = std::min(num.numBits(), int(TMyNumCode::MaxNumBits));
    if (n <= 0)
        return;
    const QSize size(num.width(), num.height());
    const QStringList cells = num.cells();
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < n; ++c) {
            // the digits print in the upper row; the lower one stays empty
            const QString text = r == 0 ? cells.value(c) : QString();
            const QRectF box = CellGeometry::printedNumCell(size, n, r, c).translated(o.x(), o.y());
            ReportText &t = addText(page, num, box, text);
            t.hAlign = HAlign::Center;
            t.vAlign = VAlign::Center;
            t.gapX = 0;
        }
    }
}

// Puts the parts of the date into one box object. Their geometry is relative to that box, so the
// origin is applied once, to the box, and not to the parts.
void addDatePicker(ReportPage &page, const TMyDatePicker &date, QPointF o)
{
    const CellGeometry::DateSpans d = CellGeometry::dateSpans(
        date.width(), date.splitterLeft1(), date.splitterLeft2(), date.caveWidth(), date.showChk());
    const int w = date.width();
    const int h = date.height();

    ReportBox &box = page.add<ReportBox>();
    box.name = date.compCaption();
    box.geometry = QRectF(o.x(), o.y(), w, h);

    // Adds one centred piece of the date. It sets up the text itself instead of calling addText,
    // because it goes into the box and not the page, and takes its size from fsize and a fixed
    // charset rather than from the element's font settings.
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
    // The year, month and day words print only when captions are on and the format is not numeric;
    // the digits above print in either case.
    if (date.showCaption() && !IsNumericDateFormat(date.format())) {
        part(d.yearCaption, date.strYear());
        part(d.monthCaption, date.strMonth());
        part(d.dayCaption, date.strDay());
    }
}

// Gives adders with different parameter types the one signature the table needs. The static_cast
// is not checked at run time, so an element may only be passed to the row of its own kind.
template <typename T, auto Add> void addAs(ReportPage &page, TMyElement &e, QPointF o)
{
    Add(page, static_cast<T &>(e), o);
}

constexpr bool PrintItem = true; // the print items decide
constexpr bool AsTemplate = false; // PrintEnabled of the template decides

// The kind is taken from T itself, so a row cannot name one kind and cast to the class of another.
template <typename T, auto Add> constexpr ElementPrint row(bool printItem)
{
    return { T::Kind, printItem, &addAs<T, Add> };
}

// In ElementKind order.
constexpr ElementPrint kinds[] = {
    row<TMyLabel, addLabel>(PrintItem),
    row<TMyEdit, addEdit>(PrintItem),
    row<TMyComboBox, addComboBox>(PrintItem),
    row<TMyCheckBox, addCheckBox>(PrintItem),
    row<TMyLine, addLine>(AsTemplate),
    row<TMyRect, addRect>(AsTemplate),
    row<TMyPic, addPicture>(AsTemplate),
    row<TMyMoneyCell, addMoneyCell>(PrintItem),
    row<TMyCodeBar, addBarCode>(AsTemplate),
    row<TMyNumCode, addNumCode>(PrintItem),
    row<TMyDatePicker, addDatePicker>(PrintItem),
};

// Compares each row's kind with its position, at compile time, so a row put in the wrong place
// stops the build.
constexpr bool inKindOrder()
{
    for (int i = 0; i < int(std::size(kinds)); ++i)
        if (kinds[i].kind != static_cast<ElementKind>(i))
            return false;
    return true;
}
// The order check alone would miss a row left out at the end, as the rows before it still match
// their positions.
static_assert(std::size(kinds) == ElementKindCount, "every element kind needs its row");
static_assert(inKindOrder(), "the rows follow ElementKind");

} // namespace

// Indexes the table without a range check, relying on the two assertions above, so the kind must
// be a real enumerator and not a count or a cast number. The reference is to a static row and
// stays valid for the whole run.
const ElementPrint &ElementPrint::of(ElementKind kind)
{
    return kinds[static_cast<int>(kind)];
}

} // namespace kvx
