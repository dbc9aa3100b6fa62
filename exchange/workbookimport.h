#pragma once

// Appending the rows of one workbook sheet to a table, through the mapping of
// tb_impexcel (one row per target column, its source column of the sheet or empty):
//
//   WorkbookImport imp(session, table);
//   if (const Status s = imp.open(path); !s) show(s.error());   // the connection message
//   imp.fillMapping();                     // tb_impexcel: every column, no source yet
//   imp.openSheet(0);
//   imp.setSource(QStringLiteral("客户名称"), QStringLiteral("名称"));
//   const auto done = imp.importRows(options);   // one transaction; the new rows' ids
//
// The whole import is one transaction: a database error or a refused value part way
// writes nothing. Values set on every imported row (the account set, the payer of a
// credit voucher) go into each row's own insert, so they land on exactly the rows this
// import made, whatever other seats insert meanwhile.

#include "common/core/result.h"
#include "common/db/dberror.h"
#include "common/workbook/workbookreader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace kvx {

class Session;

struct ImportMappingRow
{
    QString target; // 目标字段
    QString source; // 源字段; empty: the target gets ''
    bool operator==(const ImportMappingRow &) const = default;
};

struct ImportOptions
{
    // Sheet rows to pass over before the first one imported, and the most to import
    // (-1: all).
    int skipRows = 0;
    int maxRows = -1;
    // Positions in the value list (counted from 0) written as numbers with two
    // decimals; a value there that is no number refuses the import.
    QList<int> numberPositions;
    // Set on every inserted row, column -> value (in place of a mapped cell).
    QList<QPair<QString, QVariant>> afterInsert;
    // Called after each inserted row with the count so far (a progress bar).
    std::function<void(int inserted)> progress;
};

struct ImportResult
{
    QList<qint64> ids; // of the inserted rows, in sheet order
    int count() const { return int(ids.size()); }
};

class WorkbookImport
{
public:
    WorkbookImport(Session &session, const QString &table);
    ~WorkbookImport();

    // Targets skipped when the mapping is built: ID, id, 帐套编号, StateIdx, Reasons,
    // Ext1, Ext2 and the revision column 套打版本 (compared exactly).
    static bool isNeverMapped(const QString &column);

    static QString connectionErrorText(); // "EXCEL文件连接错误,..."
    static QString noSheetText(); // "EXCEL文件没有找到SHEET名,..." (opening)
    static QString noSheetOnChangeText(); // the same when another sheet is chosen
    static QString successText(int count); // "成功导入" + count + "条记录!"

    const QString &table() const { return m_table; }
    const QString &path() const { return m_path; }

    // Connects to the workbook: the connection message, the reader's reason on a
    // second line, when it cannot be read.
    Status open(const QString &path);
    bool isOpen() const { return m_book != nullptr; }
    QStringList sheetNames() const;
    // Reads the sheet at index; the connection message when it cannot be read.
    Status openSheet(int index);
    int sheetIndex() const { return m_sheetIndex; }
    QString sheetName() const;
    const workbook::SheetTable &sheet() const { return m_sheet; }

    // Empties tb_impexcel and inserts one row per column of the table except those
    // never mapped, in table order; the source from sourceFor (empty when not given).
    db::DbError fillMapping(const std::function<QString(const QString &target)> &sourceFor = {});
    // tb_impexcel in the order of the table's columns.
    db::DbResult<QList<ImportMappingRow>> mapping();
    db::DbError setSource(const QString &target, const QString &source);

    // Inserts the open sheet's rows with the mapping; the new rows' ids. A failure
    // names the row (as the sheet counts it) and nothing is written.
    Result<ImportResult> importRows(const ImportOptions &options = {});

private:
    Session &m_session;
    QString m_table;
    QString m_path;
    std::unique_ptr<workbook::WorkbookReader> m_book;
    workbook::SheetTable m_sheet;
    int m_sheetIndex = -1;
};

// A whole import without the dialog (kvxctl): the sheet at index of the workbook, every
// target's source from `sources` (target -> sheet column, targets matched
// case-insensitively), or with no sources the sheet column of the target's own name.
// Fails when no target gets a source.
Result<ImportResult> ImportWorkbookFile(Session &session, const QString &table, const QString &path,
    int sheet, const QList<QPair<QString, QString>> &sources, const ImportOptions &options = {});

// The open dialog's filter for a workbook to import: every kind the readers take.
QString ImportFileFilter();

// The text a workbook value is imported as (a null value gives an empty text).
QString ImportText(const QVariant &value);

} // namespace kvx
