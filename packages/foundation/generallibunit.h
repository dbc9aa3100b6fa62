#pragma once

// Routines shared by the package's windows and offered to hosts: rights check, post
// error explanation, numbering, periods, grid export, SQL helpers and messages.
// Table and field names from hosts are quoted; values are bound. An "extra clause" is
// SQL text of the host's own, appended as given (with its own '?' values in params).

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QAbstractItemModel;

namespace KVX_PKG_NAMESPACE {

// 1 when the operator may do operation in the window (instance name = the window's
// object name); 0 when refused. Operations other than the five of gStrEdit are always
// allowed, without asking the database.
KVX_PKG_EXPORT int GetModuleRight(const QString &instanceName, const QString &operation);

// Why posting a record failed, first match wins.
enum class TPostError {
    EmptyRow, // blamed "空行"
    DuplicateKey, // blamed "主关键字"
    Field, // blamed the field
    Other, // blamed "未知错误"
};

// Explains a failed post: classifies errorText, shows the message (caption "错误") and
// puts the blamed field into errorField. fieldNames are the dataset's fields in order,
// keyNames the key fields named in the duplicate-key message.
KVX_PKG_EXPORT TPostError GetPostError(const QStringList &fieldNames, const QString &errorText,
    const QStringList &keyNames, QString &errorField);
// The same from the engine's error: a duplicate key is known by its error kind, a
// missing value blames the column the engine names; otherwise the texts decide.
KVX_PKG_EXPORT TPostError GetPostError(const QSqlRecord &dataset, const QSqlError &error,
    const QStringList &keyNames, QString &errorField);
// Only the classification, no message.
KVX_PKG_EXPORT TPostError ClassifyPostError(
    const QStringList &fieldNames, const QString &errorText, QString &errorField);

// Grid settings INI values: "V/W/P/" (visible 1/0, width in pixels, 1-based position).
struct KVX_PKG_EXPORT TGridColumn
{
    bool visible = true;
    int width = 100;
    int position = 0;
};
KVX_PKG_EXPORT QString GridColumnText(const TGridColumn &column);

// --- numbering and periods ---

// Max(field) of table (with extraClause) plus one, zero-padded to length digits (at
// most 12): "0001" on an empty table, "0042" after 41. Runs on query's connection.
KVX_PKG_EXPORT QString GetMaxCodeAddOne(const QString &table, const QString &field,
    const QString &extraClause, int length, QSqlQuery &query, const QVariantList &params = {});
// Max(field) + 1 padded to length characters, or to the field's declared size when
// length is 0; on an empty table "1" padded the same way ("00001" for a varchar(5)).
KVX_PKG_EXPORT QString GetMaxID(
    const QString &field, const QString &table, int length, QSqlQuery &query);
// The first six characters of code kept, the rest counted one down (backwards non-zero)
// or up, padded to length characters.
KVX_PKG_EXPORT QString GetNewData(int length, const QString &code, int backwards);
// "200212" -> "200301", "200209" -> "200210".
KVX_PKG_EXPORT QString CountDateChange(const QString &period);
// The accounting period ("yyyyMM") a date falls in; days after gstrAccDay belong to the
// next month.
KVX_PKG_EXPORT QString datetostrdate(const QDate &date);
// The 25th that opened the date's accounting period.
KVX_PKG_EXPORT QDate datetoAccDay(const QDate &date);

// --- grid export to text files ---

// The file name an export writes to: a name with a "." must end (after its first ".")
// in csv, doc or txt; a name without one gets the extension of the chosen filter
// (1 csv, 2 doc, 3 txt). Empty when refused.
KVX_PKG_EXPORT QString ExportFileName(const QString &chosenName, int filterIndex);
// The save dialog filter of the exports, and its answer.
KVX_PKG_EXPORT QString ExportFileFilter();
struct KVX_PKG_EXPORT TSaveDialog
{
    QString FileName; // as chosen; empty = cancelled
    int FilterIndex = 1; // 1-based
};
// Writes the model's rows (header line of the column titles when headerFlag is "1",
// an empty line otherwise), values joined by "," as they are. Shows
// "不能输出此类型文件！" for a refused name and "数据导出到<file>成功!" at the end.
KVX_PKG_EXPORT bool DBGridSaveAs(
    const QAbstractItemModel &model, const TSaveDialog &dialog, const QString &headerFlag);
// A string grid: row 0 is the header line (when headerFlag is "1"), rows 1.. the data.
KVX_PKG_EXPORT bool StrGridSaveAs(
    const QAbstractItemModel &grid, const TSaveDialog &dialog, const QString &headerFlag);
// Rows 1..rows and columns 1..columns of a sheet (model row/column 0 = sheet 1), no
// header line.
KVX_PKG_EXPORT bool F1BookSaveAsOld(
    const QAbstractItemModel &sheet, const TSaveDialog &dialog, int rows, int columns);

// --- SQL helpers ---

// field of the row of table whose keyField equals keyValue (plus extraClause); the key
// value itself when there is no such row.
KVX_PKG_EXPORT QString GetSqlResult(const QString &field, const QString &keyField,
    const QString &table, const QString &keyValue, QSqlQuery &query,
    const QString &extraClause = QString(), const QVariantList &params = {});
// "Select a,b,c" from a grid settings section, fields in the order of their positions;
// "Select *" when no field has one. Names are quoted.
KVX_PKG_EXPORT QString GetField(const QString &iniFile, const QString &section);
// Removes repeated rows from globals().garyInfo (first ones stay) and gives the index of
// the row equal to keyList; 0 when none is.
KVX_PKG_EXPORT int ArrayOfDistinct(const QStringList &keyList);

// --- messages ---

// "0" for an empty or numeric text; otherwise shows "输入类型应该是数值型,请重新输入!" and
// gives "-1".
KVX_PKG_EXPORT QString CallException(const QString &text);
// One box for every known engine text found in errorText, in a fixed order.
KVX_PKG_EXPORT void CallErrorMessage(const QString &errorText);

// --- files ---

// Copies the source tree into target; when target exists the copy goes to a free name
// beside it ("target (2)", ...). Empty on success, else the system's error text.
KVX_PKG_EXPORT QString CopyDirectoryTree(
    const QString &source, const QString &target, QString *copiedTo = nullptr);
// Moves a file or folder to the desktop's trash (freedesktop.org trash on Linux).
// Empty on success, else the error text.
KVX_PKG_EXPORT QString ToRecycle(const QString &path);

} // namespace KVX_PKG_NAMESPACE
