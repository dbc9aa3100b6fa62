/*
 * Checks the binary component streams at three levels: 80-bit reals against doubles, single values
 * with their tag bytes, and whole components read and written again. Small streams are built by
 * hand with ext and stream, while the fixture files supply real ones through fixtureStreams. Most
 * checks run in both directions, since a value must read back equal and its bytes must come out
 * unchanged. The last tests feed damaged or shortened streams and expect an error together with
 * the properties read before the damage.
 */
#include "templates/file/elementstream.h"
#include "templates/file/extended80.h"
#include "templates/file/identnames.h"
#include "templates/file/propertystream.h"
#include "templates/file/templatesections.h"
#include "tests/support/testsupport.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using namespace kvx;
using namespace kvx::tpf;

namespace {

// Lays out a ten-byte real with the low byte first: eight bytes of mantissa, then sign and
// exponent. For 1.0 that is seven zero bytes followed by 80 ff 3f.
QByteArray ext(quint64 mantissa, quint16 signExp)
{
    QByteArray b(10, '\0');
    for (int i = 0; i < 8; ++i)
        b[i] = char(quint8(mantissa >> (8 * i)));
    b[8] = char(signExp & 0xff);
    b[9] = char(signExp >> 8);
    return b;
}

// Comparing bits keeps 0.0 and -0.0 apart and avoids the tolerance QCOMPARE allows for doubles.
// The copy through memcpy is the defined way to get at them.
quint64 bitsOf(double d)
{
    quint64 b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// Every CompObj of a fixture file, decoded from hex.
QList<QByteArray> fixtureStreams(const QString &file)
{
    const auto secs = TemplateSections::load(kvx::test::fixture(file));
    QList<QByteArray> out;
    // A file that does not load gives an empty list, which the callers have to check for.
    if (!secs.ok())
        return out;
    // Sections are counted from Comp0 up to the first missing number, so a gap ends the list.
    for (int n = 0;; ++n) {
        const QString sec = QStringLiteral("Comp%1").arg(n);
        if (!secs->hasSection(sec))
            break;
        out.append(secs->binary(sec, QStringLiteral("CompObj")).value());
    }
    return out;
}

// Puts a valid header before the body: the signature, then class name and component name, each
// behind its length byte. The body has to bring its own closing zero bytes.
QByteArray stream(const QByteArray &body)
{
    return QByteArrayLiteral("TPF0\x06TMyTst\x04Tst1") + body;
}

} // namespace

class TstPropertyStream : public QObject
{
    Q_OBJECT
private slots:
    void extendedToDouble_data();
    void extendedToDouble();
    void doublesSurviveExtended_data();
    void doublesSurviveExtended();
    void integerTag_data();
    void integerTag();
    void stringTag_data();
    void stringTag();
    void namedIntegers_data();
    void namedIntegers();
    void everyTagRoundTrips_data();
    void everyTagRoundTrips();
    void fixtureStreamsRewriteByteForByte_data();
    void fixtureStreamsRewriteByteForByte();
    void fixtureValuesDecoded();
    void damagedStreams_data();
    void damagedStreams();
    void oddPropertyNamesRewriteUnchanged();
    void truncatedAnywhereKeepsGoodPart();
};

void TstPropertyStream::extendedToDouble_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("expected");
    QTest::newRow("zero") << ext(0, 0) << 0.0;
    // The leading 1 is stored as the top mantissa bit, unlike in a double, and exponent 0x3fff
    // stands for 2 to the power 0.
    QTest::newRow("one") << ext(quint64(1) << 63, 0x3fff) << 1.0;
    // 0xA in the top four bits is binary 1.010, or 1.25; exponent 0x4000 doubles it, and the bit
    // 0x8000 added to that is the sign.
    QTest::newRow("minus 2.5") << ext(quint64(0xA) << 60, 0xc000) << -2.5;
    // 2008-06-13 as a day number, bytes as another writer stored them.
    QTest::newRow("day 39612") << QByteArray::fromHex("000000000000bc9a0e40") << 39612.0;
    // Exponent 0x400e stands for 2 to the 15, so the top 16 mantissa bits, 0xa008, are the whole
    // number 40968.
    QTest::newRow("day 40968") << QByteArray::fromHex("00000000000008a00e40") << 40968.0;
    // Mantissa with one bit below double precision, halfway: ties to even (down).
    QTest::newRow("tie to even down")
        << ext((quint64(1) << 63) | (quint64(1) << 10), 0x3fff) << 1.0;
    // Halfway with an odd last kept bit: rounds up.
    QTest::newRow("tie to even up")
        << ext((quint64(1) << 63) | (quint64(1) << 11) | (quint64(1) << 10), 0x3fff)
        << 1.0 + 2 * std::ldexp(1.0, -52);
    // A double keeps 53 of the 64 mantissa bits. Bit 10 is half of the last kept place, and bit 0
    // lifts the rest above that half.
    QTest::newRow("above half rounds up")
        << ext((quint64(1) << 63) | (quint64(1) << 10) | 1, 0x3fff) << 1.0 + std::ldexp(1.0, -52);
    // Exponent 1024 is one above the largest a finite double has.
    QTest::newRow("overflow") << ext(quint64(1) << 63, 0x3fff + 1024)
                              << std::numeric_limits<double>::infinity();
    // The shift clears the 11 bits a double cannot hold, which leaves exactly 53 ones and nothing
    // to round.
    QTest::newRow("largest double")
        << ext(~quint64(0) << 11, 0x3fff + 1023) << std::numeric_limits<double>::max();
    // Here the 11 extra ones round up, and the carry runs through the whole mantissa into exponent
    // 1024.
    QTest::newRow("rounds up into overflow")
        << ext(~quint64(0), 0x3fff + 1023) << std::numeric_limits<double>::infinity();
    QTest::newRow("smallest subnormal")
        << ext(quint64(1) << 63, 0x3fff - 1074) << std::numeric_limits<double>::denorm_min();
    // 2 to the -1075 lies halfway between zero and the smallest subnormal; the tie goes to the
    // even side, zero.
    QTest::newRow("half the smallest subnormal is zero")
        << ext(quint64(1) << 63, 0x3fff - 1075) << 0.0;
    QTest::newRow("just above half the smallest subnormal")
        << ext((quint64(1) << 63) | 1, 0x3fff - 1075) << std::numeric_limits<double>::denorm_min();
    QTest::newRow("far underflow") << ext(quint64(1) << 63, 1) << 0.0;
    // The integer bit is missing, so the mantissa counts as 0.5, and exponent 0x4000 doubles it to
    // 1.0.
    QTest::newRow("unnormal read by value") << ext(quint64(1) << 62, 0x4000) << 1.0;
    QTest::newRow("pseudo denormal") << ext(quint64(1) << 63, 0) << 0.0;
    QTest::newRow("minus infinity")
        << ext(quint64(1) << 63, 0xffff) << -std::numeric_limits<double>::infinity();
}

void TstPropertyStream::extendedToDouble()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, expected);
    // The qualification is needed: inside the class the plain name would find this test method
    // instead of the function.
    const double got = tpf::extendedToDouble(bytes.constData());
    QCOMPARE(bitsOf(got), bitsOf(expected));
}

void TstPropertyStream::doublesSurviveExtended_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("0.1") << 0.1;
    QTest::newRow("money") << 12345678.91;
    // Equal to 0.0 under ==, so only the comparison of bits can show that the sign got lost.
    QTest::newRow("minus zero") << -0.0;
    QTest::newRow("max") << std::numeric_limits<double>::max();
    QTest::newRow("min normal") << std::numeric_limits<double>::min();
    // A double stores this without a leading 1, but the wider exponent range lets the extended
    // form carry one, which the test checks in byte 7.
    QTest::newRow("subnormal") << std::numeric_limits<double>::denorm_min() * 12345;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("day with time") << 39612.75;
}

void TstPropertyStream::doublesSurviveExtended()
{
    QFETCH(double, value);
    const Extended80 e = doubleToExtended(value);
    // The extended format has more mantissa and exponent bits than a double, so the way there and
    // back must be exact to the last bit.
    QCOMPARE(bitsOf(tpf::extendedToDouble(e)), bitsOf(value));
    // The integer bit is explicit for every non-zero finite value.
    if (value != 0 && std::isfinite(value))
        QVERIFY(e[7] & 0x80);
}

// The smallest width that holds the number decides the tag: 2 for one byte, 3 for two, 4 for four
// and 19 for eight. The size includes the tag byte, and the rows sit on both sides of the limits,
// such as 127 and 128.
void TstPropertyStream::integerTag_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("size");
    QTest::newRow("0") << qint64(0) << 2 << 2;
    QTest::newRow("127") << qint64(127) << 2 << 2;
    QTest::newRow("-128") << qint64(-128) << 2 << 2;
    QTest::newRow("128") << qint64(128) << 3 << 3;
    QTest::newRow("-129") << qint64(-129) << 3 << 3;
    QTest::newRow("32767") << qint64(32767) << 3 << 3;
    QTest::newRow("32768") << qint64(32768) << 4 << 5;
    QTest::newRow("-32769") << qint64(-32769) << 4 << 5;
    QTest::newRow("clBlue as number") << qint64(16711680) << 4 << 5;
    QTest::newRow("int32 min") << qint64(std::numeric_limits<qint32>::min()) << 4 << 5;
    QTest::newRow("beyond 32 bits") << (qint64(1) << 40) << 19 << 9;
}

void TstPropertyStream::integerTag()
{
    QFETCH(qint64, value);
    QFETCH(int, tag);
    QFETCH(int, size);
    const QByteArray b = writeValue(Value::integer(value));
    QCOMPARE(int(quint8(b.at(0))), tag);
    QCOMPARE(b.size(), size);
    // Wraps the value as a property named X. The two zero bytes close the property list and the
    // list of child components.
    const auto r
        = readComponentStream(stream(QByteArrayLiteral("\x01X") + b + QByteArray(2, '\0')));
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.component.properties.at(0).value.toInteger(), value);
}

// Plain ASCII takes tag 6 with a one-byte length or tag 12 with a four-byte one. Other text takes
// tag 18, UTF-16 with a count of characters, or tag 20, UTF-8 with a count of bytes. In these rows
// the shorter of the two encodings is the one used.
void TstPropertyStream::stringTag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("component name") << u"MyEdit3"_qs << 6 << QByteArray("\x06\x07MyEdit3");
    QTest::newRow("chinese caption")
        << u"出票日期"_qs << 18 << QByteArray::fromHex("1204000000FA516879E5651F67");
    // Five ASCII letters and two Chinese characters take 5 + 6 = 11 bytes in UTF-8 but 14 in
    // UTF-16.
    QTest::newRow("one chinese in ascii")
        << u"Payee账号"_qs << 20 << QByteArray::fromHex("140B0000005061796565E8B4A6E58FB7");
    // An empty string goes out as UTF-16 with a count of zero, not as short ASCII.
    QTest::newRow("empty") << QString() << 18 << QByteArray::fromHex("1200000000");
    // 255 is the last length that fits in one byte; the next row needs the four-byte length.
    QTest::newRow("255 ascii") << QString(255, u'a') << 6
                               << QByteArray("\x06\xff" + QByteArray(255, 'a'));
    QTest::newRow("256 ascii") << QString(256, u'a') << 12
                               << QByteArray::fromHex("0C00010000") + QByteArray(256, 'a');
    QTest::newRow("fullwidth yen") << u"￥"_qs << 18 << QByteArray::fromHex("1201000000E5FF");
}

void TstPropertyStream::stringTag()
{
    QFETCH(QString, text);
    QFETCH(int, tag);
    QFETCH(QByteArray, encoded);
    QCOMPARE(int(stringTagFor(text)), tag);
    // Compared as hex, so that a mismatch can be read in the test output.
    QCOMPARE(writeValue(Value::string(text)).toHex(), encoded.toHex());
}

void TstPropertyStream::namedIntegers_data()
{
    QTest::addColumn<bool>("charset");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("name"); // empty: written as a number
    QTest::addColumn<qint64>("readBack");
    QTest::newRow("clBlack") << false << qint64(0) << u"clBlack"_qs << qint64(0);
    QTest::newRow("clBlue") << false << qint64(0xFF0000) << u"clBlue"_qs << qint64(0xFF0000);
    QTest::newRow("clSilver") << false << qint64(0xC0C0C0) << u"clSilver"_qs << qint64(0xC0C0C0);
    // The cast to qint32 makes the number negative, and the 64-bit column keeps that sign, as the
    // value read back does.
    QTest::newRow("clWindow") << false << qint64(qint32(0x80000005)) << u"clWindow"_qs
                              << qint64(qint32(0x80000005));
    // The name is found although the high byte differs from the usual 0x80. Reading it gives the
    // usual form, so this row does not return its input.
    QTest::newRow("clWindowText other high byte")
        << false << qint64(qint32(0xFF000008)) << u"clWindowText"_qs << qint64(qint32(0x80000008));
    // 0x105 in the low bytes matches no system colour, so the number is written and comes back
    // untouched.
    QTest::newRow("no system colour")
        << false << qint64(qint32(0xFF000105)) << QString() << qint64(qint32(0xFF000105));
    QTest::newRow("unnamed rgb") << false << qint64(0x123456) << QString() << qint64(0x123456);
    QTest::newRow("clNone") << false << qint64(0x1FFFFFFF) << u"clNone"_qs << qint64(0x1FFFFFFF);
    QTest::newRow("GB2312_CHARSET") << true << qint64(134) << u"GB2312_CHARSET"_qs << qint64(134);
    QTest::newRow("unnamed charset") << true << qint64(3) << QString() << qint64(3);
}

void TstPropertyStream::namedIntegers()
{
    QFETCH(bool, charset);
    QFETCH(qint64, value);
    QFETCH(QString, name);
    QFETCH(qint64, readBack);
    PropertyDef def;
    // Name and type are the only fields filled in here; the type tells whether colour or charset
    // names apply.
    def.name = charset ? u"Font.Charset"_qs : u"Color"_qs;
    def.type = charset ? PropType::Charset : PropType::Color;
    const Value v = streamValue(def, QVariant(int(value)));
    if (name.isEmpty()) {
        QVERIFY(v.isInteger());
        QCOMPARE(v.toInteger(), value);
    } else {
        QVERIFY(v.isIdent());
        QCOMPARE(v.text(), name);
    }
    QCOMPARE(tableValue(def, v).toLongLong(), readBack);
    // Names read in any case; a name that is none is no value.
    QCOMPARE(tableValue(def, Value::ident(name.toUpper())).isValid(), !name.isEmpty());
}

void TstPropertyStream::everyTagRoundTrips_data()
{
    QTest::addColumn<Value>("value");
    // Value::extended is the factory used for plain reals, so the narrower real tags are asked for
    // by name.
    Value single = Value::withTag(Tag::Single);
    single.setReal(1.5);
    Value date = Value::withTag(Tag::Date);
    date.setReal(39612.5);
    // Holds the amount twice: as an integer scaled by 10,000 and as a real, so 123456789 goes with
    // 12345.6789.
    Value currency = Value::withTag(Tag::Currency);
    currency.setInteger(123456789);
    currency.setReal(12345.6789);
    // Two items, each a property list of its own.
    Value collection = Value::withTag(Tag::Collection);
    collection.setCollection({ { Property { u"Width"_qs, Value::integer(40) } },
        { Property { u"Caption"_qs, Value::string(u"列"_qs) } } });
    QTest::newRow("list") << Value::stringList({ u"a"_qs, u"北京"_qs, QString() });
    QTest::newRow("nested list") << Value::list(
        { Value::integer(1), Value::stringList({ u"x"_qs }) });
    QTest::newRow("int8") << Value::integer(-12);
    QTest::newRow("int16") << Value::integer(300);
    QTest::newRow("int32") << Value::integer(-70000);
    QTest::newRow("int64") << Value::integer(-(qint64(1) << 50));
    QTest::newRow("extended") << Value::extended(0.1);
    QTest::newRow("ident") << Value::ident(u"tlCenter"_qs);
    QTest::newRow("false") << Value::boolean(false);
    QTest::newRow("true") << Value::boolean(true);
    // The length must be given, because the data begins with a zero byte and would otherwise be
    // taken as empty.
    QTest::newRow("binary") << Value::binary(QByteArray("\x00\xff\x10", 3));
    QTest::newRow("set") << Value::set({ u"fsBold"_qs, u"fsItalic"_qs });
    QTest::newRow("empty set") << Value::set({});
    QTest::newRow("long string") << Value::string(QString(300, u'x'));
    QTest::newRow("nil") << Value::nil();
    QTest::newRow("collection") << collection;
    QTest::newRow("single") << single;
    QTest::newRow("currency") << currency;
    QTest::newRow("date") << date;
    QTest::newRow("wide string") << Value::string(u"宋体"_qs);
    QTest::newRow("utf8 string") << Value::string(u"Rect框"_qs);
}

void TstPropertyStream::everyTagRoundTrips()
{
    QFETCH(Value, value);
    ComponentStream c;
    c.className = u"TMyEdit"_qs;
    c.name = u"MyEdit1"_qs;
    // The value sits between two known properties. If reading it took one byte too many or too
    // few, After would be misread.
    c.properties = { Property { u"Before"_qs, Value::integer(1) }, Property { u"P.Sub"_qs, value },
        Property { u"After"_qs, Value::boolean(true) } };
    const QByteArray bytes = writeComponentStream(c);
    const auto r = readComponentStream(bytes);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.component.className, c.className);
    QCOMPARE(r.component.name, c.name);
    QCOMPARE(r.component.properties, c.properties);
    QCOMPARE(writeComponentStream(r.component), bytes);
}

void TstPropertyStream::fixtureStreamsRewriteByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    for (const QString &file : { u"templates/cheque.mf"_qs, u"templates/allkinds.mf"_qs }) {
        const QList<QByteArray> streams = fixtureStreams(file);
        QVERIFY(!streams.isEmpty());
        for (int i = 0; i < streams.size(); ++i)
            QTest::addRow("%s Comp%d", qPrintable(file), i) << streams.at(i);
    }
}

// Streams of another writer decode completely and our writer gives the same bytes
// back, so every tag choice agrees with theirs.
void TstPropertyStream::fixtureStreamsRewriteByteForByte()
{
    QFETCH(QByteArray, bytes);
    const auto r = readComponentStream(bytes);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(writeComponentStream(r.component).toHex(), bytes.toHex());
    // The writing rules alone (tags chosen afresh from the values) give the same bytes.
    ComponentStream again = r.component;
    for (Property &p : again.properties) {
        const Value &v = p.value;
        // v refers to the value being replaced; the new one is complete before the assignment, so
        // the old text is still there to read. Sets, names, reals and the other kinds stay as they
        // were read.
        if (v.isString())
            p.value = Value::string(v.text());
        else if (v.isInteger())
            p.value = Value::integer(v.toInteger());
        else if (v.isList())
            p.value = Value::stringList(v.toStringList());
    }
    QCOMPARE(writeComponentStream(again).toHex(), bytes.toHex());
}

void TstPropertyStream::fixtureValuesDecoded()
{
    const QList<QByteArray> streams = fixtureStreams(u"templates/cheque.mf"_qs);
    // The three streams used below are fetched by position, so at least that many must exist.
    QVERIFY(streams.size() >= 3);
    const auto date = readComponentStream(streams.at(0));
    QCOMPARE(date.component.className, u"TMyDatePicker"_qs);
    QCOMPARE(date.component.name, u"MyDatePicker1"_qs);
    QCOMPARE(date.component.find(u"date"_qs)->value.toDouble(), 39612.0);
    // Colours with a name arrive as that name, not as a number.
    QCOMPARE(date.component.find(u"SplitterColor"_qs)->value.text(), u"clPurple"_qs);
    const auto label = readComponentStream(streams.at(1));
    QCOMPARE(label.component.find(u"Font.Height"_qs)->value.toInteger(), -12);
    QCOMPARE(label.component.find(u"Font.Name"_qs)->value.text(), u"宋体"_qs);
    QCOMPARE(label.component.find(u"Caption"_qs)->value.text(), u"人民币（大写）"_qs);
    QVERIFY(label.component.find(u"Font.Style"_qs)->value.isSet());
    const auto combo = readComponentStream(streams.at(2));
    QCOMPARE(combo.component.find(u"Items.Strings"_qs)->value.toStringList(),
        QStringList({ u"北京华联商厦"_qs, u"天津港务局"_qs, u"上海浦东发展银行"_qs }));
}

void TstPropertyStream::damagedStreams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("goodProperties");
    // One complete property, Left = 10, placed before the damage in most rows; the last column
    // counts it as the part that survives.
    const QByteArray good = QByteArrayLiteral("\x04Left\x02\x0a");
    QTest::newRow("no signature") << QByteArray("TPF1\x00\x00", 6) << u"no TPF0"_qs << 0;
    QTest::newRow("empty") << QByteArray() << u"no TPF0"_qs << 0;
    // The literal is split because abc are hex digits and would be swallowed by the escape before
    // them. The length claims 2147483647 bytes.
    QTest::newRow("huge string length") << stream(good
        + QByteArray("\x04Text\x0c\xff\xff\xff\x7f"
                     "abc",
            12)) << u"beyond the end"_qs << 1;
    QTest::newRow("negative length") << stream(good
        + QByteArray("\x04"
                     "Data\x0a\xff\xff\xff\xff",
            10)) << u"negative length"_qs
                                     << 1;
    // The count is 0x40000000 characters. At two bytes each that is 0x80000000 bytes, more than a
    // signed 32-bit number holds.
    QTest::newRow("huge wide string")
        << stream(good + QByteArray("\x01T\x12\x00\x00\x00\x40", 7)) << u"beyond the end"_qs << 1;
    QTest::newRow("unknown tag") << stream(good + QByteArray("\x03Odd\x55\x01\x00\x00", 8))
                                 << u"unknown value tag 85"_qs << 1;
    QTest::newRow("end tag as value")
        << stream(good + QByteArray("\x03Odd\x00\x00\x00", 7)) << u"end-of-list tag"_qs << 1;
    QTest::newRow("endless list") << stream(good + QByteArray("\x01L\x01\x06\x01x\x06\x01y", 9))
                                  << u"truncated"_qs << 1;
    // Each of the 200 bytes opens one more list inside the last, so the reader must stop at a
    // depth limit.
    QTest::newRow("deep lists") << stream(good + QByteArray("\x01L") + QByteArray(200, '\x01'))
                                << u"nested too deep"_qs << 1;
    QTest::newRow("set without end") << stream(good
        + QByteArray("\x01S\x0b\x06"
                     "fsBold",
            10)) << u"truncated set"_qs
                                     << 1;
    QTest::newRow("no end bytes") << stream(good) << u"truncated"_qs << 1;
    // The first zero ends the properties; where the second should be, a 1 announces a child.
    QTest::newRow("child component")
        << stream(good + QByteArray("\x00\x01", 2)) << u"child components"_qs << 1;
}

void TstPropertyStream::damagedStreams()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(int, goodProperties);
    const auto r = readComponentStream(bytes);
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
    // An error does not discard what was read before it, so callers may look at the component even
    // when ok() is false.
    QCOMPARE(r.component.properties.size(), goodProperties);
}

// What a damaged stream gave must write back as a stream that reads the same: a name
// byte that is no text (a lone GBK lead byte) must not turn into an end of the list.
void TstPropertyStream::oddPropertyNamesRewriteUnchanged()
{
    // Three properties: the one-byte name 84 with the bare tag 8, the two-byte name ff fe with the
    // integer 5, and Left with 7. Two zero bytes close the stream.
    const QByteArray bytes
        = stream(QByteArray("\x01\x84\x08\x02\xff\xfe\x02\x05\x04Left\x02\x07\0\0", 17));
    const auto r = readComponentStream(bytes);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.component.properties.size(), 3);
    QCOMPARE(writeComponentStream(r.component).toHex(), bytes.toHex());
    // A property without a name has no place in a stream; the rest is written.
    ComponentStream c = r.component;
    // An empty name would go out as a zero length byte, the same byte that ends the property list.
    // Standing first, it would hide the three properties behind it.
    c.properties.prepend(Property { QString(), Value::integer(1) });
    const auto again = readComponentStream(writeComponentStream(c));
    QVERIFY2(again.ok(), qPrintable(again.error));
    QCOMPARE(again.component.properties, r.component.properties);
}

void TstPropertyStream::truncatedAnywhereKeepsGoodPart()
{
    // value(2) gives empty bytes when the fixture has fewer streams, and the check on the whole
    // stream then fails.
    const QByteArray full = fixtureStreams(u"templates/cheque.mf"_qs).value(2);
    const auto whole = readComponentStream(full);
    QVERIFY(whole.ok());
    qsizetype previous = 0;
    // Cuts at each length short of the full one, down to a stream that lacks just its last byte;
    // none may pass as complete.
    for (qsizetype cut = 0; cut < full.size(); ++cut) {
        const auto r = readComponentStream(full.left(cut));
        QVERIFY2(!r.ok(), qPrintable(QString::number(cut)));
        const qsizetype n = r.component.properties.size();
        // A longer piece may never give fewer properties than a shorter one.
        QVERIFY(n >= previous);
        previous = n;
        // Each property returned must equal the one in the whole stream, so a half-read value must
        // not appear in the result.
        for (qsizetype i = 0; i < n; ++i)
            QCOMPARE(r.component.properties.at(i), whole.component.properties.at(i));
    }
}

QTEST_GUILESS_MAIN(TstPropertyStream)
#include "tst_propertystream.moc"
