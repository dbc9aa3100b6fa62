/*
 * Expands a prefix, a first number and a count into ticket numbers and registers them for one
 * template; it also lists and deletes registered numbers. GenerateBillNumbers is the path that
 * reports to the session: it checks the input and the text lengths, then calls WriteBillNumberRun,
 * which shows nothing itself. The latter does lookup and inserts in one locked transaction, and
 * returns a clash with existing numbers as a successful result with its own list, so callers must
 * look at both the error and that list.
 */
#include "records/billnumberrun.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/db/connection.h"

#include <QSet>
#include <QSqlQuery>

namespace kvx {

using db::DbError;
using db::DbErrorKind;

namespace {

const QString kTable = QStringLiteral("tb_ticketno");
const QString kNumber = QStringLiteral("票据序号");
const QString kFlag = QStringLiteral("票据标志");
const QString kDate = QStringLiteral("登记日期");
const QString kOwner = QStringLiteral("票据模板名");

// Statements stay well below both engines' limits on bound values.
constexpr int kLookupChunk = 500;
// A row binds four values, so a full insert binds 800; a full lookup binds 501, the numbers and
// the template.
constexpr int kInsertChunk = 200;
// Numbers a refusal names before it only counts the rest.
constexpr int kNamedExisting = 20;

// Accepts only 0 to 9, not the digits of other scripts, and is false for empty text.
bool allDigits(const QString &text)
{
    for (const QChar ch : text)
        if (ch < u'0' || ch > u'9')
            return false;
    return !text.isEmpty();
}

// The column may arrive as a date type or as text. From text the first ten characters are read as
// an ISO date, which drops a time part; text that does not parse gives an invalid date.
QDate dateOf(const QVariant &v)
{
    if (v.isNull())
        return QDate();
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// The extra condition is inserted into the SQL as it stands, so it must begin with " and". Its
// values follow the template name in params.
db::DbResult<QList<TicketNumberRow>> readRows(
    db::Connection &c, const QString &extraWhere, const QVariantList &params)
{
    const db::Dialect &d = c.dialect();
    db::DbResult<QList<TicketNumberRow>> r;
    QSqlQuery q(c.database());
    r.error = c.query(q,
        QStringLiteral("select %1, %2, %3, %4 from %5 where %4=?%6 order by %1")
            .arg(d.ident(kNumber), d.ident(kFlag), d.ident(kDate), d.ident(kOwner), d.ident(kTable),
                extraWhere),
        params);
    while (r.ok() && q.next())
        r.value << TicketNumberRow { q.value(0).toString(), q.value(1).toInt(), dateOf(q.value(2)),
            q.value(3).toString() };
    return r;
}

} // namespace

// Stops at the first failing test, so one refusal is reported at a time, with missing input named
// before malformed input.
BillNumberRunCheck CheckBillNumberRun(const BillNumberRun &run)
{
    using R = BillNumberRunCheck;
    if (run.table.trimmed().isEmpty())
        return { R::NoTemplate, QStringLiteral("请选择票据名称!") };
    // Trimmed only for this test; the numbers carry the prefix with any spaces it has.
    if (run.prefix.trimmed().isEmpty())
        return { R::EmptyPrefix, QStringLiteral("票据前缀不能为空!") };
    if (run.first.isEmpty())
        return { R::EmptyFirst, QStringLiteral("票据序号不能为空!") };
    if (run.count <= 0)
        return { R::NoCount, QStringLiteral("票据张数不能为空!") };
    // The first number is not trimmed, so a space in it counts as a non-digit.
    if (!allDigits(run.first) || run.first.size() > MaxFirstNumberDigits)
        return { R::BadFirst,
            QStringLiteral("起始序号只能是不超过%1位的数字!").arg(MaxFirstNumberDigits) };
    if (run.count > MaxRunCount)
        return { R::TooMany,
            QStringLiteral("票据张数不能超过%1张!").arg(BillNumberCountText(MaxRunCount)) };
    return {};
}

QStringList BillNumberRunNumbers(const BillNumberRun &run)
{
    // Repeats the checks on the number and count because WriteBillNumberRun does not call
    // CheckBillNumberRun; it takes the empty list as a refusal.
    if (!allDigits(run.first) || run.first.size() > MaxFirstNumberDigits || run.count <= 0
        || run.count > MaxRunCount)
        return {};
    // At most 15 digits plus at most a million stays far inside 64 bits: exact.
    const qint64 first = run.first.toLongLong();
    // The typed length sets the minimum width. Prefix A, first 0098 and count 3 give A0098, A0099,
    // A0100; from 98 they give A98, A99, A100, one digit longer at the end.
    const qsizetype width = run.first.size();
    QStringList out;
    out.reserve(qsizetype(run.count));
    for (qint64 i = 0; i < run.count; ++i)
        out << run.prefix + QString::number(first + i).rightJustified(width, u'0');
    return out;
}

QString BillNumberCountText(qint64 count)
{
    QString digits = QString::number(count < 0 ? -count : count);
    // Works from the right, so positions still to come do not shift: 1234567 gets a comma at 4,
    // then at 1, and becomes 1,234,567. The sign is added afterwards and is not counted as a
    // digit.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return count < 0 ? u'-' + digits : digits;
}

QString BillNumberRunDoneText(const BillNumberRun &run, const QStringList &numbers)
{
    return QStringLiteral("已经成功生成票据编号从%1到%2的%3张票据!")
        .arg(numbers.value(0), numbers.isEmpty() ? QString() : numbers.last(),
            BillNumberCountText(run.count));
}

QString ExistingBillNumbersText(const QStringList &existing)
{
    QString text = QStringLiteral("数据库中已存在该票据编号,不能生成!\n")
        + existing.mid(0, kNamedExisting).join(QLatin1String(", "));
    // The figure is the full count, not the remainder: of 25 numbers, 20 are named and 25 is
    // given.
    if (existing.size() > kNamedExisting)
        text += QStringLiteral(" 等%1个").arg(existing.size());
    return text;
}

// Ends in one of three ways: an error, a filled list of existing numbers with no error, or the
// list of numbers written.
db::DbResult<BillNumberRunOutcome> WriteBillNumberRun(db::Connection &c, const BillNumberRun &run)
{
    db::DbResult<BillNumberRunOutcome> r;
    const QStringList numbers = BillNumberRunNumbers(run);
    if (numbers.isEmpty() || run.table.isEmpty()) {
        r.error = DbError(DbErrorKind::Other,
            QStringLiteral("no bill numbers in the run from %1 (%2)")
                .arg(run.first)
                .arg(run.count));
        return r;
    }
    const db::Dialect &d = c.dialect();
    // Lives outside the transaction so that the numbers found survive its failure and tell a clash
    // from a database error.
    QStringList existing;
    r.error = db::inTransaction(c, [&]() -> DbError {
        // No other seat registers numbers between the check and the inserts.
        if (DbError e = d.lockForWrite(c, kTable); e.isError())
            return e;
        // Goes through the whole run before refusing, so that the clash list is complete. A run of
        // 1200 takes three lookups of 500, 500 and 200.
        for (qsizetype at = 0; at < numbers.size(); at += kLookupChunk) {
            const QStringList chunk = numbers.mid(at, kLookupChunk);
            QVariantList params { run.table };
            QStringList marks;
            for (const QString &n : chunk) {
                params << n;
                marks << QStringLiteral("?");
            }
            QSqlQuery q(c.database());
            if (DbError e = c.query(q,
                    QStringLiteral("select distinct %1 from %2 where %3=? and %1 in (%4)")
                        .arg(d.ident(kNumber), d.ident(kTable), d.ident(kOwner), marks.join(u',')),
                    params);
                e.isError())
                return e;
            while (q.next())
                existing << q.value(0).toString();
        }
        // The error only serves to end the transaction before the inserts; it is cleared again
        // below.
        if (!existing.isEmpty())
            return DbError(DbErrorKind::Other, ExistingBillNumbersText(existing));
        const QString row = QStringLiteral("(?,?,?,?)");
        for (qsizetype at = 0; at < numbers.size(); at += kInsertChunk) {
            const QStringList chunk = numbers.mid(at, kInsertChunk);
            QVariantList params;
            QStringList rows;
            for (const QString &n : chunk) {
                // The order must match the column list of the insert: number, flag, date,
                // template. New numbers start with flag 0.
                params << n << 0 << run.date << run.table;
                rows << row;
            }
            if (DbError e = c.exec(QStringLiteral("insert into %1 (%2, %3, %4, %5) values %6")
                                       .arg(d.ident(kTable), d.ident(kNumber), d.ident(kFlag),
                                           d.ident(kDate), d.ident(kOwner), rows.join(u',')),
                    params);
                e.isError())
                return e;
        }
        return DbError();
    });
    if (!existing.isEmpty()) {
        // In the run's order, each once.
        QSet<QString> found(existing.cbegin(), existing.cend());
        // The lookups have no ORDER BY, so the order is taken from the run; remove() is true only
        // the first time a number is met.
        for (const QString &n : numbers)
            if (found.remove(n))
                r.value.existing << n;
        r.error = DbError();
        return r;
    }
    if (r.ok())
        r.value.numbers = numbers;
    return r;
}

Result<QStringList> GenerateBillNumbers(Session &session, const BillNumberRun &run)
{
    if (const BillNumberRunCheck check = CheckBillNumberRun(run);
        check.refusal != BillNumberRunCheck::None) {
        session.messages().information(check.text, QStringLiteral("提示"));
        return Result<QStringList>::failure(check.text);
    }
    // The checks have passed, so the run has at least one number and last() below has an element
    // to return.
    db::Connection &c = session.connection();
    // The last number is the longest of the run.
    if (const Status s = CheckTextLengths(session.messages(), c, kTable, { kNumber, kOwner },
            { BillNumberRunNumbers(run).last(), run.table });
        !s)
        return s;
    const db::DbResult<BillNumberRunOutcome> written = WriteBillNumberRun(c, run);
    if (!written.ok()) {
        ShowSqlError(session.messages(), written.error);
        return Result<QStringList>::failure(written.error.text());
    }
    // A clash arrives with ok() true, so without this test it would be returned as a success with
    // an empty list.
    if (!written.value.existing.isEmpty()) {
        const QString text = ExistingBillNumbersText(written.value.existing);
        session.messages().information(text, QStringLiteral("提示"));
        return Result<QStringList>::failure(text);
    }
    return written.value.numbers;
}

db::DbResult<QList<TicketNumberRow>> TicketNumbers(db::Connection &c, const QString &table)
{
    return readRows(c, QString(), { table });
}

// Both ends are included and the comparison is on text, so it follows the numeric order only for
// numbers with the same prefix and length: as text, A9 comes after A10.
db::DbResult<QList<TicketNumberRow>> TicketNumbersBetween(
    db::Connection &c, const QString &table, const QString &first, const QString &last)
{
    const db::Dialect &d = c.dialect();
    return readRows(
        c, QStringLiteral(" and %1>=? and %1<=?").arg(d.ident(kNumber)), { table, first, last });
}

// Gives the number of rows removed; 0 means that nothing matched and is not a failure. The flag is
// not looked at.
Result<int> DeleteTicketNumber(Session &session, const QString &table, const QString &number)
{
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    QSqlQuery q(c.database());
    if (DbError e = c.query(q,
            QStringLiteral("delete from %1 where %2=? and %3=?")
                .arg(d.ident(kTable), d.ident(kOwner), d.ident(kNumber)),
            { table, number });
        e.isError()) {
        ShowSqlError(session.messages(), e);
        return Result<int>::failure(e.text());
    }
    return q.numRowsAffected();
}

} // namespace kvx
