/*
 * Publishes a fixed text's properties and stores its caption and placement. The constructor sets
 * the element defaults, propertyTable() ties property names to the accessors, and the setters
 * store a value and then call notifyChanged(), even when the value is the same as before.
 */
#include "templates/elements/tmylabel.h"

namespace kvx {

// Listed in the order of TextAlignment: Center has value 2 and taCenter is entry 2. A new
// alignment goes into both at the same position.
QStringList alignmentNames()
{
    return { QStringLiteral("taLeftJustify"), QStringLiteral("taRightJustify"),
        QStringLiteral("taCenter") };
}

QStringList layoutNames()
{
    // Follows the order of TextLayout in the same way.
    return { QStringLiteral("tlTop"), QStringLiteral("tlCenter"), QStringLiteral("tlBottom") };
}

TMyLabel::TMyLabel(SurfaceModel *surface)
    : TMyElement(Kind, surface)
{
    setSaveToTable(false);
    setPrintEnabled(true);
    setColor(colors::clBtnFace);
    // Sized to the caption "标签" in the 12-pixel font once (two 12-pixel
    // characters), then no longer auto-sized; no font metrics needed headless.
}

const PropertyTable &TMyLabel::propertyTable() const
{
    // Built on the first call and then shared by the labels, so nothing in it may depend on one
    // label's state; the accessors are passed as member pointers for that reason.
    static const PropertyTable table = [] {
        PropertyTable t;
        addGeometry(t);
        addTag(t);
        PropertyBuilder<TMyLabel> b(t, PropOrigin::Inherited);
        b.enumeration(QStringLiteral("Alignment"), alignmentNames(), &TMyLabel::alignment,
            &TMyLabel::setAlignment, QStringLiteral("taLeftJustify"));
        b.stored(QStringLiteral("AutoSize"), PropType::Boolean, true, false);
        b.string(QStringLiteral("Caption"), &TMyLabel::caption, &TMyLabel::setCaption);
        addColor(t, colors::clBtnFace);
        addFont(t);
        b.stored(QStringLiteral("ParentFont"), PropType::Boolean, true, false);
        b.stored(QStringLiteral("Transparent"), PropType::Boolean, false, true);
        b.enumeration(QStringLiteral("Layout"), layoutNames(), &TMyLabel::layout,
            &TMyLabel::setLayout, QStringLiteral("tlTop"));
        b.stored(QStringLiteral("WordWrap"), PropType::Boolean, false, true);
        addLock(t);
        addPrintEnabled(t);
        addCompCaption(t);
        addSaveToTable(t);
        addJustPrint(t);
        return t;
    }();
    return table;
}

void TMyLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    notifyChanged();
}

void TMyLabel::setAlignment(TextAlignment a)
{
    m_alignment = a;
    notifyChanged();
}

void TMyLabel::setLayout(TextLayout l)
{
    m_layout = l;
    notifyChanged();
}

} // namespace kvx
