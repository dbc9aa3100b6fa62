#include "templates/file/tpfvalue.h"

#include <cstring>
#include <limits>

namespace kvx::tpf {

Value Value::withTag(Tag tag)
{
    Value v;
    v.m_tag = tag;
    return v;
}

// Tries the ranges from narrow to wide: 127 gives Int8, 128 Int16, 40000 Int32, and only values
// beyond 32 bits stay Int64.
Value Value::integer(qint64 v)
{
    Tag t = Tag::Int64;
    if (v >= -128 && v <= 127)
        t = Tag::Int8;
    else if (v >= -32768 && v <= 32767)
        t = Tag::Int16;
    else if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
        t = Tag::Int32;
    Value r = withTag(t);
    r.m_int = v;
    return r;
}

Value Value::boolean(bool v)
{
    return withTag(v ? Tag::True : Tag::False);
}

Value Value::ident(const QString &name)
{
    Value r = withTag(Tag::Ident);
    r.m_text = name;
    return r;
}

// UTF-8 is chosen only when it is shorter than UTF-16 at two bytes a unit. "AB中" takes 5 bytes
// against 6 and becomes Utf8String; "中" takes 3 against 2 and becomes WString, as does an empty
// text, since 0 is not below 0. Non-empty ASCII passes the test and splits at 255 characters.
Tag stringTagFor(const QString &text)
{
    const qsizetype utf16 = text.size();
    const qsizetype utf8 = text.toUtf8().size();
    if (utf8 < 2 * utf16) {
        bool ascii = true;
        for (QChar c : text) {
            if (c.unicode() > 0x7f) {
                ascii = false;
                break;
            }
        }
        if (ascii)
            return text.size() <= 255 ? Tag::String : Tag::LString;
        return Tag::Utf8String;
    }
    return Tag::WString;
}

Value Value::string(const QString &text)
{
    Value r = withTag(stringTagFor(text));
    r.m_text = text;
    return r;
}

Value Value::extended(double v)
{
    Value r = withTag(Tag::Extended);
    r.m_real = v;
    return r;
}

Value Value::set(const QStringList &names)
{
    Value r = withTag(Tag::Set);
    r.m_names = names;
    return r;
}

Value Value::stringList(const QStringList &lines)
{
    QList<Value> items;
    items.reserve(lines.size());
    for (const QString &l : lines)
        items.append(string(l));
    return list(items);
}

Value Value::list(const QList<Value> &items)
{
    Value r = withTag(Tag::List);
    r.m_items = items;
    return r;
}

Value Value::binary(const QByteArray &bytes)
{
    Value r = withTag(Tag::Binary);
    r.m_bytes = bytes;
    return r;
}

Value Value::nil()
{
    return withTag(Tag::Nil);
}

bool Value::isInteger() const
{
    return m_tag == Tag::Int8 || m_tag == Tag::Int16 || m_tag == Tag::Int32 || m_tag == Tag::Int64;
}

bool Value::isString() const
{
    return m_tag == Tag::String || m_tag == Tag::LString || m_tag == Tag::WString
        || m_tag == Tag::Utf8String;
}

bool Value::isFloat() const
{
    return m_tag == Tag::Extended || m_tag == Tag::Single || m_tag == Tag::Currency
        || m_tag == Tag::Date;
}

double Value::toDouble() const
{
    if (isFloat())
        return m_real;
    if (isInteger())
        return double(m_int);
    return 0;
}

// Identifiers are kept along with strings.
QStringList Value::toStringList() const
{
    QStringList out;
    for (const Value &v : m_items) {
        if (v.isString() || v.isIdent())
            out.append(v.text());
    }
    return out;
}

// The encoding counts: 5 stored as Int8 differs from 5 stored as Int16.
bool Value::operator==(const Value &o) const
{
    if (m_tag != o.m_tag)
        return false;
    // Compare floats by their bits: NaN equals NaN, -0 differs from 0.
    return m_int == o.m_int && std::memcmp(&m_real, &o.m_real, sizeof m_real) == 0
        && m_text == o.m_text && m_names == o.m_names && m_items == o.m_items
        && m_bytes == o.m_bytes && m_collection == o.m_collection;
}

// The result points into properties, so changing that list can leave it dangling. The first match
// wins.
const Property *ComponentStream::find(const QString &n) const
{
    for (const Property &p : properties) {
        if (p.name.compare(n, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

} // namespace kvx::tpf
