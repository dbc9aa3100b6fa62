/*
 * Saves a filled bill as one row of its data table and loads such a row back into the surface. A
 * save has two halves: prepareBillSave collects and checks the values without writing, then
 * writeBillSave claims the bill number, writes the row and stores customer and purposes.
 * SaveBillRecord wraps the second half in a transaction with the table locked, while
 * SaveBillRecordStep leaves both to its caller. Messages raised during the writes are collected in
 * a RecordingMessages and shown after the transaction ends.
 */
#include "workspace/billrecord.h"

#include "app/runsql.h"
#include "app/session.h"
#include "common/db/connection.h"
#include "common/ui/recordingmessages.h"
#include "templates/elements/amountinput.h"
#include "templates/elements/dateformat.h"
#include "templates/elements/surfacemodel.h"
#include "workspace/billmasterdata.h"
#include "workspace/billnumbers.h"
#include "workspace/billtable.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace kvx {

using db::DbError;
using db::DbErrorKind;

QString BillDateText(const QDate &date)
{
    return DateColumnText(date);
}

QDate ParseBillDate(const QString &text)
{
    return ParseDateColumn(text);
}

namespace {

void put(QList<BillColumnValue> &out, const QString &column, const QVariant &value)
{
    // Column names are compared without case, as "Memo" and "MEMO" would name one column twice in
    // the SQL. The later value replaces the earlier one, but the first spelling and position stay.
    for (BillColumnValue &v : out)
        if (v.column.compare(column, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return;
        }
    out.append(BillColumnValue { column, value });
}

} // namespace

QList<BillColumnValue> BillRecordValues(const SurfaceModel &surface)
{
    QList<BillColumnValue> out;
    const TMyElement::BillColumnSink sink
        = [&out](const QString &column, const QVariant &value) { put(out, column, value); };
    for (const TMyElement *e : surface.elements())
        e->writeBillColumns(sink);
    return out;
}

namespace {

// What a bill save writes, read and checked before anything is written.
struct PreparedBillSave
{
    // Spelled as in the table's own column list; values below runs parallel to it, index by index.
    QStringList names;
    QVariantList values;
    QString ticketColumn;
    QString number;
    // Set when the row includes the bill-number column, even if the number itself is empty.
    bool writesNumber = false;
    bool anyData = false;
};

// The checks of a save that write nothing; a refusal has been shown on `messages`.
// Without a shape the table's is read here.
Result<PreparedBillSave> prepareBillSave(Session &session, Messages &messages, const QString &table,
    const SurfaceModel &surface, const BillTableShape *known)
{
    using R = Result<PreparedBillSave>;
    // Comes first because it needs no database: an invalid amount is refused before the table is
    // looked at.
    if (const QString message = InvalidAmountMessage(surface); !message.isEmpty()) {
        messages.error(message, QStringLiteral("错误"));
        return R::failure(message);
    }
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    auto fail = [&](const DbError &e) {
        ShowSqlError(messages, e);
        return R::failure(e.text());
    };
    if (DbError e = db::Dialect::checkName(table); e.isError())
        return fail(e);
    db::DbResult<BillTableShape> read;
    // known may come to point at the local read, so the shape is usable only within this function;
    // what the save needs later is copied into p.
    if (!known) {
        read = ReadBillTableShape(c, table);
        if (!read.ok())
            return fail(read.error);
        known = &read.value;
    }
    const BillTableShape &shape = *known;

    // Every value needs its column; a missing one fails the whole save before anything
    // is written (an element whose SaveToTable was off when the table was built).
    PreparedBillSave p;
    const QList<BillColumnValue> row = BillRecordValues(surface);
    for (const BillColumnValue &v : row) {
        QString real;
        for (const QString &col : shape.columns)
            if (col.compare(v.column, Qt::CaseInsensitive) == 0)
                real = col;
        if (real.isEmpty() || IsBillFixedColumn(real)) {
            // An amount cell named by an edit that no longer exists as an element or
            // column is a dangling link, not a reason to refuse the bill.
            const bool danglingCell = real.isEmpty() && !surface.findByCaption(v.column);
            if (danglingCell)
                continue;
            // Two cases end here: a fixed column that an element tries to write, and a missing
            // column whose caption still belongs to an element. Dropping the value silently would
            // lose what the operator entered.
            return fail(DbError(DbErrorKind::NoSuchColumn,
                QStringLiteral("field '%1' not found in %2").arg(v.column, table)));
        }
        p.names << real;
        p.values << d.toEngineValue(v.value);
    }

    // Uses the lengths already held in the shape, and tests the converted values, the ones that
    // will be bound.
    if (const Status s = CheckTextLengths(messages, shape.textLengths, p.names, p.values); !s)
        return R::failure(s.error());
    p.ticketColumn = shape.ticketColumn;
    // Exact comparison is enough, since names and ticketColumn both take their spelling from the
    // shape's column list. A table without a bill-number column skips the loop.
    for (qsizetype i = 0; !p.ticketColumn.isEmpty() && i < p.names.size(); ++i)
        if (p.names.at(i) == p.ticketColumn) {
            p.number = p.values.at(i).toString();
            p.writesNumber = true;
        }
    // Asks whether some element writes a column at all, not whether its value is filled in. If
    // none does, writeBillSave leaves the bill table alone but still runs the customer and purpose
    // steps.
    for (const TMyElement *e : surface.elements())
        p.anyData = p.anyData || e->writesBillColumn();
    return p;
}

// The writes of a save, inside an open transaction that holds the table's write lock.
// On failure the reason has been shown on `held` and the caller rolls back.
Result<qint64> writeBillSave(Session &session, RecordingMessages &held, const QString &table,
    qint64 recordId, const SurfaceModel &surface, const BillSaveOptions &options,
    const PreparedBillSave &p)
{
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    auto fail = [&](const DbError &e) {
        ShowSqlError(held, e);
        return Result<qint64>::failure(e.text());
    };
    qint64 id = recordId;
    bool exists = false;
    // A positive id is no proof that the row is still there. If bill 42 has been deleted
    // meanwhile, exists stays false, the number is claimed as for a new bill, and the row is
    // inserted under a new id.
    if (id > 0) {
        const db::DbResult<QVariant> n
            = c.scalar(QStringLiteral("select count(*) from %1 where %2=?")
                           .arg(d.ident(table), d.ident(QStringLiteral("ID"))),
                { id });
        if (!n.ok())
            return fail(n.error);
        exists = n.value.toLongLong() > 0;
    }
    // The claim must come before the row is written. After an insert the new row itself would
    // count as another bill with the number, and after an update the row would already hold it and
    // be answered with Kept, skipping the check for other bills.
    if (p.anyData && p.writesNumber && !p.number.isEmpty()) {
        const db::DbResult<BillNumberClaim> claim
            = ClaimBillNumber(c, table, p.ticketColumn, p.number, exists ? id : 0);
        if (!claim.ok())
            return fail(claim.error);
        QString refusal;
        if (claim.value == BillNumberClaim::UsedRegistered)
            refusal = QStringLiteral("票据号码 %1 已经使用，票据未保存").arg(p.number);
        else if (claim.value == BillNumberClaim::CarriedByOther)
            refusal = QStringLiteral("票据号码 %1 已有其他票据使用，票据未保存").arg(p.number);
        // Taken and Kept leave the refusal empty and let the save go on.
        if (!refusal.isEmpty()) {
            held.error(refusal, QStringLiteral("错误"));
            return Result<qint64>::failure(refusal);
        }
    }
    if (p.anyData) {
        QStringList columns = p.names;
        QVariantList params = p.values;
        // Added to copies of the checked lists, so a saved bill goes back to unprinted even if it
        // was printed before.
        columns << QString::fromUtf16(StateIdxColumn);
        params << int(BillState::Unprinted);
        if (exists) {
            QStringList sets;
            for (const QString &n : std::as_const(columns))
                sets << d.ident(n) + QStringLiteral("=?");
            // The id is bound last because its placeholder stands in the where clause, after those
            // of the set list.
            params << id;
            if (DbError e
                = c.exec(QStringLiteral("update %1 set %2 where %3=?")
                             .arg(d.ident(table), sets.join(u','), d.ident(QStringLiteral("ID"))),
                    params);
                e.isError())
                return fail(e);
        } else {
            const db::DbResult<qint64> r
                = d.insertReturningId(c, table, columns, params, QStringLiteral("ID"));
            if (!r.ok())
                return fail(r.error);
            id = r.value;
        }
    }
    // The master-data steps show their own failures; the SQL message only when not.
    const qsizetype shownBefore = held.shown.size();
    // Compares the message count with the one taken before the steps: a step that has shown its
    // own failure raises it, and a second message for the same failure is avoided.
    auto masterDataFailed = [&](const Status &s) {
        if (held.shown.size() == shownBefore)
            ShowSqlError(held, DbError(DbErrorKind::Other, s.error()));
        return Result<qint64>::failure(s.error());
    };
    const QString accountSet = session.login().accountSetNumber;
    if (options.saveCustomer)
        if (const Status s = SaveCustomerFromBill(c, held, surface, accountSet); !s)
            return masterDataFailed(s);
    if (options.savePurpose)
        if (const Status s = SavePurposeFromBill(c, held, surface, accountSet); !s)
            return masterDataFailed(s);
    // The id given by the insert for a new row, otherwise the recordId passed in, also when no
    // bill row was written.
    return id;
}

} // namespace

db::DbResult<BillTableShape> ReadBillTableShape(db::Connection &c, const QString &table)
{
    db::DbResult<BillTableShape> out;
    if (out.error = db::Dialect::checkName(table); out.error.isError())
        return out;
    const db::DbResult<QStringList> cols = c.columns(table);
    if (out.error = cols.error; out.error.isError())
        return out;
    // A table without columns is reported as missing, so later steps can rely on a non-empty
    // column list.
    if (cols.value.isEmpty()) {
        out.error = DbError(DbErrorKind::NoSuchTable, QStringLiteral("no such table: ") + table);
        return out;
    }
    out.value.columns = cols.value;
    const db::DbResult<QHash<QString, int>> lengths = c.dialect().textLengths(c, table);
    if (out.error = lengths.error; out.error.isError())
        return out;
    out.value.textLengths = lengths.value;
    // Keeps the first column that matches without regard to case, in the table's own spelling. It
    // stays empty if there is none, and the save then claims no number.
    for (const QString &col : cols.value)
        if (out.value.ticketColumn.isEmpty()
            && col.compare(QString::fromUtf16(TicketNoCaption), Qt::CaseInsensitive) == 0)
            out.value.ticketColumn = col;
    return out;
}

Result<qint64> SaveBillRecordStep(Session &session, RecordingMessages &held, const QString &table,
    qint64 recordId, SurfaceModel &surface, const BillSaveOptions &options,
    const BillTableShape *shape)
{
    // Opens no transaction and takes no lock: the caller must hold both, roll back on failure and
    // show what held has collected. A shape passed in spares reading the table's structure again
    // for each bill.
    const Result<PreparedBillSave> p = prepareBillSave(session, held, table, surface, shape);
    if (!p.ok())
        return Result<qint64>::failure(p.error());
    return writeBillSave(session, held, table, recordId, surface, options, p.value());
}

Result<qint64> SaveBillRecord(Session &session, const QString &table, qint64 recordId,
    SurfaceModel &surface, const BillSaveOptions &options)
{
    // Runs before the transaction, so a refused bill never locks the table, and its messages can
    // go straight to the session.
    const Result<PreparedBillSave> p
        = prepareBillSave(session, session.messages(), table, surface, nullptr);
    if (!p.ok())
        return Result<qint64>::failure(p.error());

    // The row, its number, the customer and the purpose are written together or not
    // at all. Messages wait until the transaction has ended, so no box is open while
    // the table is locked.
    db::Connection &c = session.connection();
    RecordingMessages held;
    // Stays empty if the lock fails, which lets the error handling below tell that case from a
    // failed write.
    std::optional<Result<qint64>> written;
    const DbError e = db::inTransaction(c, [&]() -> DbError {
        if (DbError e = c.dialect().lockForWrite(c, table); e.isError())
            return e;
        written = writeBillSave(session, held, table, recordId, surface, options, p.value());
        // A refused write is turned into a DbError so that inTransaction rolls back; the Other
        // kind merely carries the text.
        return written->ok() ? DbError() : DbError(DbErrorKind::Other, written->error());
    });
    // Replayed on success as well as on failure, before the closing message.
    for (const RecordingMessages::Shown &m : std::as_const(held.shown))
        session.messages().show(m.caption, m.text, m.icon);
    if (e.isError()) {
        // The writes have shown their failure; the lock and the commit have not.
        if (!written || written->ok())
            ShowSqlError(session.messages(), e);
        return Result<qint64>::failure(e.text());
    }

    if (options.report)
        session.messages().information(QStringLiteral("保存完毕"), QStringLiteral("提示"));
    return written->value();
}

Result<bool> LoadBillRecord(
    db::Connection &c, const QString &table, qint64 recordId, SurfaceModel &surface)
{
    if (DbError e = db::Dialect::checkName(table); e.isError())
        return Result<bool>::failure(e.text());
    const db::Dialect &d = c.dialect();
    QSqlQuery q(c.database());
    if (DbError e = c.query(q,
            QStringLiteral("select * from %1 where %2=?")
                .arg(d.ident(table), d.ident(QStringLiteral("ID"))),
            { recordId });
        e.isError())
        return Result<bool>::failure(e.text());
    // No row with this id is not an error: the result is ok and holds false, and the surface is
    // left untouched.
    if (!q.next())
        return false;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QString column = rec.fieldName(i);
        // Fixed columns are not written from elements by a save, so they are not read into them
        // either.
        if (IsBillFixedColumn(column))
            continue;
        TMyElement *e = surface.findByCaption(column);
        // A column whose element is no longer in the template is passed over, so older rows still
        // load.
        if (!e)
            continue;
        const QVariant raw = q.value(i);
        // A null column is handed on as an empty text, so the element is still told about it
        // rather than left with its previous content.
        e->readBillColumn(raw.isNull() ? QString() : raw.toString());
    }
    return true;
}

} // namespace kvx
