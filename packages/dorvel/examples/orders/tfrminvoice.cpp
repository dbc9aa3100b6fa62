/*
 * Builds the invoice window by filling in the base class's table names, keys and report factory
 * and by binding line edits to record fields; loading and saving are left to the base. The three
 * overridden hooks share m_lastLine to propose line numbers: it is reset with the master record,
 * raised when a line is saved and read when a new line is loaded. The report class works apart
 * from the window: it gets only a serial and reads header and lines from the database itself.
 */
#include "tfrminvoice.h"

#include "fieldedit.h"

#include <Dorvel/foundation/datalinkunit.h>
#include <Dorvel/foundation/generallibwidgets.h>
#include <Dorvel/foundation/ttbas.h>
#include <Dorvel/tsbhelpnew.h>

#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QSqlQuery>

// The base works from these names: edits go to the line table, while the list shows the view. The
// key field names must match the columns, and a line's key begins with its master's key.
TFrmInvoice::TFrmInvoice(QWidget *parent)
    : TTTktDEdt(parent)
{
    setObjectName(QStringLiteral("TFrmInvoice"));
    strTicketCode = QStringLiteral("FP");
    strMasterTable = QStringLiteral("XT_TD_Invoice");
    strSlaverTable = QStringLiteral("XT_TD_InvoiceLine");
    strSlaverView = QStringLiteral("XT_VD_InvoiceLine");
    slMasterKeys = QStringList { QStringLiteral("票据序号") };
    slSlaverKeys = QStringList { QStringLiteral("票据序号"), QStringLiteral("行号") };
    // A factory, not an instance: each call makes a new report.
    clsReport = [] { return new TInvoiceQRpt; };

    auto *master = new QFormLayout(MasterArea());
    EdtCustomerCode = fieldEdit(MasterArea(), master, QStringLiteral("EdtCustomerCode"),
        QStringLiteral("客户编码"), QStringLiteral("客户编码"));
    EdtCustomerName = fieldEdit(MasterArea(), master, QStringLiteral("EdtCustomerName"),
        QStringLiteral("客户名称"), QStringLiteral("客户名称"));
    SBCustomer = new dorvel::TSBHelpNew(MasterArea());
    SBCustomer->setObjectName(QStringLiteral("SBCustomer"));
    SBCustomer->setText(QStringLiteral("…"));
    SBCustomer->setViewName(QStringLiteral("XT_VC_Customer"));
    SBCustomer->setFieldName(QStringLiteral("客户编码"));
    SBCustomer->setintNum(2);
    SBCustomer->setIsNewEdt(true);
    // Both edits exist by now, since the button is handed pointers to them; it takes the code
    // field and the name field as separate targets.
    SBCustomer->setControlDBEdt(EdtCustomerCode);
    SBCustomer->setControlEdt(EdtCustomerName);
    SBCustomer->setConnection(dorvel::TDMMain::connectionName());
    master->addRow(QString(), SBCustomer);
    EdtNote = fieldEdit(MasterArea(), master, QStringLiteral("EdtNote"), QStringLiteral("备注"),
        QStringLiteral("备注"));
    dorvel::SetImeMode(EdtCustomerName, dorvel::imChinese);
    dorvel::SetImeMode(EdtNote, dorvel::imChinese);

    auto *row = new QFormLayout(PalSalve());
    EdtLineNo = fieldEdit(PalSalve(), row, QStringLiteral("EdtLineNo"), QStringLiteral("行号"),
        QStringLiteral("行号"));
    EdtItem = fieldEdit(
        PalSalve(), row, QStringLiteral("EdtItem"), QStringLiteral("品名"), QStringLiteral("品名"));
    EdtQuantity = fieldEdit(PalSalve(), row, QStringLiteral("EdtQuantity"), QStringLiteral("数量"),
        QStringLiteral("数量"));
    EdtPrice = fieldEdit(PalSalve(), row, QStringLiteral("EdtPrice"), QStringLiteral("单价"),
        QStringLiteral("单价"));
    dorvel::SetImeMode(EdtItem, dorvel::imChinese);
}

bool TFrmInvoice::ListInvoices()
{
    QSqlQuery query(dorvel::DMMain().adoConnMain());
    if (!dorvel::DMMain().AdoQueryOpen(
            QStringLiteral("select \"票据序号\" from \"XT_TD_Invoice\" order by \"票据序号\""),
            query, QStringLiteral("0")))
        return false;
    // Cleared only after the query has succeeded, so a failed read keeps the former list. Each
    // entry is a list of one value because slMasterKeys names one field.
    aryMasterKeys.clear();
    while (query.next())
        aryMasterKeys.append(QStringList { query.value(0).toString() });
    return true;
}

void TFrmInvoice::LoadOtherMasterData()
{
    TTTktDEdt::LoadOtherMasterData();
    // Without the reset, numbers saved under one invoice would push up the first line number
    // proposed for the next.
    m_lastLine = 0;
}

void TFrmInvoice::SaveOtherSlaverData()
{
    m_lastLine = qMax(m_lastLine, slaverValue(QStringLiteral("行号")).toInt());
}

void TFrmInvoice::LoadOtherSlaverData()
{
    if (slaverState() != dsInsert || !slaverValue(QStringLiteral("行号")).isNull())
        return;
    int last = m_lastLine;
    for (int r = 0; r < slaverRowCount(); ++r)
        last = qMax(last, slaverViewValueAt(r, QStringLiteral("行号")).toInt());
    setSlaverValue(QStringLiteral("行号"), last + 1);
}

TInvoiceQRpt::TInvoiceQRpt(QWidget *parent)
    : TTTktQRpt(parent)
{
    setObjectName(QStringLiteral("TInvoiceQRpt"));
}

// Rebuilds the report from the start. An unknown serial or a failed header query leaves it
// cleared, with the title set but no page. The serial is bound as a number, so text that is no
// number looks for 0.
void TInvoiceQRpt::UpdatePrint(const QString &ticketSerial)
{
    dorvel::TQuickRep *rep = QuickRep();
    rep->Clear();
    rep->title = QStringLiteral("发票");
    QSqlQuery &q = AQeyPrint();
    dorvel::TDMMain &dm = dorvel::DMMain();
    if (!dm.AdoQueryOpen(
            QStringLiteral("select \"票据号码\", \"客户名称\", \"票据状态\", \"制单人\" "
                           "from \"XT_TD_Invoice\" where \"票据序号\" = ?"),
            { ticketSerial.toLongLong() }, q, QStringLiteral("1"))
        || !q.next())
        return;
    rep->NewPage();
    rep->AddText(QRectF(0, 0, 190, 12), QStringLiteral("发票"), 18, Qt::AlignCenter, true);
    rep->AddText(QRectF(0, 16, 95, 7), QStringLiteral("票据号码：") + q.value(0).toString());
    rep->AddText(QRectF(95, 16, 95, 7), QStringLiteral("客户：") + q.value(1).toString());
    rep->AddText(QRectF(0, 23, 95, 7), QStringLiteral("状态：") + q.value(2).toString());
    rep->AddText(QRectF(95, 23, 95, 7), QStringLiteral("制单人：") + q.value(3).toString());

    // Reuses the query that held the header, so the header texts must be placed on the page before
    // this runs.
    if (!dm.AdoQueryOpen(QStringLiteral("select \"行号\", \"品名\", \"数量\", \"单价\", \"金额\" "
                                        "from \"XT_VD_InvoiceLine\" where \"票据序号\" = ?"),
            { ticketSerial.toLongLong() }, q, QStringLiteral("1")))
        return;
    // Amounts print the same under any system language: 1234.5 becomes 1234.50.
    const QLocale c = QLocale::c();
    // The widths add up to 190, the length of the ruled lines; the columns start at 0, 15, 100,
    // 125 and 155.
    const double widths[] = { 15, 85, 25, 30, 35 };
    const QStringList heads = { QStringLiteral("行号"), QStringLiteral("品名"),
        QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额") };
    double y = 34;
    double x = 0;
    for (int i = 0; i < 5; ++i) {
        rep->AddText(QRectF(x, y, widths[i], 7), heads.at(i), 10, Qt::AlignCenter, true);
        x += widths[i];
    }
    rep->AddLine(0, y + 7, 190, y + 7);
    double total = 0;
    while (q.next()) {
        // Advancing first puts row one at 41, right under the heading at 34. After two rows y is
        // 48, so the closing rule lies at 55 and the total at 56.
        y += 7;
        x = 0;
        const QStringList cells = { q.value(0).toString(), q.value(1).toString(),
            q.value(2).toString(), c.toString(q.value(3).toDouble(), 'f', 2),
            c.toString(q.value(4).toDouble(), 'f', 2) };
        total += q.value(4).toDouble();
        for (int i = 0; i < 5; ++i) {
            // From index 2 on the columns hold numbers and align right.
            rep->AddText(QRectF(x, y, widths[i], 7), cells.at(i), 10,
                i >= 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            x += widths[i];
        }
    }
    rep->AddLine(0, y + 7, 190, y + 7);
    rep->AddText(QRectF(120, y + 8, 70, 7), QStringLiteral("合计：") + c.toString(total, 'f', 2),
        10, Qt::AlignRight | Qt::AlignVCenter, true);
}
