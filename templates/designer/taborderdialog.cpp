/*
 * Reorders the tab stops of a designer surface through a list of captions and writes the result
 * back as one undo step. The model copies the captions from the surface once, in its constructor;
 * moves change only that copy, and the surface stays untouched until apply(). The dialog keeps no
 * order of its own: it refills its list from the model after a move, and closing without applying
 * drops the copy.
 */
#include "templates/designer/taborderdialog.h"

#include "common/ui/messages.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/elements/surfacemodel.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace kvx {

TabOrderModel::TabOrderModel(TCustomDesignReport &surface)
    : m_surface(surface)
{
    const QList<TMyElement *> &list = surface.model().elements();
    for (int i = 0; i < list.size(); ++i) {
        // One scan per number puts the captions in tab order whatever the order of the elements. A
        // number no such element holds adds no row: orders 0 and 2 among three elements give two
        // captions, which apply() numbers 0 and 1.
        for (TMyElement *e : list) {
            if (TCustomDesignReport::hasTabPosition(e->kind()) && e->tabOrder() == i) {
                m_captions << e->compCaption();
                break;
            }
        }
    }
}

int TabOrderModel::moveUp(int row)
{
    if (row <= 0 || row >= m_captions.size())
        return row;
    m_captions.swapItemsAt(row, row - 1);
    return row - 1;
}

int TabOrderModel::moveDown(int row)
{
    // An empty list makes size() - 1 equal -1, so row 0 is turned back as well.
    if (row < 0 || row >= m_captions.size() - 1)
        return row;
    m_captions.swapItemsAt(row, row + 1);
    return row + 1;
}

void TabOrderModel::apply()
{
    // The macro folds the commands setElementProperty pushes for the single elements into one undo
    // step.
    m_surface.undoStack()->beginMacro(QStringLiteral("设置TabOrder"));
    for (int k = 0; k < m_captions.size(); ++k) {
        for (TMyElement *e : m_surface.model().elements()) {
            if (TCustomDesignReport::hasTabPosition(e->kind())
                && e->compCaption() == m_captions.at(k)) {
                // every kind with a tab position takes both
                (void)m_surface.setElementProperty(e, QStringLiteral("TabOrder"), k);
                (void)m_surface.setElementProperty(e, QStringLiteral("SaveTabOrder"), k);
                break;
            }
        }
    }
    m_surface.undoStack()->endMacro();
    // Waits for the end of the loop because halfway through two elements can hold the same number.
    m_surface.updateFocusChain();
}

TFrmTabOrder::TFrmTabOrder(TCustomDesignReport &surface, QWidget *parent)
    : QDialog(parent)
    , m_surface(surface)
    , m_model(surface)
{
    setObjectName(QStringLiteral("frmTabOrder"));
    setWindowTitle(QStringLiteral("设置TabOrder"));
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *apply = new QPushButton(QStringLiteral("应用"), this);
    apply->setObjectName(QStringLiteral("BtnApply"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("BtnClose"));
    auto *up = new QToolButton(this);
    up->setObjectName(QStringLiteral("BtnUp"));
    up->setArrowType(Qt::UpArrow);
    up->setToolTip(QStringLiteral("设置TabOrder顺序在前"));
    auto *down = new QToolButton(this);
    down->setObjectName(QStringLiteral("BtnDown"));
    down->setArrowType(Qt::DownArrow);
    down->setToolTip(QStringLiteral("设置TabOrder顺序在后"));
    top->addWidget(apply);
    top->addWidget(close);
    top->addStretch();
    top->addWidget(up);
    top->addWidget(down);
    lay->addLayout(top);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListTabOrder"));
    lay->addWidget(m_list);
    fill();
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);

    connect(up, &QToolButton::clicked, this, [this] { move(true); });
    connect(down, &QToolButton::clicked, this, [this] { move(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, [this] {
        m_model.apply();
        accept();
        if (Messages *m = m_surface.services().messages)
            m->information(QStringLiteral("设置成功!"));
    });
}

void TFrmTabOrder::fill()
{
    m_list->clear();
    m_list->addItems(m_model.captions());
}

void TFrmTabOrder::move(bool up)
{
    // fill() clears the list and its current row with it, so the row is read first and set again
    // at the end; repeated clicks then carry the same caption along.
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    const int to = up ? m_model.moveUp(row) : m_model.moveDown(row);
    fill();
    m_list->setCurrentRow(to);
}

} // namespace kvx
