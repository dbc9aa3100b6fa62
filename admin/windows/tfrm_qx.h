#pragma once

#include "admin/rightsstore.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QTreeWidget;

namespace kvx {

class Session;

// "权限管理": an operator's module rights as a tree of check boxes by group.
class Tfrm_qx : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_qx(Session &session, QWidget *parent = nullptr);

    // Choosing the operator of the list's item: its rights ticked in the tree.
    void chooseOperator(int index);
    // "全选" ticked: every node ticked and every module granted at once.
    void selectAll();
    // "保存权限": the ticked modules replace the chosen operator's rights.
    void saveRights();

    QComboBox *operators() const { return m_operators; }
    QCheckBox *allBox() const { return m_all; }
    QTreeWidget *tree() const { return m_tree; }
    // The chosen operator; 0 before a choice.
    int chosenCode() const { return m_code; }

private:
    void fillTree();
    void fillOperators();
    void setEditable(bool on);

    Session &m_session;
    RightsStore m_store;
    int m_code = 0;
    QComboBox *m_operators;
    QCheckBox *m_all;
    QTreeWidget *m_tree;
};

} // namespace kvx
