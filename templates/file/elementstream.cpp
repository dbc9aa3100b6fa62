/*
 * Converts between an element's property table and the component stream. Writing walks the table,
 * reads each value through its getter and turns it into a stream value with streamValue. Reading
 * goes through the stream's properties, finds the table entry for each, converts with tableValue
 * and calls the setter. The two conversions mirror each other by PropType, so a new type needs a
 * case in both.
 */
#include "templates/file/elementstream.h"

#include "templates/elements/tmyelement.h"
#include "templates/file/identnames.h"

namespace kvx {

namespace {

// Ignores case, as Delphi-style property names do.
bool listed(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// Prefers the name and falls back to the number: colour 0 becomes clBlack, while 0x123456 has no
// name and stays an integer.
tpf::Value namedInteger(int v, QString (*nameOf)(int))
{
    const QString name = nameOf(v);
    return name.isEmpty() ? tpf::Value::integer(v) : tpf::Value::ident(name);
}

// Takes either form that namedInteger writes. An unknown name gives an invalid QVariant, which
// applyElementStream turns into a note.
QVariant namedValue(const tpf::Value &v, std::optional<int> (*valueOf)(const QString &))
{
    if (v.isInteger())
        return int(v.toInteger());
    if (v.isIdent()) {
        const auto n = valueOf(v.text());
        if (n)
            return *n;
    }
    return QVariant();
}

} // namespace

tpf::Value streamValue(const PropertyDef &def, const QVariant &value)
{
    switch (def.type) {
    case PropType::Integer:
        return tpf::Value::integer(value.toLongLong());
    case PropType::Boolean:
        return tpf::Value::boolean(value.toBool());
    case PropType::String:
        return tpf::Value::string(value.toString());
    case PropType::Float:
    case PropType::Date:
        return tpf::Value::extended(value.toDouble());
    case PropType::Enum:
        // An ordinal outside the identifier list has no name; keep it as a number.
        if (value.typeId() == QMetaType::QString)
            return tpf::Value::ident(value.toString());
        return tpf::Value::integer(value.toLongLong());
    case PropType::Set:
        return tpf::Value::set(value.toStringList());
    case PropType::Color:
        return namedInteger(value.toInt(), &tpf::colorName);
    case PropType::Charset:
        return namedInteger(value.toInt(), &tpf::charsetName);
    case PropType::StringList:
        return tpf::Value::stringList(value.toStringList());
    case PropType::Binary:
        return tpf::Value::binary(value.toByteArray());
    }
    return tpf::Value::nil();
}

// An invalid QVariant means the stream value does not fit; that differs from a valid 0, false or
// empty text.
QVariant tableValue(const PropertyDef &def, const tpf::Value &v)
{
    switch (def.type) {
    case PropType::Integer:
        if (v.isInteger())
            return int(v.toInteger());
        return QVariant();
    case PropType::Boolean:
        // A number is accepted for a boolean too.
        if (v.isBoolean() || v.isInteger())
            return v.toBool();
        return QVariant();
    case PropType::String:
        // Identifiers count as text here, so a string property accepts either tag.
        if (v.isString() || v.isIdent())
            return v.text();
        return QVariant();
    case PropType::Float:
    case PropType::Date:
        // Whole numbers may be stored with an integer tag, so they are accepted and widened.
        if (v.isFloat() || v.isInteger())
            return v.toDouble();
        return QVariant();
    case PropType::Enum:
        // The name must be in the property's own list; it is passed on as text, not as an ordinal.
        if (v.isIdent())
            return def.ordinalOf(v.text()) >= 0 ? QVariant(v.text()) : QVariant();
        if (v.isBoolean())
            return QVariant(); // never an enumeration in our kinds
        // Numbers pass without a range check, matching streamValue, which writes unnamed ordinals
        // as numbers.
        if (v.isInteger())
            return int(v.toInteger());
        return QVariant();
    case PropType::Set:
        if (v.isSet())
            return v.names();
        return QVariant();
    case PropType::Color:
        return namedValue(v, &tpf::colorValue);
    case PropType::Charset:
        return namedValue(v, &tpf::charsetValue);
    case PropType::StringList:
        if (v.isList())
            return v.toStringList();
        return QVariant();
    case PropType::Binary:
        if (v.isBinary())
            return v.bytes();
        return QVariant();
    }
    return QVariant();
}

tpf::ComponentStream elementStream(const TMyElement &element, const QStringList &leaveOut)
{
    tpf::ComponentStream s;
    s.className = element.className();
    s.name = element.name();
    const PropertyTable &table = element.propertyTable();
    s.properties.reserve(table.size());
    for (const PropertyDef &def : table) {
        // Properties without a getter cannot be read from the element and are left out.
        if (!def.get || listed(leaveOut, def.name))
            continue;
        const QVariant v = def.get(element);
        // Values equal to their default are dropped, so on reading, a missing property means the
        // new element keeps what its constructor set.
        if (!v.isValid() || !def.isStored(v))
            continue;
        s.properties.append(tpf::Property { def.name, streamValue(def, v) });
    }
    return s;
}

namespace {

// Streams list their properties in table order, spelt as the table spells them: look
// from the one after the last match first, and search the table case-insensitively
// only when that fails.
const PropertyDef *findFrom(const PropertyTable &table, const QString &name, qsizetype &next)
{
    // With Left, Top, Width in the table and Top just matched, next is 2 and Width is found at
    // once. A name further back fails this scan and is found by indexOf over the whole table.
    for (qsizetype i = next; i < table.size(); ++i) {
        if (table.at(i).name == name) {
            next = i + 1;
            return &table.at(i);
        }
    }
    const int i = table.indexOf(name);
    if (i < 0)
        return nullptr;
    // Continue after the entry found, even when that moves backwards; a name that is not found
    // leaves next alone.
    next = i + 1;
    return &table.at(i);
}

} // namespace

QStringList applyElementStream(
    TMyElement &element, const tpf::ComponentStream &stream, const QStringList &ignore)
{
    QStringList notes;
    const PropertyTable &table = element.propertyTable();
    qsizetype next = 0;
    for (const tpf::Property &p : stream.properties) {
        if (listed(ignore, p.name))
            continue;
        const PropertyDef *def = findFrom(table, p.name, next);
        if (!def || !def->set)
            continue; // display properties of the original controls that the kind does not use

        // Convert before calling the setter, so a setter never sees a value of the wrong type.
        const QVariant v = tableValue(*def, p.value);
        if (!v.isValid()) {
            notes.append(QStringLiteral("%1: value of tag %2 does not fit")
                             .arg(p.name)
                             .arg(int(p.value.tag())));
            continue;
        }
        // A refusal is noted and the loop goes on, so one bad property does not cost the others.
        const Status st = def->set(element, v);
        if (!st.ok())
            notes.append(QStringLiteral("%1: %2").arg(p.name, st.error()));
    }
    return notes;
}

} // namespace kvx
