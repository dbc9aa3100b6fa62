/*
 * Helpers shared by the package's windows: rights checks, explaining failed posts, building the
 * next code or period, exporting grids as text, and copying or trashing files. Those that query
 * through a caller's QSqlQuery quote names for that query's engine and run in mode "0", so they
 * stay on its connection, while GetModuleRight uses the package's own. Exports settle the file
 * name first, then build lines, then write them through one function. The rights, the accounting
 * day and the row list come from globals(), and some helpers write back to it.
 */
#include "foundation/generallibunit.h"

#include "foundation/datalinkunit.h"
#include "foundation/globalparaunit.h"
#include "foundation/packagemessages.h"

#include "common/db/dberror.h"
#include "common/db/dialect.h"
#include "common/ini/inifile.h"
#include "common/ui/messages.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlField>

#include <string_view>

namespace KVX_PKG_NAMESPACE {

namespace {

// The builds differ in a few places; the package's name says which one this is.
constexpr bool IsCindra = std::string_view(KVX_PKG_NAME) == "cindra";

const QString Caption = QStringLiteral("错误");

// A query without a driver counts as PostgreSQL.
kvx::db::Engine engineOf(const QSqlQuery &query)
{
    return query.driver() && query.driver()->dbmsType() == QSqlDriver::SQLite
        ? kvx::db::Engine::SQLite
        : kvx::db::Engine::PostgreSQL;
}

// Unlike TDMMain::ident this follows the query's own connection, since a host may pass a query on
// either engine.
QString ident(const QSqlQuery &query, const QString &name)
{
    return kvx::db::Dialect::create(engineOf(query))->ident(name);
}

QString withExtra(const QString &sql, const QString &extraClause)
{
    // The clause is appended as it stands, so it must bring its own keyword such as "where" or
    // "and"; its values belong in '?' placeholders.
    return extraClause.trimmed().isEmpty() ? sql : sql + u' ' + extraClause;
}

// The instance name the rights table knows: a trailing "_n" and then a trailing
// "1xx"/"2xx" copy number are dropped (windows opened twice carry them).
QString normalisedInstance(QString name)
{
    name = name.trimmed();
    // The "_n" must go first so that the copy number stands at the end: "Bill112_3" becomes
    // "Bill112", whose second-last character is '1', and then "Bill".
    if (name.size() >= 2 && name.at(name.size() - 2) == u'_')
        name.chop(2);
    if (name.size() >= 2 && (name.at(name.size() - 2) == u'1' || name.at(name.size() - 2) == u'2'))
        name.chop(3);
    return name;
}

QString rowText(const QAbstractItemModel &model, int row, int firstColumn, int columns)
{
    QStringList cells;
    for (int c = firstColumn; c < firstColumn + columns; ++c)
        cells << model.data(model.index(row, c)).toString();
    return cells.join(u',');
}

// Writes the lines; shows the closing message or why it failed.
bool writeLines(const QString &fileName, const QStringList &lines)
{
    // QSaveFile writes to a temporary file and puts it in place only at commit(), so a failed
    // export leaves an earlier file of that name untouched.
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (ok) {
        // UTF-8 with its mark, as the product's other text exports: spreadsheet programs
        // otherwise read the Chinese texts in the system's code page
        file.write("\xEF\xBB\xBF");
        for (const QString &line : lines) {
            file.write(line.toUtf8());
            file.write("\n");
        }
        // commit() also fails when one of the writes above failed, which is why their results are
        // not checked one by one.
        ok = file.commit();
    }
    if (!ok) {
        messages().error(file.errorString(), Caption);
        return false;
    }
    messages().warning(
        QStringLiteral("数据导出到") + fileName + QStringLiteral("成功!"), QStringLiteral("提示"));
    return true;
}

// The export's file name, or empty after saying why there is none.
QString exportTarget(const TSaveDialog &dialog)
{
    // No chosen name ends the export without a message; a refused file type below does show one.
    if (dialog.FileName.isEmpty())
        return QString();
    const QString name = ExportFileName(dialog.FileName, dialog.FilterIndex);
    if (name.isEmpty())
        messages().error(QStringLiteral("不能输出此类型文件！"), Caption);
    return name;
}

QString systemError(const QString &path, const QString &why)
{
    return path + QStringLiteral(": ") + why;
}

// Copies a folder depth first and returns an empty string on success. The first failure stops the
// copy and is passed up through the recursion; what was copied until then stays.
QString copyTree(const QString &source, const QString &target)
{
    QDir dir;
    if (!dir.mkpath(target))
        return systemError(target, QStringLiteral("cannot create the folder"));
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString to = target + u'/' + entry.fileName();
        // Linked folders are not descended into, as a link to a parent folder would make the
        // recursion endless.
        if (entry.isDir() && !entry.isSymLink()) {
            const QString error = copyTree(entry.filePath(), to);
            if (!error.isEmpty())
                return error;
            continue;
        }
        QFile file(entry.filePath());
        // QFile::copy does not overwrite, so a file already at the target ends the copy with an
        // error.
        if (!file.copy(to))
            return systemError(entry.filePath(), file.errorString());
    }
    return QString();
}

} // namespace

// Returns 1 when the operation is allowed and 0 when it is not or the lookup fails. The
// operation's place in gStrEdit picks the flag at the same place in gStrEditFlag, so the two lists
// must stay in step. An operation that is not listed gives 1 without a query.
int GetModuleRight(const QString &instanceName, const QString &operation)
{
    const QString op = operation.trimmed();
    int position = -1;
    for (int i = 0; i < int(gStrEdit.size()); ++i) {
        if (gStrEdit[i].trimmed() == op) {
            position = i;
            break;
        }
    }
    if (position < 0)
        return 1;
    const QString instance = IsCindra ? normalisedInstance(instanceName) : instanceName;

    TDMMain &dm = DMMain();
    QSqlQuery query(dm.adoConnMain());
    const QString sql
        = QStringLiteral("select %1 from %2 where %3 = ?")
              .arg(dm.ident(QStringLiteral("模块编码")),
                  dm.ident(QStringLiteral("XT_VP_MoudleForm")), dm.ident(QStringLiteral("实例名")));
    if (!dm.AdoQueryOpen(sql, { instance }, query, QStringLiteral("1")))
        return 0;
    const TGlobals &g = globals();
    // Gintlen says how many entries of the rights list count; it is clamped to the list, so with 3
    // entries a value of 5 gives 3 and -1 gives 0.
    const int count = qMin(qMax(g.Gintlen, 0), int(g.gstrsystemright.size()));
    const QStringList granted = g.gstrsystemright.mid(0, count);
    // An instance may have several module codes, and one match is enough. A code "A01" with the
    // flag "2" is looked up as "A012".
    while (query.next()) {
        const QString right
            = query.value(0).toString().trimmed() + gStrEditFlag[position].toString();
        if (granted.contains(right))
            return 1;
    }
    return 0;
}

// Sorts an error by its text alone and sets errorField on each path. The tests run from empty row
// to key to field name, so a key error that also mentions a field is still reported as a duplicate
// key.
TPostError ClassifyPostError(
    const QStringList &fieldNames, const QString &errorText, QString &errorField)
{
    bool emptyRow = errorText.contains(u"Empty row cannot be inserted");
    if (IsCindra) {
        emptyRow = emptyRow || errorText.contains(u"非空列不能更新为 Null")
            || errorText.contains(u"无法插入空行。")
            || errorText.contains(u"Non-nullable column cannot be updated to Null");
    }
    if (emptyRow) {
        errorField = QStringLiteral("空行");
        return TPostError::EmptyRow;
    }
    if (errorText.toLower().contains(u"primary") || errorText.contains(u"主关键字")) {
        errorField = QStringLiteral("主关键字");
        return TPostError::DuplicateKey;
    }
    for (const QString &field : fieldNames) {
        // Empty names are skipped because contains() is true for an empty string. When several
        // names occur in the text, the first in fieldNames wins.
        if (!field.isEmpty() && errorText.contains(field)) {
            errorField = field;
            return TPostError::Field;
        }
    }
    errorField = QStringLiteral("未知错误");
    return TPostError::Other;
}

namespace {

// Shows the message for the kind and hands the kind back, so callers can end with it. For the keys
// "a" and "b" the duplicate text lists "《a》,《b》,".
TPostError explain(TPostError kind, const QString &errorField, const QStringList &keyNames)
{
    QString text;
    switch (kind) {
    case TPostError::EmptyRow:
        text = QStringLiteral("不能加入空行!");
        break;
    case TPostError::DuplicateKey: {
        QString keys;
        for (const QString &key : keyNames)
            keys += QStringLiteral("《") + key + QStringLiteral("》,");
        text
            = QStringLiteral("已经存在此编码，请输入新的编码...(") + keys + QStringLiteral("重复)");
        break;
    }
    case TPostError::Field:
        text = QStringLiteral("《") + errorField + QStringLiteral("》提交错误");
        break;
    case TPostError::Other:
        text = QStringLiteral("数据提交错误，请检查填写内容，重新提交！");
        break;
    }
    messages().error(text, Caption);
    return kind;
}

// The column a not-null refusal names: ... column "name" ...
QString namedColumn(const QString &text)
{
    // For a text such as null value in column "name" the result is name; without the marker or the
    // closing quote it is empty.
    const QString marker = QStringLiteral("column \"");
    const qsizetype start = text.indexOf(marker);
    if (start < 0)
        return QString();
    const qsizetype from = start + marker.size();
    const qsizetype end = text.indexOf(u'"', from);
    return end < 0 ? QString() : text.mid(from, end - from);
}

} // namespace

TPostError GetPostError(const QStringList &fieldNames, const QString &errorText,
    const QStringList &keyNames, QString &errorField)
{
    const TPostError kind = ClassifyPostError(fieldNames, errorText, errorField);
    return explain(kind, errorField, keyNames);
}

// Trusts the engine's error kind first and falls back to reading the text. Each path goes through
// explain exactly once, so the user sees one message.
TPostError GetPostError(const QSqlRecord &dataset, const QSqlError &error,
    const QStringList &keyNames, QString &errorField)
{
    QStringList fields;
    for (int i = 0; i < dataset.count(); ++i)
        fields << dataset.fieldName(i);
    // the cindra build's own connection is a database file
    const kvx::db::DbError kind = kvx::db::DbError::fromSql(
        IsCindra ? kvx::db::Engine::SQLite : kvx::db::Engine::PostgreSQL, error);
    if (kind.kind() == kvx::db::DbErrorKind::DuplicateKey) {
        errorField = QStringLiteral("主关键字");
        return explain(TPostError::DuplicateKey, errorField, keyNames);
    }
    if (kind.kind() == kvx::db::DbErrorKind::MissingValue) {
        const QString column = namedColumn(error.databaseText());
        // A column that the record does not have falls through to the text classification below.
        if (fields.contains(column)) {
            errorField = column;
            return explain(TPostError::Field, errorField, keyNames);
        }
    }
    // The driver may leave the database's own text empty; the full error text then serves instead.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return GetPostError(fields, text, keyNames, errorField);
}

QString GridColumnText(const TGridColumn &column)
{
    // A visible column 80 wide at place 3 gives "1/80/3/". GetField reads the third part back, so
    // the order of the parts must not change.
    return QStringLiteral("%1/%2/%3/")
        .arg(column.visible ? 1 : 0)
        .arg(column.width)
        .arg(column.position);
}

// Returns the highest code plus one as its last length digits, or an empty string when the query
// fails. The params fill the placeholders of extraClause.
QString GetMaxCodeAddOne(const QString &table, const QString &field, const QString &extraClause,
    int length, QSqlQuery &query, const QVariantList &params)
{
    const QString sql = withExtra(
        QStringLiteral("select Max(%1) from %2").arg(ident(query, field), ident(query, table)),
        extraClause);
    if (!DMMain().AdoQueryOpen(sql, params, query, QStringLiteral("0")))
        return QString();
    // The leading 1 keeps the zeros in front: a highest code "0041" gives 1000000000042, and its
    // last four digits are "0042". With no rows Max is null, nothing is added and the result is
    // "0001". This holds for lengths up to 12.
    qint64 next = 1000000000001;
    if (query.next()) {
        const QString max = query.value(0).toString().trimmed();
        if (!max.isEmpty())
            next += max.toLongLong();
    }
    return QString::number(next).right(length);
}

// Like GetMaxCodeAddOne, but a length of 0 takes the width from the field's declared size, and an
// empty table is found by a probe before Max is asked for.
QString GetMaxID(const QString &field, const QString &table, int length, QSqlQuery &query)
{
    TDMMain &dm = DMMain();
    const QString f = ident(query, field);
    const QString t = ident(query, table);
    // one row tells whether there are any, and the field's declared size
    const QString probe = kvx::db::Dialect::create(engineOf(query))
                              ->limitSql(QStringLiteral("Select %1 From %2").arg(f, t), 1);
    if (!dm.AdoQueryOpen(probe, query, QStringLiteral("0")))
        return QString();
    // Has to be read before the query is reused for Max below, as that replaces the record.
    const int declared = query.record().field(0).length();
    const int width = length == 0 ? declared : length;
    if (!query.next()) {
        if (declared == 1)
            return QStringLiteral("1");
        return QStringLiteral("1").rightJustified(qMax(width, 1), u'0');
    }
    if (!dm.AdoQueryOpen(
            QStringLiteral("Select Max(%1) From %2").arg(f, t), query, QStringLiteral("0")))
        return QString();
    const QString max = query.next() ? query.value(0).toString().trimmed() : QString();
    // Padding never cuts: at width 4 "0041" gives "0042", while "9999" gives "10000".
    return QString::number(max.toLongLong() + 1).rightJustified(width, u'0');
}

// Steps the number after the first six characters, which are kept. With length 4 "2002120007"
// becomes "2002120008", or "2002120006" when backwards is not zero.
QString GetNewData(int length, const QString &code, int backwards)
{
    const qint64 number = code.mid(6).trimmed().toLongLong() + (backwards != 0 ? -1 : 1);
    return code.left(6) + QString::number(number).rightJustified(length, u'0');
}

QString CountDateChange(const QString &period)
{
    const int year = period.left(4).toInt();
    const QString month = period.mid(4, 2);
    // December moves to January of the next year, so "200212" gives "200301"; other months add one
    // within the year, so "200209" gives "200210".
    if (month == u"12")
        return QString::number(year + 1) + QStringLiteral("01");
    return period.left(4) + QString::number(month.toInt() + 1).rightJustified(2, u'0');
}

namespace {

int accountingDay()
{
    // This is a reference, so the default is written back to the globals and later readers see
    // "25" too.
    QString &day = globals().gstrAccDay;
    if (day.isEmpty())
        day = QStringLiteral("25");
    return day.toInt();
}

} // namespace

// Days after the accounting day belong to the next month's period. With the day at 25, 2002-12-25
// gives "200212" and 2002-12-26 gives "200301".
QString datetostrdate(const QDate &date)
{
    const QDate period = date.day() <= accountingDay() ? date : date.addMonths(1);
    return period.toString(QStringLiteral("yyyyMM"));
}

// Goes back to the latest accounting day on or before the date. With the default day 2003-01-10
// gives 2002-12-25, while 2003-01-25 gives itself.
QDate datetoAccDay(const QDate &date)
{
    const QDate month = date.day() >= accountingDay() ? date : date.addMonths(-1);
    return QDate(month.year(), month.month(), 25);
}

QString ExportFileFilter()
{
    // ExportFileName counts these filters from 1 to choose an extension, so a change of their
    // order must be made there as well.
    return QStringLiteral("*.csv (*.csv);;*.doc (*.doc);;*.txt (*.txt)");
}

// Returns the name to write to, or an empty string for a refused type. A name without a dot gets
// the filter's extension: "report" with index 2 becomes "report.doc".
QString ExportFileName(const QString &chosenName, int filterIndex)
{
    const QString name = QFileInfo(chosenName).fileName();
    // The extension starts after the first dot of the file name, and case counts, so "a.b.csv" and
    // "a.CSV" are both refused. Dots in folder names play no part.
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        const QString extension = name.mid(dot + 1);
        if (extension == u"csv" || extension == u"doc" || extension == u"txt")
            return chosenName;
        return QString();
    }
    switch (filterIndex) {
    case 2:
        return chosenName + QStringLiteral(".doc");
    case 3:
        return chosenName + QStringLiteral(".txt");
    default:
        return chosenName + QStringLiteral(".csv");
    }
}

bool DBGridSaveAs(
    const QAbstractItemModel &model, const TSaveDialog &dialog, const QString &headerFlag)
{
    const QString fileName = exportTarget(dialog);
    if (fileName.isEmpty())
        return false;
    QStringList lines;
    QStringList header;
    if (headerFlag == u"1") {
        for (int c = 0; c < model.columnCount(); ++c)
            header << model.headerData(c, Qt::Horizontal).toString();
    }
    // Without the flag this adds an empty line, so the data starts on the second line either way.
    lines << header.join(u',');
    for (int r = 0; r < model.rowCount(); ++r)
        lines << rowText(model, r, 0, model.columnCount());
    return writeLines(fileName, lines);
}

bool StrGridSaveAs(
    const QAbstractItemModel &grid, const TSaveDialog &dialog, const QString &headerFlag)
{
    const QString fileName = exportTarget(dialog);
    if (fileName.isEmpty())
        return false;
    QStringList lines;
    // Row 0 of this grid holds its headings. It is written only on request, with an empty line in
    // its place otherwise, and the data loop starts at row 1.
    lines << (headerFlag == u"1" && grid.rowCount() > 0 ? rowText(grid, 0, 0, grid.columnCount())
                                                        : QString());
    for (int r = 1; r < grid.rowCount(); ++r)
        lines << rowText(grid, r, 0, grid.columnCount());
    return writeLines(fileName, lines);
}

// The caller sets the range to write, counted from the top left cell, and no heading line is
// added.
bool F1BookSaveAsOld(
    const QAbstractItemModel &sheet, const TSaveDialog &dialog, int rows, int columns)
{
    const QString fileName = exportTarget(dialog);
    if (fileName.isEmpty())
        return false;
    QStringList lines;
    for (int r = 0; r < rows; ++r)
        lines << rowText(sheet, r, 0, columns);
    return writeLines(fileName, lines);
}

// Looks up one field by key. When no row matches or the statement fails, the key value itself
// comes back, so the caller always has a text to show.
QString GetSqlResult(const QString &field, const QString &keyField, const QString &table,
    const QString &keyValue, QSqlQuery &query, const QString &extraClause,
    const QVariantList &params)
{
    const QString sql
        = withExtra(QStringLiteral("select %1 from %2 where %3 = ?")
                        .arg(ident(query, field), ident(query, table), ident(query, keyField)),
            extraClause);
    // The key's placeholder stands before those of extraClause, so its value must come first.
    QVariantList values { keyValue };
    values += params;
    if (DMMain().AdoQueryOpen(sql, values, query, QStringLiteral("0")) && query.next())
        return query.value(0).toString();
    return keyValue;
}

// Builds the head of a select from a saved column layout, with the names ordered by the place
// stored in each value; the caller adds the rest of the statement.
QString GetField(const QString &iniFile, const QString &section)
{
    const kvx::IniFile ini(iniFile);
    QMap<int, QString> places;
    for (const auto &[key, value] : ini.values(section)) {
        const int position = value.section(u'/', 2, 2).trimmed().toInt();
        // Keys without a positive place are left out, and when two share a place the later one
        // replaces the earlier.
        if (position > 0)
            places.insert(position, key);
    }
    // This also protects lastKey() below, which needs a map that is not empty.
    if (places.isEmpty())
        return QStringLiteral("Select *");
    const auto dialect = kvx::db::Dialect::create(kvx::db::Engine::PostgreSQL);
    QStringList names;
    for (int place = 1; place <= places.lastKey(); ++place) {
        const QString name = places.value(place);
        names << (name.isEmpty() ? QString() : dialect->ident(name));
    }
    return QStringLiteral("Select ") + names.join(u',');
}

// Removes repeated rows from the global list in place, keeping first occurrences in order, and
// returns the index of keyList. The rows a, b, a, c become a, b, c, and the key c gives 2. The
// result 0 means the first row as well as not found.
int ArrayOfDistinct(const QStringList &keyList)
{
    QList<QStringList> &rows = globals().garyInfo;
    if (rows.isEmpty())
        return 0;
    const qsizetype width = rows.first().size();
    QList<QStringList> distinct;
    for (const QStringList &row : std::as_const(rows)) {
        // Rows are cut to the width of the first row before they are compared and stored.
        const QStringList cells = row.mid(0, width);
        if (!distinct.contains(cells))
            distinct << cells;
    }
    rows = distinct;
    if (keyList.size() != width)
        return 0;
    const qsizetype index = rows.indexOf(keyList);
    return index < 0 ? 0 : int(index);
}

QString CallException(const QString &text)
{
    const QString trimmed = text.trimmed();
    // An empty text counts as a number, so it gives "0" without a message.
    bool number = trimmed.isEmpty();
    if (!number)
        trimmed.toDouble(&number);
    if (number)
        return QStringLiteral("0");
    messages().error(QStringLiteral("输入类型应该是数值型,请重新输入!"), Caption);
    return QStringLiteral("-1");
}

void CallErrorMessage(const QString &errorText)
{
    static const std::pair<const char16_t *, const char16_t *> known[] = {
        { u"Master record missing", u"该代码已应用不能删除" },
        { u"perform the edit because another user changed the record", u"该记录已经被别人改变" },
        { u"must have a value", u"字段不能为空" },
        { u"Key violation", u"主键重复" },
        { u"Dataset not in edit or insert mode", u"数据不在修改状态或增加状态" },
    };
    // The loop does not stop at a match, so a text with two of the patterns shows two messages; a
    // text with none shows nothing.
    for (const auto &[pattern, message] : known) {
        if (errorText.contains(QStringView(pattern)))
            messages().error(QString::fromUtf16(message), Caption);
    }
}

QString CopyDirectoryTree(const QString &source, const QString &target, QString *copiedTo)
{
    const QFileInfo from(source);
    if (!from.isDir())
        return systemError(source, QStringLiteral("No such directory"));
    // cleanPath drops a trailing slash, so that the number below is added to the folder's name and
    // not inside it.
    QString to = QDir::cleanPath(target);
    // An existing target is never merged into: with "backup" taken the copy goes to "backup (2)",
    // then "backup (3)".
    for (int n = 2; QFileInfo::exists(to); ++n)
        to = QDir::cleanPath(target) + QStringLiteral(" (%1)").arg(n);
    // Set before copying starts, so after a failure it names the partly filled folder.
    if (copiedTo)
        *copiedTo = to;
    return copyTree(from.absoluteFilePath(), to);
}

// Returns an empty string on success, otherwise the path with the reason, as CopyDirectoryTree
// does.
QString ToRecycle(const QString &path)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        return systemError(path, QStringLiteral("No such file or directory"));
    if (!file.moveToTrash())
        return systemError(path, file.errorString());
    return QString();
}

} // namespace KVX_PKG_NAMESPACE
