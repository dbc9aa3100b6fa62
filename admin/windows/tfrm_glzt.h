#pragma once

#include "admin/accountsetstore.h"

#include <QDialog>

#include <optional>

class QComboBox;

namespace kvx {

class Session;

// "关联帐套": picks the account set a company-data row belongs to.
class Tfrm_glzt : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_glzt(Session &session, QWidget *parent = nullptr);

    // "确定": refuses an empty choice, else closes confirmed.
    void confirm();
    int chosenNumber() const { return m_number; }
    QString chosenName() const { return m_name; }
    QComboBox *list() const { return m_list; }

private:
    Session &m_session;
    QComboBox *m_list;
    int m_number = 0;
    QString m_name;
};

// The chooser shown modally: the chosen set's number and name, nothing when closed.
struct ChosenAccountSet
{
    int number = 0;
    QString name;
};
std::optional<ChosenAccountSet> ChooseAccountSet(Session &session, QWidget *parent = nullptr);

} // namespace kvx
