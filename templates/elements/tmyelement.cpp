/*
 * Base behaviour shared by the design elements: guarded or plain setters, access to properties by
 * name, and the building blocks from which a kind assembles its property table. A write by name
 * looks up the entry in propertyTable() and runs its setter, which stores the value and emits
 * changed() so that views repaint. Geometry setters meet in setBounds, where a kind can adjust the
 * rectangle first and react afterwards. The surface pointer may be null, so code that uses it
 * tests it first. Colour and font size conversions stand apart from the class.
 */
#include "templates/elements/tmyelement.h"

#include "templates/elements/sizermodel.h"
#include "templates/elements/surfacemodel.h"

#include <cmath>

namespace kvx {

namespace colors {
// Swaps the stored blue-green-red order into red-green-blue. FocusHighlight, 12695295 or 0xC1B6FF,
// has FF in its low byte and so becomes 0xFFB6C1.
int toRgb(int c)
{
    // The high bit of a system colour makes the int negative; the low byte is then an index, not a
    // red component. clBtnFace is system(15) and gives 0xF0F0F0.
    if (c < 0) {
        // system colours of a light desktop theme
        switch (c & 0xFF) {
        case 5:
            return 0xFFFFFF; // clWindow
        case 8:
            return 0x000000; // clWindowText
        case 15:
            return 0xF0F0F0; // clBtnFace
        case 17:
            return 0x6D6D6D; // clGrayText
        case 13:
            return 0x0078D7; // clHighlight
        case 14:
            return 0xFFFFFF; // clHighlightText
        // An index without an entry still gets a visible colour, a middle grey.
        default:
            return 0x808080;
        }
    }
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}
} // namespace colors

int ElementFont::pointSize() const
{
    // The sign is dropped, so 12 and -12 both give 9 points. A half rounds away from zero: -14 is
    // 10.5 and gives 11.
    return int(std::lround(std::abs(height) * 72.0 / 96.0));
}

void ElementFont::setPointSize(int points)
{
    // Stored negative, as the stream expects. Whole pixels make the round trip inexact: -14 reads
    // as 11 points, and setting 11 points stores -15.
    height = -int(std::lround(points * 96.0 / 72.0));
}

QStringList fontStyleNames()
{
    // The order is tied to StyleBit: the name at index i stands for bit 1 << i, so fsUnderline at
    // index 2 is 4.
    return { QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline"),
        QStringLiteral("fsStrikeOut") };
}

TMyElement::TMyElement(ElementKind kind, SurfaceModel *surface)
    : QObject(nullptr)
    , m_kind(kind)
    , m_surface(surface)
{
    // Set directly rather than through setBounds: a virtual hook called here would not reach the
    // derived kind, which is not constructed yet.
    m_bounds = QRect(QPoint(0, 0), creationSize(kind));
}

TMyElement::~TMyElement() = default;

QVariant TMyElement::value(QStringView name) const
{
    const PropertyDef *d = propertyTable().find(name);
    return d ? d->get(*this) : QVariant();
}

Status TMyElement::setValue(QStringView name, const QVariant &value)
{
    // An unknown name changes nothing and is reported with the class name, whereas value() answers
    // it with an invalid QVariant.
    const PropertyDef *d = propertyTable().find(name);
    if (!d)
        return Status::failure(className() + QStringLiteral(" has no property ") + name.toString());
    return d->set(*this, value);
}

Messages *TMyElement::messages() const
{
    // Null for an element without a surface, so callers must test the result.
    return m_surface ? m_surface->messages() : nullptr;
}

void TMyElement::notifyChanged()
{
    emit changed();
}

void TMyElement::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    notifyChanged();
}

void TMyElement::setCompCaption(const QString &caption)
{
    if (m_compCaption == caption)
        return;
    m_compCaption = caption;
    notifyChanged();
}

// There is no test for an equal value, so setting the same lock again still brings the frame in
// line with it.
void TMyElement::setLock(bool lock)
{
    // The frame on screen follows at once, so unlocking restores its zones; the frame
    // of another element stays as it is.
    if (m_surface && m_surface->currentSizer() && m_surface->currentSizer()->element() == this) {
        m_surface->currentSizer()->setLocked(lock);
        emit m_surface->sizerChanged();
    }
    m_lock = lock;
    notifyChanged();
}

// Like the other setters without an equality test, this emits changed() even for the same value; a
// slot that writes the property back unconditionally would recurse.
void TMyElement::setPrintEnabled(bool on)
{
    m_printEnabled = on;
    notifyChanged();
}

void TMyElement::setSaveToTable(bool on)
{
    m_saveToTable = on;
    notifyChanged();
}

void TMyElement::setJustPrint(bool on)
{
    m_justPrint = on;
    notifyChanged();
}

void TMyElement::setSaveTabOrder(int order)
{
    m_saveTabOrder = order;
    notifyChanged();
}

void TMyElement::setTabOrder(int order)
{
    m_tabOrder = order;
    notifyChanged();
}

void TMyElement::setBounds(const QRect &bounds)
{
    QRect b = bounds;
    // The hook gets a copy it may alter, and the comparison comes after it, so a request adjusted
    // back to the current rectangle emits nothing.
    boundsAboutToChange(b);
    if (b == m_bounds)
        return;
    m_bounds = b;
    // Runs once m_bounds is stored and before the signals, so listeners see whatever the kind
    // updated here.
    boundsDidChange();
    emit boundsChanged(m_bounds);
    notifyChanged();
}

void TMyElement::setLeft(int v)
{
    setBounds(QRect(v, top(), width(), height()));
}
void TMyElement::setTop(int v)
{
    setBounds(QRect(left(), v, width(), height()));
}
void TMyElement::setWidth(int v)
{
    setBounds(QRect(left(), top(), v, height()));
}
void TMyElement::setHeight(int v)
{
    setBounds(QRect(left(), top(), width(), v));
}
void TMyElement::moveTo(const QPoint &p)
{
    setBounds(QRect(p, m_bounds.size()));
}

void TMyElement::setTag(int tag)
{
    m_tag = tag;
    notifyChanged();
}

void TMyElement::setColor(int color)
{
    m_color = color;
    notifyChanged();
}

void TMyElement::setFont(const ElementFont &font)
{
    m_font = font;
    notifyChanged();
}
void TMyElement::setFontCharset(int v)
{
    m_font.charset = v;
    notifyChanged();
}
void TMyElement::setFontColor(int v)
{
    m_font.color = v;
    notifyChanged();
}
void TMyElement::setFontHeight(int v)
{
    m_font.height = v;
    notifyChanged();
}
void TMyElement::setFontName(const QString &v)
{
    m_font.name = v;
    notifyChanged();
}
void TMyElement::setFontStyle(int v)
{
    // Keeps the four defined style bits: 0x13 is stored as 3, bold and italic.
    m_font.style = v & 0xF;
    notifyChanged();
}

QVariant TMyElement::storedValue(const QString &name, const QVariant &fallback) const
{
    // A missing name yields the fallback without being inserted.
    return m_stored.value(name, fallback);
}

void TMyElement::setStoredValue(const QString &name, const QVariant &value)
{
    m_stored.insert(name, value);
    notifyChanged();
}

void TMyElement::writeBillColumns(const BillColumnSink &put) const
{
    if (writesBillColumn())
        put(m_compCaption, billColumnValue());
}

QString TMyElement::fillRefusal(const QString &, const FillChecks &) const
{
    // The base refuses whatever the value is, and this matters because the base fill() returns an
    // empty string, which counts as accepted. A kind that can be filled overrides both.
    return QStringLiteral("a %1 cannot be filled").arg(className());
}

bool TMyElement::mousePressed(Qt::MouseButton)
{
    // Selecting comes first, so the element is already current when the caller acts on the
    // returned true.
    if (m_surface)
        m_surface->select(this);
    return true;
}

void TMyElement::enter() { }

void TMyElement::leave() { }

void TMyElement::setHighlighted(bool on)
{
    // Repeated focus events with the same state cause no repaint.
    if (m_highlighted == on)
        return;
    m_highlighted = on;
    notifyChanged();
}

void TMyElement::addGeometry(PropertyTable &t)
{
    // Each entry runs setBounds separately, so a kind's bounds hooks also see the intermediate
    // rectangles while the four values are applied one after another.
    PropertyBuilder<TMyElement> b(t, PropOrigin::Inherited);
    b.integer(QStringLiteral("Left"), &TMyElement::left, &TMyElement::setLeft);
    b.integer(QStringLiteral("Top"), &TMyElement::top, &TMyElement::setTop);
    b.integer(QStringLiteral("Width"), &TMyElement::width, &TMyElement::setWidth);
    b.integer(QStringLiteral("Height"), &TMyElement::height, &TMyElement::setHeight);
}

void TMyElement::addTag(PropertyTable &t)
{
    PropertyBuilder<TMyElement> b(t, PropOrigin::Inherited);
    b.integer(QStringLiteral("Tag"), &TMyElement::tag, &TMyElement::setTag, 0);
}

void TMyElement::addFont(PropertyTable &t)
{
    // Written whenever the element has its own font (ParentFont off), as the
    // product's files do; hence no declared defaults.
    PropertyBuilder<TMyElement> b(t, PropOrigin::Inherited);
    b.charset(
        QStringLiteral("Font.Charset"), &TMyElement::fontCharset, &TMyElement::setFontCharset);
    b.color(QStringLiteral("Font.Color"), &TMyElement::fontColor, &TMyElement::setFontColor);
    b.integer(QStringLiteral("Font.Height"), &TMyElement::fontHeight, &TMyElement::setFontHeight);
    b.string(QStringLiteral("Font.Name"), &TMyElement::fontName, &TMyElement::setFontName);
    b.set(QStringLiteral("Font.Style"), fontStyleNames(), &TMyElement::fontStyle,
        &TMyElement::setFontStyle);
}

void TMyElement::addTabOrder(PropertyTable &t)
{
    PropertyBuilder<TMyElement> b(t, PropOrigin::Inherited);
    // The default equals the initial m_tabOrder, -1.
    b.integer(QStringLiteral("TabOrder"), &TMyElement::tabOrder, &TMyElement::setTabOrder, -1);
}

// The default is left to the caller because it differs between kinds. The setter is virtual, so
// the member pointer reaches a kind's own setColor.
void TMyElement::addColor(PropertyTable &t, QVariant def)
{
    PropertyBuilder<TMyElement> b(t, PropOrigin::Inherited);
    b.color(QStringLiteral("Color"), &TMyElement::color, &TMyElement::setColor, std::move(def));
}

void TMyElement::addLock(PropertyTable &t)
{
    PropertyBuilder<TMyElement>(t).boolean(
        QStringLiteral("Lock"), &TMyElement::lock, &TMyElement::setLock);
}
void TMyElement::addPrintEnabled(PropertyTable &t)
{
    PropertyBuilder<TMyElement>(t).boolean(
        QStringLiteral("PrintEnabled"), &TMyElement::printEnabled, &TMyElement::setPrintEnabled);
}
void TMyElement::addCompCaption(PropertyTable &t)
{
    // setCompCaption is virtual too: a caption set by name runs the override of the kind.
    PropertyBuilder<TMyElement>(t).string(
        QStringLiteral("CompCaption"), &TMyElement::compCaption, &TMyElement::setCompCaption);
}
void TMyElement::addSaveToTable(PropertyTable &t)
{
    PropertyBuilder<TMyElement>(t).boolean(
        QStringLiteral("SaveToTable"), &TMyElement::saveToTable, &TMyElement::setSaveToTable);
}
void TMyElement::addJustPrint(PropertyTable &t)
{
    PropertyBuilder<TMyElement>(t).boolean(
        QStringLiteral("JustPrint"), &TMyElement::justPrint, &TMyElement::setJustPrint);
}
void TMyElement::addSaveTabOrder(PropertyTable &t)
{
    PropertyBuilder<TMyElement>(t).integer(
        QStringLiteral("SaveTabOrder"), &TMyElement::saveTabOrder, &TMyElement::setSaveTabOrder);
}

} // namespace kvx
