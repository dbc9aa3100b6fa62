#pragma once

#include "common/db/dberror.h"
#include "templates/print/printrenderoptions.h"

#include <QString>

namespace kvx {

class Session;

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
    bool operator==(const PrinterScheme &) const = default;
};

// What the scheme list shows for the stored codes; a code without a meaning shows as
// the number it is.
QString SchemeDirectionText(int direction); // 横向, 纵向
QString SchemeAlignmentText(int alignment); // 居上, 居中, 居下
// The names the editor offers (A4, A3, B5, 自定义), else Qt's name of the Windows paper.
QString SchemePaperText(int paperCode);
QString SchemeDefaultText(bool isDefault); // 是, 否

// The page setup and offsets of one scheme for a bill `billHeight` pixels high, as
// the category lookup fills them (landscape alignment against the A4 / A3 width).
PrintRenderOptions SchemeRenderOptions(
    const PrinterScheme &scheme, int billHeight, int pixelsPerInch = 96);

// Reads and writes schemes with bound values; at most one row keeps 缺省.
class PrinterSchemeStore
{
public:
    explicit PrinterSchemeStore(Session &session)
        : m_session(session)
    {
    }

    static QString table() { return QStringLiteral("tb_setprinter"); }

    // The row with this id; NoSuchTable-free Other error when there is none.
    db::DbResult<PrinterScheme> load(int id) const;
    // Posts the scheme (a new row when id is 0, which then gets the new id) and,
    // when it is the default, clears 缺省 on every other row, all in one
    // transaction. The returned error is the post's, for ExplainPostError.
    db::DbError save(PrinterScheme &scheme);
    db::DbError remove(int id);

private:
    Session &m_session;
};

} // namespace kvx
