#pragma once

// The invoice window: a bill of kind "FP" with its states; the customer and a note on
// the master panel, one invoice line in the row editor. TInvoiceQRpt prints it.

#include <Dorvel/ttktdedt.h>
#include <Dorvel/ttktqrpt.h>

class QLineEdit;

namespace dorvel {
class TSBHelpNew;
}

class TFrmInvoice : public dorvel::TTTktDEdt
{
    Q_OBJECT
public:
    explicit TFrmInvoice(QWidget *parent = nullptr);

    // Fills aryMasterKeys with every invoice, by serial; false when the database could
    // not be read.
    bool ListInvoices();

    QLineEdit *EdtCustomerCode = nullptr;
    QLineEdit *EdtCustomerName = nullptr;
    // Help on the customer codes (help 2), filling code and name.
    dorvel::TSBHelpNew *SBCustomer = nullptr;
    QLineEdit *EdtNote = nullptr;
    QLineEdit *EdtLineNo = nullptr;
    QLineEdit *EdtItem = nullptr;
    QLineEdit *EdtQuantity = nullptr;
    QLineEdit *EdtPrice = nullptr;

protected:
    void LoadOtherMasterData() override;
    void SaveOtherSlaverData() override;
    void LoadOtherSlaverData() override;

private:
    int m_lastLine = 0;
};

class TInvoiceQRpt : public dorvel::TTTktQRpt
{
    Q_OBJECT
public:
    explicit TInvoiceQRpt(QWidget *parent = nullptr);
    void UpdatePrint(const QString &ticketSerial) override;
};
