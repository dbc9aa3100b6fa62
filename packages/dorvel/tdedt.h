#pragma once

// TTDEdt: the base window of a document made of one master record and its detail rows.
// A host derives its window from it, puts the master record's input widgets on
// PanelMaster() and one detail row's on PalSalve(), binds each to its field
// (SetDataField), fills the members below, sets Tag to the opening mode and shows it.
//
// Everything between 添加/修改 and 保存/放弃 is one database transaction: the master
// record, the detail rows posted from the row editor and the rows deleted meanwhile are
// written together by 保存 and undone together by 放弃 (or by closing the window).

#include <Dorvel/dorvel_export.h>
#include <Dorvel/foundation/ttbas.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QPushButton;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;

namespace dorvel {

class TTDEdtPrivate;

class DORVEL_EXPORT TTDEdt : public TTBas
{
    Q_OBJECT
public:
    enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

    explicit TTDEdt(QWidget *parent = nullptr);
    ~TTDEdt() override;

    // Filled by the derived window or the host before the window is shown.
    QString strMasterTable; // AQeyMaster reads all of its rows
    QString strSlaverTable; // detail rows are written to and deleted from it
    QString strSlaverView; // the list reads it; prefix of the grid settings section
    QStringList slMasterKeys; // 1 to 9 master key fields; detail rows carry them too
    QStringList slSlaverKeys; // 1 to 9 fields that identify a detail row
    QList<QStringList> aryMasterKeys; // the records paged through, key values as text
    qint32 intCurrent = -1; // shown entry of aryMasterKeys; -1 for a new record
    QStringList slSlaverKeyValues; // the detail row opened in mode 2
    QString strErrorField; // out: the field blamed by the last failed post
    QString strTicketCode; // bill kind code, for derived bill windows
    // Opening mode: 0 add, 1 edit, 2 edit one detail row, other values browse.
    int Tag = 0;

    QToolBar *CoolBar1() const;
    QToolButton *SBAdd() const;
    QToolButton *SBEdit() const;
    QToolButton *SBDelete() const;
    QToolButton *SBSave() const;
    QToolButton *SBAbort() const;
    QToolButton *SBPrint() const;
    QToolButton *SBAppendRow() const;
    QToolButton *SBModifyRow() const;
    QToolButton *SBDeleteRow() const;
    QToolButton *SBFirst() const;
    QToolButton *SBPrior() const;
    QToolButton *SBNext() const;
    QToolButton *SBLast() const;
    QToolButton *SBExit() const;
    QWidget *PanelMaster() const;
    QTabWidget *PageControl1() const;
    QWidget *TabSheet1() const;
    QWidget *TabSheet2() const;
    QTableView *DBGrdSlave() const;
    QWidget *PalSalve() const;
    QPushButton *BBtnOk() const;
    QPushButton *BBtnCancel() const;

    // The master record (AQeyMaster), the detail row of the row editor (AQeySlaver)
    // and the row selected in the list (AQeySlaverView). The bound widgets' values reach
    // the records when they are posted, before SaveOtherMasterData/SaveOtherSlaverData
    // run; a value set here shows in the widgets bound to its field.
    TDataSetState masterState() const;
    TDataSetState slaverState() const;
    QStringList masterFieldNames() const;
    QVariant masterValue(const QString &field) const;
    bool setMasterValue(const QString &field, const QVariant &value);
    QVariant slaverValue(const QString &field) const;
    bool setSlaverValue(const QString &field, const QVariant &value);
    int slaverRowCount() const;
    QVariant slaverViewValue(const QString &field) const;
    QVariant slaverViewValueAt(int row, const QString &field) const;
    // Selects a row of the list (0-based); false when there is no such row.
    bool selectSlaverRow(int row);

public Q_SLOTS:
    void SBAddClick();
    void SBEditClick();
    void SBDeleteClick();
    void SBSaveClick();
    void SBAbortClick();
    void SBAppendRowClick();
    void SBModifyRowClick();
    void SBDeleteRowClick();
    void BBtnOkClick();
    void BBtnCancelClick();
    void SBFirstClick();
    void SBPriorClick();
    void SBNextClick();
    void SBLastClick();
    void SBExitClick();

protected:
    virtual void UpdateSBState();
    virtual void UpdateSlaverView();
    virtual void GotoDefaultRecord();
    virtual void GotoSlaverRecord();
    virtual void GotoSlaveViewCreat();
    virtual void SaveOtherMasterData() { }
    virtual void LoadOtherMasterData() { }
    virtual void SaveOtherSlaverData() { }
    virtual void LoadOtherSlaverData() { }

    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // The datasets and the connection, for the package's own derived windows.
    TTDEdtPrivate *d_func() const { return d.get(); }

private:
    std::unique_ptr<TTDEdtPrivate> d;
    friend class TTDEdtPrivate;
};

} // namespace dorvel
