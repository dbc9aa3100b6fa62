#pragma once

#include "templates/elements/tmyelement.h"

namespace kvx {

// Horizontal and vertical text placement, as the files name them.
enum class TextAlignment { LeftJustify, RightJustify, Center };
enum class TextLayout { Top, Center, Bottom };
QStringList alignmentNames(); // taLeftJustify, taRightJustify, taCenter
QStringList layoutNames(); // tlTop, tlCenter, tlBottom

// Fixed text: shows and prints its caption; transparent, word-wrapped, not auto-sized.
class TMyLabel : public TMyElement
{
    Q_OBJECT
public:
    static constexpr ElementKind Kind = ElementKind::Label;
    explicit TMyLabel(SurfaceModel *surface);
    const PropertyTable &propertyTable() const override;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment a);
    TextLayout layout() const { return m_layout; }
    void setLayout(TextLayout l);

    QString valueText() const override { return m_caption; }
    void setValueText(const QString &text) override { setCaption(text); }

private:
    QString m_caption = QStringLiteral("标签");
    TextAlignment m_alignment = TextAlignment::LeftJustify;
    TextLayout m_layout = TextLayout::Top;
};

} // namespace kvx
