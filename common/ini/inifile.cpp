/*
 * Keeps an INI file in memory as a flat list of lines, each with its raw text and, where it
 * parses, a section name or a key and value. Lookups find the section header first and then scan
 * up to the next header, so a key belongs to the header above it. Edits change that list and then
 * save() writes the whole file again from the raw texts, which is how comments and unparsed lines
 * survive. Reads use the list alone, so changes made on disk by others stay unseen until reload().
 */
#include "common/ini/inifile.h"

#include "common/codec/gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kvx {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Accepts decimal, "$1F" and "0x1F" (both 31). Text that does not parse or does not fit an int
// returns false and leaves *out untouched.
bool parseInteger(const QString &text, int *out)
{
    const QString t = text.trimmed();
    bool ok = false;
    int v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toInt(&ok, 16);
    else
        v = t.toInt(&ok, 10);
    if (ok)
        *out = v;
    return ok;
}

} // namespace

IniFile::IniFile(const QString &path)
    : m_path(path)
{
    reload();
}

// The old lines are dropped before the file is opened, so a file that cannot be read acts as an
// empty one and reads give their defaults.
void IniFile::reload()
{
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString text = gbk::decode(f.readAll());
    const QStringList rows = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString raw = rows.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // Splitting "a\r\n" gives "a" and an empty last row; keeping that row would add a blank
        // line on every load and save.
        if (i == rows.size() - 1 && raw.isEmpty())
            break; // the file ended with a line break
        Line line;
        line.raw = raw;
        const QString t = raw.trimmed();
        // Text after the first closing bracket is ignored for the name: "[a] ; note" is section
        // "a".
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            line.section = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
            // An empty section field means "not a header", so the marker is needed to make "[]"
            // still end the section above it.
            if (line.section.isEmpty())
                line.section = QStringLiteral("\x01"); // "[]" names nothing
        } else if (!t.startsWith(QLatin1Char(';')) && t.contains(QLatin1Char('='))) {
            // The first equals sign splits the line, so "a=b=c" has key "a" and value "b=c".
            const qsizetype eq = t.indexOf(QLatin1Char('='));
            line.key = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
            // Windows strips one pair of surrounding quotes.
            if (line.value.size() >= 2
                && ((line.value.startsWith(QLatin1Char('"'))
                        && line.value.endsWith(QLatin1Char('"')))
                    || (line.value.startsWith(QLatin1Char('\''))
                        && line.value.endsWith(QLatin1Char('\'')))))
                line.value = line.value.mid(1, line.value.size() - 2);
        }
        m_lines.push_back(line);
    }
}

// Returns the first header of that name, or -1; reads and writes therefore use the first of
// several equal sections.
int IniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].section.isEmpty() && sameName(m_lines[i].section, section.trimmed()))
            return i;
    return -1;
}

// Returns the index one past the section's last line: the next header, or the line count for the
// last section.
int IniFile::sectionEnd(int sectionLine) const
{
    int i = sectionLine + 1;
    while (i < m_lines.size() && m_lines[i].section.isEmpty())
        ++i;
    return i;
}

// Takes -1 for a missing section and passes it on, so callers can chain it onto findSection()
// without a check. Of duplicate keys the first wins.
int IniFile::findKey(int sectionLine, const QString &key) const
{
    if (sectionLine < 0)
        return -1;
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i)
        if (!m_lines[i].key.isEmpty() && sameName(m_lines[i].key, key.trimmed()))
            return i;
    return -1;
}

// A key that is present with nothing after the equals sign gives an empty string, not the default.
QString IniFile::readString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    const int k = findKey(findSection(section), key);
    return k < 0 ? defaultValue : m_lines[k].value;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const int k = findKey(findSection(section), key);
    int v = defaultValue;
    if (k >= 0 && parseInteger(m_lines[k].value, &v))
        return v;
    return defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double defaultValue) const
{
    const int k = findKey(findSection(section), key);
    if (k < 0)
        return defaultValue;
    bool ok = false;
    const double v = m_lines[k].value.toDouble(&ok);
    return ok ? v : defaultValue;
}

// The raw text and the parsed fields must be set together, because save() writes only raw while
// lookups read only the fields.
bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Line line;
    line.key = key.trimmed();
    line.value = value.trimmed();
    line.raw = line.key + QLatin1Char('=') + value;
    int s = findSection(section);
    // A section not yet in the file is appended at the end, header first, so the new key falls
    // under it.
    if (s < 0) {
        Line head;
        head.section = section.trimmed();
        head.raw = QLatin1Char('[') + head.section + QLatin1Char(']');
        m_lines.push_back(head);
        m_lines.push_back(line);
        return save();
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        line.key = m_lines[k].key; // keep the spelling the file has
        line.raw = line.key + QLatin1Char('=') + value;
        m_lines[k] = line;
    } else {
        // After the section's last key, before trailing blank lines.
        int at = sectionEnd(s);
        // With the header at 3, a key at 4, a blank line at 5 and the next header at 6, the insert
        // position moves from 6 to 5. It never passes the header itself, and a comment line stops
        // it.
        while (
            at - 1 > s && m_lines[at - 1].key.isEmpty() && m_lines[at - 1].raw.trimmed().isEmpty())
            --at;
        m_lines.insert(at, line);
    }
    return save();
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findKey(findSection(section), key) >= 0;
}

// Leaves out the marker for "[]"; a name that occurs twice in the file is listed twice.
QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line &l : m_lines)
        if (!l.section.isEmpty() && l.section != QStringLiteral("\x01"))
            out << l.section;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    for (const auto &kv : values(section))
        out << kv.first;
    return out;
}

QVector<QPair<QString, QString>> IniFile::values(const QString &section) const
{
    QVector<QPair<QString, QString>> out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i)
        if (!m_lines[i].key.isEmpty())
            out.push_back({ m_lines[i].key, m_lines[i].value });
    return out;
}

bool IniFile::eraseSection(const QString &section)
{
    bool changed = false;
    // Searches again after each removal, since the indexes have shifted and a file may repeat a
    // section. When nothing matched, the file is not written.
    for (int s = findSection(section); s >= 0; s = findSection(section)) {
        m_lines.remove(s, sectionEnd(s) - s);
        changed = true;
    }
    return changed ? save() : true;
}

// A key that is already absent counts as success and causes no write.
bool IniFile::deleteKey(const QString &section, const QString &key)
{
    const int k = findKey(findSection(section), key);
    if (k < 0)
        return true;
    m_lines.remove(k);
    return save();
}

bool IniFile::save()
{
    m_lastError.clear();
    // The result is not checked here: if the folder cannot be made, opening the file below fails
    // and supplies the error text.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QString text;
    for (const Line &l : m_lines) {
        text += l.raw;
        text += QLatin1String("\r\n");
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure
    // leaves the old file whole. It also remembers a failed write, which commit() then reports.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        m_lastError = f.errorString();
        return false;
    }
    f.write(gbk::encode(text));
    if (!f.commit()) {
        m_lastError = f.errorString();
        return false;
    }
    return true;
}

} // namespace kvx
