#pragma once

// The notes window: one note at a time in colour edits bound to the TNote table, a
// code field with its help button that moves to the chosen note, and a statement
// runner behind 清空类别.

#include <Cindra/foundation.h>
#include <Cindra/inputs.h>

#include <QDataWidgetMapper>
#include <QPushButton>
#include <QSqlTableModel>

namespace notes {

class TFrmNote : public cindra::TTBas
{
    Q_OBJECT
public:
    explicit TFrmNote(QWidget *parent = nullptr);

    QSqlTableModel *Notes() const { return m_notes; }
    QDataWidgetMapper *Mapper() const { return m_mapper; }
    cindra::TColorEdt *EdtFind() const { return m_find; }
    cindra::TSBCodeHelp *SBFind() const { return m_help; }
    cindra::TColorDBEdt *EdtCode() const { return m_code; }
    cindra::TColorDBEdt *EdtName() const { return m_name; }
    cindra::TColorDBCmB *CmbKind() const { return m_kind; }
    cindra::TCommFun *CommFun() const { return m_commFun; }
    QPushButton *BtnClearKinds() const { return m_clearKinds; }

    // Shows the note with this code; false when there is none.
    bool GoToCode(const QString &code);
    // 清空类别: every note loses its kind, through the statement runner.
    bool ClearKinds();

private:
    QSqlTableModel *m_notes;
    QDataWidgetMapper *m_mapper;
    cindra::TColorEdt *m_find;
    cindra::TSBCodeHelp *m_help;
    cindra::TColorDBEdt *m_code;
    cindra::TColorDBEdt *m_name;
    cindra::TColorDBCmB *m_kind;
    cindra::TCommFun *m_commFun;
    QPushButton *m_clearKinds;
};

} // namespace notes
