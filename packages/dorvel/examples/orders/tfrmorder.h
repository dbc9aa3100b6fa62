#pragma once

// The order window: the header of an order on the master panel, one order line in the
// row editor.

#include <Dorvel/tdedt.h>

class QDateEdit;
class QLineEdit;

class TFrmOrder : public dorvel::TTDEdt
{
    Q_OBJECT
public:
    explicit TFrmOrder(QWidget *parent = nullptr);

    // Fills aryMasterKeys with every order, by order number; false when the database
    // could not be read.
    bool ListOrders();

    QLineEdit *EdtOrderNo = nullptr;
    QDateEdit *DtpOrderDate = nullptr;
    QLineEdit *EdtCustomer = nullptr;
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
