/*
 * Reads and writes the binary TPF0 stream: signature, class name, component name, a property list
 * ended by a zero byte, and one more zero byte for an empty child list. readComponentStream drives
 * a Reader whose value() and properties() recurse into lists and collections; the first error
 * stops the walk. writeComponentStream mirrors it through putProperties and putValue. Both halves
 * must change together, since the tag byte decides how the bytes after it are read.
 */
#include "templates/file/propertystream.h"

#include "common/codec/gbk.h"
#include "templates/file/extended80.h"

#include <QtEndian>

#include <cstring>

namespace kvx::tpf {

namespace {

// A forward cursor over the bytes. Reads report failure by returning false, and callers pass that
// up at once, so nothing is parsed past the first error.
class Reader
{
public:
    // Borrows the array's memory without a copy, so the array must outlive the reader and stay
    // unchanged.
    explicit Reader(const QByteArray &data)
        : m_p(reinterpret_cast<const quint8 *>(data.constData()))
        , m_size(data.size())
    {
    }

    bool failed() const { return !m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    qsizetype pos() const { return m_pos; }
    qsizetype left() const { return m_size - m_pos; }

    // Keeps the first message and its position; later calls cannot hide the cause. Returns false
    // so that callers can write "return fail(...)".
    bool fail(const QString &what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at byte %2").arg(what).arg(m_pos);
        return false;
    }

    // Compares n with what is left instead of adding it to m_pos, so a huge n cannot overflow the
    // sum.
    bool need(qsizetype n, const char *what)
    {
        if (n < 0 || n > left())
            return fail(QStringLiteral("truncated %1").arg(QLatin1String(what)));
        return true;
    }

    bool byte(quint8 *out, const char *what = "stream")
    {
        if (!need(1, what))
            return false;
        *out = m_p[m_pos++];
        return true;
    }

    // Looks at the next byte without consuming it, which lets the loops tell an end marker from
    // the start of an item.
    bool peek(quint8 *out)
    {
        if (!need(1, "stream"))
            return false;
        *out = m_p[m_pos];
        return true;
    }

    // Hands out a pointer into the source data, not a copy; it is valid only as long as that data
    // is.
    bool raw(qsizetype n, const quint8 **out, const char *what)
    {
        if (!need(n, what))
            return false;
        *out = m_p + m_pos;
        m_pos += n;
        return true;
    }

    template <typename T> bool number(T *out, const char *what)
    {
        const quint8 *b = nullptr;
        if (!raw(sizeof(T), &b, what))
            return false;
        *out = qFromLittleEndian<T>(b);
        return true;
    }

    // An integer of the tag's width into the value.
    template <typename T> bool integer(Value &v)
    {
        // T is signed, so the value keeps its sign when widened: an Int8 byte of 0xFF reads as -1.
        T n = 0;
        if (!number(&n, "integer"))
            return false;
        v.setInteger(n);
        return true;
    }

    // One length byte, then the text, so 255 bytes at most; a zero length gives an empty string.
    bool shortString(QByteArray *out, const char *what)
    {
        quint8 n = 0;
        const quint8 *b = nullptr;
        if (!byte(&n, what) || !raw(n, &b, what))
            return false;
        *out = QByteArray(reinterpret_cast<const char *>(b), n);
        return true;
    }

    // A 4-byte length counting units of unitSize bytes.
    bool longBytes(QByteArray *out, int unitSize, const char *what)
    {
        qint32 n = 0;
        if (!number(&n, what))
            return false;
        if (n < 0)
            return fail(QStringLiteral("negative length in %1").arg(QLatin1String(what)));
        // Multiplied in 64 bits, so even the largest count times 2 fits. The check against left()
        // comes before any copy, so a damaged length cannot cause a huge allocation.
        const qint64 bytes = qint64(n) * unitSize;
        if (bytes > left())
            return fail(
                QStringLiteral("length %1 beyond the end in %2").arg(n).arg(QLatin1String(what)));
        const quint8 *b = nullptr;
        // Cannot fail here: the length has just been checked.
        raw(qsizetype(bytes), &b, what);
        *out = QByteArray(reinterpret_cast<const char *>(b), qsizetype(bytes));
        return true;
    }

    bool value(Value *out, int depth);
    bool properties(QList<Property> *out, int depth);

private:
    const quint8 *m_p;
    qsizetype m_size;
    qsizetype m_pos = 0;
    QString m_error;
};

bool Reader::properties(QList<Property> *out, int depth)
{
    for (;;) {
        quint8 next = 0;
        if (!peek(&next))
            return false;
        // A name starts with its length, so a zero byte can only be the end of the list.
        if (next == 0) {
            ++m_pos;
            return true;
        }
        QByteArray name;
        if (!shortString(&name, "property name"))
            return false;
        Property p;
        // Property names are identifiers; read byte for byte, so a rewrite gives the
        // same bytes whatever a damaged file holds.
        p.name = QString::fromLatin1(name);
        if (!value(&p.value, depth))
            return false;
        // Appended only once complete; if a later property fails, the earlier ones remain in *out.
        out->append(std::move(p));
    }
}

bool Reader::value(Value *out, int depth)
{
    // Lists and collections recurse, so without this limit a deeply nested stream could exhaust
    // the call stack.
    if (depth > kMaxDepth)
        return fail(QStringLiteral("lists nested too deep"));
    quint8 tagByte = 0;
    if (!byte(&tagByte, "value"))
        return false;
    if (tagByte > quint8(Tag::Utf8String)) {
        // Step back over the tag so that the error gives its position, not that of the byte after
        // it.
        --m_pos;
        return fail(QStringLiteral("unknown value tag %1").arg(tagByte));
    }
    const Tag tag = Tag(tagByte);
    // Built apart and moved into *out at the very end, so a failure leaves the caller's value
    // untouched.
    Value v = Value::withTag(tag);
    switch (tag) {
    case Tag::Null:
        --m_pos;
        return fail(QStringLiteral("end-of-list tag where a value belongs"));
    case Tag::List: {
        QList<Value> items;
        for (;;) {
            quint8 next = 0;
            if (!peek(&next))
                return false;
            if (next == 0) {
                ++m_pos;
                break;
            }
            Value item;
            // Each nesting level adds one to depth; items of an outermost list are read at depth
            // 1.
            if (!value(&item, depth + 1))
                return false;
            items.append(std::move(item));
        }
        v.setItems(items);
        break;
    }
    case Tag::Int8:
        if (!integer<qint8>(v))
            return false;
        break;
    case Tag::Int16:
        if (!integer<qint16>(v))
            return false;
        break;
    case Tag::Int32:
        if (!integer<qint32>(v))
            return false;
        break;
    case Tag::Int64:
        if (!integer<qint64>(v))
            return false;
        break;
    case Tag::Extended: {
        const quint8 *b = nullptr;
        if (!raw(10, &b, "extended"))
            return false;
        v.setReal(extendedToDouble(reinterpret_cast<const char *>(b)));
        break;
    }
    case Tag::Single: {
        quint32 bits = 0;
        if (!number(&bits, "single"))
            return false;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Widening a float to double is exact, so narrowing it again in putValue gives the same
        // number.
        v.setReal(f);
        break;
    }
    case Tag::Date: {
        quint64 bits = 0;
        if (!number(&bits, "date"))
            return false;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        v.setReal(d);
        break;
    }
    case Tag::Currency: {
        qint64 n = 0;
        if (!number(&n, "currency"))
            return false;
        v.setInteger(n); // kept scaled by 10000, so it writes back unchanged
        // A stored 12500 reads as 1.25.
        v.setReal(double(n) / 10000.0);
        break;
    }
    case Tag::String:
    case Tag::Ident: {
        QByteArray s;
        if (!shortString(&s, "string"))
            return false;
        // Identifiers are taken byte for byte as Latin-1, while texts are GBK and need decoding.
        v.setText(tag == Tag::Ident ? QString::fromLatin1(s) : gbk::decode(s));
        break;
    }
    case Tag::LString: {
        QByteArray s;
        if (!longBytes(&s, 1, "string"))
            return false;
        v.setText(gbk::decode(s));
        break;
    }
    case Tag::Utf8String: {
        QByteArray s;
        if (!longBytes(&s, 1, "string"))
            return false;
        v.setText(QString::fromUtf8(s));
        break;
    }
    case Tag::WString: {
        QByteArray s;
        if (!longBytes(&s, 2, "string"))
            return false;
        // The length counts 16-bit units, not bytes: a length of 3 takes 6 bytes and gives 3
        // QChars.
        QString t(s.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < t.size(); ++i)
            t[i] = QChar(qFromLittleEndian<quint16>(s.constData() + 2 * i));
        v.setText(t);
        break;
    }
    case Tag::False:
    case Tag::True:
    case Tag::Nil:
        break;
    case Tag::Binary: {
        QByteArray b;
        if (!longBytes(&b, 1, "binary"))
            return false;
        v.setBytes(b);
        break;
    }
    case Tag::Set: {
        QStringList names;
        for (;;) {
            QByteArray n;
            if (!shortString(&n, "set"))
                return false;
            // An empty name, a single zero byte, ends the set.
            if (n.isEmpty())
                break;
            names.append(QString::fromLatin1(n));
        }
        v.setNames(names);
        break;
    }
    case Tag::Collection: {
        QList<QList<Property>> items;
        for (;;) {
            quint8 next = 0;
            if (!peek(&next))
                return false;
            if (next == 0) {
                ++m_pos;
                break;
            }
            // An item may carry its order as an integer before the list tag.
            if (next == quint8(Tag::Int8) || next == quint8(Tag::Int16)
                || next == quint8(Tag::Int32)) {
                // value() consumes both the tag and the number. The number is not kept; it is read
                // to reach the list tag behind it.
                Value order;
                if (!value(&order, depth + 1))
                    return false;
                if (!peek(&next))
                    return false;
            }
            if (next != quint8(Tag::List))
                return fail(QStringLiteral("collection item without a list tag"));
            // Skips the list tag. The item's properties end with their own zero byte, separate
            // from the one that ends the collection.
            ++m_pos;
            QList<Property> props;
            if (!properties(&props, depth + 1))
                return false;
            items.append(props);
        }
        v.setCollection(items);
        break;
    }
    }
    *out = std::move(v);
    return true;
}

// The length has to fit one byte, so anything beyond 255 bytes is cut off: 300 bytes are written
// as 255.
void putShortString(QByteArray &out, const QByteArray &bytes)
{
    const qsizetype n = qMin<qsizetype>(bytes.size(), 255);
    out.append(char(quint8(n)));
    out.append(bytes.constData(), n);
}

// Little-endian on any host, to match Reader::number.
template <typename T> void putNumber(QByteArray &out, T v)
{
    char b[sizeof(T)];
    qToLittleEndian<T>(v, b);
    out.append(b, sizeof(T));
}

// Declared ahead because putValue and putProperties call each other.
void putProperties(QByteArray &out, const QList<Property> &props);

void putValue(QByteArray &out, const Value &v)
{
    const Tag tag = v.tag();
    // For Null, False, True and Nil the tag is the whole value.
    out.append(char(quint8(tag)));
    switch (tag) {
    case Tag::Null:
    case Tag::False:
    case Tag::True:
    case Tag::Nil:
        break;
    case Tag::List:
        for (const Value &item : v.items())
            putValue(out, item);
        // The end marker that the reader's peek loop looks for; without it, the bytes that follow
        // would be read as further items.
        out.append('\0');
        break;
    case Tag::Int8:
        putNumber<qint8>(out, qint8(v.toInteger()));
        break;
    case Tag::Int16:
        putNumber<qint16>(out, qint16(v.toInteger()));
        break;
    case Tag::Int32:
        putNumber<qint32>(out, qint32(v.toInteger()));
        break;
    case Tag::Int64:
        putNumber<qint64>(out, v.toInteger());
        break;
    case Tag::Extended: {
        const Extended80 e = doubleToExtended(v.toDouble());
        out.append(reinterpret_cast<const char *>(e.data()), qsizetype(e.size()));
        break;
    }
    case Tag::Single: {
        const float f = float(v.toDouble());
        quint32 bits;
        // Copies the bits, not the number, so that putNumber can set the byte order.
        std::memcpy(&bits, &f, sizeof bits);
        putNumber<quint32>(out, bits);
        break;
    }
    case Tag::Date: {
        const double d = v.toDouble();
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        putNumber<quint64>(out, bits);
        break;
    }
    case Tag::Currency:
        // Writes the scaled integer rather than the real, so no rounding can creep in.
        putNumber<qint64>(out, v.toInteger());
        break;
    case Tag::String:
        putShortString(out, gbk::encode(v.text()));
        break;
    case Tag::Ident:
        putShortString(out, v.text().toLatin1());
        break;
    case Tag::LString: {
        const QByteArray b = gbk::encode(v.text());
        // Counts the bytes after encoding, which can be more than the characters in the text.
        putNumber<qint32>(out, qint32(b.size()));
        out.append(b);
        break;
    }
    case Tag::Utf8String: {
        const QByteArray b = v.text().toUtf8();
        putNumber<qint32>(out, qint32(b.size()));
        out.append(b);
        break;
    }
    case Tag::WString: {
        const QString &t = v.text();
        // Counts UTF-16 units here, as the reader doubles this length to get bytes.
        putNumber<qint32>(out, qint32(t.size()));
        for (QChar c : t)
            putNumber<quint16>(out, c.unicode());
        break;
    }
    case Tag::Binary:
        putNumber<qint32>(out, qint32(v.bytes().size()));
        out.append(v.bytes());
        break;
    case Tag::Set:
        for (const QString &n : v.names())
            putShortString(out, n.toLatin1());
        out.append('\0');
        break;
    case Tag::Collection:
        for (const QList<Property> &item : v.collection()) {
            out.append(char(quint8(Tag::List)));
            putProperties(out, item);
        }
        out.append('\0');
        break;
    }
}

void putProperties(QByteArray &out, const QList<Property> &props)
{
    for (const Property &p : props) {
        const QByteArray name = p.name.toLatin1();
        // An empty name is the end of the list: such a property cannot be written.
        if (name.isEmpty())
            continue;
        putShortString(out, name);
        putValue(out, p.value);
    }
    out.append('\0');
}

} // namespace

StreamReadResult readComponentStream(const QByteArray &data)
{
    StreamReadResult result;
    Reader r(data);
    const quint8 *sig = nullptr;
    // The length test comes first, so sig is never compared while still null. Short data and a
    // wrong signature give the same message.
    if (!r.raw(4, &sig, "signature") || std::memcmp(sig, "TPF0", 4) != 0) {
        result.error = QStringLiteral("not a property stream (no TPF0 signature)");
        return result;
    }
    QByteArray cls;
    QByteArray name;
    if (r.shortString(&cls, "class name") && r.shortString(&name, "component name")) {
        result.component.className = QString::fromLatin1(cls);
        result.component.name = gbk::decode(name);
        // Properties go straight into the result, so a damaged stream keeps the good part.
        if (r.properties(&result.component.properties, 0)) {
            // Any non-zero byte here would start a child component. That is reported as an error,
            // but the properties already read stay in the result.
            quint8 children = 0;
            if (r.byte(&children, "child list") && children != 0)
                r.fail(QStringLiteral("child components are not supported"));
        }
    }
    if (r.failed())
        result.error = r.error();
    return result;
}

// A class "T1" named "a" without properties takes 11 bytes: the signature, 2 and "T1", 1 and "a",
// then two zero bytes.
QByteArray writeComponentStream(const ComponentStream &c)
{
    QByteArray out;
    out.reserve(512);
    out.append("TPF0", 4);
    putShortString(out, c.className.toLatin1());
    putShortString(out, gbk::encode(c.name));
    putProperties(out, c.properties);
    out.append('\0'); // no child components
    return out;
}

// Just the tag and its payload, without signature or property name.
QByteArray writeValue(const Value &value)
{
    QByteArray out;
    putValue(out, value);
    return out;
}

} // namespace kvx::tpf
