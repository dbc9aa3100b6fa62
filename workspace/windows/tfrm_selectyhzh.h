#pragma once

#include "workspace/linkedfields.h"

#include <QDialog>

#include <optional>

class QTableWidget;

namespace kvx {

class DbElementLookup;
class Session;

// Puts table rows into a read-only grid, one row per row, first row current.
void FillRowsGrid(QTableWidget &grid, const TableRows &rows, const QVector<int> &widths = {});

// "请选择一个" + column: the customer rows that share the chosen key; the operator
// picks one. It has only "确定"; closing it in any way takes the current row.
class Tfrm_selectyhzh : public QDialog
{
    Q_OBJECT
public:
    Tfrm_selectyhzh(const TableRows &rows, const QString &caption, QWidget *parent = nullptr);
    // The id of the current row (the first when none was clicked).
    QVariant chosenId() const;
    QTableWidget *grid() const { return m_grid; }

private:
    const TableRows &m_rows;
    QTableWidget *m_grid;
};

// Lets the lookup ask the operator through Tfrm_selectyhzh when several customer
// rows match, with the session's account set.
void InstallRowChooser(DbElementLookup &lookup, Session &session, QWidget *parent = nullptr);

} // namespace kvx
