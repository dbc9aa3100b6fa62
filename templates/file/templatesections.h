#pragma once

#include "common/core/result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace kvx {

// Hex text of binary values: two upper-case digits per byte, no separators.
QByteArray hexEncode(const QByteArray &bytes);
// Accepts either case; odd length or a non-hex digit is an error naming the offset.
Result<QByteArray> hexDecode(const QByteArray &hex);

// The INI-style text of a template file: sections of key=value lines, GBK, CRLF.
// Values are kept as the raw bytes of the line (hex values run to megabytes, so they
// are never decoded as text unless asked); keys and sections match case-insensitively,
// the first of two equal names wins.
class TemplateSections
{
public:
    struct Section
    {
        QString name;
        QList<QPair<QString, QByteArray>> values;
        const QByteArray *find(const QString &key) const;
    };

    // Reader rules: every line trimmed; empty lines and lines starting with ";" are
    // skipped; "[name]" opens a section; a key line splits at its first "=".
    static TemplateSections parse(const QByteArray &text);
    static Result<TemplateSections> load(const QString &path);

    // Sections in order, each ended by an empty line; CRLF.
    QByteArray serialize() const;
    // Replaces the file atomically.
    Status save(const QString &path) const;

    bool hasSection(const QString &name) const { return section(name) != nullptr; }
    const Section *section(const QString &name) const;
    Section *section(const QString &name);
    Section &addSection(const QString &name); // the existing one when present
    const QList<Section> &sections() const { return m_sections; }

    bool hasKey(const QString &section, const QString &key) const;
    QString text(
        const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // Decimal (also $hex / 0x hex); a missing key or one that is no integer gives the default.
    int integer(const QString &section, const QString &key, int defaultValue) const;
    bool boolean(const QString &section, const QString &key, bool defaultValue) const;
    // Hex data; a missing or empty key is empty data.
    Result<QByteArray> binary(const QString &section, const QString &key) const;
    QByteArray raw(const QString &section, const QString &key) const;

    // Writers replace the value of an existing key or append the key.
    void setText(const QString &section, const QString &key, const QString &value);
    void setInteger(const QString &section, const QString &key, qint64 value);
    void setBool(const QString &section, const QString &key, bool value);
    void setBinary(const QString &section, const QString &key, const QByteArray &bytes);
    void setRaw(const QString &section, const QString &key, const QByteArray &value);

private:
    Section &append(const QString &name);

    QList<Section> m_sections;
    // Case-folded section name -> index: a hostile file may hold a million sections.
    QHash<QString, qsizetype> m_index;
};

} // namespace kvx
