/*
 * Parses the sectioned text of a template file into ordered sections of key and value pairs, and
 * writes them back. Values stay as raw GBK bytes; the typed getters decode text, numbers or hex
 * when asked, and the setters encode before storing. Names are compared without regard to case,
 * and the first of any repeated section or key counts. Sections are found through an index of
 * case-folded names to list positions, which append must keep in step with the list.
 */
#include "templates/file/templatesections.h"

#include "common/codec/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cstring>
#include <optional>

namespace kvx {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isBlank(char c)
{
    // Spelled out because isspace depends on the locale and is undefined for negative char values,
    // which GBK bytes can be.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// [begin, end) trimmed of ASCII blanks; GBK trail bytes are never blanks.
void trim(const char *&begin, const char *&end)
{
    // Only the two pointers move, nothing is copied. A range of blanks alone ends with begin equal
    // to end.
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
}

// Hex digit values by byte; -1 for anything else.
struct HexTable
{
    qint8 v[256];
    constexpr HexTable()
        : v()
    {
        // Every entry starts as -1, because 0 is a valid digit value and could not mark a bad
        // byte.
        for (int i = 0; i < 256; ++i)
            v[i] = -1;
        for (int i = 0; i < 10; ++i)
            v['0' + i] = qint8(i);
        for (int i = 0; i < 6; ++i) {
            v['A' + i] = qint8(10 + i);
            v['a' + i] = qint8(10 + i);
        }
    }
};
constexpr HexTable kHex;

int hexDigit(char c)
{
    // The cast matters where char is signed: a byte above 127 would otherwise index before the
    // table.
    return kHex.v[quint8(c)];
}

// Values are one line: a line break inside a value would end it early.
QByteArray oneLine(const QString &value)
{
    QByteArray b = gbk::encode(value);
    // Each break byte becomes one space, so "a\r\nb" gets two. Working on encoded bytes is sound
    // because a GBK trail byte is never below 0x40.
    for (char &c : b) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return b;
}

std::optional<int> parseInteger(const QByteArray &v)
{
    bool ok = false;
    int n = 0;
    // "$1F" and "0x1F" both give 31, and "31" does too. Empty text, stray letters or a number
    // outside int give no value, so the callers fall back to their default.
    if (v.startsWith('$'))
        n = v.mid(1).toInt(&ok, 16);
    else if (v.startsWith("0x") || v.startsWith("0X"))
        n = v.mid(2).toInt(&ok, 16);
    else
        n = v.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

// Hex pictures run to megabytes: such a value shares the file's buffer instead of
// being copied out of it (writing to it detaches as for any shared array). Short
// values are copied, since text and numbers are parsed from them and want the
// terminating zero of an array of their own.
QByteArray valueOf(QByteArray &text, const char *begin, const char *end)
{
    constexpr qsizetype kShareFrom = 64 * 1024;
    // isMutable is false for an array that owns no allocated buffer, such as one made with
    // fromRawData. A slice could not keep such bytes alive, so they are copied.
    if (end - begin < kShareFrom || !text.data_ptr().isMutable())
        return QByteArray(begin, end - begin);
    QByteArray::DataPointer slice = text.data_ptr(); // one more reference to the buffer
    // begin must lie in text's own buffer. The slice has no terminating zero, so its size must be
    // respected, and it keeps the whole file's buffer alive as long as it exists.
    slice.ptr = const_cast<char *>(begin);
    slice.size = end - begin;
    return QByteArray(std::move(slice));
}

} // namespace

QByteArray hexEncode(const QByteArray &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out(bytes.size() * 2, Qt::Uninitialized);
    char *o = out.data();
    for (char c : bytes) {
        // Unsigned, so that the shift gives 0 to 15; a negative char would index outside the
        // digits.
        const auto b = quint8(c);
        *o++ = digits[b >> 4];
        *o++ = digits[b & 15];
    }
    return out;
}

Result<QByteArray> hexDecode(const QByteArray &hex)
{
    // Two digits make one byte, so an odd count means a digit was lost. Empty input passes and
    // gives an empty array.
    if (hex.size() % 2 != 0)
        return Result<QByteArray>::failure(
            QStringLiteral("odd number of hex digits (%1)").arg(hex.size()));
    QByteArray out(hex.size() / 2, Qt::Uninitialized);
    const char *h = hex.constData();
    char *o = out.data();
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int hi = hexDigit(h[2 * i]);
        const int lo = hexDigit(h[2 * i + 1]);
        // Positions count from 0 and name the first bad digit: "4G" fails at position 1.
        if (hi < 0 || lo < 0)
            return Result<QByteArray>::failure(
                QStringLiteral("not a hex digit at position %1").arg(2 * i + (hi < 0 ? 0 : 1)));
        o[i] = char((hi << 4) | lo);
    }
    return out;
}

const QByteArray *TemplateSections::Section::find(const QString &key) const
{
    // The returned pointer is good only until values next grows.
    for (const auto &kv : values) {
        if (sameName(kv.first, key))
            return &kv.second;
    }
    return nullptr;
}

TemplateSections TemplateSections::parse(const QByteArray &source)
{
    // valueOf pairs this array's buffer with pointers into it, so text must not detach during the
    // loop; constData avoids that.
    QByteArray text = source; // shared, never written: long values point into it
    TemplateSections out;
    Section *current = nullptr;
    QSet<QString> currentKeys; // keys of `current`, case-folded
    const char *p = text.constData();
    const char *const end = p + text.size();
    while (p < end) {
        const char *nl = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        const char *lineEnd = nl ? nl : end;
        const char *b = p;
        const char *e = lineEnd;
        // Advanced before any continue below, so a skipped line cannot stall the loop. A last line
        // without a line break is still read.
        p = nl ? nl + 1 : end;
        trim(b, e);
        if (b == e || *b == ';')
            continue;
        if (*b == '[') {
            QString name = gbk::decode(b + 1, e - b - 1);
            // Searched after decoding, because the byte of "]" can also be the second half of a
            // GBK character. Without a closing bracket the rest of the line is the name.
            const qsizetype close = name.lastIndexOf(QLatin1Char(']'));
            if (close >= 0)
                name.truncate(close);
            name = name.trimmed();
            currentKeys.clear();
            // A repeated section: the first one counts.
            current = out.section(name) ? nullptr : &out.append(name);
            continue;
        }
        // Lines before the first section, and those of a repeated section, are dropped here.
        if (!current)
            continue;
        // "=" is below the range of GBK trail bytes, so a byte search is enough. The first one
        // splits the line: "A=b=c" has the value "b=c".
        const char *eq = static_cast<const char *>(memchr(b, '=', size_t(e - b)));
        if (!eq)
            continue;
        const char *kb = b;
        const char *ke = eq;
        const char *vb = eq + 1;
        const char *ve = e;
        trim(kb, ke);
        trim(vb, ve);
        const QString key = gbk::decode(kb, ke - kb);
        const QString folded = key.toCaseFolded();
        if (currentKeys.contains(folded))
            continue;
        currentKeys.insert(folded);
        current->values.append({ key, valueOf(text, vb, ve) });
    }
    return out;
}

Result<TemplateSections> TemplateSections::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<TemplateSections>::failure(
            QStringLiteral("cannot open %1: %2").arg(path, f.errorString()));
    // Parsing has no failure of its own: a file of some other format gives few sections or none,
    // and the caller must check for those it needs.
    return parse(f.readAll());
}

QByteArray TemplateSections::serialize() const
{
    qsizetype size = 0;
    for (const Section &s : m_sections) {
        // An estimate with two bytes per name character; the 6 covers the brackets and two line
        // ends, and the 3 below covers "=" and one line end. Too small a guess would only cost a
        // reallocation.
        size += s.name.size() * 2 + 6;
        for (const auto &kv : s.values)
            size += kv.first.size() * 2 + kv.second.size() + 3;
    }
    QByteArray out;
    out.reserve(size);
    for (const Section &s : m_sections) {
        out.append('[');
        out.append(oneLine(s.name));
        out.append("]\r\n");
        for (const auto &kv : s.values) {
            out.append(oneLine(kv.first));
            out.append('=');
            // Written as stored, without oneLine, so a line break given to setRaw would split the
            // value when the file is read again.
            out.append(kv.second);
            out.append("\r\n");
        }
        out.append("\r\n");
    }
    return out;
}

Status TemplateSections::save(const QString &path) const
{
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
    const QByteArray data = serialize();
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failure before
    // that leaves the old file intact.
    if (f.write(data) != data.size() || !f.commit())
        return Status::failure(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
    return Status::success();
}

const TemplateSections::Section *TemplateSections::section(const QString &name) const
{
    const auto it = m_index.constFind(name.toCaseFolded());
    return it == m_index.cend() ? nullptr : &m_sections.at(it.value());
}

TemplateSections::Section *TemplateSections::section(const QString &name)
{
    const auto it = m_index.constFind(name.toCaseFolded());
    return it == m_index.cend() ? nullptr : &m_sections[it.value()];
}

TemplateSections::Section &TemplateSections::append(const QString &name)
{
    // The position is taken before the append, when the size is the new section's index. The name
    // must not exist yet, or the index would lose the older section.
    m_index.insert(name.toCaseFolded(), m_sections.size());
    m_sections.append(Section { name, {} });
    return m_sections.last();
}

TemplateSections::Section &TemplateSections::addSection(const QString &name)
{
    if (Section *s = section(name))
        return *s;
    return append(name);
}

bool TemplateSections::hasKey(const QString &sec, const QString &key) const
{
    const Section *s = section(sec);
    return s && s->find(key);
}

QByteArray TemplateSections::raw(const QString &sec, const QString &key) const
{
    const Section *s = section(sec);
    const QByteArray *v = s ? s->find(key) : nullptr;
    // A missing key and an empty value look the same here; hasKey tells them apart.
    return v ? *v : QByteArray();
}

QString TemplateSections::text(
    const QString &sec, const QString &key, const QString &defaultValue) const
{
    const Section *s = section(sec);
    const QByteArray *v = s ? s->find(key) : nullptr;
    // The default is for a missing key only; a key with an empty value gives empty text.
    return v ? gbk::decode(*v) : defaultValue;
}

int TemplateSections::integer(const QString &sec, const QString &key, int defaultValue) const
{
    const std::optional<int> n = parseInteger(raw(sec, key));
    return n ? *n : defaultValue;
}

bool TemplateSections::boolean(const QString &sec, const QString &key, bool defaultValue) const
{
    const std::optional<int> n = parseInteger(raw(sec, key));
    // Any number but 0 is true. A word such as "true" is no number and gives the default.
    return n ? *n != 0 : defaultValue;
}

Result<QByteArray> TemplateSections::binary(const QString &sec, const QString &key) const
{
    const Section *s = section(sec);
    const QByteArray *v = s ? s->find(key) : nullptr;
    // No data is a success with an empty array; only malformed hex is a failure.
    if (!v || v->isEmpty())
        return QByteArray();
    return hexDecode(*v);
}

void TemplateSections::setRaw(const QString &sec, const QString &key, const QByteArray &value)
{
    Section &s = addSection(sec);
    for (auto &kv : s.values) {
        if (sameName(kv.first, key)) {
            // A replaced value keeps its key's place and spelling, so the order of the file does
            // not change.
            kv.second = value;
            return;
        }
    }
    s.values.append({ key, value });
}

void TemplateSections::setText(const QString &sec, const QString &key, const QString &value)
{
    // Trimmed because parse trims too: the value in memory is then what a reload would give.
    setRaw(sec, key, oneLine(value).trimmed());
}

void TemplateSections::setInteger(const QString &sec, const QString &key, qint64 value)
{
    setRaw(sec, key, QByteArray::number(value));
}

void TemplateSections::setBool(const QString &sec, const QString &key, bool value)
{
    setRaw(sec, key, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

void TemplateSections::setBinary(const QString &sec, const QString &key, const QByteArray &bytes)
{
    // Takes two characters per byte; empty bytes store an empty value, which binary reads back as
    // empty.
    setRaw(sec, key, hexEncode(bytes));
}

} // namespace kvx
