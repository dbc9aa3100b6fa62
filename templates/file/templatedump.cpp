/*
 * Turns a surface into indented JSON text, built by appending to one byte array. templateDumpJson
 * walks the panel fields and then the elements in surface order, and hands each element's own
 * properties to writeProperty, which picks the JSON form by property type. The writer keeps no
 * nesting state: the caller appends the braces and brackets itself, passes the indent, and holds
 * one "first" flag per open object or list. Pictures and other binary data appear as byte counts,
 * so the dump shows their size but not their content.
 */
#include "templates/file/templatedump.h"

#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyelement.h"

#include <QDate>

#include <cmath>

namespace kvx {

namespace {

class JsonWriter
{
public:
    QByteArray out;

    // Copies unescaped runs whole and breaks them only at a quote, a backslash or a control
    // character. For a"b the loop flushes a at index 1, sets plain to 2 and appends the escaped
    // quote; the flush after the loop then adds b. Without that last flush the tail of every
    // string would be lost.
    void string(const QString &s)
    {
        out.append('"');
        qsizetype plain = 0; // start of the run of characters that need no escape
        const auto flush = [&](qsizetype upTo) {
            // Whole runs go to UTF-8 at once, so surrogate pairs stay one character.
            out.append(QStringView(s).mid(plain, upTo - plain).toUtf8());
        };
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t u = s.at(i).unicode();
            if (u != '"' && u != '\\' && u >= 0x20)
                continue;
            flush(i);
            plain = i + 1;
            if (u == '"' || u == '\\') {
                out.append('\\');
                out.append(char(u));
            } else if (u == '\n') {
                out.append("\\n");
            } else if (u == '\r') {
                out.append("\\r");
            } else if (u == '\t') {
                out.append("\\t");
            } else {
                out.append(QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')).toLatin1());
            }
        }
        flush(s.size());
        out.append('"');
    }
    void key(const char *k, bool &first, int indent)
    {
        separator(first, indent);
        string(QString::fromUtf8(k));
        out.append(": ");
    }
    void key(const QString &k, bool &first, int indent)
    {
        separator(first, indent);
        string(k);
        out.append(": ");
    }
    // Puts the comma before an entry rather than after it, so no trailing comma can appear. The
    // flag must start true for each new object or list and must not be shared between nesting
    // levels.
    void separator(bool &first, int indent)
    {
        if (!first)
            out.append(',');
        out.append('\n');
        out.append(QByteArray(indent, ' '));
        first = false;
    }
    void number(qint64 n) { out.append(QByteArray::number(n)); }
    void real(double d)
    {
        // JSON has no form for infinity or NaN, so both become null.
        if (!std::isfinite(d)) {
            out.append("null");
            return;
        }
        QByteArray t = QByteArray::number(d, 'g', 17);
        // Shortest text that reads back the same value.
        for (int p = 1; p <= 17; ++p) {
            const QByteArray c = QByteArray::number(d, 'g', p);
            if (c.toDouble() == d) {
                t = c;
                break;
            }
        }
        // A whole number keeps a mark of being real: 3.0 gives "3" and then "3.0". 100.0 already
        // matches at one digit as "1e+02", which needs no suffix.
        if (!t.contains('.') && !t.contains('e'))
            t.append(".0");
        out.append(t);
    }
    void boolean(bool b) { out.append(b ? "true" : "false"); }
    void stringArray(const QStringList &l)
    {
        out.append('[');
        for (qsizetype i = 0; i < l.size(); ++i) {
            if (i)
                out.append(", ");
            string(l.at(i));
        }
        out.append(']');
    }
};

// Day 0 is 1899-12-30, so 2.0 prints as 1900-01-01. The time of day is dropped by rounding down,
// which also holds before the base: -0.5 falls on 1899-12-29.
QString dayNumberText(double day)
{
    const QDate base(1899, 12, 30);
    return base.addDays(qint64(std::floor(day))).toString(QStringLiteral("yyyy-MM-dd"));
}

// Must append exactly one value, because the caller has already written the key. There is no
// default branch, so a new PropType needs its own case here, or its key would stand without a
// value and break the JSON.
void writeProperty(JsonWriter &w, const PropertyDef &def, const QVariant &v)
{
    switch (def.type) {
    case PropType::Boolean:
        w.boolean(v.toBool());
        break;
    case PropType::Integer:
    case PropType::Color:
    case PropType::Charset:
        w.number(v.toLongLong());
        break;
    case PropType::Float:
        w.real(v.toDouble());
        break;
    case PropType::Date:
        w.string(dayNumberText(v.toDouble()));
        break;
    // The getter may deliver an enum as its name or as a number; the variant's actual type decides
    // which is written.
    case PropType::Enum:
        if (v.typeId() == QMetaType::QString)
            w.string(v.toString());
        else
            w.number(v.toLongLong());
        break;
    case PropType::String:
        w.string(v.toString());
        break;
    case PropType::Set:
    case PropType::StringList:
        w.stringArray(v.toStringList());
        break;
    case PropType::Binary:
        w.number(v.toByteArray().size());
        break;
    }
}

} // namespace

QByteArray templateDumpJson(const SurfaceModel &s)
{
    JsonWriter w;
    w.out.append('{');
    bool first = true;
    w.key("panel", first, 1);
    w.out.append('{');
    {
        bool f = true;
        w.key("ModelName", f, 2);
        w.string(s.modelName());
        w.key("MFileName", f, 2);
        w.string(s.mFileName());
        w.key("Width", f, 2);
        w.number(s.width());
        w.key("Height", f, 2);
        w.number(s.height());
        w.key("ModelIdx", f, 2);
        w.number(s.modelIdx());
        w.key("MLeft", f, 2);
        w.number(s.mLeft());
        w.key("MTop", f, 2);
        w.number(s.mTop());
        w.key("PrintBackImg", f, 2);
        w.boolean(s.printBackImg());
        w.key("BackgroundBytes", f, 2);
        w.number(s.backgroundJpeg().size());
        // A registered scan only: older dumps stay as they were.
        if (const BackgroundRegistration &r = s.backgroundRegistration(); !r.isDefault()) {
            w.key("BackImgScaleX", f, 2);
            w.real(r.scaleX);
            w.key("BackImgScaleY", f, 2);
            w.real(r.scaleY);
            w.key("BackImgLeftMm", f, 2);
            w.real(r.leftMm);
            w.key("BackImgTopMm", f, 2);
            w.real(r.topMm);
        }
        w.out.append("\n }");
    }
    w.key("elements", first, 1);
    w.out.append('[');
    bool firstElement = true;
    for (const TMyElement *e : s.elements()) {
        w.separator(firstElement, 2);
        w.out.append('{');
        bool f = true;
        w.key("ClassName", f, 3);
        w.string(e->className());
        w.key("Name", f, 3);
        w.string(e->name());
        w.key("CompCaption", f, 3);
        w.string(e->compCaption());
        w.key("Left", f, 3);
        w.number(e->left());
        w.key("Top", f, 3);
        w.number(e->top());
        w.key("Width", f, 3);
        w.number(e->width());
        w.key("Height", f, 3);
        w.number(e->height());
        w.key("props", f, 3);
        w.out.append('{');
        bool fp = true;
        for (const PropertyDef &def : e->propertyTable()) {
            // Inherited properties and those without a getter are left out before the key is
            // written, so fp stays true until a property really appears.
            if (def.isInherited() || !def.get)
                continue;
            w.key(def.name, fp, 4);
            writeProperty(w, def, def.get(*e));
        }
        w.out.append("\n   }\n  }");
    }
    w.out.append("\n ]\n}\n");
    return w.out;
}

} // namespace kvx
