/*
 * Builds the order window on the base class by naming the tables, view and keys and binding each
 * edit to a field of the header or the line. ListOrders supplies the keys the window can open. The
 * hooks then fill in defaults while records load: today's date for a new order and the next number
 * for a new line. They share m_lastLine, which covers lines saved since the list was read.
 */
#include "tfrmorder.h"

#include "fieldedit.h"

#include <Dorvel/foundation/datalinkunit.h>
#include <Dorvel/foundation/generallibwidgets.h>
#include <Dorvel/foundation/ttbas.h>

#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QSqlQuery>

TFrmOrder::TFrmOrder(QWidget *parent)
    : TTDEdt(parent)
{
    setObjectName(QStringLiteral("TFrmOrder"));
    strMasterTable = QStringLiteral("orders");
    strSlaverTable = QStringLiteral("order_lines");
    strSlaverView = QStringLiteral("order_lines_view");
    slMasterKeys = QStringList { QStringLiteral("order_no") };
    slSlaverKeys = QStringList { QStringLiteral("order_no"), QStringLiteral("line_no") };

    auto *master = new QFormLayout(PanelMaster());
    EdtOrderNo = fieldEdit(PanelMaster(), master, QStringLiteral("EdtOrderNo"),
        QStringLiteral("单号"), QStringLiteral("order_no"));
    DtpOrderDate = new QDateEdit(PanelMaster());
    DtpOrderDate->setObjectName(QStringLiteral("DtpOrderDate"));
    DtpOrderDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Qt shows this text while the edit stands at its minimum date, so the field looks blank. It
    // must be a space, because an empty text switches the feature off.
    DtpOrderDate->setSpecialValueText(QStringLiteral(" "));
    dorvel::SetDataField(DtpOrderDate, QStringLiteral("order_date"));
    master->addRow(QStringLiteral("日期"), DtpOrderDate);
    EdtCustomer = fieldEdit(PanelMaster(), master, QStringLiteral("EdtCustomer"),
        QStringLiteral("客户"), QStringLiteral("customer"));
    EdtNote = fieldEdit(PanelMaster(), master, QStringLiteral("EdtNote"), QStringLiteral("备注"),
        QStringLiteral("note"));
    // Customers and notes are typed in Chinese.
    dorvel::SetImeMode(EdtCustomer, dorvel::imChinese);
    dorvel::SetImeMode(EdtNote, dorvel::imChinese);

    auto *row = new QFormLayout(PalSalve());
    EdtLineNo = fieldEdit(PalSalve(), row, QStringLiteral("EdtLineNo"), QStringLiteral("行号"),
        QStringLiteral("line_no"));
    EdtItem = fieldEdit(
        PalSalve(), row, QStringLiteral("EdtItem"), QStringLiteral("品名"), QStringLiteral("item"));
    EdtQuantity = fieldEdit(PalSalve(), row, QStringLiteral("EdtQuantity"), QStringLiteral("数量"),
        QStringLiteral("quantity"));
    EdtPrice = fieldEdit(PalSalve(), row, QStringLiteral("EdtPrice"), QStringLiteral("单价"),
        QStringLiteral("price"));
    dorvel::SetImeMode(EdtItem, dorvel::imChinese);

    // The casts give the list one element type, as it mixes QLineEdit and QDateEdit pointers. This
    // comes last because the edits must exist.
    for (QWidget *w : { static_cast<QWidget *>(EdtOrderNo), static_cast<QWidget *>(DtpOrderDate),
             static_cast<QWidget *>(EdtCustomer), static_cast<QWidget *>(EdtNote),
             static_cast<QWidget *>(EdtLineNo), static_cast<QWidget *>(EdtItem),
             static_cast<QWidget *>(EdtQuantity), static_cast<QWidget *>(EdtPrice) })
        UseBaseClassColors(w);
}

bool TFrmOrder::ListOrders()
{
    QSqlQuery query(dorvel::DMMain().adoConnMain());
    if (!dorvel::DMMain().AdoQueryOpen(
            QStringLiteral("select order_no from orders order by order_no"), query,
            QStringLiteral("0")))
        return false;
    // The former keys survive a failed query, as clearing waits for success. The numbers are text
    // and sort as such: "10" comes before "9".
    aryMasterKeys.clear();
    while (query.next())
        aryMasterKeys.append(QStringList { query.value(0).toString() });
    return true;
}

void TFrmOrder::LoadOtherMasterData()
{
    // A new order is dated today.
    if (masterState() == dsInsert && masterValue(QStringLiteral("order_date")).isNull())
        setMasterValue(QStringLiteral("order_date"), QDate::currentDate());
    // Line numbers start over with each header loaded; otherwise those of the previous order would
    // carry on.
    m_lastLine = 0;
}

void TFrmOrder::SaveOtherSlaverData()
{
    m_lastLine = qMax(m_lastLine, slaverValue(QStringLiteral("line_no")).toInt());
}

void TFrmOrder::LoadOtherSlaverData()
{
    if (slaverState() != dsInsert || !slaverValue(QStringLiteral("line_no")).isNull())
        return;
    // The next line number after the listed lines and those posted since the list was
    // read.
    int last = m_lastLine;
    for (int row = 0; row < slaverRowCount(); ++row)
        last = qMax(last, slaverViewValueAt(row, QStringLiteral("line_no")).toInt());
    setSlaverValue(QStringLiteral("line_no"), last + 1);
}
