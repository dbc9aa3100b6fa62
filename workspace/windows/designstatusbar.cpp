/*
 * Shows the current element's bounds, the size of a multiple selection and the pointer position,
 * with lengths in millimetres. refresh() reads the first two from the surface and is driven by the
 * surface's selection, the model's current element and the bounds of the element being followed.
 * The pointer text comes in separately through setPointer().
 */
#include "workspace/windows/designstatusbar.h"

#include "app/systemparameters.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/elements/surfacemodel.h"

#include <QLabel>

namespace kvx {

namespace {
// Rounded to one decimal, so 12.34 is shown as "12.3 mm".
QString mm(int pixels, int ppi)
{
    return QString::number(PixelsToMm(pixels, ppi), 'f', 1) + QStringLiteral(" mm");
}
} // namespace

DesignStatusBar::DesignStatusBar(TCustomDesignReport &surface, int pixelsPerInch, QWidget *parent)
    : QStatusBar(parent)
    , m_surface(surface)
    , m_ppi(pixelsPerInch > 0 ? pixelsPerInch : 96)
    , m_element(new QLabel(this))
    , m_pointer(new QLabel(this))
    , m_selection(new QLabel(this))
{
    setObjectName(QStringLiteral("DesignStatus"));
    setSizeGripEnabled(false);
    m_element->setObjectName(QStringLiteral("ElementStatus"));
    m_pointer->setObjectName(QStringLiteral("PointerStatus"));
    m_selection->setObjectName(QStringLiteral("SelectionStatus"));
    // The stretch gives the element text the spare width; the permanent labels sit at the right
    // and are not covered by temporary messages.
    addWidget(m_element, 1);
    addPermanentWidget(m_selection);
    addPermanentWidget(m_pointer);

    connect(&surface, &TCustomDesignReport::selectionChanged, this, &DesignStatusBar::refresh);
    connect(&surface.model(), &SurfaceModel::currentChanged, this, &DesignStatusBar::refresh);
    // Fills the labels from the present state, before the first signal.
    refresh();
}

QString DesignStatusBar::elementText(const QRect &b, int ppi)
{
    return QStringLiteral("X: %1  Y: %2  宽: %3  高: %4")
        .arg(mm(b.x(), ppi), mm(b.y(), ppi), mm(b.width(), ppi), mm(b.height(), ppi));
}

QString DesignStatusBar::pointerText(const QPoint &p, int ppi)
{
    return QStringLiteral("指针 X: %1  Y: %2").arg(mm(p.x(), ppi), mm(p.y(), ppi));
}

QString DesignStatusBar::selectionText(int count)
{
    return count > 1 ? QStringLiteral("已选 %1 个组件").arg(count) : QString();
}

void DesignStatusBar::follow(TMyElement *e)
{
    // Without this return each refresh() would add another connection to the same element, and one
    // move would run refresh() several times.
    if (m_followed == e)
        return;
    // m_followed is a QPointer: it is null once the element has been deleted, and then there is
    // nothing to disconnect.
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = e;
    // a drag or a key moves it: the text follows at once
    if (e)
        connect(e, &TMyElement::boundsChanged, this, &DesignStatusBar::refresh);
}

void DesignStatusBar::refresh()
{
    // Outside design mode no element is followed and its text is empty.
    TMyElement *e = m_surface.designMode() ? m_surface.model().currentElement() : nullptr;
    follow(e);
    const QString text = e ? elementText(e->bounds(), m_ppi) : QString();
    // Runs on each step of a drag, so the label is touched only when its text differs.
    if (m_element->text() != text)
        m_element->setText(text);
    const QString count = selectionText(int(m_surface.selection().size()));
    if (m_selection->text() != count)
        m_selection->setText(count);
}

void DesignStatusBar::setPointer(std::optional<QPoint> p)
{
    const QString text = p ? pointerText(*p, m_ppi) : QString();
    if (m_pointer->text() != text)
        m_pointer->setText(text);
}

} // namespace kvx
