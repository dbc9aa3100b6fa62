#pragma once

#include "admin/accountsetstore.h"

#include <QDialog>

class QTableWidget;

namespace kvx {

class Session;

// "设置帐套": every account set, edited with "设置" and deleted with "删除".
class Tfrm_ztlist : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_ztlist(Session &session, QWidget *parent = nullptr);

    // "设置": the editor on the current row, then the grid read again.
    void editCurrent();
    // "删除" on the current row.
    void deleteCurrent();
    // Reads the grid again, keeping the set with the number current when it is there.
    void refresh(int selectNumber = 0);
    QTableWidget *grid() const { return m_grid; }
    int currentNumber() const;

private:
    Session &m_session;
    AccountSetStore m_store;
    QTableWidget *m_grid;
};

} // namespace kvx
