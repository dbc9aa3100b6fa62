/*
 * Draws a bar code into an image that is built only when asked for. Setters and size changes just
 * mark the picture as outdated; the next call of image() or drawError() redraws it once, and both
 * then answer from the same cached result. The cache members are mutable because that redraw
 * happens inside const getters.
 */
#include "templates/elements/tmycodebar.h"

#include "common/report/barcodepainter.h"
#include "common/ui/messages.h"

#include <QPainter>

namespace kvx {

QStringList codeTypeNames()
{
    QStringList out;
    for (int i = 0; i < report::barCodeKindCount; ++i)
        out << report::barCodeKindName(*report::barCodeKindFromIndex(i));
    return out;
}

QStringList codePosNames()
{
    // The order follows the CodePos values 0 to 3, which rotation() also multiplies by 90.
    return { QStringLiteral("cpBottom"), QStringLiteral("cpRight"), QStringLiteral("cpTop"),
        QStringLiteral("cpLeft") };
}

TMyCodeBar::TMyCodeBar(SurfaceModel *surface)
    : TMyElement(Kind, surface)
{
    setPrintEnabled(true);
    setSaveToTable(false);
}

const PropertyTable &TMyCodeBar::propertyTable() const
{
    static const PropertyTable table = [] {
        using B = TMyCodeBar;
        PropertyTable t;
        addGeometry(t);
        PropertyBuilder<B> b(t);
        b.string(QStringLiteral("CodeTxt"), &B::codeTxt, &B::setCodeTxt);
        b.enumeration(QStringLiteral("CodeType"), codeTypeNames(), &B::codeType, &B::setCodeType);
        b.enumeration(QStringLiteral("CodePos"), codePosNames(), &B::codePos, &B::setCodePos);
        addLock(t);
        addPrintEnabled(t);
        addCompCaption(t);
        addSaveToTable(t);
        addJustPrint(t);
        return t;
    }();
    return table;
}

Status TMyCodeBar::setCodeTxt(const QString &text)
{
    for (QChar c : text) {
        // The range test admits ASCII digits only; QChar::isDigit would also let through digits of
        // other scripts.
        if (c < u'0' || c > u'9') {
            const QString message = QStringLiteral("CodeTxt必须为数字");
            if (Messages *m = messages())
                m->error(message);
            return Status::failure(message);
        }
    }
    m_codeTxt = text;
    invalidate();
    return Status::success();
}

void TMyCodeBar::setCodeType(report::BarCodeKind type)
{
    m_codeType = type;
    invalidate();
}

void TMyCodeBar::setCodePos(CodePos pos)
{
    m_codePos = pos;
    invalidate();
}

// For an element 200 wide and 60 high this gives 60 with cpBottom and 200 with cpRight.
int TMyCodeBar::barHeight() const
{
    return (m_codePos == cpBottom || m_codePos == cpTop) ? height() : width();
}

void TMyCodeBar::invalidate()
{
    m_dirty = true;
    notifyChanged();
}

QImage TMyCodeBar::image() const
{
    if (m_dirty)
        redraw();
    return m_image;
}

QString TMyCodeBar::drawError() const
{
    if (m_dirty)
        redraw();
    return m_drawError;
}

void TMyCodeBar::redraw() const
{
    // Cleared before drawing, so a refused text is not tried again on every paint but only after
    // the next change.
    m_dirty = false;
    m_drawError.clear();
    // At least one pixel each way, since a QImage with a zero side is null and cannot be painted
    // on.
    const QSize size(qMax(1, width()), qMax(1, height()));
    m_image = QImage(size, QImage::Format_RGB32);
    m_image.fill(Qt::white);
    // Empty text leaves a white picture and no error.
    if (m_codeTxt.isEmpty())
        return;
    report::ReportBarCode code;
    code.type = m_codeType;
    code.text = m_codeTxt;
    code.rotation = rotation();
    // The painter turns the symbol inside the box, so the bars span the element's
    // height upright and its width when turned by 90 or 270 degrees.
    QPainter p(&m_image);
    const Status s = report::BarCodePainter::draw(p, QRectF(QPointF(0, 0), QSizeF(size)), code);
    if (!s)
        m_drawError = s.error();
}

} // namespace kvx
