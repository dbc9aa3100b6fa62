#pragma once

#include "records/billquery.h"
#include "records/listcolumns.h"

#include <QDialog>

class QListWidget;

namespace kvx {

class Session;

// "打印设置": which columns a bill list shows (and the printed list prints), in which
// order. Every change is written to the template's settings at once; there is no cancel.
class Tfrm_setprintcolumn : public QDialog
{
    Q_OBJECT
public:
    Tfrm_setprintcolumn(
        Session &session, const QString &table, BillListKind kind, QWidget *parent = nullptr);

    void addColumn(); // ">"
    void removeColumn(); // "<"
    void addAll(); // ">>"
    void removeAll(); // "<<"

    QListWidget *allColumns() const { return m_left; } // "全部列"
    QListWidget *chosenColumns() const { return m_right; } // "打印或显示列"

private:
    void showChosen();
    void failed(const QString &reason);

    Session &m_session;
    ListColumnSettings m_settings;
    QStringList m_columns;
    QListWidget *m_left;
    QListWidget *m_right;
};

} // namespace kvx
