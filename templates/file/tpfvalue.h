#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvx::tpf {

// Value tags of the component property stream.
enum class Tag : quint8 {
    Null = 0, // end of a list
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
    Utf8String = 20,
};

struct Property;

// One tagged value as it stands in the stream. The tag is kept, so a value read and
// written again keeps its encoding; the factories pick the tag by the writing rules.
class Value
{
public:
    Value() = default;

    static Value integer(qint64 v); // smallest of Int8/Int16/Int32, else Int64
    static Value boolean(bool v);
    static Value ident(const QString &name);
    static Value string(const QString &text); // String/LString, Utf8String or WString
    static Value extended(double v);
    static Value set(const QStringList &names);
    static Value stringList(const QStringList &lines);
    static Value list(const QList<Value> &items);
    static Value binary(const QByteArray &bytes);
    static Value nil();
    static Value withTag(Tag tag); // a bare value to fill in (reader)

    Tag tag() const { return m_tag; }

    bool isInteger() const;
    bool isBoolean() const { return m_tag == Tag::False || m_tag == Tag::True; }
    bool isString() const;
    bool isIdent() const { return m_tag == Tag::Ident; }
    bool isFloat() const;
    bool isSet() const { return m_tag == Tag::Set; }
    bool isList() const { return m_tag == Tag::List; }
    bool isBinary() const { return m_tag == Tag::Binary; }

    qint64 toInteger() const { return m_int; }
    bool toBool() const { return m_tag == Tag::True || (isInteger() && m_int != 0); }
    double toDouble() const;
    // Strings and identifiers.
    const QString &text() const { return m_text; }
    const QStringList &names() const { return m_names; }
    const QList<Value> &items() const { return m_items; }
    const QByteArray &bytes() const { return m_bytes; }
    // List items that are strings, in order (other items are left out).
    QStringList toStringList() const;
    // Collection items: each a property list.
    const QList<QList<Property>> &collection() const { return m_collection; }

    // Raw setters for the reader.
    void setInteger(qint64 v) { m_int = v; }
    void setReal(double v) { m_real = v; }
    void setText(const QString &t) { m_text = t; }
    void setNames(const QStringList &n) { m_names = n; }
    void setItems(const QList<Value> &i) { m_items = i; }
    void setBytes(const QByteArray &b) { m_bytes = b; }
    void setCollection(const QList<QList<Property>> &c) { m_collection = c; }

    bool operator==(const Value &o) const;

private:
    Tag m_tag = Tag::Nil;
    qint64 m_int = 0;
    double m_real = 0; // Extended, Single, Date; Currency as its scaled value
    QString m_text;
    QStringList m_names;
    QList<Value> m_items;
    QByteArray m_bytes;
    QList<QList<Property>> m_collection;
};

struct Property
{
    QString name; // dotted for sub-properties: "Font.Height", "Lines.Strings"
    Value value;
    bool operator==(const Property &o) const = default;
};

// The stream of one component: "TPF0", class name, component name, properties.
struct ComponentStream
{
    QString className;
    QString name;
    QList<Property> properties;

    const Property *find(const QString &name) const; // case-insensitive
};

// Which string tag the writing rule gives a text.
Tag stringTagFor(const QString &text);

} // namespace kvx::tpf
