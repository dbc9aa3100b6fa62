#include "common/db/dialect.h"

#include "common/db/connection.h"
#include "common/db/pgdialect.h"
#include "common/db/sqlitedialect.h"

#include <QDate>
#include <QDateTime>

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

QString Dialect::limitSql(const QString &select, int rows) const
{
    return select + QStringLiteral(" LIMIT %1").arg(qMax(0, rows));
}

QString Dialect::pageSql(const QString &select, int rows) const
{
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
        return QString::number(value.toDouble(), 'g', 17);
    default:
        break;
    }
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
    if (column.type == ColumnType::Counter)
        return sql;
    if (column.notNull)
        sql += QLatin1String(" NOT NULL");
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
    if (DbError e = checkName(table); e.isError())
        return e;
    return c.exec(QStringLiteral("DROP TABLE %1").arg(ident(table)));
}

} // namespace kvx::db
