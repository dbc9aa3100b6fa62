#pragma once

#include "common/db/dberror.h"
#include "common/report/printercalibration.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kvx {

class Session;
namespace db {
class Dataset;
}

// One row of tb_setprinter.
struct PrinterScheme
{
    int id = 0; // 0 = not stored yet
    QString printerName; // 打印机名称
    int leftRight = 0; // 左右调整, mm, positive moves right
    int upDown = 0; // 上下调整, mm, positive moves down
    int direction = 1; // 打印方向: 0 横向 (landscape), 1 纵向 (portrait)
    int paperCode = 9; // 纸张类型; 0 = 自定义
    double paperWidth = 0; // 纸张宽度, mm
    double paperLength = 0; // 纸张长度, mm
    int alignment = 2; // 对齐方式: 0 居上, 1 居中, 2 居下 (landscape only)
    bool isDefault = true; // 缺省
    PrinterCalibration calibration; // measured on a calibration sheet; identity when never done
    bool operator==(const PrinterScheme &) const = default;
};

// The one place that knows tb_setprinter's columns: reads and writes schemes with
// bound values; at most one row keeps 缺省.
class PrinterSchemeStore
{
public:
    explicit PrinterSchemeStore(Session &session)
        : m_session(session)
    {
    }

    static QString table() { return QStringLiteral("tb_setprinter"); }
    static QString idColumn() { return QStringLiteral("id"); }
    static QString printerColumn() { return QStringLiteral("打印机名称"); }
    static QString paperColumn() { return QStringLiteral("纸张类型"); }
    static QString directionColumn() { return QStringLiteral("打印方向"); }
    static QString alignmentColumn() { return QStringLiteral("对齐方式"); }
    static QString defaultColumn() { return QStringLiteral("缺省"); }
    // Added by a start-up upgrade; a database without them reads as uncalibrated.
    static QStringList calibrationColumns();
    // Every column a save writes (all but id), in the order a failed save is explained.
    static QStringList valueColumns();

    // The scheme in the dataset's current row.
    static PrinterScheme fromRow(const db::Dataset &row);

    // The row with this id; NoSuchTable-free Other error when there is none.
    db::DbResult<PrinterScheme> load(int id) const;
    // The row with this id, or none.
    db::DbResult<std::optional<PrinterScheme>> find(int id) const;
    // The row that keeps 缺省, or none.
    db::DbResult<std::optional<PrinterScheme>> findDefault() const;
    // Posts the scheme (a new row when id is 0, which then gets the new id) and,
    // when it is the default, clears 缺省 on every other row, all in one
    // transaction. The returned error is the post's, for ExplainPostError.
    db::DbError save(PrinterScheme &scheme);
    db::DbError remove(int id);

private:
    db::DbResult<std::optional<PrinterScheme>> first(
        const QString &column, const QVariant &value) const;

    Session &m_session;
};

} // namespace kvx
