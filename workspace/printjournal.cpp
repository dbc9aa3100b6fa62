/*
 * Stores prints as journal rows and reads them back, translating between enum values and the words
 * kept in the table. The order in columns() ties the parts together: write() binds its values in
 * it, read() picks fields by position after ID, and headings() and values() repeat it for
 * listings. BillJournalEntry() gathers an entry from a surface and its print options.
 * MarkBillPrinted() updates the bill and then writes the entry on the same session connection, so
 * one transaction of the caller can cover both.
 */
#include "workspace/printjournal.h"

#include "app/schema.h"
#include "app/session.h"
#include "common/report/printerpapers.h"
#include "templates/elements/surfacemodel.h"
#include "templates/print/printrenderoptions.h"
#include "workspace/billrecord.h"
#include "workspace/printerscheme.h"
#include "workspace/templaterevisions.h"

#include <QSqlQuery>

namespace kvx {

namespace {

using Kind = PrintJournalEntry::Kind;
using Outcome = PrintJournalEntry::Outcome;

// The journal's columns after ID, in table order.
const QStringList &columns()
{
    // A column added or moved here needs the same change in write()'s value list, read()'s
    // indexes, headings() and values(). The amount, for example, is at index 10 here and at
    // q.value(11) in read(), because ID comes first there.
    static const QStringList list = { QStringLiteral("打印时间"), QStringLiteral("操作员编码"),
        QStringLiteral("操作员名称"), QStringLiteral("帐套编号"), QStringLiteral("打印类别"),
        QStringLiteral("模板名称"), QStringLiteral("模板版本"), QStringLiteral("数据表"),
        QStringLiteral("票据ID"), QStringLiteral("票据号码"), QStringLiteral("金额"),
        QStringLiteral("打印机"), QStringLiteral("打印方案"), QStringLiteral("方案说明"),
        QStringLiteral("打印结果"), QStringLiteral("原因") };
    return list;
}

// kindFromText() searches only this list, so a new kind must be added here too, or its rows would
// read back as Kind::Bill.
const QList<Kind> kAllKinds
    = { Kind::Bill, Kind::Copy, Kind::Batch, Kind::List, Kind::CalibrationSheet };
const QList<Outcome> kAllOutcomes = { Outcome::Printed, Outcome::Failed, Outcome::Cancelled };

QString number(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

} // namespace

// These words are stored in the table. After a change of wording, rows written earlier no longer
// match in kindFromText(), and read() takes them for Kind::Bill.
QString PrintJournal::kindText(Kind kind)
{
    switch (kind) {
    case Kind::Bill:
        return QStringLiteral("套打");
    case Kind::Copy:
        return QStringLiteral("重新套打");
    case Kind::Batch:
        return QStringLiteral("批量打印");
    case Kind::List:
        return QStringLiteral("列表打印");
    case Kind::CalibrationSheet:
        return QStringLiteral("校准页");
    }
    // Reached only by a value outside the enumerators.
    return QString();
}

// The stored outcome words also serve as the filter value in read(), so a changed word would stop
// the filter from finding rows written before.
QString PrintJournal::outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Printed:
        return QStringLiteral("已打印");
    case Outcome::Failed:
        return QStringLiteral("失败");
    case Outcome::Cancelled:
        return QStringLiteral("已取消");
    }
    return QString();
}

QString PrintJournal::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Bill:
        return QStringLiteral("bill");
    case Kind::Copy:
        return QStringLiteral("copy");
    case Kind::Batch:
        return QStringLiteral("batch");
    case Kind::List:
        return QStringLiteral("list");
    case Kind::CalibrationSheet:
        return QStringLiteral("calibration-sheet");
    }
    return QString();
}

QString PrintJournal::outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Printed:
        return QStringLiteral("printed");
    case Outcome::Failed:
        return QStringLiteral("failed");
    case Outcome::Cancelled:
        return QStringLiteral("cancelled");
    }
    return QString();
}

// Searches through kindText(), so the words exist in one place; the match is exact, including case
// and spaces.
std::optional<Kind> PrintJournal::kindFromText(const QString &text)
{
    for (const Kind k : kAllKinds)
        if (kindText(k) == text)
            return k;
    return std::nullopt;
}

std::optional<Outcome> PrintJournal::outcomeFromText(const QString &text)
{
    for (const Outcome o : kAllOutcomes)
        if (outcomeText(o) == text)
            return o;
    return std::nullopt;
}

// Names go into the statement through the dialect's quoting, while the values are bound to one
// placeholder per column.
db::DbError PrintJournal::write(Session &session, const PrintJournalEntry &entry)
{
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    const LoginContext &login = session.login();
    QStringList cols;
    QStringList marks;
    for (const QString &col : columns()) {
        cols << d.ident(col);
        marks << QStringLiteral("?");
    }
    // One value per entry of columns(), in the same order. The time comes from this machine's
    // clock rather than the database's, and an account set number that is not numeric becomes 0,
    // which values() shows as empty.
    const QVariantList values = { QDateTime::currentDateTime(), login.operatorCode,
        login.operatorName, login.accountSetNumber.toInt(), kindText(entry.kind), entry.modelName,
        entry.revision, entry.table, entry.recordId, entry.billNumber, entry.amount, entry.printer,
        entry.schemeId, entry.scheme, outcomeText(entry.outcome), entry.reason };
    return c.exec(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(d.ident(schema::printJournalTable()), cols.join(u','), marks.join(u',')),
        values);
}

// Each active filter adds one condition and one parameter in the same step, which keeps the
// placeholders and the bound values in the same order. With no filter set, the where clause is
// left out and the whole journal is returned.
db::DbResult<QList<PrintJournalRow>> PrintJournal::read(
    Session &session, const PrintJournalFilter &filter)
{
    db::DbResult<QList<PrintJournalRow>> r;
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    QStringList where;
    QVariantList params;
    const QString time = d.ident(columns().at(0));
    if (filter.from.isValid()) {
        where << time + QStringLiteral(" >= ?");
        params << QDateTime(filter.from, QTime(0, 0));
    }
    if (filter.to.isValid()) {
        where << time + QStringLiteral(" < ?");
        // The upper limit is midnight of the following day, exclusive. With `to` set to 5 March, a
        // row from 23:59:59 that day passes and one from 6 March 00:00 does not; comparing with 5
        // March 00:00 would lose the last day.
        params << QDateTime(filter.to.addDays(1), QTime(0, 0));
    }
    if (!filter.operatorName.isEmpty()) {
        where << d.ident(QStringLiteral("操作员名称")) + QStringLiteral(" = ?");
        params << filter.operatorName;
    }
    if (!filter.modelName.isEmpty()) {
        where << d.ident(QStringLiteral("模板名称")) + QStringLiteral(" = ?");
        params << filter.modelName;
    }
    if (filter.outcome) {
        where << d.ident(QStringLiteral("打印结果")) + QStringLiteral(" = ?");
        params << outcomeText(*filter.outcome);
    }
    QStringList cols = { d.ident(QStringLiteral("ID")) };
    for (const QString &col : columns())
        cols << d.ident(col);
    QString sql = QStringLiteral("select %1 from %2")
                      .arg(cols.join(u','), d.ident(schema::printJournalTable()));
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    // Rows written in the same second keep their order by ID.
    sql += QStringLiteral(" order by %1 desc, %2 desc").arg(time, d.ident(QStringLiteral("ID")));
    QSqlQuery q;
    r.error = c.query(q, sql, params);
    if (!r.ok())
        return r;
    while (q.next()) {
        PrintJournalRow row;
        // Index 0 is ID, so each further index is the position in columns() plus one. NULL numbers
        // read as 0 and NULL texts as empty strings.
        row.id = q.value(0).toInt();
        row.time = q.value(1).toDateTime();
        row.operatorCode = q.value(2).toString();
        row.operatorName = q.value(3).toString();
        row.accountSet = q.value(4).toInt();
        PrintJournalEntry &e = row.entry;
        // A word that no kind uses falls back to Bill, so the row is still listed.
        e.kind = kindFromText(q.value(5).toString()).value_or(Kind::Bill);
        e.modelName = q.value(6).toString();
        e.revision = q.value(7).toInt();
        e.table = q.value(8).toString();
        e.recordId = q.value(9).toInt();
        e.billNumber = q.value(10).toString();
        e.amount = q.value(11).toString();
        e.printer = q.value(12).toString();
        e.schemeId = q.value(13).toInt();
        e.scheme = q.value(14).toString();
        // An unrecognised outcome reads as Failed, so it is not mistaken for a completed print.
        e.outcome = outcomeFromText(q.value(15).toString()).value_or(Outcome::Failed);
        e.reason = q.value(16).toString();
        r.value << row;
    }
    return r;
}

namespace {

// Leaves out empty and NULL names, which could not work as a filter because read() takes an empty
// field as no filter. On a query error the list stays empty and the error is passed on.
db::DbResult<QStringList> distinctNames(Session &session, const QString &column)
{
    db::DbResult<QStringList> r;
    db::Connection &c = session.connection();
    const db::Dialect &d = c.dialect();
    const QString name = d.ident(column);
    QSqlQuery q;
    r.error = c.query(q,
        QStringLiteral("select distinct %1 from %2 order by %1")
            .arg(name, d.ident(schema::printJournalTable())));
    while (r.ok() && q.next())
        if (!q.value(0).toString().isEmpty())
            r.value << q.value(0).toString();
    return r;
}

} // namespace

db::DbResult<QStringList> PrintJournal::operators(Session &session)
{
    return distinctNames(session, QStringLiteral("操作员名称"));
}

db::DbResult<QStringList> PrintJournal::modelNames(Session &session)
{
    return distinctNames(session, QStringLiteral("模板名称"));
}

// Must stay in step with values(), entry for entry: ID first, then the order of columns().
QStringList PrintJournal::headings()
{
    return { QStringLiteral("ID"), QStringLiteral("打印时间"), QStringLiteral("操作员编码"),
        QStringLiteral("操作员名称"), QStringLiteral("帐套编号"), QStringLiteral("打印类别"),
        QStringLiteral("模板名称"), QStringLiteral("模板版本"), QStringLiteral("数据表"),
        QStringLiteral("票据ID"), QStringLiteral("票据号码"), QStringLiteral("金额"),
        QStringLiteral("打印机"), QStringLiteral("打印方案"), QStringLiteral("方案说明"),
        QStringLiteral("打印结果"), QStringLiteral("原因") };
}

QVariantList PrintJournal::values(const PrintJournalRow &row)
{
    const PrintJournalEntry &e = row.entry;
    // Unknown numbers show empty rather than as 0.
    auto known = [](int v) { return v > 0 ? QVariant(v) : QVariant(QString()); };
    return { row.id, row.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), row.operatorCode,
        row.operatorName, known(row.accountSet), kindText(e.kind), e.modelName, known(e.revision),
        e.table, known(e.recordId), e.billNumber, e.amount, e.printer, known(e.schemeId), e.scheme,
        outcomeText(e.outcome), e.reason };
}

// Joins the parts into one line of text, so a journal row still tells how it was printed after the
// scheme itself has been edited. An empty printer name is replaced by the default printer's, since
// the default may be another one later.
QString SchemeJournalText(const PrintRenderOptions &o)
{
    QStringList parts;
    parts << QStringLiteral("打印机 %1")
                 .arg(o.printerName.isEmpty() ? report::PrinterPapers::defaultPrinter()
                                              : o.printerName);
    QString paper = SchemePaperText(o.paperNumber);
    // Only paper number 0 gets its measurements added, with one decimal each: 240 by 93.1 gives "
    // 240.0×93.1mm".
    if (o.paperNumber == 0)
        paper += QStringLiteral(" %1×%2mm")
                     .arg(number(o.paperWidthMm, 1), number(o.paperLengthMm, 1));
    parts << QStringLiteral("纸张 %1").arg(paper);
    parts << SchemeDirectionText(o.orientation);
    parts << QStringLiteral("偏移 X %1 Y %2 像素").arg(o.offsetX).arg(o.offsetY);
    // Offsets take two decimals and scales four, so an X offset of 0.5 and scale of 1.002 read "X
    // 0.50mm×1.0020".
    if (o.calibration.isIdentity())
        parts << QStringLiteral("未校准");
    else
        parts << QStringLiteral("校准 X %1mm×%2 Y %3mm×%4")
                     .arg(number(o.calibration.x.offset, 2), number(o.calibration.x.scale, 4),
                         number(o.calibration.y.offset, 2), number(o.calibration.y.scale, 4));
    return parts.join(QStringLiteral("，"));
}

// Leaves kind, outcome, reason and revision at their defaults (Bill, Printed, empty, 0); a caller
// with other facts must set them before the entry is written.
PrintJournalEntry BillJournalEntry(const SurfaceModel &surface, const PrintRenderOptions &options,
    const QString &table, int recordId)
{
    PrintJournalEntry e;
    e.modelName = surface.modelName();
    e.table = table;
    e.recordId = recordId;
    // The values a save writes: the bill lists read these same columns.
    const QString ticket = QString::fromUtf16(TicketNoCaption);
    const QString amount = QStringLiteral("大写金额");
    for (const BillColumnValue &v : BillRecordValues(surface)) {
        // The first non-empty value wins: if the first matching column is empty, a later one with
        // the same name can still fill the field.
        if (e.billNumber.isEmpty() && v.column.compare(ticket, Qt::CaseInsensitive) == 0)
            e.billNumber = v.value.toString();
        if (e.amount.isEmpty() && v.column.compare(amount, Qt::CaseInsensitive) == 0)
            e.amount = v.value.toString();
    }
    e.printer = options.printerName.isEmpty() ? report::PrinterPapers::defaultPrinter()
                                              : options.printerName;
    e.schemeId = options.schemeId;
    e.scheme = SchemeJournalText(options);
    return e;
}

// The value is also false when the column query failed and returned no names, so check the error
// before acting on it.
db::DbResult<bool> HasRevisionColumn(Session &session, const QString &table)
{
    db::DbResult<bool> r;
    const db::DbResult<QStringList> columns = session.connection().columns(table);
    r.error = columns.error;
    r.value = columns.value.contains(BillRevisionColumn(), Qt::CaseInsensitive);
    return r;
}

// The bill is updated before the journal row is written, and an error in either step returns at
// once. The caller must then roll back, or a bill could stay marked without its journal row. With
// recordId 0 or less there is no bill to mark, and only the row is written.
db::DbError MarkBillPrinted(Session &session, const PrintJournalEntry &entry, bool setRevision)
{
    if (entry.recordId > 0) {
        // A table name cannot be bound as a parameter, so it is checked before it becomes part of
        // the statement.
        if (const db::DbError e = db::Dialect::checkName(entry.table); e.isError())
            return e;
        db::Connection &c = session.connection();
        const db::Dialect &d = c.dialect();
        const QString id = d.ident(QStringLiteral("ID"));
        QString set = d.ident(QString::fromUtf16(StateIdxColumn)) + QStringLiteral(" = ?");
        QVariantList params = { int(BillState::Printed) };
        // False is for tables without the revision column, where naming it would make the whole
        // update fail; HasRevisionColumn() gives the answer.
        if (setRevision) {
            set += QStringLiteral(", %1 = ?").arg(d.ident(BillRevisionColumn()));
            // An unknown revision is stored as a typed NULL, not as 0.
            params << (entry.revision > 0 ? QVariant(entry.revision)
                                          : QVariant(QMetaType::fromType<int>()));
        }
        // The ID goes last because its placeholder stands in the where clause, after those of the
        // set list.
        params << entry.recordId;
        const db::DbError e = c.exec(
            QStringLiteral("update %1 set %2 where %3 = ?").arg(d.ident(entry.table), set, id),
            params);
        if (e.isError())
            return e;
    }
    return PrintJournal::write(session, entry);
}

// A given revision above 0 is returned without a query; 0 or a negative number means the table's
// current one is looked up.
db::DbResult<int> PrintRevision(Session &session, const QString &table, int given)
{
    if (given > 0) {
        db::DbResult<int> r;
        r.value = given;
        return r;
    }
    return TemplateRevisions(session).current(table);
}

} // namespace kvx
