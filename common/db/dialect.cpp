/*
 * Builds the SQL text the engines share and leaves what differs to virtual hooks such as
 * typeSql(), boolLiteral() and insertReturns(). An insert goes through three steps: insertSql()
 * makes the statement, the connection executes it with the values bound, and insertedId() reads
 * the new row's id from that same query. Column definitions are written with literal() for their
 * defaults, and defaultFromSql() goes the opposite way, from the DEFAULT text an engine keeps back
 * to a value.
 */
#include "common/db/dialect.h"

#include "common/db/connection.h"
#include "common/db/pgdialect.h"
#include "common/db/sqlitedialect.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

#include <limits>

namespace kvx::db {

std::unique_ptr<Dialect> Dialect::create(Engine engine)
{
    if (engine == Engine::PostgreSQL)
        return std::make_unique<PgDialect>();
    return std::make_unique<SqliteDialect>();
}

QString Dialect::ident(const QString &name) const
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Besides letters of any script and digits the product's captions use the
// underscore, '-', and ASCII or full-width parentheses ("金额(大写)", "金额（小写）").
// Everything that could end a quoted name or a statement is refused.
bool Dialect::isSafeName(const QString &name)
{
    // PostgreSQL silently cuts names after 63 bytes: a longer caption would come back
    // as another column. The same limit on SQLite keeps a database movable.
    if (name.isEmpty() || name.toUtf8().size() > MaxNameBytes)
        return false;
    // The loop sees UTF-16 units, so a letter outside the basic plane arrives as two surrogates,
    // neither of which counts as a letter, and the name is refused.
    for (const QChar ch : name) {
        if (ch.isLetterOrNumber())
            continue;
        switch (ch.unicode()) {
        case u'_':
        case u'-':
        case u'(':
        case u')':
        case 0xFF08: // （
        case 0xFF09: // ）
            continue;
        default:
            return false;
        }
    }
    return true;
}

DbError Dialect::checkName(const QString &name)
{
    if (isSafeName(name))
        return DbError();
    return DbError(DbErrorKind::InvalidName, QStringLiteral("invalid name: %1").arg(name));
}

// Names are quoted here but not checked, unlike in insertSql(), so names typed by an operator have
// to pass checkName() before they get this far.
QString Dialect::createTableSql(const QString &table, const QList<ColumnDef> &columns) const
{
    QStringList parts;
    for (const ColumnDef &c : columns)
        parts << columnSql(c);
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(ident(table), parts.join(QLatin1String(", ")));
}

QString Dialect::createIndexSql(
    const QString &index, const QString &table, const QStringList &columns) const
{
    QStringList cols;
    for (const QString &c : columns)
        cols << ident(c);
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(ident(index), ident(table), cols.join(QLatin1String(", ")));
}

DbResult<QString> Dialect::insertSql(
    const QString &table, const QStringList &columns, const QString &idColumn) const
{
    DbResult<QString> r;
    // The table name joins the column names so that one loop checks them all before any SQL is put
    // together.
    const QStringList names = QStringList(columns) << table;
    for (const QString &name : names) {
        if (r.error = checkName(name); r.error.isError())
            return r;
    }
    QString sql = QStringLiteral("INSERT INTO ") + ident(table);
    // Neither engine accepts an empty column list with empty VALUES brackets, so a row made only
    // of defaults needs this form.
    if (columns.isEmpty()) {
        sql += QLatin1String(" DEFAULT VALUES");
    } else {
        QStringList quoted, marks;
        for (const QString &col : columns) {
            quoted << ident(col);
            marks << QStringLiteral("?");
        }
        sql += QStringLiteral(" (%1) VALUES (%2)").arg(quoted.join(u','), marks.join(u','));
    }
    // Without RETURNING support idColumn leaves no trace in the statement and is not checked;
    // insertedId() then finds the number by other means.
    if (!idColumn.isEmpty() && insertReturns()) {
        if (r.error = checkName(idColumn); r.error.isError())
            return r;
        sql += QLatin1String(" RETURNING ") + ident(idColumn);
    }
    r.value = sql;
    return r;
}

// Gives 0 when no id was asked for or no row came back. Call it once per execution: for a
// RETURNING statement it steps onto the single returned row, and a second call would find no
// further row and give 0.
qint64 Dialect::insertedId(QSqlQuery &query, const QStringList &columns, const QVariantList &values,
    const QString &idColumn)
{
    if (idColumn.isEmpty())
        return 0;
    if (query.isSelect())
        return query.next() ? query.value(0).toLongLong() : 0;
    // A null given for the id column does not count as an id, since the engine may then number the
    // row itself. The name is matched case-sensitively; "ID" against "id" falls through to the
    // engine's last insert id.
    const qsizetype given = columns.indexOf(idColumn);
    if (given >= 0 && given < values.size() && !values.at(given).isNull())
        return values.at(given).toLongLong();
    return query.lastInsertId().toLongLong();
}

DbResult<qint64> Dialect::insertReturningId(Connection &c, const QString &table,
    const QStringList &columns, const QVariantList &values, const QString &idColumn) const
{
    DbResult<qint64> r;
    const DbResult<QString> sql = insertSql(table, columns, idColumn);
    if (r.error = sql.error; !sql.ok())
        return r;
    QSqlQuery q;
    r.error = c.query(q, sql.value, values);
    // The id is read only after a successful insert; on failure the value stays 0 and the error
    // tells why.
    if (r.ok())
        r.value = insertedId(q, columns, values, idColumn);
    return r;
}

QString Dialect::limitSql(const QString &select, int rows) const
{
    // A negative limit means no limit at all on SQLite and is an error on PostgreSQL; clamping
    // makes it zero rows on both.
    return select + QStringLiteral(" LIMIT %1").arg(qMax(0, rows));
}

QString Dialect::pageSql(const QString &select, int rows) const
{
    // The offset stays a placeholder, so the text is the same for every page: with 20 rows a page,
    // the third page binds 40 after the select's own values.
    return select + QStringLiteral(" LIMIT %1 OFFSET ?").arg(qMax(0, rows));
}

QString Dialect::literal(const QVariant &value) const
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return boolLiteral(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits bring any double back unchanged; 0.1 is written as
        // 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    default:
        break;
    }
    // Other types take the engine's bound form first, so a date in a DEFAULT clause reads like one
    // stored through a parameter. Doubling the quotes afterwards keeps a'b one constant, 'a''b'.
    QString text = toEngineValue(value).toString();
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString Dialect::columnSql(const ColumnDef &column) const
{
    return ident(column.name) + QLatin1Char(' ') + typeSql(column) + constraintSql(column);
}

QString Dialect::constraintSql(const ColumnDef &column) const
{
    QString sql;
    // A counter gets none of the clauses below, so notNull, defaultValue and unique in its
    // definition have no effect here.
    if (column.type == ColumnType::Counter)
        return sql;
    if (column.notNull)
        sql += QLatin1String(" NOT NULL");
    // A null default converts to false, which gives every Boolean column a DEFAULT clause.
    if (column.type == ColumnType::Boolean)
        sql += QLatin1String(" DEFAULT ") + boolLiteral(column.defaultValue.toBool());
    else if (!column.defaultValue.isNull())
        sql += QLatin1String(" DEFAULT ") + literal(column.defaultValue);
    if (column.unique)
        sql += QLatin1String(" UNIQUE");
    return sql;
}

DbError Dialect::dropTable(Connection &c, const QString &table) const
{
    // Without IF EXISTS in the statement a missing table is reported as an error, whereas
    // dropView() accepts a missing view.
    if (DbError e = checkName(table); e.isError())
        return e;
    return c.exec(QStringLiteral("DROP TABLE %1").arg(ident(table)));
}

DbError Dialect::dropView(Connection &c, const QString &view) const
{
    return c.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(ident(view)));
}

namespace {

// Whether the text's first character opens a bracket that its last one closes.
bool wrapped(const QString &text)
{
    if (text.size() < 2 || !text.startsWith(u'(') || !text.endsWith(u')'))
        return false;
    // Matching the end brackets is not enough: in "(1)+(2)" the depth is back to 0 at index 2, not
    // at the last index 6, and stripping would leave "1)+(2". Brackets inside quoted text are not
    // counted, and a doubled quote flips inQuote twice, leaving it as it was.
    int depth = 0;
    bool inQuote = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\'')
            inQuote = !inQuote;
        else if (!inQuote && ch == u'(')
            ++depth;
        else if (!inQuote && ch == u')' && --depth == 0)
            return i == text.size() - 1;
    }
    return false;
}

} // namespace

// Peels brackets and casts off the text, undoes the quoting, then converts what is left by column
// type. A null result covers both no default and an expression that cannot be kept as a constant.
QVariant Dialect::defaultFromSql(const QString &text, ColumnType type)
{
    static const QRegularExpression cast(QStringLiteral("::[A-Za-z_ ]+(\\(\\d+(,\\d+)?\\))?$"));
    QString t = text.trimmed();
    // Casts and brackets can nest, so peeling repeats until a pass changes nothing.
    // "('a'::text)::character varying(20)" loses the outer cast in the first pass, the brackets
    // and inner cast in the second, and the third ends the loop with 'a'. Each change shortens the
    // text, so the loop ends.
    for (QString before; before != t;) {
        before = t;
        if (wrapped(t))
            t = t.mid(1, t.size() - 2).trimmed();
        t.remove(cast);
        t = t.trimmed();
    }
    if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant();
    QString value = t;
    bool quoted = false;
    if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\'')) {
        value = t.mid(1, t.size() - 2);
        // A lone quote inside means an expression of several texts, not one constant.
        if (QString(value).remove(QLatin1String("''")).contains(u'\''))
            return QVariant();
        value.replace(QLatin1String("''"), QLatin1String("'"));
        quoted = true;
    }
    bool ok = false;
    switch (type) {
    case ColumnType::Counter:
    case ColumnType::Integer: {
        // Quoted numbers count too, so '-1' left over from a cast gives -1, while 1.5 or a
        // function call such as nextval(...) gives null.
        const qlonglong n = value.trimmed().toLongLong(&ok);
        if (!ok)
            return QVariant();
        // Values in the 32-bit range come back as int; a larger one such as 3000000000 stays a
        // 64-bit integer.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
        return n;
    }
    case ColumnType::Number: {
        const double n = value.trimmed().toDouble(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case ColumnType::Boolean: {
        const QString v = value.trimmed().toLower();
        if (v == u"1" || v == u"true" || v == u"t" || v == u"yes" || v == u"on")
            return true;
        if (v == u"0" || v == u"false" || v == u"f" || v == u"no" || v == u"off")
            return false;
        // An unknown word gives null rather than false, so an expression is not mistaken for a
        // constant.
        return QVariant();
    }
    case ColumnType::Text:
    case ColumnType::Memo:
    case ColumnType::Date:
        // Dates stay text here; the quoted content is not parsed or checked as a date.
        if (quoted)
            return value;
        // A bare number is a constant too; a bare word is a function (CURRENT_TIMESTAMP).
        value.toDouble(&ok);
        // The conversion only tests the text; a bare 5 comes back as the string "5", with its
        // spelling kept.
        return ok ? QVariant(value) : QVariant();
    case ColumnType::Binary:
        break;
    }
    return QVariant();
}

} // namespace kvx::db
