#pragma once

#include "admin/operatorstore.h"

#include <QDialog>

class QTableWidget;

namespace kvx {

class Session;

// "用户管理": the operators with add, modify and delete.
class Tfrm_user : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_user(Session &session, QWidget *parent = nullptr);

    void addOperator();
    void modifyOperator();
    void deleteOperator();
    QTableWidget *grid() const { return m_grid; }
    // Reads the grid again, keeping the operator with the code current when given.
    void refresh(int selectCode = 0);
    // The operator code of the current row; 0 when the grid is empty.
    int currentCode() const;

private:
    Session &m_session;
    OperatorStore m_store;
    QTableWidget *m_grid;
};

} // namespace kvx
