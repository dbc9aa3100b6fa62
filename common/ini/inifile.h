#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace kvx {

// A Windows INI file in GBK with CRLF line ends. Sections and keys match
// case-insensitively, values are trimmed, a missing file or key yields the caller's
// default. Every write goes to disk at once (atomically) and creates the file and its
// folder when missing; comments and the order of lines are kept.
class IniFile
{
public:
    explicit IniFile(const QString &path);

    const QString &path() const { return m_path; }

    // Reads the file again (a second writer may have changed it).
    void reload();

    QString readString(
        const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Any integer other than 0 is true; text that is no integer gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    double readFloat(const QString &section, const QString &key, double defaultValue) const;

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    // The keys of a section in file order.
    QStringList keys(const QString &section) const;
    // The section's lines as key/value pairs in file order.
    QVector<QPair<QString, QString>> values(const QString &section) const;

    bool eraseSection(const QString &section);
    bool deleteKey(const QString &section, const QString &key);

    // Reason of the last failed write, for the caller's message.
    const QString &lastError() const { return m_lastError; }

private:
    struct Line
    {
        QString raw; // the line as read (for comments and blank lines)
        QString section; // set on a "[section]" line
        QString key; // set on a "key=value" line
        QString value;
    };

    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;
    int sectionEnd(int sectionLine) const;
    bool save();

    QString m_path;
    QVector<Line> m_lines;
    QString m_lastError;
};

} // namespace kvx
