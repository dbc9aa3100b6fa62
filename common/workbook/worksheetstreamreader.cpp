/*
 * Turns one in-memory BIFF record stream into a SheetTable. readSheet walks the records from the
 * first byte: a begin record must come first, cell records go to a SheetBuilder as row, column and
 * value, other records are stepped over, and an end record must close the walk. The constructor
 * parses nothing and readSheet changes no member, so the sheet can be read again. Numbers are
 * assembled byte by byte in little-endian order, whatever the host's order.
 */
#include "common/workbook/worksheetstreamreader.h"

#include "common/codec/gbk.h"
#include "common/workbook/sheetbuilder.h"

#include <cstring>

namespace kvx::workbook {

namespace {

// The quint8 casts stop a negative char from sign-extending: bytes FF 00 give 255, not -1.
int get16(const char *p)
{
    return int(quint8(p[0])) | (int(quint8(p[1])) << 8);
}

quint32 get32(const char *p)
{
    return quint32(get16(p)) | (quint32(get16(p + 2)) << 16);
}

double getDouble(const char *p)
{
    const quint64 bits = quint64(get32(p)) | (quint64(get32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// An RK value: bit 1 says a 30-bit integer, else the top 30 bits of a double; bit 0
// says the value was multiplied by 100.
QVariant rkValue(quint32 rk)
{
    // For example 4939 is 1234 shifted left twice with both low bits set, so it decodes to 12.34;
    // 0x3FF00000 has them clear and supplies the upper half of the double 1.0.
    const bool div100 = rk & 1;
    if (rk & 2) {
        // Shifting as a signed number keeps the sign: 0xFFFFFFFE gives -1.
        const qint64 n = qint32(rk) >> 2;
        if (!div100)
            return QVariant(qlonglong(n));
        return QVariant(double(n) / 100.0);
    }
    const quint64 bits = quint64(rk & 0xfffffffcu) << 32;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return QVariant(div100 ? d / 100.0 : d);
}

bool isBof(int type)
{
    return type == 0x0809 || type == 0x0409 || type == 0x0209 || type == 0x0009;
}

} // namespace

WorksheetStreamReader::WorksheetStreamReader(
    QByteArray data, QString sheetName, const WorkbookLimits &limits)
    : m_data(std::move(data))
    , m_sheetName(std::move(sheetName))
    , m_limits(limits)
{
}

bool WorksheetStreamReader::looksLike(const QByteArray &data)
{
    if (data.size() < 4)
        return false;
    const int type = get16(data.constData());
    const int length = get16(data.constData() + 2);
    return isBof(type) && length >= 4 && length <= 20;
}

Result<SheetTable> WorksheetStreamReader::readSheet(int index)
{
    using R = Result<SheetTable>;
    if (index != 0)
        return R::failure(QStringLiteral("工作簿中没有第 %1 个工作表").arg(index + 1));
    SheetBuilder builder(m_limits);
    const char *p = m_data.constData();
    const qsizetype size = m_data.size();
    qsizetype pos = 0;
    bool ended = false;
    bool first = true;
    while (pos + 4 <= size) {
        const int type = get16(p + pos);
        const int length = get16(p + pos + 2);
        pos += 4;
        // Comparing with the bytes left, before rec is formed, lets the later reads rely on length
        // alone.
        if (length > size - pos)
            return R::failure(damagedReason(QStringLiteral("记录长度超出文件末尾")));
        const char *rec = p + pos;
        pos += length;
        if (first) {
            if (!isBof(type))
                return R::failure(damagedReason(QStringLiteral("缺少文件开始记录")));
            first = false;
            continue;
        }
        if (type == 0x000A) {
            ended = true;
            break;
        }
        // Every cell record begins with row, column and format.
        const bool cell = type == 0x0204 || type == 0x0203 || type == 0x027E || type == 0x0201;
        if (!cell)
            continue;
        if (length < 6)
            return R::failure(damagedReason(QStringLiteral("单元格记录太短")));
        const int row = get16(rec);
        const int column = get16(rec + 2);
        QVariant value;
        switch (type) {
        case 0x0204: {
            if (length < 8)
                return R::failure(damagedReason(QStringLiteral("文本记录太短")));
            const int textLength = get16(rec + 6);
            // The text starts at byte 8, so a 12-byte record may hold at most 4 bytes of it.
            if (textLength > length - 8)
                return R::failure(damagedReason(QStringLiteral("文本长度超出记录")));
            value = gbk::decode(rec + 8, textLength);
            break;
        }
        case 0x0203:
            if (length < 14)
                return R::failure(damagedReason(QStringLiteral("数字记录太短")));
            value = getDouble(rec + 6);
            break;
        case 0x027E:
            if (length < 10)
                return R::failure(damagedReason(QStringLiteral("整数记录太短")));
            value = rkValue(get32(rec + 6));
            break;
        // A blank cell, 0x0201, has no value and reaches the builder as an invalid QVariant.
        default:
            break;
        }
        if (!builder.add(row, column, value))
            return R::failure(builder.error());
    }
    if (first)
        return R::failure(damagedReason(QStringLiteral("缺少文件开始记录")));
    // The loop also stops when fewer than four bytes remain, so only the end record proves that no
    // cells were cut off.
    if (!ended)
        return R::failure(damagedReason(QStringLiteral("文件不完整（缺少结束记录）")));
    return builder.table(m_sheetName);
}

} // namespace kvx::workbook
