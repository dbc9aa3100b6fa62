#pragma once

#include "exchange/workbookimport.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace kvx {

class Session;

// "选择导入源": a sheet of the workbook, the mapping of the table's columns onto its
// columns (tb_impexcel), and "开始导入". The master data ask for the account set to be
// set on the imported rows; the bill lists do not.
class Tfrm_impexcel : public QDialog
{
    Q_OBJECT
public:
    Tfrm_impexcel(Session &session, const QString &table, const QString &path, bool setAccountSet,
        QWidget *parent = nullptr);

    // The field choice a source cell opens; tests replace it. A column name, an empty
    // name to clear the source, nothing when closed.
    std::function<std::optional<QString>(const workbook::SheetTable &sheet)> chooseField;

    // What showing the dialog does: connect, refill the mapping, open the first sheet.
    // False, after the message, when the dialog has nothing to show.
    bool start();
    void chooseSheet(int index); // "选择源SHEET"
    void chooseSource(int row); // the button in a source cell
    void startImport(); // "开始导入"

    // Whether rows were imported, and how many.
    bool imported() const { return m_importDone; }
    int importedCount() const { return m_imported; }

    QComboBox *sheetBox() const { return m_sheets; }
    QTableWidget *grid() const { return m_grid; }
    QPushButton *button(const QString &caption) const;
    WorkbookImport &workbookImport() { return m_import; }

    int exec() override;

    // Opens the dialog for the file and runs it; whether rows were imported.
    static bool run(Session &session, const QString &table, const QString &path, bool setAccountSet,
        QWidget *parent);

private:
    bool showMapping();

    Session &m_session;
    WorkbookImport m_import;
    QString m_path;
    bool m_setAccountSet;
    QComboBox *m_sheets;
    QTableWidget *m_grid;
    QList<ImportMappingRow> m_mapping;
    bool m_sourceChosen = false;
    bool m_started = false;
    bool m_importDone = false;
    int m_imported = 0;
};

} // namespace kvx
