/*
 * Shows the recorded states of one bill at a time in a read-only grid and pages through a list of
 * bills. The host fills strFlowTicketCode and slFlowSerials before the window is shown, because
 * FormShow loads the first bill at once. The paging slots only work out an index; showFlow stores
 * it, sets the buttons and runs the query.
 */
#include "ttktflow.h"

#include <Dorvel/foundation/datalinkunit.h>
#include <Dorvel/foundation/packagemessages.h>

#include <QHeaderView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvel {

TTTktFlow::TTTktFlow(QWidget *parent)
    : TTBas(parent)
{
    setObjectName(QStringLiteral("TTktFlow"));
    setWindowTitle(QStringLiteral("流程"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("CoolBar1"));
    m_bar->setMovable(false);
    m_first = addButton(QStringLiteral("SBFirst"), QStringLiteral("首张"));
    m_prior = addButton(QStringLiteral("SBPrior"), QStringLiteral("上张"));
    m_next = addButton(QStringLiteral("SBNext"), QStringLiteral("下张"));
    m_last = addButton(QStringLiteral("SBLast"), QStringLiteral("末张"));
    m_bar->addSeparator();
    m_exit = addButton(QStringLiteral("SBExit"), QStringLiteral("关闭"));
    layout->addWidget(m_bar);
    m_flow = new QSqlQueryModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrdMain"));
    m_grid->setModel(m_flow);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid);
    resize(640, 360);

    connect(m_first, &QToolButton::clicked, this, &TTTktFlow::SBFirstClick);
    connect(m_prior, &QToolButton::clicked, this, &TTTktFlow::SBPriorClick);
    connect(m_next, &QToolButton::clicked, this, &TTTktFlow::SBNextClick);
    connect(m_last, &QToolButton::clicked, this, &TTTktFlow::SBLastClick);
    connect(m_exit, &QToolButton::clicked, this, &QDialog::close);
}

TTTktFlow::~TTTktFlow() = default;

QToolButton *TTTktFlow::addButton(const QString &name, const QString &caption)
{
    auto *b = new QToolButton(m_bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_bar->addWidget(b);
    return b;
}

// Showing starts at index 0 whatever intFlowIndex held before.
void TTTktFlow::FormShow()
{
    TTBas::FormShow();
    SBFirstClick();
}

void TTTktFlow::SBFirstClick()
{
    showFlow(0);
}

// Called directly at the first bill, this stores -1 and empties the grid; the greyed button keeps
// a user from getting there.
void TTTktFlow::SBPriorClick()
{
    showFlow(intFlowIndex - 1);
}

void TTTktFlow::SBNextClick()
{
    showFlow(intFlowIndex + 1);
}

void TTTktFlow::SBLastClick()
{
    showFlow(int(slFlowSerials.size()) - 1);
}

void TTTktFlow::showFlow(int index)
{
    intFlowIndex = index;
    const int last = int(slFlowSerials.size()) - 1;
    // Three serials give last = 2: index 0 enables next and last, index 1 all four, index 2 first
    // and prior. One serial or none leaves all four grey.
    const bool paged = last > 0;
    m_first->setEnabled(paged && index > 0);
    m_prior->setEnabled(paged && index > 0);
    m_next->setEnabled(paged && index < last);
    m_last->setEnabled(paged && index < last);
    // An empty list ends here, as last is then -1. The model is cleared so that the previous
    // bill's rows do not stay on screen.
    if (index < 0 || index > last) {
        m_flow->clear();
        return;
    }
    TDMMain &dm = DMMain();
    QSqlQuery query(dm.adoConnMain());
    const QString sql
        = QStringLiteral("select * from %1 where %2 = ? and %3 = ? order by %4")
              .arg(dm.ident(QStringLiteral("XT_VD_TicketStatus")),
                  dm.ident(QStringLiteral("票据编码")), dm.ident(QStringLiteral("票据序号")),
                  dm.ident(QStringLiteral("处理时间")));
    // A serial that is not a number converts to 0 and is looked up as such.
    if (!dm.AdoQueryOpen(sql, { strFlowTicketCode, slFlowSerials.at(index).toLongLong() }, query,
            QStringLiteral("1"))) {
        m_flow->clear();
        return;
    }
    // The query is local, so the model takes it over and keeps the result alive after the return.
    m_flow->setQuery(std::move(query));
}

} // namespace dorvel
