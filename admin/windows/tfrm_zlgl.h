#pragma once

#include "admin/masterdatastore.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace kvx {

class Session;

// "资料管理": every master-data table of T_Link as a tab over one grid; rows, tables
// and columns changed from here. The built-in tables (by name) keep their structure.
class Tfrm_zlgl : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrm_zlgl(Session &session, QWidget *parent = nullptr);

    // Dialogs the window opens; tests replace them. A name prompt gets caption and
    // prompt text; the query gets the table; the chooser gives an account set number.
    std::function<std::optional<QString>(const QString &caption, const QString &prompt)> askName;
    std::function<std::optional<MasterDataQuery>(const QString &table)> askQuery;
    std::function<std::optional<int>()> chooseAccountSet;
    // Runs the import dialog ("选择导入源"); exec() by default.
    std::function<int(QDialog &)> runDialog;

    // The tool bar.
    void addRow(); // "增加行"
    void changeRow(); // "修改行"
    void saveRow(); // "保存"
    void deleteRow(); // "删除行"
    void addTable(); // "增加表"
    void dropTable(); // "删除表"
    void addColumn(); // "增加列"
    void changeColumn(); // "修改列"
    void dropColumn(); // "删除列"
    void exportRows(); // "资料导出"
    void importRows(); // "资料导入"
    void linkAccountSet(); // "关联帐套"
    void findRows(); // "查询"
    void closeWindow(); // "关闭"

    // Rebuilds the tabs from T_Link and selects the tab of the table (the first when
    // it is not there).
    void rebuildTabs(const QString &select = QString());
    void selectTab(int index);
    bool loadRows(const std::optional<MasterDataQuery> &query = std::nullopt);

    QString currentTable() const { return m_table; }
    QTabBar *tabs() const { return m_tabs; }
    QTableWidget *grid() const { return m_grid; }
    QLabel *status() const { return m_status; }
    QPushButton *button(const QString &caption) const;

private:
    void setButtonStates();
    void storeColumnWidths();
    qint64 rowId(int row) const;
    void endEditing();
    // The grid's selected column past the two hidden ones; empty when none.
    QString selectedColumn() const;
    void tabChanged(int index);

    Session &m_session;
    MasterDataStore m_store;
    QTabBar *m_tabs;
    QTableWidget *m_grid;
    QLabel *m_status;
    QList<QPushButton *> m_buttons;
    QString m_table;
    MasterDataRows m_rows;
    bool m_adding = false;
    bool m_changing = false;
    qint64 m_editId = 0;
    int m_editRow = -1;
    bool m_rebuilding = false;
};

} // namespace kvx
