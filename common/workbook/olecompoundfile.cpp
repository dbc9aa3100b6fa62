/*
 * Extracts one named stream from an OLE compound file held in memory. Container::open() checks the
 * header and loads the sector allocation table (FAT); Container::stream() then finds the name in
 * the directory and follows the stream's sector chain. open() must succeed first, since without
 * the table chain() refuses the first sector. Inside Container an empty string means success and
 * any other is the reason for failure. Sector numbers come from the file, so they are checked
 * before use and each chain has a step limit that ends loops.
 */
#include "common/workbook/olecompoundfile.h"

#include "common/workbook/sheetbuilder.h"

#include <vector>

namespace kvx::workbook {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kFreeSector = 0xFFFFFFFFu;

// Assembles the little-endian value byte by byte, so alignment and the host's byte order do not
// matter. The bounds are not checked: the caller must know that four bytes are there.
quint32 get32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

int get16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return int(p[0]) | (int(p[1]) << 8);
}

class Container
{
public:
    explicit Container(const QByteArray &file)
        : m_file(file)
    {
    }

    QString open()
    {
        if (m_file.size() < 512)
            return damagedReason(QStringLiteral("OLE 文件头不完整"));
        const int shift = get16(m_file, 0x1E);
        if (shift != 9 && shift != 12)
            return damagedReason(QStringLiteral("OLE 扇区大小无效"));
        // A shift of 9 gives sectors of 512 bytes, 12 gives 4096.
        m_sector = qsizetype(1) << shift;
        m_miniCutoff = get32(m_file, 0x38);
        if (m_file.size() < m_sector)
            return damagedReason(QStringLiteral("OLE 文件头不完整"));
        // A last sector cut short is not read.
        m_sectors = (m_file.size() - m_sector) / m_sector;
        // The FAT's own sectors: 109 in the header, the rest in the DIFAT chain.
        std::vector<quint32> fatSectors;
        const quint32 fatCount = get32(m_file, 0x2C);
        // Every FAT sector is itself a sector of the file, so a larger count cannot be true.
        if (fatCount > quint32(m_sectors))
            return damagedReason(QStringLiteral("OLE 分配表过大"));
        // The 109 entries end at 0x4C + 4 * 109 = 512, just inside the header size checked above.
        for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(get32(m_file, 0x4C + 4 * i));
        quint32 difat = get32(m_file, 0x44);
        qsizetype steps = 0;
        while (fatSectors.size() < fatCount && difat != kEndOfChain && difat != kFreeSector) {
            if (!valid(difat) || ++steps > m_sectors)
                return damagedReason(QStringLiteral("OLE 分配表链无效"));
            const qsizetype base = offset(difat);
            // The last entry of a DIFAT sector is the number of the next one, so a 512-byte sector
            // lists 127 FAT sectors.
            const qsizetype perSector = m_sector / 4 - 1;
            for (qsizetype i = 0; i < perSector && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(get32(m_file, base + 4 * i));
            difat = get32(m_file, base + 4 * perSector);
        }
        if (fatSectors.size() < fatCount)
            return damagedReason(QStringLiteral("OLE 分配表不完整"));
        // The order matters: joined in sequence, the entries make m_fat[s] the successor of sector
        // s. With 512-byte sectors the second FAT sector starts at entry 128.
        for (const quint32 s : fatSectors) {
            if (!valid(s))
                return damagedReason(QStringLiteral("OLE 分配表扇区无效"));
            const qsizetype base = offset(s);
            for (qsizetype i = 0; i < m_sector / 4; ++i)
                m_fat.push_back(get32(m_file, base + 4 * i));
        }
        return QString();
    }

    // The sectors of a chain from first, at most maxBytes of them.
    QString chain(quint32 first, qint64 maxBytes, QByteArray *out) const
    {
        out->clear();
        quint32 s = first;
        qsizetype steps = 0;
        while (s != kEndOfChain && out->size() < maxBytes) {
            // A chain without a loop cannot have more steps than the file has sectors.
            if (!valid(s) || s >= m_fat.size() || ++steps > m_sectors)
                return damagedReason(QStringLiteral("OLE 扇区链无效"));
            out->append(m_file.constData() + offset(s), m_sector);
            s = m_fat[s];
        }
        // Whole sectors are appended, so 5000 wanted bytes arrive as ten sectors of 512, or 5120
        // bytes, and are cut back here.
        if (out->size() > maxBytes)
            out->truncate(maxBytes);
        return QString();
    }

    QString stream(const QString &name, QByteArray *out) const
    {
        QByteArray directory;
        // The directory's length is not looked up; the file size serves as a bound no real chain
        // exceeds.
        if (const QString e = chain(get32(m_file, 0x30), m_file.size(), &directory); !e.isEmpty())
            return e;
        qsizetype found = -1;
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            const int bytes = get16(directory, at + 0x40);
            // Type 2 marks a stream; storages, the root and unused entries are passed over.
            if (bytes < 2 || bytes > 64 || directory.at(at + 0x42) != 2)
                continue;
            // The stored length is in bytes and counts the terminating zero: "Workbook" has 18,
            // and 18 / 2 - 1 = 8 characters.
            const QString entry = QString::fromUtf16(
                reinterpret_cast<const char16_t *>(directory.constData() + at), bytes / 2 - 1);
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                found = at;
                break;
            }
        }
        if (found < 0)
            return damagedReason(QStringLiteral("OLE 文件中没有 %1 流").arg(name));
        const quint32 start = get32(directory, found + 0x74);
        const qint64 size = get32(directory, found + 0x78);
        if (size > m_file.size())
            return damagedReason(QStringLiteral("OLE 流长度超出文件"));
        // With the usual cutoff of 4096, a stream of 4096 bytes uses ordinary sectors and one of
        // 4095 the mini stream.
        if (size >= m_miniCutoff)
            return chain(start, size, out);
        // Small streams live in 64-byte sectors of the mini stream (the root entry's chain).
        QByteArray mini;
        // The root is the directory's first entry, so its start sector is at 0x74 with no entry
        // offset. A found entry guarantees that those bytes exist.
        if (const QString e = chain(get32(directory, 0x74), m_file.size(), &mini); !e.isEmpty())
            return e;
        QByteArray miniFatBytes;
        if (const QString e = chain(get32(m_file, 0x3C), m_file.size(), &miniFatBytes);
            !e.isEmpty())
            return e;
        out->clear();
        quint32 s = start;
        qsizetype steps = 0;
        const qsizetype miniSectors = mini.size() / 64;
        while (s != kEndOfChain && out->size() < size) {
            // The number must lie within both the mini stream and its own allocation table. It is
            // widened before multiplying so that a large value does not wrap in 32 bits.
            if (qsizetype(s) >= miniSectors || qsizetype(s) * 4 + 4 > miniFatBytes.size()
                || ++steps > miniSectors)
                return damagedReason(QStringLiteral("OLE 小扇区链无效"));
            out->append(mini.constData() + qsizetype(s) * 64, 64);
            s = get32(miniFatBytes, qsizetype(s) * 4);
        }
        if (out->size() < size)
            return damagedReason(QStringLiteral("OLE 流不完整"));
        // A stream of 100 bytes was collected as two mini sectors, 128 bytes.
        out->truncate(size);
        return QString();
    }

private:
    bool valid(quint32 s) const { return qsizetype(s) < m_sectors; }
    // Sector 0 begins after the header, which takes up one full sector: with 512-byte sectors,
    // sector 2 is at 1536.
    qsizetype offset(quint32 s) const { return (qsizetype(s) + 1) * m_sector; }

    // A reference, so the file's bytes must outlive the Container.
    const QByteArray &m_file;
    qsizetype m_sector = 512;
    // A file of 2000 bytes with 512-byte sectors has (2000 - 512) / 512 = 2 of them; the remaining
    // 464 bytes are ignored.
    qsizetype m_sectors = 0; // whole sectors after the header
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
};

} // namespace

Result<QByteArray> OleCompoundFile::stream(const QByteArray &file, const QString &name)
{
    Container c(file);
    if (const QString e = c.open(); !e.isEmpty())
        return Result<QByteArray>::failure(e);
    QByteArray out;
    if (const QString e = c.stream(name, &out); !e.isEmpty())
        return Result<QByteArray>::failure(e);
    return out;
}

} // namespace kvx::workbook
