#include "templates/elements/tmyelement.h"

#include "templates/elements/sizermodel.h"
#include "templates/elements/surfacemodel.h"

#include <cmath>

namespace kvx {

namespace colors {
int toRgb(int c)
{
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
    return int(std::lround(std::abs(height) * 72.0 / 96.0));
}

void ElementFont::setPointSize(int points)
{
    height = -int(std::lround(points * 96.0 / 72.0));
}

QStringList fontStyleNames()
{
    return { QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline"),
        QStringLiteral("fsStrikeOut") };
}

namespace {
struct KindInfo
{
    const char16_t *className;
    const char16_t *prefix;
    const char16_t *word;
    int w, h;
    bool input;
};
// Combo boxes take the toolkit's standard size; 145 x 20 is what the files carry.
constexpr KindInfo kinds[ElementKindCount] = {
    { u"TMyLabel", u"MyLabel", u"标签", 24, 12, false },
    { u"TMyEdit", u"MyEdit", u"编辑", 120, 20, true },
    { u"TMyComboBox", u"MyComboBox", u"下拉框", 145, 20, true },
    { u"TMyCheckBox", u"MyCheckBox", u"选定", 12, 12, true },
    { u"TMyLine", u"MyLine", u"线条", 65, 1, false },
    { u"TMyRect", u"MyRect", u"矩形", 65, 65, false },
    { u"TMyPic", u"MyPic", u"图片", 105, 105, false },
    { u"TMyMoneyCell", u"MyMoneyCell", u"金额框", 144, 40, true },
    { u"TMyCodeBar", u"MyCodeBar", u"条形码", 105, 105, false },
    { u"TMyNumCode", u"MyNumCode", u"号码框", 144, 18, true },
    { u"TMyDatePicker", u"MyDatePicker", u"日期", 215, 20, true },
};
const KindInfo &info(ElementKind k)
{
    return kinds[static_cast<int>(k)];
}
} // namespace

QString TMyElement::className(ElementKind kind)
{
    return QString::fromUtf16(info(kind).className);
}

std::optional<ElementKind> TMyElement::kindFromClassName(QStringView name)
{
    for (int i = 0; i < ElementKindCount; ++i)
        if (name == QStringView(kinds[i].className))
            return static_cast<ElementKind>(i);
    return std::nullopt;
}

QString TMyElement::namePrefix(ElementKind kind)
{
    return QString::fromUtf16(info(kind).prefix);
}

QString TMyElement::captionWord(ElementKind kind)
{
    return QString::fromUtf16(info(kind).word);
}

QSize TMyElement::creationSize(ElementKind kind)
{
    return QSize(info(kind).w, info(kind).h);
}

bool TMyElement::isInputKind(ElementKind kind)
{
    return info(kind).input;
}

TMyElement::TMyElement(ElementKind kind, SurfaceModel *surface)
    : QObject(nullptr)
    , m_kind(kind)
    , m_surface(surface)
{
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
    const PropertyDef *d = propertyTable().find(name);
    if (!d)
        return Status::failure(className() + QStringLiteral(" has no property ") + name.toString());
    return d->set(*this, value);
}

Messages *TMyElement::messages() const
{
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

void TMyElement::setLock(bool lock)
{
    // The frame on screen follows at once, so unlocking restores its zones.
    if (m_surface && m_surface->currentSizer()) {
        m_surface->currentSizer()->setLocked(lock);
        emit m_surface->sizerChanged();
    }
    m_lock = lock;
    notifyChanged();
}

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
    boundsAboutToChange(b);
    if (b == m_bounds)
        return;
    m_bounds = b;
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
    m_font.style = v & 0xF;
    notifyChanged();
}

QVariant TMyElement::storedValue(const QString &name, const QVariant &fallback) const
{
    return m_stored.value(name, fallback);
}

void TMyElement::setStoredValue(const QString &name, const QVariant &value)
{
    m_stored.insert(name, value);
    notifyChanged();
}

bool TMyElement::mousePressed(Qt::MouseButton)
{
    if (m_surface)
        m_surface->select(this);
    return true;
}

void TMyElement::enter() { }

void TMyElement::leave() { }

void TMyElement::setHighlighted(bool on)
{
    if (m_highlighted == on)
        return;
    m_highlighted = on;
    notifyChanged();
}

void TMyElement::addGeometry(PropertyTable &t)
{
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
    b.integer(QStringLiteral("TabOrder"), &TMyElement::tabOrder, &TMyElement::setTabOrder, -1);
}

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
