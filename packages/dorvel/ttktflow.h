/*
 * Declares the window that pages through bill serials and lists the states of the current one. The
 * host sets the kind and the serials, then shows it; the slots move through the list, and the
 * accessors hand out widgets and a model that stay owned by the window.
 */
#pragma once

// TTTktFlow, "流程": the state history of bills, one bill at a time.

#include <Dorvel/dorvel_export.h>
#include <Dorvel/foundation/ttbas.h>

#include <QStringList>

class QSqlQueryModel;
class QTableView;
class QToolBar;
class QToolButton;

namespace dorvel {

class DORVEL_EXPORT TTTktFlow : public TTBas
{
    Q_OBJECT
public:
    explicit TTTktFlow(QWidget *parent = nullptr);
    ~TTTktFlow() override;

    QString strFlowTicketCode; // bill kind
    QStringList slFlowSerials; // bill serials paged through
    // Zero-based position in slFlowSerials. An index outside the list is stored too, and the grid
    // is then empty.
    qint32 intFlowIndex = 0;

    QToolButton *SBFirst() const { return m_first; }
    QToolButton *SBPrior() const { return m_prior; }
    QToolButton *SBNext() const { return m_next; }
    QToolButton *SBLast() const { return m_last; }
    QToolButton *SBExit() const { return m_exit; }
    QTableView *DBGrdMain() const { return m_grid; }
    // The history rows shown (AQeyFlow).
    QSqlQueryModel *AQeyFlow() const { return m_flow; }

public Q_SLOTS:
    void SBFirstClick();
    void SBPriorClick();
    void SBNextClick();
    void SBLastClick();

protected:
    void FormShow() override;

private:
    QToolButton *addButton(const QString &name, const QString &caption);
    // All four paging slots end here, so range check and button states are kept in one place.
    void showFlow(int index);

    QToolBar *m_bar = nullptr;
    QToolButton *m_first = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QToolButton *m_exit = nullptr;
    QTableView *m_grid = nullptr;
    QSqlQueryModel *m_flow = nullptr;
};

} // namespace dorvel
