/*
 * Implements the copying, picture decoding and JSON dumps of the objects placed on a report page.
 * Each toJson starts from ReportObject::toJson, which writes the common keys, and adds its own.
 * Boxes recurse through their children for both dumping and cloning, so a whole tree is handled by
 * one call on its root.
 */
#include "common/report/reportobject.h"

#include <QJsonArray>

namespace kvx::report {

namespace {

QJsonValue colourJson(const QColor &c)
{
    // An invalid colour means "no fill" and is dumped as "none". name() gives #rrggbb, so
    // transparency does not show in a dump.
    return c.isValid() ? QJsonValue(c.name()) : QJsonValue(QStringLiteral("none"));
}

} // namespace

QString kindName(ObjectKind kind)
{
    // Without a default branch a compiler can warn when a new kind is not handled; the empty
    // string below is only for values outside the enum.
    switch (kind) {
    case ObjectKind::Text:
        return QStringLiteral("text");
    case ObjectKind::Picture:
        return QStringLiteral("picture");
    case ObjectKind::Shape:
        return QStringLiteral("shape");
    case ObjectKind::CheckBox:
        return QStringLiteral("checkbox");
    case ObjectKind::BarCode:
        return QStringLiteral("barcode");
    case ObjectKind::Box:
        return QStringLiteral("box");
    }
    return QString();
}

QString alignName(HAlign align)
{
    switch (align) {
    case HAlign::Left:
        return QStringLiteral("left");
    case HAlign::Right:
        return QStringLiteral("right");
    case HAlign::Center:
        return QStringLiteral("center");
    }
    return QString();
}

QString alignName(VAlign align)
{
    switch (align) {
    case VAlign::Top:
        return QStringLiteral("top");
    case VAlign::Center:
        return QStringLiteral("center");
    case VAlign::Bottom:
        return QStringLiteral("bottom");
    }
    return QString();
}

QJsonObject ReportObject::toJson() const
{
    QJsonObject o;
    o[u"kind"_qs] = kindName(kind());
    // The name and screenOnly keys are written only when set, so a missing key means empty or
    // false.
    if (!name.isEmpty())
        o[u"name"_qs] = name;
    o[u"x"_qs] = geometry.x();
    o[u"y"_qs] = geometry.y();
    o[u"width"_qs] = geometry.width();
    o[u"height"_qs] = geometry.height();
    if (screenOnly)
        o[u"screenOnly"_qs] = true;
    return o;
}

ReportText::ReportText()
{
    font = QFont(QStringLiteral("宋体"));
    font.setPointSizeF(9);
}

QJsonObject ReportText::toJson() const
{
    QJsonObject o = ReportObject::toJson();
    o[u"text"_qs] = text;
    o[u"fontName"_qs] = font.family();
    // Qt returns -1 here for a font whose size was set in pixels, so sizes must be given in
    // points.
    o[u"fontSize"_qs] = font.pointSizeF();
    o[u"bold"_qs] = font.bold();
    o[u"italic"_qs] = font.italic();
    o[u"underline"_qs] = font.underline();
    o[u"strikeOut"_qs] = font.strikeOut();
    o[u"charset"_qs] = charset;
    o[u"color"_qs] = colourJson(color);
    o[u"fill"_qs] = colourJson(fill);
    o[u"hAlign"_qs] = alignName(hAlign);
    o[u"vAlign"_qs] = alignName(vAlign);
    o[u"wordWrap"_qs] = wordWrap;
    o[u"autoWidth"_qs] = autoWidth;
    o[u"gapX"_qs] = gapX;
    o[u"gapY"_qs] = gapY;
    return o;
}

void ReportPicture::setData(const QByteArray &bytes)
{
    m_data = bytes;
    // Drops only this object's hold on the decoded image; copies made earlier keep theirs, which
    // still matches their own bytes.
    m_image.reset();
}

QImage ReportPicture::image() const
{
    if (m_data.isEmpty())
        return QImage();
    // Decoded on first use. Bytes that do not decode are cached as a null image, so they are not
    // tried again. Copies made after this point share the result, while copies made before it
    // decode for themselves.
    if (!m_image)
        m_image = std::make_shared<const QImage>(QImage::fromData(m_data));
    return *m_image;
}

QJsonObject ReportPicture::toJson() const
{
    QJsonObject o = ReportObject::toJson();
    // Dumping decodes the picture if that has not happened yet. Unreadable data shows as
    // hasPicture false with a byte count above zero.
    const QImage img = image();
    o[u"hasPicture"_qs] = !img.isNull();
    o[u"bytes"_qs] = double(m_data.size());
    if (!img.isNull()) {
        o[u"pictureWidth"_qs] = img.width();
        o[u"pictureHeight"_qs] = img.height();
    }
    o[u"center"_qs] = center;
    o[u"autoSize"_qs] = autoSize;
    o[u"stretch"_qs] = stretch;
    o[u"keepAspect"_qs] = keepAspect;
    o[u"background"_qs] = background;
    return o;
}

QJsonObject ReportShape::toJson() const
{
    QJsonObject o = ReportObject::toJson();
    o[u"shape"_qs] = QStringLiteral("rectangle");
    o[u"outlineColor"_qs] = colourJson(outlineColor);
    o[u"outlineWidth"_qs] = outlineWidth;
    o[u"fill"_qs] = colourJson(fill);
    return o;
}

QJsonObject ReportCheckBox::toJson() const
{
    QJsonObject o = ReportObject::toJson();
    o[u"style"_qs] = QStringLiteral("check");
    o[u"checked"_qs] = checked;
    o[u"color"_qs] = colourJson(color);
    return o;
}

QJsonObject ReportBarCode::toJson() const
{
    QJsonObject o = ReportObject::toJson();
    o[u"text"_qs] = text;
    o[u"type"_qs] = barCodeKindName(type);
    o[u"showText"_qs] = showText;
    o[u"rotation"_qs] = rotation;
    o[u"color"_qs] = colourJson(color);
    return o;
}

ReportBox::ReportBox(const ReportBox &other)
    : ReportObjectOf(other)
{
    // The children are owned through unique_ptr and cannot be copied directly, so each is cloned
    // by its real type; a nested box comes back here for its own children. No child may be null,
    // here or in toJson.
    children.reserve(other.children.size());
    for (const auto &child : other.children)
        children.push_back(child->clone());
}

ReportBox &ReportBox::operator=(const ReportBox &other)
{
    // The full copy is made before this box changes, so a clone that throws leaves it as it was.
    // It also allows assigning from a box nested inside this one, whose original is destroyed by
    // the move.
    if (this != &other) {
        ReportBox copy(other);
        *this = std::move(copy);
    }
    return *this;
}

QJsonObject ReportBox::toJson() const
{
    QJsonObject o = ReportObject::toJson();
    QJsonArray list;
    // A child's x and y stay relative to this box in the dump: a child at 5 in a box at 100 is
    // listed as 5, not 105.
    for (const auto &child : children)
        list.append(child->toJson());
    o[u"children"_qs] = list;
    return o;
}

} // namespace kvx::report
