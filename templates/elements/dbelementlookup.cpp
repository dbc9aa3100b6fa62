/*
 * Answers the element lookups from a database connection and is compiled only when KVX_HAVE_DB is
 * defined. Drop-down items and bill numbers both go through FillComboItems, which gets the account
 * set and sharing flag in a ComboScope. The master-data reads build their own statements: names
 * are resolved against the real table first, then quoted by the dialect, and values are bound.
 * Choosing a row is handed to a callback, which has to be set before chooseRow can return
 * anything.
 */
#include "templates/elements/elementlookup.h"

#ifdef KVX_HAVE_DB

#include "common/db/connection.h"
#include "common/ui/messages.h"
#include "text/comboitems.h"

#include <QSqlQuery>

namespace kvx {

namespace {
// Tables with this column are filtered by account set in rowsByKey, unless master data is shared.
const QString AccountColumn = QStringLiteral("帐套编号");

} // namespace

// The connection is held by reference and the messages by plain pointer, so both must outlive this
// object. The messages may be null.
DbElementLookup::DbElementLookup(
    db::Connection &connection, QString accountSet, bool shareMasterData, Messages *messages)
    : m_connection(connection)
    , m_accountSet(std::move(accountSet))
    , m_share(shareMasterData)
    , m_messages(messages)
{
}

// The operator sees one fixed text whatever the reason; without a Messages object nothing is
// shown.
void DbElementLookup::reportFailure(const QString &)
{
    if (m_messages)
        m_messages->error(QStringLiteral("数据表操作失败！"));
}

QStringList DbElementLookup::comboItems(
    const QString &table, const QString &field, const QString &conditions)
{
    const ComboScope scope { m_accountSet, m_share, QString() };
    const db::DbResult<QString> r
        = FillComboItems(m_connection, scope, table, field, conditions, false);
    if (!r.ok()) {
        reportFailure(r.error.text());
        return {};
    }
    // The items arrive as one text with a line break between them. Splitting an empty text would
    // give a list with one empty item, hence the check.
    return r.value.isEmpty() ? QStringList() : r.value.split(u'\n');
}

// Uses the same call as comboItems, but with the last argument true, no table or field, and the
// template's file name in the scope.
QStringList DbElementLookup::ticketNumbers(const QString &templateFileName)
{
    const ComboScope scope { m_accountSet, m_share, templateFileName };
    const db::DbResult<QString> r
        = FillComboItems(m_connection, scope, QString(), QString(), QString(), true);
    if (!r.ok()) {
        reportFailure(r.error.text());
        return {};
    }
    return r.value.isEmpty() ? QStringList() : r.value.split(u'\n');
}

// Finds the rows by key and returns an id with each value. No matching row is a success with an
// empty list; a failure means an unknown name or a failed query, and is also reported to the
// operator.
Result<QList<ElementLookup::Match>> DbElementLookup::rowsByKey(
    const QString &table, const QString &field, const QString &keyField, const QString &value)
{
    using R = Result<QList<Match>>;
    // Names come from the template; they are checked and matched to the real
    // columns before they reach the statement.
    if (!db::Dialect::isSafeName(table) || !m_connection.hasTable(table)) {
        const R failed = R::failure(QStringLiteral("unknown table ") + table);
        reportFailure(failed.error());
        return failed;
    }
    const QString f = m_connection.resolveColumn(table, field);
    const QString k = m_connection.resolveColumn(table, keyField);
    if (f.isEmpty() || k.isEmpty()) {
        const R failed = R::failure(QStringLiteral("unknown column in ") + table);
        reportFailure(failed.error());
        return failed;
    }
    const db::Dialect &d = m_connection.dialect();
    const QString id = m_connection.resolveColumn(table, QStringLiteral("id"));
    // A table without an id column is still readable: the literal null takes its place, so the
    // result keeps two columns and each Match gets a null id.
    QString sql = QStringLiteral("select %1, %2 from %3 where %4=?")
                      .arg(d.ident(f), id.isEmpty() ? QStringLiteral("null") : d.ident(id),
                          d.ident(table), d.ident(k));
    QVariantList params { value };
    const QString account = m_connection.resolveColumn(table, AccountColumn);
    // The parameters are positional, so the account set must be appended after the key value, in
    // the order of the question marks.
    if (!m_share && !account.isEmpty()) {
        sql += QStringLiteral(" and %1=?").arg(d.ident(account));
        params << AccountSetValue(m_accountSet);
    }
    QSqlQuery q(m_connection.database());
    const db::DbError e = m_connection.query(q, sql, params);
    if (e.isError()) {
        reportFailure(e.text());
        return R::failure(e.text());
    }
    QList<Match> out;
    // The select lists the field first and the id second, while Match takes the id first.
    while (q.next())
        out.append(Match { q.value(1), q.value(0).isNull() ? QString() : q.value(0).toString() });
    return out;
}

Result<QString> DbElementLookup::fieldById(
    const QString &table, const QString &field, const QVariant &id)
{
    if (!db::Dialect::isSafeName(table) || !m_connection.hasTable(table))
        return Result<QString>::failure(QStringLiteral("unknown table ") + table);
    const QString f = m_connection.resolveColumn(table, field);
    const QString idColumn = m_connection.resolveColumn(table, QStringLiteral("id"));
    if (f.isEmpty() || idColumn.isEmpty())
        return Result<QString>::failure(QStringLiteral("unknown column in ") + table);
    const db::Dialect &d = m_connection.dialect();
    const db::DbResult<QVariant> r
        = m_connection.scalar(QStringLiteral("select %1 from %2 where %3=?")
                                  .arg(d.ident(f), d.ident(table), d.ident(idColumn)),
            { id });
    if (!r.ok()) {
        reportFailure(r.error.text());
        return Result<QString>::failure(r.error.text());
    }
    // A null field is returned as an empty text, as in rowsByKey.
    return r.value.isNull() ? QString() : r.value.toString();
}

// Without a chooser the answer is the same as when the operator cancels.
std::optional<QVariant> DbElementLookup::chooseRow(
    const QString &table, const QString &keyField, const QString &value, const QString &caption)
{
    if (!m_chooser)
        return std::nullopt;
    return m_chooser(table, keyField, value, caption);
}

} // namespace kvx

#endif
