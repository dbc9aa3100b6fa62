#pragma once

#include "admin/operatorstore.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace kvx {

class Session;

// "用户添加": the operator editor, for a new operator (code 0) or an existing one.
class Tfrm_add : public QDialog
{
    Q_OBJECT
public:
    Tfrm_add(Session &session, int code, QWidget *parent = nullptr);

    // "保存": closes with Accepted when stored; an empty name keeps it open with the
    // focus in the name field.
    void save();
    int savedCode() const { return m_saved; }
    QLineEdit *nameField() const { return m_name; }

private:
    OperatorStore m_store;
    int m_code;
    int m_saved = 0;
    QLineEdit *m_codeField;
    QLineEdit *m_name;
};

} // namespace kvx
