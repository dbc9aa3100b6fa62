/*
 * Reads the session's four flags from the database, converts between millimetres and screen
 * pixels, and resolves a bill category to its printer scheme. Both database functions show their
 * failures to the user themselves, so a caller need not show a second message. The conversions
 * share one divisor, which keeps displayed lengths and computed positions on the same scale.
 */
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

namespace {
// The product's millimetres per inch.
constexpr double MmPerInch = 25.38;
} // namespace

// Adding 0.5 before the cast rounds a positive length to the nearest pixel: 210 mm at 96 ppi gives
// 794.3 + 0.5, hence 794.
int MmToPixels(double mm, int pixelsPerInch)
{
    return static_cast<int>(mm / MmPerInch * pixelsPerInch + 0.5);
}

double PixelsPerMm(int pixelsPerInch)
{
    return pixelsPerInch / MmPerInch;
}

double PixelsToMm(double pixels, int pixelsPerInch)
{
    return pixels * MmPerInch / pixelsPerInch;
}

// The alignment distance is added in millimetres before the conversion, while the bill height is
// already in pixels and comes off afterwards. Landscape A4, centred, shift 5 mm, bill 300 high at
// 96 ppi: 5 + 105 = 110 mm, 416 pixels, minus 150 gives y = 266.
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

Result<std::optional<PrinterScheme>> LookupPrinterScheme(Session &s, int category)
{
    const db::Dialect &d = s.connection().dialect();

    // A category without a stored scheme (null, as older rows have) uses the default one.
    int scheme = -1;
    db::Dataset q(s.connection());
    const bool categoryRead = RunSql(s, q,
        QStringLiteral("select %1 from %2 where %3 = ?")
            .arg(d.ident(QStringLiteral("打印方案")), d.ident(QStringLiteral("tb_pjzl")),
                d.ident(QStringLiteral("种类编码"))),
        { category });
    if (categoryRead && !q.isEmpty()) {
        q.first();
        if (!q.isNull(QStringLiteral("打印方案")))
            scheme = q.asInteger(QStringLiteral("打印方案"));
    }

    // The scheme is read even when the category could not be: each failure is shown.
    const PrinterSchemeStore store(s);
    const db::DbResult<std::optional<PrinterScheme>> found
        = scheme != -1 ? store.find(scheme) : store.findDefault();
    if (!found.ok()) {
        ShowSqlError(s.messages(), found.error);
        return Result<std::optional<PrinterScheme>>::failure(found.error.text());
    }
    // The scheme found here is the default only because the category went unread, so it is
    // withheld from the caller.
    if (!categoryRead)
        return Result<std::optional<PrinterScheme>>::failure(QStringLiteral("数据表操作失败！"));
    return found.value;
}

} // namespace kvx
