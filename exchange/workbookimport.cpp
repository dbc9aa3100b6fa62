/*
 * Imports the rows of a workbook sheet into a database table, with the pairing of table columns
 * and sheet headings kept in a mapping table in the database. The calls build on each other:
 * open() loads the book, openSheet() the rows, fillMapping() and setSource() write the pairing,
 * and importRows() reads it back through mapping() and inserts. importRows() settles columns,
 * lengths and fixed values before it starts its transaction, then converts and checks each row
 * inside it. ImportWorkbookFile runs the whole chain in one call, without a dialog.
 */
#include "exchange/workbookimport.h"

#include "app/session.h"
#include "common/db/preparedinsert.h"
#include "common/db/textlimits.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kvx {

namespace {

const QString kMappingTable = QStringLiteral("tb_impexcel");
const QString kTarget = QStringLiteral("目标字段");
const QString kSource = QStringLiteral("源字段");

// A sheet row as the operator sees it: row 1 holds the headings.
int sheetRowOf(int dataRow)
{
    // One for the heading row and one for counting from 1: index 0 is shown as row 2.
    return dataRow + 2;
}

int indexOfName(const QStringList &names, const QString &name)
{
    // The first match wins, so of two headings that differ only in case the left one is used.
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The number a value holds: a number cell as it is, a text when it is a decimal number.
bool numberOf(const QVariant &value, double *out)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        *out = value.toDouble();
        return std::isfinite(*out);
    default:
        break;
    }
    // The C locale keeps the decimal point a dot whatever the machine's settings. Spaces around
    // the number are allowed, but an empty cell becomes an empty text here and is no number.
    bool ok = false;
    *out = QLocale::c().toDouble(ImportText(value).trimmed(), &ok);
    return ok && std::isfinite(*out);
}

} // namespace

QString ImportFileFilter()
{
    return QStringLiteral("Excel文档 (*.xls *.xlsx *.csv)");
}

QString ImportText(const QVariant &value)
{
    // Never a null QString: the driver would bind it as NULL, not as ''.
    static const QString empty = QStringLiteral("");
    if (value.isNull())
        return empty;
    switch (value.metaType().id()) {
    case QMetaType::Double: {
        // The bound keeps the value well inside qint64 and in the range where a double holds every
        // whole number exactly. 1002003.0 gives 1002003, while 2.5 takes the general conversion
        // below.
        const double d = value.toDouble();
        // Whole numbers (codes, account numbers kept in number cells) without a point or
        // an exponent.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return value.toString();
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        return t.time() == QTime(0, 0) ? t.date().toString(QStringLiteral("yyyy-MM-dd"))
                                       : t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    default: {
        const QString text = value.toString();
        return text.isNull() ? empty : text;
    }
    }
}

WorkbookImport::WorkbookImport(Session &session, const QString &table)
    : m_session(session)
    , m_table(table)
{
}

WorkbookImport::~WorkbookImport() = default;

bool WorkbookImport::isNeverMapped(const QString &column)
{
    // The comparison is exact, so other spellings of these names are not caught. fillMapping()
    // leaves these columns out and ImportWorkbookFile refuses them as targets; a value for one of
    // them can still come through afterInsert.
    static const QStringList never = { QStringLiteral("ID"), QStringLiteral("id"),
        QStringLiteral("帐套编号"), QStringLiteral("StateIdx"), QStringLiteral("Reasons"),
        QStringLiteral("Ext1"), QStringLiteral("Ext2"), QStringLiteral("套打版本") };
    return never.contains(column);
}

QString WorkbookImport::connectionErrorText()
{
    return QStringLiteral("EXCEL文件连接错误,请检查EXCEL文件格式或者更换文件!");
}

QString WorkbookImport::noSheetText()
{
    return QStringLiteral("EXCEL文件没有找到SHEET名,请检查EXCEL文件格式或者更换文件!");
}

QString WorkbookImport::noSheetOnChangeText()
{
    return QStringLiteral("EXCEL文件没有找点SHEET名,请检查EXCEL文件格式或者更换文件!");
}

QString WorkbookImport::successText(int count)
{
    return QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("条记录!");
}

Status WorkbookImport::open(const QString &path)
{
    // Everything of the previous book is dropped first, so after a failed open isOpen() is false
    // and no old rows are left to import. The path is kept even then.
    m_book.reset();
    m_sheet = workbook::SheetTable();
    m_sheetIndex = -1;
    m_path = path;
    auto book = workbook::openWorkbook(path);
    if (!book.ok())
        return Status::failure(connectionErrorText() + u'\n' + book.error());
    m_book = std::move(book.value());
    return Status::success();
}

QStringList WorkbookImport::sheetNames() const
{
    return m_book ? m_book->sheetNames() : QStringList();
}

QString WorkbookImport::sheetName() const
{
    // With no sheet open the index is -1, for which value() gives an empty name.
    return sheetNames().value(m_sheetIndex);
}

Status WorkbookImport::openSheet(int index)
{
    // Cleared before reading, and the index is set only on success, so sheet() and sheetIndex()
    // stay in step: a failed read leaves no headings, no rows and -1.
    m_sheet = workbook::SheetTable();
    m_sheetIndex = -1;
    if (!m_book)
        return Status::failure(connectionErrorText());
    auto sheet = m_book->readSheet(index);
    if (!sheet.ok())
        return Status::failure(connectionErrorText() + u'\n' + sheet.error());
    m_sheet = std::move(sheet.value());
    m_sheetIndex = index;
    return Status::success();
}

// The mapping rows do not say which table they belong to, and the delete takes them all. Filling
// the mapping for one table therefore replaces that of another, and it must be filled for this
// table before importRows().
db::DbError WorkbookImport::fillMapping(
    const std::function<QString(const QString &target)> &sourceFor)
{
    db::Connection &c = m_session.connection();
    const db::DbResult<QStringList> columns = c.columns(m_table);
    if (!columns.ok())
        return columns.error;
    const db::Dialect &d = c.dialect();
    // The delete and the inserts share one transaction, so an error part way does not leave a
    // half-filled mapping.
    return db::inTransaction(c, [&]() -> db::DbError {
        if (db::DbError e = c.exec(QStringLiteral("delete from ") + d.ident(kMappingTable));
            e.isError())
            return e;
        const QString insert = QStringLiteral("insert into %1 (%2,%3) values (?,?)")
                                   .arg(d.ident(kMappingTable), d.ident(kTarget), d.ident(kSource));
        for (const QString &column : columns.value) {
            if (isNeverMapped(column))
                continue;
            // Without sourceFor every column starts unmapped. ImportText turns a null source into
            // '', which importRows() reads as no source.
            const QString source = sourceFor ? sourceFor(column) : QString();
            if (db::DbError e = c.exec(insert, { column, ImportText(source) }); e.isError())
                return e;
        }
        return db::DbError::none();
    });
}

db::DbResult<QList<ImportMappingRow>> WorkbookImport::mapping()
{
    db::DbResult<QList<ImportMappingRow>> r;
    db::Connection &c = m_session.connection();
    const db::DbResult<QStringList> columns = c.columns(m_table);
    if (!columns.ok()) {
        r.error = columns.error;
        return r;
    }
    const db::Dialect &d = c.dialect();
    QSqlQuery q;
    r.error = c.query(q,
        QStringLiteral("select %1,%2 from %3")
            .arg(d.ident(kTarget), d.ident(kSource), d.ident(kMappingTable)));
    if (!r.ok())
        return r;
    QList<QPair<int, ImportMappingRow>> rows;
    while (q.next()) {
        ImportMappingRow row { q.value(0).toString(), q.value(1).toString() };
        // A target that is no column of the table gets the index past the last one and sorts to
        // the end. With columns A, B, C, the rows C, X, A get 2, 3, 0 and come out as A, C, X.
        // importRows() relies on this order for numberPositions.
        const int at = indexOfName(columns.value, row.target);
        rows.append({ at < 0 ? int(columns.value.size()) : at, row });
    }
    // The table's column order; the engine keeps no order of its own for the rows.
    std::stable_sort(
        rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &row : rows)
        r.value.append(row.second);
    return r;
}

// Only updates: a target without a row in the mapping matches nothing and is not added, so
// fillMapping() must have run. Whether the sheet has the source heading is checked later, in
// importRows().
db::DbError WorkbookImport::setSource(const QString &target, const QString &source)
{
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    return c.exec(QStringLiteral("update %1 set %2=? where %3=?")
                      .arg(d.ident(kMappingTable), d.ident(kSource), d.ident(kTarget)),
        { ImportText(source), target });
}

Result<ImportResult> WorkbookImport::importRows(const ImportOptions &options)
{
    using R = Result<ImportResult>;
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    const db::DbResult<QList<ImportMappingRow>> map = mapping();
    if (!map.ok())
        return R::failure(map.error.text());

    QStringList targets;
    QList<int> sources; // heading index per target; -1 for ''
    for (const ImportMappingRow &row : map.value) {
        // The table's own spelling of the name is used from here on. The match with afterInsert
        // further down is case-sensitive and works because both sides are resolved this way.
        const QString real = c.resolveColumn(m_table, row.target);
        if (real.isEmpty() || db::Dialect::checkName(real).isError())
            return R::failure(QStringLiteral("表“%1”中没有字段“%2”").arg(m_table, row.target));
        targets << real;
        if (row.source.isEmpty()) {
            sources << -1;
            continue;
        }
        // Looked up in the sheet open now. A mapping made for another sheet is refused when a
        // heading is missing, instead of importing blanks.
        const int at = indexOfName(m_sheet.headings, row.source);
        if (at < 0)
            return R::failure(QStringLiteral("EXCEL文件中没有字段“%1”").arg(row.source));
        sources << at;
    }
    if (targets.isEmpty())
        return R::failure(QStringLiteral("表“%1”没有可导入的字段").arg(m_table));

    const db::DbResult<QString> key = d.keyColumn(c, m_table);
    if (!key.ok())
        return R::failure(key.error.text());
    const db::DbResult<QHash<QString, int>> lengths = d.textLengths(c, m_table);
    if (!lengths.ok())
        return R::failure(lengths.error.text());
    QStringList afterColumns;
    QVariantList afterValues;
    for (const auto &[column, value] : options.afterInsert) {
        const QString real = c.resolveColumn(m_table, column);
        if (real.isEmpty())
            return R::failure(QStringLiteral("表“%1”中没有字段“%2”").arg(m_table, column));
        afterColumns << real;
        afterValues << value;
    }
    if (!afterColumns.isEmpty()) {
        if (key.value.isEmpty())
            return R::failure(QStringLiteral("表“%1”没有关键字段").arg(m_table));
        // These values are the same for every row, so one check before the transaction is enough
        // for them.
        if (const auto tooLong = db::FindTooLong(lengths.value, afterColumns, afterValues))
            return R::failure(QStringLiteral("《%1》最多 %2 个字符，现有 %3 个")
                                  .arg(tooLong->column)
                                  .arg(tooLong->limit)
                                  .arg(tooLong->length));
    }

    // A negative skip counts as 0, and maxRows counts from the first row taken. With 10 rows,
    // skipRows 2 and maxRows 5, indexes 2 to 6 are imported, which are sheet rows 4 to 8. Skipping
    // past the end imports nothing and is no error.
    const int first = qMax(0, options.skipRows);
    int last = int(m_sheet.rows.size());
    if (options.maxRows >= 0)
        last = qMin(last, first + options.maxRows);

    // The values set on every imported row go into its insert: a target among them
    // takes the value instead of its cell, the others are added as columns.
    QStringList columns = targets;
    QList<int> afterAt(targets.size(), -1); // per target, its value of afterValues
    QList<int> extra; // afterValues that are no target, in order
    // With targets A, B, C and the fixed values B=7 and D=9, columns becomes A, B, C, D, afterAt
    // is -1, 0, -1 and extra is 1. Each row then gives its A cell, 7, its C cell, 9, in the order
    // of columns.
    for (int a = 0; a < afterColumns.size(); ++a) {
        const qsizetype t = columns.indexOf(afterColumns.at(a));
        if (t >= 0 && t < targets.size()) {
            afterAt[t] = a;
        } else {
            columns << afterColumns.at(a);
            extra << a;
        }
    }

    ImportResult result;
    // Carries the message with the row number out of the lambda. It stays empty when the
    // transaction itself fails, and then the database's own text is shown.
    QString refusal;
    const db::DbError failed = db::inTransaction(c, [&]() -> db::DbError {
        QVariantList values;
        db::PreparedInsert insert(c, m_table, columns, key.value);
        for (int r = first; r < last; ++r) {
            const QVariantList &cells = m_sheet.rows.at(r);
            values.clear();
            for (int i = 0; i < targets.size(); ++i) {
                // A fixed value goes in as given: it skips the number check and the conversion to
                // text, even at a number position.
                if (afterAt.at(i) >= 0) {
                    values << afterValues.at(afterAt.at(i));
                    continue;
                }
                const int s = sources.at(i);
                // A target without a source, or a row shorter than the headings, gives a null
                // cell, which becomes '' below or is refused at a number position.
                const QVariant cell = s < 0 ? QVariant() : cells.value(s);
                // The position counts the targets in mapping order, not the sheet's columns: 0 is
                // the first mapped table column, wherever its source stands in the sheet.
                if (options.numberPositions.contains(i)) {
                    double n = 0;
                    if (!numberOf(cell, &n)) {
                        refusal = QStringLiteral("第%1行：《%2》的值“%3”不是数字")
                                      .arg(sheetRowOf(r))
                                      .arg(targets.at(i), ImportText(cell));
                        return db::DbError(db::DbErrorKind::Other, refusal);
                    }
                    // 12.5 is written as 12.50 and 1200 as 1200.00, with a dot and no grouping.
                    values << QString::number(n, 'f', 2);
                } else {
                    values << ImportText(cell);
                }
            }
            // Must run before the extra values are added, while values and targets still match one
            // to one. A text that is too long stops the import; it is not cut.
            if (const auto tooLong = db::FindTooLong(lengths.value, targets, values)) {
                refusal = QStringLiteral("第%1行：《%2》最多 %3 个字符，现有 %4 个")
                              .arg(sheetRowOf(r))
                              .arg(tooLong->column)
                              .arg(tooLong->limit)
                              .arg(tooLong->length);
                return db::DbError(db::DbErrorKind::Other, refusal);
            }
            for (int a : std::as_const(extra))
                values << afterValues.at(a);
            const db::DbResult<qint64> id = insert.run(values);
            if (!id.ok()) {
                // The row number goes into the message only; the returned error keeps its own
                // kind.
                refusal = QStringLiteral("第%1行：").arg(sheetRowOf(r)) + id.error.text();
                return id.error;
            }
            result.ids << id.value;
            // Called while the transaction is still open, so rows already counted here can still
            // be undone by a later one.
            if (options.progress)
                options.progress(int(result.ids.size()));
        }
        return db::DbError::none();
    });
    // The ids gathered so far are dropped with the failure, since their rows were not kept.
    if (failed.isError())
        return R::failure((refusal.isEmpty() ? failed.text() : refusal) + u'\n'
            + QStringLiteral("导入已取消,没有写入任何记录。"));
    return result;
}

Result<ImportResult> ImportWorkbookFile(Session &session, const QString &table, const QString &path,
    int sheet, const QList<QPair<QString, QString>> &sources, const ImportOptions &options)
{
    using R = Result<ImportResult>;
    WorkbookImport imp(session, table);
    if (const Status s = imp.open(path); !s)
        return R::failure(s.error());
    // Also catches an index outside the book, for which value() gives an empty name.
    if (imp.sheetNames().value(sheet).isEmpty())
        return R::failure(WorkbookImport::noSheetText());
    if (const Status s = imp.openSheet(sheet); !s)
        return R::failure(s.error());
    const QStringList headings = imp.sheet().headings;
    // Checked here because fillMapping() only asks about the table's own mappable columns: a
    // misspelt target would never be asked for and its source would be lost without a word.
    for (const auto &[target, source] : sources) {
        const QString real = session.connection().resolveColumn(table, target);
        if (real.isEmpty() || WorkbookImport::isNeverMapped(real))
            return R::failure(QStringLiteral("表“%1”中没有可导入的字段“%2”").arg(table, target));
    }
    bool mapped = false;
    const db::DbError e = imp.fillMapping([&](const QString &target) {
        QString source;
        if (sources.isEmpty()) {
            // The heading is stored in the sheet's spelling, though it is matched without regard
            // to case.
            const int at = indexOfName(headings, target);
            source = at < 0 ? QString() : headings.at(at);
        } else {
            // No break: when a target is listed twice, the last source counts.
            for (const auto &[t, s] : sources)
                if (t.compare(target, Qt::CaseInsensitive) == 0)
                    source = s;
        }
        mapped = mapped || !source.isEmpty();
        return source;
    });
    if (e.isError())
        return R::failure(e.text());
    // By now the mapping table has already been refilled, with empty sources; only the import
    // itself is held back.
    if (!mapped)
        return R::failure(QStringLiteral("请至少选择一个导入字段!"));
    return imp.importRows(options);
}

} // namespace kvx
