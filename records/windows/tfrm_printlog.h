#pragma once

#include "workspace/printjournal.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QDateEdit;
class QTableWidget;

namespace kvx {

class Session;

// "打印日志": the print journal, newest first, filtered by date, operator, template and
// outcome, exported through the workbook writers. It only reads: nothing here edits
// or deletes a row.
class Tfrm_printlog : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_printlog(Session &session, QWidget *parent = nullptr);

    void query(); // "查询"
    void exportRows(); // "导出"

    // What the filter boxes say now.
    PrintJournalFilter filter() const;
    const QList<PrintJournalRow> &rows() const { return m_rows; }

    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QComboBox *operatorBox() const { return m_operator; }
    QComboBox *templateBox() const { return m_template; }
    QComboBox *outcomeBox() const { return m_outcome; }
    QTableWidget *grid() const { return m_grid; }

private:
    void fillChoices();

    Session &m_session;
    QList<PrintJournalRow> m_rows;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QComboBox *m_operator;
    QComboBox *m_template;
    QComboBox *m_outcome;
    QTableWidget *m_grid;
};

} // namespace kvx
