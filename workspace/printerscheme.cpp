#include "workspace/printerscheme.h"

#include "app/session.h"
#include "app/systemparameters.h"
#include "common/db/dataset.h"
#include "common/report/printerpapers.h"

#include <QPageSize>

namespace kvx {

namespace {
const QString kId = QStringLiteral("id");
const QString kPrinter = QStringLiteral("打印机名称");
const QString kLeftRight = QStringLiteral("左右调整");
const QString kUpDown = QStringLiteral("上下调整");
const QString kDirection = QStringLiteral("打印方向");
const QString kPaper = QStringLiteral("纸张类型");
const QString kWidth = QStringLiteral("纸张宽度");
const QString kLength = QStringLiteral("纸张长度");
const QString kAlign = QStringLiteral("对齐方式");
const QString kDefault = QStringLiteral("缺省");
} // namespace

QString SchemeDirectionText(int direction)
{
    switch (direction) {
    case 0:
        return QStringLiteral("横向");
    case 1:
        return QStringLiteral("纵向");
    default:
        return QString::number(direction);
    }
}

QString SchemeAlignmentText(int alignment)
{
    switch (alignment) {
    case 0:
        return QStringLiteral("居上");
    case 1:
        return QStringLiteral("居中");
    case 2:
        return QStringLiteral("居下");
    default:
        return QString::number(alignment);
    }
}

QString SchemePaperText(int paperCode)
{
    for (const report::PaperChoice &p : report::PrinterPapers::defaultPapers())
        if (p.code == paperCode)
            return p.name;
    const QPageSize::PageSizeId id = QPageSize::id(paperCode);
    if (id == QPageSize::Custom)
        return QString::number(paperCode);
    return QPageSize::name(id);
}

QString SchemeDefaultText(bool isDefault)
{
    return isDefault ? QStringLiteral("是") : QStringLiteral("否");
}

PrintRenderOptions SchemeRenderOptions(const PrinterScheme &s, int billHeight, int ppi)
{
    PrintRenderOptions o;
    o.printerName = s.printerName;
    o.paperNumber = s.paperCode;
    o.paperWidthMm = s.paperWidth;
    o.paperLengthMm = s.paperLength;
    o.orientation = s.direction;
    const QPoint offsets = SchemeOffsets(
        s.leftRight, s.upDown, s.direction, s.paperCode, s.alignment, billHeight, ppi);
    o.offsetX = offsets.x();
    o.offsetY = offsets.y();
    return o;
}

db::DbResult<PrinterScheme> PrinterSchemeStore::load(int id) const
{
    db::DbResult<PrinterScheme> out;
    db::Dataset q(m_session.connection());
    const db::Dialect &d = m_session.connection().dialect();
    out.error = q.open(
        QStringLiteral("select * from %1 where %2 = ?").arg(d.ident(table()), d.ident(kId)),
        { id });
    if (out.error.isError())
        return out;
    if (q.isEmpty()) {
        out.error
            = db::DbError(db::DbErrorKind::Other, QStringLiteral("no printer scheme %1").arg(id));
        return out;
    }
    q.first();
    PrinterScheme &s = out.value;
    s.id = q.asInteger(kId);
    s.printerName = q.asString(kPrinter);
    s.leftRight = q.asInteger(kLeftRight);
    s.upDown = q.asInteger(kUpDown);
    s.direction = q.asInteger(kDirection);
    s.paperCode = q.asInteger(kPaper);
    s.paperWidth = q.asFloat(kWidth);
    s.paperLength = q.asFloat(kLength);
    s.alignment = q.asInteger(kAlign);
    s.isDefault = q.asBoolean(kDefault);
    return out;
}

db::DbError PrinterSchemeStore::save(PrinterScheme &scheme)
{
    db::Connection &c = m_session.connection();
    const db::Dialect &d = c.dialect();
    PrinterScheme stored = scheme;
    const db::DbError e = db::inTransaction(c, [&]() -> db::DbError {
        db::Dataset q(c);
        db::DbError err
            = q.openTable(table(), d.ident(kId) + QStringLiteral(" = ?"), { scheme.id });
        if (err.isError())
            return err;
        err = (scheme.id == 0 || q.isEmpty()) ? q.append() : q.edit();
        if (err.isError())
            return err;
        const QList<QPair<QString, QVariant>> values { { kPrinter, scheme.printerName.trimmed() },
            { kLeftRight, scheme.leftRight }, { kUpDown, scheme.upDown },
            { kDirection, scheme.direction }, { kPaper, scheme.paperCode },
            { kWidth, scheme.paperWidth }, { kLength, scheme.paperLength },
            { kAlign, scheme.alignment }, { kDefault, scheme.isDefault } };
        for (const auto &v : values) {
            err = q.setValue(v.first, v.second);
            if (err.isError()) {
                q.cancel();
                return err;
            }
        }
        err = q.post();
        if (err.isError())
            return err;
        stored.id = q.asInteger(kId);
        stored.printerName = scheme.printerName.trimmed();
        if (scheme.isDefault)
            err = c.exec(QStringLiteral("update %1 set %2 = ? where %3 <> ?")
                             .arg(d.ident(table()), d.ident(kDefault), d.ident(kId)),
                { d.toEngineValue(false), stored.id });
        return err;
    });
    if (!e.isError())
        scheme = stored;
    return e;
}

db::DbError PrinterSchemeStore::remove(int id)
{
    const db::Dialect &d = m_session.connection().dialect();
    return m_session.connection().exec(
        QStringLiteral("delete from %1 where %2 = ?").arg(d.ident(table()), d.ident(kId)), { id });
}

} // namespace kvx
