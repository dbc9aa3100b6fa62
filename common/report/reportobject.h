#pragma once

#include "common/report/barcodekind.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace kvx::report {

// Positions and sizes are in pixels at 96 per inch, measured from the paper's
// top-left edge (or from the enclosing box for a box's children).

enum class ObjectKind { Text, Picture, Shape, CheckBox, BarCode, Box };
enum class HAlign { Left, Right, Center };
enum class VAlign { Top, Center, Bottom };

QString kindName(ObjectKind kind);
QString alignName(HAlign align);
QString alignName(VAlign align);

class ReportObject
{
public:
    virtual ~ReportObject() = default;
    virtual ObjectKind kind() const = 0;
    virtual std::unique_ptr<ReportObject> clone() const = 0;
    // kind, name, x, y, width, height and the kind's own properties.
    virtual QJsonObject toJson() const;

    QRectF geometry;
    QString name; // free label, shown in dumps only
    // Drawn only on screen (RenderOptions::onScreen): marks for the operator that a
    // print or a PDF never carries.
    bool screenOnly = false;

protected:
    ReportObject() = default;
    ReportObject(const ReportObject &) = default;
    ReportObject &operator=(const ReportObject &) = default;
};

template <typename Derived, ObjectKind K> class ReportObjectOf : public ReportObject
{
public:
    static constexpr ObjectKind Kind = K;
    ObjectKind kind() const override { return K; }
    std::unique_ptr<ReportObject> clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived &>(*this));
    }
};

class ReportText : public ReportObjectOf<ReportText, ObjectKind::Text>
{
public:
    ReportText();
    QJsonObject toJson() const override;

    QString text;
    QFont font; // point size in printer's points (1/72 inch)
    int charset = 1; // kept for the dumps; Qt picks glyphs by script itself
    QColor color = Qt::black;
    QColor fill; // invalid = no fill
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = false;
    bool autoWidth = false; // the box grows to its text, never shrinks
    double gapX = 2; // inner padding left and right
    double gapY = 1; // inner padding top and bottom
};

class ReportPicture : public ReportObjectOf<ReportPicture, ObjectKind::Picture>
{
public:
    QJsonObject toJson() const override;

    // The encoded bytes as given (JPEG or bitmap); decoded when drawn.
    void setData(const QByteArray &bytes);
    const QByteArray &data() const { return m_data; }
    // Decoded picture; null when there is none or the bytes do not decode.
    QImage image() const;

    bool center = false;
    bool autoSize = false; // the box takes the picture's own size
    bool stretch = false; // the picture fills the box
    bool keepAspect = false; // with stretch: scale evenly instead of filling
    bool background = false; // left out when RenderOptions::drawBackground is off

private:
    QByteArray m_data;
    mutable std::shared_ptr<const QImage> m_image; // decode cache, shared by copies
};

class ReportShape : public ReportObjectOf<ReportShape, ObjectKind::Shape>
{
public:
    QJsonObject toJson() const override;

    QColor outlineColor = Qt::black;
    double outlineWidth = 1; // drawn inside the box
    QColor fill; // invalid = no fill
};

class ReportCheckBox : public ReportObjectOf<ReportCheckBox, ObjectKind::CheckBox>
{
public:
    QJsonObject toJson() const override;

    bool checked = false;
    QColor color = Qt::black;
};

class ReportBarCode : public ReportObjectOf<ReportBarCode, ObjectKind::BarCode>
{
public:
    QJsonObject toJson() const override;

    BarCodeKind type = BarCodeKind::Code39Extended;
    QString text;
    bool showText = true;
    int rotation = 0; // 0, 90, 180 or 270 degrees, counter-clockwise
    QColor color = Qt::black;
};

// A container: children are placed relative to the box's top-left corner.
class ReportBox : public ReportObjectOf<ReportBox, ObjectKind::Box>
{
public:
    ReportBox() = default;
    ReportBox(const ReportBox &other);
    ReportBox &operator=(const ReportBox &other);
    ReportBox(ReportBox &&) = default;
    ReportBox &operator=(ReportBox &&) = default;

    QJsonObject toJson() const override;

    template <typename T> T &add()
    {
        auto object = std::make_unique<T>();
        T &ref = *object;
        children.push_back(std::move(object));
        return ref;
    }

    std::vector<std::unique_ptr<ReportObject>> children;
};

// Downcast by kind; nullptr when the object is of another kind.
template <typename T> const T *objectAs(const ReportObject *object)
{
    return object && object->kind() == T::Kind ? static_cast<const T *>(object) : nullptr;
}
template <typename T> T *objectAs(ReportObject *object)
{
    return object && object->kind() == T::Kind ? static_cast<T *>(object) : nullptr;
}

} // namespace kvx::report
