#include "app/systemparameters.h"

#include "app/runsql.h"
#include "app/session.h"

namespace kvx {

bool LoadSystemParameters(Session &s)
{
    const db::Dialect &d = s.connection().dialect();
    db::Dataset q(s.connection());
    if (!RunSql(s, q, QStringLiteral("select * from %1").arg(d.ident(QStringLiteral("tb_sys")))))
        return false;
    if (!q.isEmpty()) {
        q.first();
        SystemFlags &f = s.flags();
        f.PShowPjsj = q.asBoolean(QStringLiteral("PShowPjsj"));
        f.PSetPrinter = q.asBoolean(QStringLiteral("PSetPrinter"));
        f.PShareZlb = q.asBoolean(QStringLiteral("PShareZlb"));
        f.PShowPjlb = q.asBoolean(QStringLiteral("PShowPjlb"));
    }
    return true;
}

int MmToPixels(double mm, int pixelsPerInch)
{
    return static_cast<int>(mm / 25.38 * pixelsPerInch + 0.5);
}

QPoint SchemeOffsets(int leftRightMm, int upDownMm, int direction, int paperCode, int alignment,
                     int billHeight, int ppi)
{
    int v = upDownMm;
    const int alignWidth = paperCode == 9 ? 210 : paperCode == 8 ? 297 : 0;
    const bool landscape = direction == 0;
    if (landscape && alignment == 1)
        v += alignWidth / 2;
    else if (landscape && alignment == 2)
        v += alignWidth;
    int y = MmToPixels(v, ppi);
    if (landscape && alignment == 2)
        y -= billHeight;
    else if (landscape && alignment == 1)
        y -= billHeight / 2;
    return QPoint(MmToPixels(leftRightMm, ppi), y);
}

bool LookupPrinterScheme(Session &s, int category, int billHeight)
{
    const db::Dialect &d = s.connection().dialect();
    bool ok = true;

    // A category without a stored scheme (null, as older rows have) uses the default one.
    int scheme = -1;
    {
        db::Dataset q(s.connection());
        ok = RunSql(s, q,
            QStringLiteral("select %1 from %2 where %3 = ?")
                .arg(d.ident(QStringLiteral("打印方案")), d.ident(QStringLiteral("tb_pjzl")),
                    d.ident(QStringLiteral("种类编码"))),
            { category });
        if (ok && !q.isEmpty()) {
            q.first();
            if (!q.isNull(QStringLiteral("打印方案")))
                scheme = q.asInteger(QStringLiteral("打印方案"));
        }
    }

    db::Dataset p(s.connection());
    const QString table = d.ident(QStringLiteral("tb_setprinter"));
    bool found = false;
    if (scheme != -1)
        found = RunSql(s, p,
            QStringLiteral("select * from %1 where %2 = ?")
                .arg(table, d.ident(QStringLiteral("id"))),
            { scheme });
    else
        found = RunSql(s, p,
            QStringLiteral("select * from %1 where %2 = ?")
                .arg(table, d.ident(QStringLiteral("缺省"))),
            { true });
    ok = ok && found;
    found = found && !p.isEmpty();

    PrintSettings &out = s.print();
    int h = 0;
    int v = 0;
    int paper = 9;
    int orientation = 1;
    int align = 0;
    out.noSchemeFound = true;
    out.printerName.clear();
    out.paperWidthMm = 0;
    out.paperLengthMm = 0;
    if (found) {
        p.first();
        out.noSchemeFound = false;
        h = p.asInteger(QStringLiteral("左右调整"));
        v = p.asInteger(QStringLiteral("上下调整"));
        orientation = p.asInteger(QStringLiteral("打印方向"));
        paper = p.asInteger(QStringLiteral("纸张类型"));
        out.printerName = p.asString(QStringLiteral("打印机名称"));
        align = p.asInteger(QStringLiteral("对齐方式"));
        out.paperWidthMm = p.asFloat(QStringLiteral("纸张宽度"));
        out.paperLengthMm = p.asFloat(QStringLiteral("纸张长度"));
    }
    out.paperNumber = paper;
    const QPoint offsets = SchemeOffsets(h, v, orientation, paper, align, billHeight, s.pixelsPerInch());
    out.offsetX = offsets.x();
    out.offsetY = offsets.y();
    out.orientation = orientation;
    return ok;
}

} // namespace kvx
