#pragma once

// TTTktDEdt, "票据编辑": the document window of a bill whose life is a sequence of
// states. Per bill kind (strTicketCode) the database says which states exist, in which
// the bill may still be edited, which exclude which, who may move a bill into which
// state, whether states have pictures and whether dates follow the server's. A state
// move runs the function pr_xt_ticketstatus and re-reads the bill.

#include "tdedt.h"
#include <Dorvel/dorvel_export.h>

#include <QDateTime>

#include <array>
#include <functional>

class QAction;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QTimeEdit;

namespace dorvel {

class TDBEditNew;
class TEditNew;
class TSBHelpNew;
class TTTktQRpt;

class DORVEL_EXPORT TTTktDEdt : public TTDEdt
{
    Q_OBJECT
public:
    explicit TTTktDEdt(QWidget *parent = nullptr);
    ~TTTktDEdt() override;

    // The print form a host gives its bill kind: called to create one per print.
    using TReportClass = std::function<TTTktQRpt *()>;

    bool blnDateLimit = false; // dates are fixed to the server date
    bool blnStateImage = false; // each state has a picture
    QDateTime datProcess; // processing date handed to the state move
    TReportClass clsReport;
    TTTktQRpt *frmReport = nullptr; // the print form while printing
    std::array<QAction *, 10> aryStateItems {};
    qint32 intReadOnly = 0; // 1: read-only window

    QLabel *StaticText1 = nullptr;
    QLabel *ImgState = nullptr;
    QLineEdit *DBTxtTktCode = nullptr;
    QLineEdit *DBEdtTktCode = nullptr;
    QDateTimeEdit *DTPMakeDate = nullptr;
    QTimeEdit *DTPMakeTime = nullptr;
    QLineEdit *DBEdtTktState = nullptr;
    QWidget *PalBotton = nullptr;
    TDBEditNew *DBEdtNMakeManCode = nullptr;
    TEditNew *EdtNMakeManName = nullptr;
    TDBEditNew *DBEdtNAuditManCode = nullptr;
    TEditNew *EdtNAuditManName = nullptr;
    QDateTimeEdit *DTPAuditDate = nullptr;
    QTimeEdit *DTPAuditTime = nullptr;
    TDBEditNew *DBEdtNOperation = nullptr;
    TEditNew *EdtNOperation = nullptr;
    TDBEditNew *DBEdtNDepart = nullptr;
    TEditNew *EdtNDepart = nullptr;
    TSBHelpNew *SBOperation = nullptr;
    TSBHelpNew *SBDepart = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N2 = nullptr; // 流程
    QAction *N3 = nullptr; // 复制, hidden

    // A container of the master panel's own controls, below the bill's fields.
    QWidget *MasterArea() const { return m_masterArea; }

public Q_SLOTS:
    // The menu is about to open: state items excluded by the current state go grey.
    void PopupMenu1Popup();
    void GoPr(const QString &state);
    void GoFlow();
    void SBPrintClick();
    void DTPAuditDateChange();

protected:
    void FormShow() override;
    void UpdateSBState() override;
    void SaveOtherMasterData() override;
    void LoadOtherMasterData() override;

    virtual void StartShow();
    virtual void SetPopup();
    virtual void SetState();
    void SetEditState(const QString &editFlag);
    void SetEditRowState(const QString &editFlag);
    void LoadMakeDate();
    void LoadAuditDate();

    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void afterSave();
    QString editFlag();
    QString stateText() const;
    void loadStatePicture();

    QWidget *m_masterArea = nullptr;
    bool m_shown = false;
};

// The bill window without detail rows.
class DORVEL_EXPORT TTTktDEdtSe : public TTTktDEdt
{
    Q_OBJECT
public:
    explicit TTTktDEdtSe(QWidget *parent = nullptr);

protected:
    void UpdateSlaverView() override { }
};

} // namespace dorvel
