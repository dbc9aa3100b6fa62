#pragma once

#include "common/core/result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace kvx {

class TMyElement;

// Value kinds of published properties. The QVariant a getter returns and a setter
// takes is, per kind:
//   Integer    int
//   Boolean    bool
//   String     QString
//   Float      double (80-bit extended in the stream)
//   Date       double: day number counted from 1899-12-30, fraction = time of day
//   Enum       QString identifier (setters also take the ordinal as int)
//   Set        QStringList of identifiers, in declaration order
//   Color      int (BGR colour value; negative values are system colours)
//   Charset    int (font character set; the stream names the standard ones)
//   StringList QStringList
//   Binary     QByteArray
enum class PropType {
    Integer,
    Boolean,
    String,
    Float,
    Date,
    Enum,
    Set,
    Color,
    Charset,
    StringList,
    Binary
};

// Inherited: a display property of the base control (written first in the stream).
// Own: a property the element kind adds.
enum class PropOrigin { Inherited, Own };

// A property that names another element by its CompCaption, and which caption list
// offers its values.
enum class LinkTarget { None, Edit, MoneyCell, NumCode };

struct PropertyDef
{
    using Getter = std::function<QVariant(const TMyElement &)>;
    using Setter = std::function<Status(TMyElement &, const QVariant &)>;

    QString name; // stream name, dotted for sub-properties ("Font.Height")
    PropType type = PropType::Integer;
    PropOrigin origin = PropOrigin::Own;
    // The declared default: a value equal to it is not written. Null means "no
    // declared default": ordinals are always written, strings/lists/binaries when
    // not empty and floats when not 0.
    QVariant defaultValue;
    QStringList identifiers; // Enum and Set: names in ordinal order
    LinkTarget link = LinkTarget::None;
    Getter get;
    Setter set;

    bool isInherited() const { return origin == PropOrigin::Inherited; }
    // Whether a writer emits the value (the default suppression rule above).
    bool isStored(const QVariant &value) const;
    // Converts a value read from a stream or typed in the grid to this property's
    // QVariant form (Enum: identifier or ordinal -> identifier; case of identifiers
    // is normalised). An invalid result means the value does not fit the type.
    QVariant normalise(const QVariant &value) const;
    // Ordinal of an Enum identifier (case-insensitive), -1 when unknown.
    int ordinalOf(const QString &identifier) const;
};

// The published properties of one element kind, in stream order. Built once per kind
// (a function-local static) and shared by all its elements.
class PropertyTable
{
public:
    PropertyTable() = default;

    PropertyDef &add(PropertyDef def);
    // Appends every property of another table (the common groups of a kind family).
    void append(const PropertyTable &other);

    // Case-insensitive lookup; nullptr when the kind does not publish the name.
    const PropertyDef *find(QStringView name) const;
    int indexOf(QStringView name) const;

    qsizetype size() const { return m_props.size(); }
    const PropertyDef &at(qsizetype i) const { return m_props.at(i); }
    QList<PropertyDef>::const_iterator begin() const { return m_props.cbegin(); }
    QList<PropertyDef>::const_iterator end() const { return m_props.cend(); }
    QStringList names() const;

private:
    void index(qsizetype i);

    QList<PropertyDef> m_props;
    // Case-folded name -> first property of that name: every element read looks up
    // each of its stream's properties.
    QHash<QString, int> m_byName;
};

// Typed builder so that each kind declares a property in one line:
//   b.boolean("Lock", &TMyEdit::lock, &TMyEdit::setLock);
// Setters returning void are wrapped to return success.
template <typename E> class PropertyBuilder
{
public:
    explicit PropertyBuilder(PropertyTable &table, PropOrigin origin = PropOrigin::Own)
        : m_table(table)
        , m_origin(origin)
    {
    }
    void setOrigin(PropOrigin origin) { m_origin = origin; }

    template <typename G, typename S>
    PropertyDef &integer(const QString &name, G get, S set, QVariant def = {})
    {
        return add(name, PropType::Integer, std::move(def), get, set,
            [](const QVariant &v) { return v.toInt(); });
    }
    template <typename G, typename S>
    PropertyDef &boolean(const QString &name, G get, S set, QVariant def = {})
    {
        return add(name, PropType::Boolean, std::move(def), get, set,
            [](const QVariant &v) { return v.toBool(); });
    }
    template <typename G, typename S>
    PropertyDef &string(const QString &name, G get, S set, QVariant def = {})
    {
        return add(name, PropType::String, std::move(def), get, set,
            [](const QVariant &v) { return v.toString(); });
    }
    template <typename G, typename S>
    PropertyDef &floating(const QString &name, G get, S set, QVariant def = {})
    {
        return add(name, PropType::Float, std::move(def), get, set,
            [](const QVariant &v) { return v.toDouble(); });
    }
    template <typename G, typename S>
    PropertyDef &date(const QString &name, G get, S set, QVariant def = {})
    {
        return add(name, PropType::Date, std::move(def), get, set,
            [](const QVariant &v) { return v.toDouble(); });
    }
    template <typename G, typename S>
    PropertyDef &color(const QString &name, G get, S set, QVariant def = {})
    {
        return add(name, PropType::Color, std::move(def), get, set,
            [](const QVariant &v) { return v.toInt(); });
    }
    template <typename G, typename S>
    PropertyDef &charset(const QString &name, G get, S set, QVariant def = {})
    {
        return add(name, PropType::Charset, std::move(def), get, set,
            [](const QVariant &v) { return v.toInt(); });
    }
    template <typename G, typename S>
    PropertyDef &stringList(const QString &name, G get, S set, QVariant def = {})
    {
        return add(name, PropType::StringList, std::move(def), get, set,
            [](const QVariant &v) { return v.toStringList(); });
    }
    template <typename G, typename S>
    PropertyDef &binary(const QString &name, G get, S set, QVariant def = {})
    {
        return add(name, PropType::Binary, std::move(def), get, set,
            [](const QVariant &v) { return v.toByteArray(); });
    }
    // Getter and setter work on the ordinal (int or an enum type); the table speaks
    // identifiers.
    template <typename G, typename S>
    PropertyDef &enumeration(const QString &name, QStringList ids, G get, S set, QVariant def = {})
    {
        PropertyDef d;
        d.name = name;
        d.type = PropType::Enum;
        d.origin = m_origin;
        d.defaultValue = std::move(def);
        d.identifiers = ids;
        d.get = [get, ids](const TMyElement &e) -> QVariant {
            const int o = static_cast<int>((static_cast<const E &>(e).*get)());
            return (o >= 0 && o < ids.size()) ? QVariant(ids.at(o)) : QVariant(o);
        };
        d.set = [set, ids, name](TMyElement &e, const QVariant &v) -> Status {
            int o = -1;
            if (v.typeId() == QMetaType::QString) {
                for (int i = 0; i < ids.size(); ++i)
                    if (ids.at(i).compare(v.toString(), Qt::CaseInsensitive) == 0)
                        o = i;
            } else if (v.canConvert<int>()) {
                o = v.toInt();
            }
            if (o < 0 || o >= ids.size())
                return Status::failure(name + QStringLiteral(": unknown value ") + v.toString());
            using Arg = typename ArgOf<S>::type;
            return call(static_cast<E &>(e), set, static_cast<Arg>(o));
        };
        return m_table.add(std::move(d));
    }
    // Getter and setter work on a bit mask, bit i = identifier i.
    template <typename G, typename S>
    PropertyDef &set(const QString &name, QStringList ids, G get, S set, QVariant def = {})
    {
        PropertyDef d;
        d.name = name;
        d.type = PropType::Set;
        d.origin = m_origin;
        d.defaultValue = std::move(def);
        d.identifiers = ids;
        d.get = [get, ids](const TMyElement &e) -> QVariant {
            const int mask = static_cast<int>((static_cast<const E &>(e).*get)());
            QStringList out;
            for (int i = 0; i < ids.size(); ++i)
                if (mask & (1 << i))
                    out << ids.at(i);
            return out;
        };
        d.set = [set, ids](TMyElement &e, const QVariant &v) -> Status {
            int mask = 0;
            for (const QString &s : v.toStringList())
                for (int i = 0; i < ids.size(); ++i)
                    if (ids.at(i).compare(s, Qt::CaseInsensitive) == 0)
                        mask |= 1 << i;
            return call(static_cast<E &>(e), set, mask);
        };
        return m_table.add(std::move(d));
    }

    // An inherited display property without behaviour of its own (AutoSize, Ctl3D,
    // ParentFont ...): kept per element so files round-trip; `initial` is the value
    // a new element has, `def` the declared default the writer suppresses.
    PropertyDef &stored(
        const QString &name, PropType type, QVariant def, QVariant initial, QStringList ids = {})
    {
        PropertyDef d;
        d.name = name;
        d.type = type;
        d.origin = m_origin;
        d.defaultValue = std::move(def);
        d.identifiers = ids;
        const PropertyDef shape = d;
        d.get = [name, initial](const TMyElement &e) -> QVariant {
            return static_cast<const E &>(e).storedValue(name, initial);
        };
        d.set = [shape](TMyElement &e, const QVariant &v) -> Status {
            const QVariant n = shape.normalise(v);
            if (!n.isValid())
                return Status::failure(shape.name + QStringLiteral(": value does not fit"));
            static_cast<E &>(e).setStoredValue(shape.name, n);
            return Status::success();
        };
        return m_table.add(std::move(d));
    }

private:
    template <typename T> struct ArgOf;
    template <typename R, typename C, typename A> struct ArgOf<R (C::*)(A)>
    {
        using type = std::decay_t<A>;
    };

    template <typename S, typename A> static Status call(E &e, S set, A &&arg)
    {
        using Arg = typename ArgOf<S>::type;
        if constexpr (std::is_same_v<decltype((e.*set)(Arg(arg))), Status>)
            return (e.*set)(Arg(std::forward<A>(arg)));
        else {
            (e.*set)(Arg(std::forward<A>(arg)));
            return Status::success();
        }
    }

    template <typename G, typename S, typename Conv>
    PropertyDef &add(const QString &name, PropType type, QVariant def, G get, S set, Conv conv)
    {
        PropertyDef d;
        d.name = name;
        d.type = type;
        d.origin = m_origin;
        d.defaultValue = std::move(def);
        d.get = [get](const TMyElement &e) -> QVariant {
            return QVariant::fromValue((static_cast<const E &>(e).*get)());
        };
        d.set = [set, conv](TMyElement &e, const QVariant &v) -> Status {
            return call(static_cast<E &>(e), set, conv(v));
        };
        return m_table.add(std::move(d));
    }

    PropertyTable &m_table;
    PropOrigin m_origin;
};

} // namespace kvx
