/*
 * Reads a .xls file in a forked child and keeps its valued cells in memory. openData only writes
 * the bytes to a temporary file and calls open, which checks sizes, forks, collects the child's
 * pipe output up to the byte limit, reaps the child and only then decodes the records. ChildOutput
 * and ChildInput are the two ends of one format, so a change to the order or width of a field must
 * be made in both. readSheet needs neither the file nor FreeXL any more: it replays the stored
 * cells into a SheetBuilder.
 */
#include "common/workbook/xlsreader.h"

#include "common/workbook/olecompoundfile.h"
#include "common/workbook/sheetbuilder.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <freexl.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace kvx::workbook {

namespace {

QString freexlReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("文件不存在");
    case FREEXL_INSUFFICIENT_MEMORY:
        return limitReason(QStringLiteral("内存不足"));
    case FREEXL_BIFF_OBFUSCATED:
        return QStringLiteral("工作簿有密码保护");
    default:
        return damagedReason(QStringLiteral("无法读取 .xls 结构（FreeXL %1）").arg(code));
    }
}

// The caller has to make sure that at + 1 is inside the array.
int get16(const QByteArray &b, qsizetype at)
{
    return int(uchar(b.at(at))) | (int(uchar(b.at(at + 1))) << 8);
}

qint64 get32(const QByteArray &b, qsizetype at)
{
    return qint64(get16(b, at)) | (qint64(get16(b, at + 2)) << 16);
}

// FreeXL allocates what a workbook claims before it reads a cell: the grid of every
// sheet's dimensions record and the slots of the shared string table. Those claims are
// read here from the workbook stream and held against the limits first.
Status checkClaims(const QByteArray &file, const WorkbookLimits &limits)
{
    Result<QByteArray> stream = OleCompoundFile::stream(file, QStringLiteral("Workbook"));
    // BIFF8 names the stream Workbook, earlier BIFF versions Book; if neither is there, the
    // failure of the second lookup is returned.
    if (!stream.ok())
        stream = OleCompoundFile::stream(file, QStringLiteral("Book"));
    if (!stream.ok())
        return stream.status();
    const QByteArray &b = *stream;
    qsizetype pos = 0;
    while (pos + 4 <= b.size()) {
        const int type = get16(b, pos);
        const int length = get16(b, pos + 2);
        pos += 4;
        if (length > b.size() - pos)
            break; // FreeXL refuses the rest itself
        qint64 rows = 0;
        qint64 columns = 0;
        // The longer layout has 32-bit row bounds, the shorter one 16-bit bounds. In both the
        // upper bounds are one past the last used row and column, so they serve as counts from
        // zero: a sheet used only at row 100, counted from 1, still claims 100 rows.
        if (type == 0x0200 && length >= 14) {
            rows = get32(b, pos + 4);
            columns = get16(b, pos + 10);
        } else if (type == 0x0200 && length >= 10) {
            rows = get16(b, pos + 2);
            columns = get16(b, pos + 6);
        } else if (type == 0x00FC && length >= 8 && get32(b, pos + 4) > limits.maxCells) {
            return Status::failure(limitReason(QStringLiteral("共享字符串过多")));
        }
        // 32-bit rows times 16-bit columns stay below 2^48, so the qint64 product cannot overflow.
        // For records of other types both factors are 0.
        if (rows * columns > limits.maxTableCells)
            return Status::failure(limitReason(
                QStringLiteral("工作表声明的范围超过 %1 个单元格位置").arg(limits.maxTableCells)));
        pos += length;
    }
    return Status::success();
}

// What the FreeXL child writes on its pipe: tagged records in the machine's byte order.
enum Tag : char {
    SheetTag = 'S', // u32 length, UTF-8 name
    CellTag = 'C', // u32 row, u16 column, u8 type, value
    ErrorTag = 'E', // i32 FreeXL code
    DoneTag = 'K',
};
enum CellType : char { IntCell = 1, DoubleCell, TextCell, DateCell, DateTimeCell };

class ChildOutput
{
public:
    explicit ChildOutput(int fd)
        : m_fd(fd)
    {
    }
    // Copies the object's bytes, so the argument's type fixes the field width: callers cast to
    // quint32, quint16 or qint64 to match what the parent reads.
    template <typename T> void put(T v)
    {
        m_buffer.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    void putText(const char *text)
    {
        // A null pointer is sent as a length of 0, which the parent reads as an empty string.
        const quint32 n = text ? quint32(std::strlen(text)) : 0;
        put(n);
        m_buffer.append(text ? text : "", n);
        if (m_buffer.size() > 64 * 1024)
            flush();
    }
    void flush()
    {
        const char *p = m_buffer.data();
        size_t left = m_buffer.size();
        // A pipe may accept only part of the bytes, so the rest is offered again; an interrupted
        // call is repeated. Exit status 1 tells the parent that the output is incomplete.
        while (left > 0) {
            const ssize_t n = ::write(m_fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(1);
            p += n;
            left -= size_t(n);
        }
        m_buffer.clear();
    }

private:
    int m_fd;
    std::string m_buffer;
};

// The child: FreeXL reads the file and every valued cell goes down the pipe. FreeXL
// crashes on some damaged files; in a process of its own that costs the import, not
// the program. Only FreeXL and plain C run here, and the child leaves by _exit().
[[noreturn]] void readInChild(const char *path, int fd)
{
    ChildOutput out(fd);
    const void *handle = nullptr;
    // From here on rc carries the first failure: the later steps run only while it is FREEXL_OK,
    // and its final value chooses the closing tag.
    int rc = freexl_open(path, &handle);
    unsigned int info = 0;
    if (rc == FREEXL_OK && freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK
        && info == FREEXL_BIFF_OBFUSCATED)
        rc = FREEXL_BIFF_OBFUSCATED;
    unsigned int sheets = 0;
    if (rc == FREEXL_OK)
        rc = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    // The bound of 65536 matches the unsigned short index, which would wrap to 0 beyond it.
    for (unsigned int i = 0; rc == FREEXL_OK && i < sheets && i < 65536; ++i) {
        const char *name = nullptr;
        rc = freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
        if (rc == FREEXL_OK)
            rc = freexl_select_active_worksheet(handle, static_cast<unsigned short>(i));
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (rc == FREEXL_OK)
            rc = freexl_worksheet_dimensions(handle, &rows, &columns);
        if (rc != FREEXL_OK)
            break;
        // The sheet goes out only after its name, selection and dimensions succeeded, and ahead of
        // its cells: a cell record does not name its sheet, the parent adds it to the latest one.
        out.put(SheetTag);
        out.putText(name);
        for (unsigned int r = 0; rc == FREEXL_OK && r < rows; ++r) {
            for (unsigned short c = 0; rc == FREEXL_OK && c < columns; ++c) {
                FreeXL_CellValue cell;
                rc = freexl_get_cell_value(handle, r, c, &cell);
                if (rc != FREEXL_OK || cell.type == FREEXL_CELL_NULL)
                    continue;
                out.put(CellTag);
                out.put(quint32(r));
                out.put(quint16(c));
                switch (cell.type) {
                case FREEXL_CELL_INT:
                    out.put(IntCell);
                    out.put(qint64(cell.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    out.put(DoubleCell);
                    out.put(cell.value.double_value);
                    break;
                case FREEXL_CELL_DATE:
                    out.put(DateCell);
                    out.putText(cell.value.text_value);
                    break;
                case FREEXL_CELL_DATETIME:
                    out.put(DateTimeCell);
                    out.putText(cell.value.text_value);
                    break;
                default: // text, shared text, time of day
                    out.put(TextCell);
                    out.putText(cell.value.text_value);
                    break;
                }
            }
        }
    }
    if (rc != FREEXL_OK) {
        out.put(ErrorTag);
        out.put(qint32(rc));
    } else {
        out.put(DoneTag);
    }
    out.flush();
    // An error FreeXL reported still exits with 0, because the error record already explains it; a
    // nonzero status or a signal is left for failed writes and crashes.
    _exit(0);
}

// Reads the child's records back, every length checked against what arrived.
class ChildInput
{
public:
    // Keeps a reference, so the array must outlive this object and stay unchanged.
    explicit ChildInput(const QByteArray &data)
        : m_data(data)
    {
    }
    bool atEnd() const { return m_pos >= m_data.size(); }
    template <typename T> bool get(T *v)
    {
        // On failure neither *v nor the position changes.
        if (m_data.size() - m_pos < qsizetype(sizeof(T)))
            return false;
        std::memcpy(v, m_data.constData() + m_pos, sizeof(T));
        m_pos += qsizetype(sizeof(T));
        return true;
    }
    bool getText(QString *text)
    {
        quint32 n = 0;
        if (!get(&n) || m_data.size() - m_pos < qsizetype(n))
            return false;
        *text = QString::fromUtf8(m_data.constData() + m_pos, qsizetype(n));
        m_pos += qsizetype(n);
        return true;
    }

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

} // namespace

XlsReader::~XlsReader() = default;

bool XlsReader::looksLike(const QByteArray &data)
{
    return data.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

Result<std::unique_ptr<WorkbookReader>> XlsReader::open(
    const QString &path, const WorkbookLimits &limits)
{
    using R = Result<std::unique_ptr<WorkbookReader>>;
    {
        // The size is tested before readAll brings the file into memory, and the scope ends before
        // the fork, so neither the open file nor its bytes are carried into the child.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return R::failure(QStringLiteral("无法打开文件：") + file.errorString());
        if (file.size() > limits.maxFileBytes)
            return R::failure(
                limitReason(QStringLiteral("文件超过 %1 字节").arg(limits.maxFileBytes)));
        const Status claims = checkClaims(file.readAll(), limits);
        if (!claims.ok())
            return R::failure(claims.error());
    }
    const QByteArray name = QFile::encodeName(path);
    int fds[2];
    if (::pipe(fds) != 0)
        return R::failure(
            QStringLiteral("无法读取 .xls：") + QString::fromLocal8Bit(std::strerror(errno)));
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return R::failure(
            QStringLiteral("无法读取 .xls：") + QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (pid == 0) {
        ::close(fds[0]);
        readInChild(name.constData(), fds[1]);
    }
    ::close(fds[1]);
    // Everything the child says, up to what the workbook may unpack to.
    QByteArray data;
    bool overLimit = false;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means that every write end is closed: the child's at its exit, the parent's own
        // just above. Were the parent's left open, this loop would never end.
        if (n <= 0)
            break;
        // Tested before appending, so data never grows past the limit. The kill spares waitpid
        // from waiting for FreeXL to finish the file.
        if (data.size() + n > limits.maxUnpackedBytes) {
            overLimit = true;
            ::kill(pid, SIGKILL);
            break;
        }
        data.append(chunk, n);
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    // Comes before the status test, since the killed child would otherwise be reported as a
    // damaged file.
    if (overLimit)
        return R::failure(
            limitReason(QStringLiteral("解压后超过 %1 字节").arg(limits.maxUnpackedBytes)));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return R::failure(damagedReason(QStringLiteral("FreeXL 无法读取此文件")));

    std::unique_ptr<XlsReader> reader(new XlsReader);
    reader->m_limits = limits;
    ChildInput in(data);
    bool done = false;
    // Each break in this loop leaves done false, so a short or unknown record ends in the
    // damaged-file failure below; cells already decoded are dropped with the reader.
    while (!done) {
        char tag = 0;
        if (!in.get(&tag))
            break;
        if (tag == DoneTag) {
            done = true;
        } else if (tag == ErrorTag) {
            qint32 code = 0;
            in.get(&code);
            return R::failure(freexlReason(code));
        } else if (tag == SheetTag) {
            QString sheetName;
            if (!in.getText(&sheetName))
                break;
            if (reader->m_sheets.size() >= limits.maxSheets)
                return R::failure(
                    limitReason(QStringLiteral("工作表超过 %1 个").arg(limits.maxSheets)));
            // m_sheets and m_cells grow together, so one index fits both.
            reader->m_sheets << sheetName;
            reader->m_cells.emplace_back();
        } else if (tag == CellTag && !reader->m_cells.empty()) {
            quint32 row = 0;
            quint16 column = 0;
            char type = 0;
            // Same order as the child writes: row, column, type, then the value.
            if (!in.get(&row) || !in.get(&column) || !in.get(&type))
                break;
            QVariant value;
            QString text;
            if (type == IntCell) {
                qint64 n = 0;
                if (!in.get(&n))
                    break;
                value = qlonglong(n);
            } else if (type == DoubleCell) {
                double d = 0;
                if (!in.get(&d))
                    break;
                value = d;
            } else {
                if (!in.getText(&text))
                    break;
                // FreeXL delivers dates as text; turning them into Qt types is done here, outside
                // the child.
                if (type == DateCell)
                    value = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
                else if (type == DateTimeCell)
                    value = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                else
                    value = text;
            }
            // The limit is per sheet, as cells is the list of the latest sheet only.
            auto &cells = reader->m_cells.back();
            if (qint64(cells.size()) >= limits.maxCells)
                return R::failure(
                    limitReason(QStringLiteral("工作表超过 %1 个单元格").arg(limits.maxCells)));
            cells.push_back({ row, column, value });
        } else {
            break;
        }
    }
    if (!done)
        return R::failure(damagedReason(QStringLiteral("FreeXL 无法读取此文件")));
    return R(std::move(reader));
}

Result<std::unique_ptr<WorkbookReader>> XlsReader::openData(
    const QByteArray &data, const WorkbookLimits &limits)
{
    using R = Result<std::unique_ptr<WorkbookReader>>;
    // FreeXL reads files only: the bytes go through a private temporary file.
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/kvx-xls-XXXXXX"));
    // Without the flush, bytes still in Qt's buffer would be missing when FreeXL opens the file by
    // name.
    if (!temp.open() || temp.write(data) != data.size() || !temp.flush())
        return R::failure(QStringLiteral("无法写入临时文件：") + temp.errorString());
    // temp removes the file when it goes out of scope; by then open has reaped the child, and the
    // cells are in memory.
    return open(temp.fileName(), limits);
}

Result<SheetTable> XlsReader::readSheet(int index)
{
    using R = Result<SheetTable>;
    if (index < 0 || index >= m_sheets.size())
        return R::failure(QStringLiteral("工作簿中没有第 %1 个工作表").arg(index + 1));
    SheetBuilder builder(m_limits);
    for (const Cell &c : m_cells[size_t(index)]) {
        if (!builder.add(c.row, c.column, c.value))
            return R::failure(builder.error());
    }
    return builder.table(m_sheets.at(index));
}

} // namespace kvx::workbook
