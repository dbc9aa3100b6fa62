/*
 * Decides which property values a writer emits, converts loosely typed values to a property's own
 * form, and finds properties by name. The default test in isStored relies on normalise, so both
 * sides are compared in the same form. A table keeps its definitions in the order they were added,
 * with a case-folded name index beside them that has to be updated after each append.
 */
#include "templates/elements/propertytable.h"

namespace kvx {

bool PropertyDef::isStored(const QVariant &value) const
{
    // With identifiers {a, b} and default 1, the value "B" is not written, as both sides become
    // "b". A value that does not fit turns invalid, differs from a usable default and is written.
    if (defaultValue.isValid()) {
        const QVariant n = normalise(value);
        const QVariant d = normalise(defaultValue);
        return n != d;
    }
    switch (type) {
    case PropType::String:
        return !value.toString().isEmpty();
    case PropType::StringList:
        return !value.toStringList().isEmpty();
    case PropType::Binary:
        return !value.toByteArray().isEmpty();
    case PropType::Float:
    case PropType::Date:
        return value.toDouble() != 0.0;
    // Covers sets as well: without a declared default even an empty set is written.
    default:
        return true;
    }
}

int PropertyDef::ordinalOf(const QString &identifier) const
{
    for (int i = 0; i < identifiers.size(); ++i)
        if (identifiers.at(i).compare(identifier, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant PropertyDef::normalise(const QVariant &value) const
{
    switch (type) {
    case PropType::Integer:
    case PropType::Color:
    case PropType::Charset: {
        bool ok = false;
        const int v = value.toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case PropType::Boolean:
        return QVariant(value.toBool());
    case PropType::String:
        return QVariant(value.toString());
    case PropType::Float:
    case PropType::Date: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    // Text is matched by name alone, so the string "1" is not taken as an ordinal, while the int 1
    // gives the second identifier.
    case PropType::Enum: {
        int o = -1;
        if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
            o = ordinalOf(value.toString());
        else if (value.canConvert<int>())
            o = value.toInt();
        return (o >= 0 && o < identifiers.size()) ? QVariant(identifiers.at(o)) : QVariant();
    }
    case PropType::Set: {
        QStringList out;
        const QStringList in = value.toStringList();
        // Walking the declared names outside fixes the order and drops duplicates: with A, B, C
        // declared, the input "c", "x", "a", "C" gives A, C. Unknown names vanish without making
        // the result invalid.
        for (const QString &id : identifiers)
            for (const QString &s : in)
                if (s.compare(id, Qt::CaseInsensitive) == 0) {
                    out << id;
                    break;
                }
        return out;
    }
    case PropType::StringList:
        return QVariant(value.toStringList());
    case PropType::Binary:
        return QVariant(value.toByteArray());
    }
    return {};
}

// The reference points into the list, so use it before the next add or append, which may move the
// entries. Changing the name through it would leave the index on the old name.
PropertyDef &PropertyTable::add(PropertyDef def)
{
    m_props.append(std::move(def));
    index(m_props.size() - 1);
    return m_props.last();
}

// A name already present is still appended and counts in size() and names(), but lookups keep
// finding the earlier definition.
void PropertyTable::append(const PropertyTable &other)
{
    for (const PropertyDef &d : other.m_props) {
        m_props.append(d);
        index(m_props.size() - 1);
    }
}

void PropertyTable::index(qsizetype i)
{
    // The first of two equal names keeps the entry.
    const QString key = m_props.at(i).name.toCaseFolded();
    if (!m_byName.contains(key))
        m_byName.insert(key, int(i));
}

int PropertyTable::indexOf(QStringView name) const
{
    const auto it = m_byName.constFind(name.toString().toCaseFolded());
    return it == m_byName.cend() ? -1 : it.value();
}

const PropertyDef *PropertyTable::find(QStringView name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_props.at(i);
}

QStringList PropertyTable::names() const
{
    QStringList out;
    for (const PropertyDef &d : m_props)
        out << d.name;
    return out;
}

} // namespace kvx
