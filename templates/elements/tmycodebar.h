#pragma once

#include "common/report/barcodekind.h"
#include "templates/elements/tmyelement.h"

#include <QImage>

namespace kvx {

QStringList codeTypeNames(); // bcCode_2_5_interleaved ... bcCodeEAN128C (0 to 22)
QStringList codePosNames(); // cpBottom, cpRight, cpTop, cpLeft

// A bar code drawn into the element's picture. The picture is derived state: it is
// not a property and never stored in the template.
class TMyCodeBar : public TMyElement
{
    Q_OBJECT
public:
    static constexpr ElementKind Kind = ElementKind::CodeBar;
    enum CodePos { cpBottom, cpRight, cpTop, cpLeft };

    explicit TMyCodeBar(SurfaceModel *surface = nullptr);
    const PropertyTable &propertyTable() const override;

    QString codeTxt() const { return m_codeTxt; }
    // Digits 0-9 only (empty is accepted); anything else shows "CodeTxt必须为数字"
    // and keeps the old value.
    Status setCodeTxt(const QString &text);
    report::BarCodeKind codeType() const { return m_codeType; }
    void setCodeType(report::BarCodeKind type);
    CodePos codePos() const { return m_codePos; }
    void setCodePos(CodePos pos);

    // Rotation of the symbol: CodePos x 90 degrees.
    int rotation() const { return int(m_codePos) * 90; }
    // Bars run the element's height at 0 and 180 degrees, its width at 90 and 270.
    int barHeight() const;
    // The drawn bar code (white where nothing is drawn), element-sized; redrawn
    // after a change of CodeTxt, CodeType, CodePos or the size.
    QImage image() const;
    // Why the last drawing failed (Zint refused the text); empty when it worked.
    QString drawError() const;

    QString valueText() const override { return m_codeTxt; }

private:
    void boundsDidChange() override { invalidate(); }
    void invalidate();
    void redraw() const;

    QString m_codeTxt = QStringLiteral("12345678");
    report::BarCodeKind m_codeType = report::BarCodeKind::Code39Extended;
    CodePos m_codePos = cpBottom;
    mutable QImage m_image;
    mutable QString m_drawError;
    mutable bool m_dirty = true;
};

} // namespace kvx
