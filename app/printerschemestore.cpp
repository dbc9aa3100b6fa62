/*
 * Reads and writes the printer schemes of tb_setprinter. Each lookup goes through first(), which
 * turns the row found into a PrinterScheme with fromRow(); load() only adds an error for a missing
 * row. save() posts a row and clears the default flag elsewhere in one transaction, and changes
 * the caller's scheme only once that succeeded. The calibration columns may be absent, so reading
 * and saving both look for them first.
 */
#include "app/printerschemestore.h"

#include "app/session.h"
#include "common/db/dataset.h"

namespace kvx {

namespace {
const QString kLeftRight = QStringLiteral("左右调整");
const QString kUpDown = QStringLiteral("上下调整");
const QString kWidth = QStringLiteral("纸张宽度");
const QString kLength = QStringLiteral("纸张长度");
} // namespace

QStringList PrinterSchemeStore::valueColumns()
{
    return QStringList { printerColumn(), paperColumn(), kWidth, kLength, directionColumn(),
        kLeftRight, kUpDown, alignmentColumn(), defaultColumn() }
    + calibrationColumns();
}

QStringList PrinterSchemeStore::calibrationColumns()
{
    return { QStringLiteral("校准水平偏移"), QStringLiteral("校准水平比例"),
        QStringLiteral("校准垂直偏移"), QStringLiteral("校准垂直比例") };
}

namespace {

// The order must match calibrationColumns(), since both are indexed by the same i: 1 is the
// horizontal scale in each. i must be 0 to 3.
double *calibrationValue(PrinterCalibration &c, int i)
{
    double *values[] = { &c.x.offset, &c.x.scale, &c.y.offset, &c.y.scale };
    return values[i];
}

} // namespace

PrinterScheme PrinterSchemeStore::fromRow(const db::Dataset &q)
{
    PrinterScheme s;
    s.id = q.asInteger(idColumn());
    s.printerName = q.asString(printerColumn());
    s.leftRight = q.asInteger(kLeftRight);
    s.upDown = q.asInteger(kUpDown);
    s.direction = q.asInteger(directionColumn());
    s.paperCode = q.asInteger(paperColumn());
    s.paperWidth = q.asFloat(kWidth);
    s.paperLength = q.asFloat(kLength);
    s.alignment = q.asInteger(alignmentColumn());
    s.isDefault = q.asBoolean(defaultColumn());
    const QStringList cal = calibrationColumns();
    // A missing column or a NULL keeps the value a new PrinterScheme starts with.
    for (int i = 0; i < cal.size(); ++i)
        if (q.fieldIndex(cal[i]) >= 0 && !q.isNull(cal[i]))
            *calibrationValue(s.calibration, i) = q.asFloat(cal[i]);
    return s;
}

db::DbResult<std::optional<PrinterScheme>> PrinterSchemeStore::first(
    const QString &column, const QVariant &value) const
{
    db::DbResult<std::optional<PrinterScheme>> out;
    db::Dataset q(m_session.connection());
    const db::Dialect &d = m_session.connection().dialect();
    out.error = q.open(
        QStringLiteral("select * from %1 where %2 = ?").arg(d.ident(table()), d.ident(column)),
        { value });
    // No row is not an error: value stays unset, and load() makes the error from it.
    if (out.error.isError() || q.isEmpty())
        return out;
    q.first();
    out.value = fromRow(q);
    return out;
}

db::DbResult<std::optional<PrinterScheme>> PrinterSchemeStore::find(int id) const
{
    return first(idColumn(), id);
}

db::DbResult<std::optional<PrinterScheme>> PrinterSchemeStore::findDefault() const
{
    return first(defaultColumn(), true);
}

db::DbResult<PrinterScheme> PrinterSchemeStore::load(int id) const
{
    db::DbResult<PrinterScheme> out;
    const db::DbResult<std::optional<PrinterScheme>> found = find(id);
    out.error = found.error;
    if (out.error.isError())
        return out;
    if (!found.value) {
        out.error
            = db::DbError(db::DbErrorKind::Other, QStringLiteral("no printer scheme %1").arg(id));
        return out;
    }
    out.value = *found.value;
    return out;
}

db::DbError PrinterSchemeStore::save(PrinterScheme &scheme)
{
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    // Changes go to a copy, so after a rollback the caller's scheme still has its old id, 0 for a
    // new one.
    PrinterScheme stored = scheme;
    const db::DbError e = db::inTransaction(c, [&]() -> db::DbError {
        db::Dataset q(c);
        db::DbError err
            = q.openTable(table(), d.ident(idColumn()) + QStringLiteral(" = ?"), { scheme.id });
        if (err.isError())
            return err;
        // A scheme whose row has been deleted meanwhile is added again: id 7 without a row leads
        // to append(), and the id is read back after the post.
        err = (scheme.id == 0 || q.isEmpty()) ? q.append() : q.edit();
        if (err.isError())
            return err;
        QList<QPair<QString, QVariant>> values { { printerColumn(), scheme.printerName.trimmed() },
            { kLeftRight, scheme.leftRight }, { kUpDown, scheme.upDown },
            { directionColumn(), scheme.direction }, { paperColumn(), scheme.paperCode },
            { kWidth, scheme.paperWidth }, { kLength, scheme.paperLength },
            { alignmentColumn(), scheme.alignment }, { defaultColumn(), scheme.isDefault } };
        const QStringList cal = calibrationColumns();
        for (int i = 0; i < cal.size(); ++i)
            if (q.fieldIndex(cal[i]) >= 0)
                values.append({ cal[i], *calibrationValue(scheme.calibration, i) });
        for (const auto &v : values) {
            err = q.setValue(v.first, v.second);
            if (err.isError()) {
                // Drops the half-filled edit before the error leaves the transaction.
                q.cancel();
                return err;
            }
        }
        err = q.post();
        if (err.isError())
            return err;
        // Read after the post, when a new row has its id; the update below needs it to spare this
        // row.
        stored.id = q.asInteger(idColumn());
        stored.printerName = scheme.printerName.trimmed();
        // Saving a scheme that is not the default leaves the other rows' flags alone, so there may
        // be no default at all.
        if (scheme.isDefault)
            err = c.exec(QStringLiteral("update %1 set %2 = ? where %3 <> ?")
                             .arg(d.ident(table()), d.ident(defaultColumn()), d.ident(idColumn())),
                { d.toEngineValue(false), stored.id });
        return err;
    });
    if (!e.isError())
        scheme = stored;
    return e;
}

// Removing the default row moves the flag to no other, so findDefault() may give none afterwards.
db::DbError PrinterSchemeStore::remove(int id)
{
    const db::Dialect &d = m_session.connection().dialect();
    return m_session.connection().exec(
        QStringLiteral("delete from %1 where %2 = ?").arg(d.ident(table()), d.ident(idColumn())),
        { id });
}

} // namespace kvx
