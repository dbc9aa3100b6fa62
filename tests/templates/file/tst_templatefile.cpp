/*
 * Exercises the template file format from raw bytes up to a filled SurfaceModel and back.
 * TemplateSections splits GBK text into sections and keys, hexDecode and the component stream
 * reader unpack the binary values, and TemplateFile::read builds the surface and its elements from
 * them; toSections, serialize and write go the other way. Fixtures made by another writer, with
 * their values in JSON, fix what a correct read and write give. The remaining tests build small
 * files in memory to pin down defaults, read options, limits and damage. A read that succeeds can
 * still carry problems and skipped sections in its report, so the tests check both.
 */
#include "common/ui/recordingmessages.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyelement.h"
#include "templates/elements/tmypic.h"
#include "templates/file/elementstream.h"
#include "templates/file/propertystream.h"
#include "templates/file/templatedump.h"
#include "templates/file/templatefile.h"
#include "templates/file/templatesections.h"
#include "tests/support/testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvx;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Does not report a failed open; the path comes back either way and the caller then reads a file
// that isn't there.
QString writeTemp(const QTemporaryDir &dir, const QString &name, const QByteArray &gbkText)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(gbkText);
    return path;
}

// Differences between what we read and what a correct reader gives, as readable lines.
void compareJson(
    const QJsonValue &got, const QJsonValue &want, const QString &where, QStringList &diffs)
{
    // Numbers come first and are compared as doubles without tolerance. When the two sides differ
    // in type, none of the three typed branches applies and the plain comparison at the end
    // reports the pair.
    if (want.isDouble() && got.isDouble()) {
        if (got.toDouble() != want.toDouble())
            diffs << QStringLiteral("%1: %2, expected %3")
                         .arg(where)
                         .arg(got.toDouble())
                         .arg(want.toDouble());
        return;
    }
    if (want.isObject() && got.isObject()) {
        const QJsonObject g = got.toObject();
        const QJsonObject w = want.toObject();
        // The first loop finds missing and different members, the second finds surplus ones; with
        // the first alone, an unexpected key in the dump would go unseen. The path grows on the
        // way down, as in "cheque.elements[0].CompCaption".
        for (auto it = w.begin(); it != w.end(); ++it) {
            if (!g.contains(it.key()))
                diffs << QStringLiteral("%1.%2 missing").arg(where, it.key());
            else
                compareJson(
                    g.value(it.key()), it.value(), where + QLatin1Char('.') + it.key(), diffs);
        }
        for (auto it = g.begin(); it != g.end(); ++it) {
            if (!w.contains(it.key()))
                diffs << QStringLiteral("%1.%2 not expected").arg(where, it.key());
        }
        return;
    }
    if (want.isArray() && got.isArray()) {
        const QJsonArray g = got.toArray();
        const QJsonArray w = want.toArray();
        if (g.size() != w.size())
            diffs << QStringLiteral("%1: %2 items, expected %3")
                         .arg(where)
                         .arg(g.size())
                         .arg(w.size());
        // With unequal lengths the common part is still compared, so one missing item does not
        // hide the differences in the others.
        for (qsizetype i = 0; i < qMin(g.size(), w.size()); ++i)
            compareJson(g.at(i), w.at(i), QStringLiteral("%1[%2]").arg(where).arg(i), diffs);
        return;
    }
    // QJsonDocument takes an object or array at its top, so a single value is wrapped in an array
    // to be printed: the text a shows as ["a"]. The arg call with three strings fills all places
    // in one pass, so a percent sign in the printed values is not taken for a place.
    if (got != want)
        diffs << QStringLiteral("%1: %2, expected %3")
                     .arg(where,
                         QString::fromUtf8(
                             QJsonDocument(QJsonArray { got }).toJson(QJsonDocument::Compact)),
                         QString::fromUtf8(
                             QJsonDocument(QJsonArray { want }).toJson(QJsonDocument::Compact)));
}

// Goes through the JSON text instead of the model, so the tests see what a reader of the dump
// would see. Text that is not valid JSON gives an empty object.
QJsonObject dumpOf(const SurfaceModel &s)
{
    return QJsonDocument::fromJson(templateDumpJson(s)).object();
}

// Just a Panel section with a model name, closed by a blank line; the tests append their own Comp
// sections to it.
const QByteArray kTwoEdits = QByteArrayLiteral("[Panel]\r\nModelName=x\r\n\r\n");

// A minimal Comp section for a label named by the stream.
QByteArray labelSection(int n, const QString &name, const QString &caption)
{
    // Left and the caption are put in the stream alone and not in the section's text keys, so a
    // test that finds them on an element knows that CompObj was read. Left is 5 + n, which gives
    // each label its own value: 5 for Comp0, 6 for Comp1.
    tpf::ComponentStream c;
    c.className = u"TMyLabel"_qs;
    c.name = name;
    c.properties = { { u"Left"_qs, tpf::Value::integer(5 + n) },
        { u"CompCaption"_qs, tpf::Value::string(caption) } };
    return "[Comp" + QByteArray::number(n) + "]\r\nClassName=TMyLabel\r\nName=" + name.toLatin1()
        + "\r\nCompObj=" + hexEncode(tpf::writeComponentStream(c)) + "\r\n\r\n";
}

} // namespace

class TstTemplateFile : public QObject
{
    Q_OBJECT
private slots:
    void sectionReaderRules_data();
    void sectionReaderRules();
    void hexDecoding_data();
    void hexDecoding();
    void floodOfSectionsAndKeys();
    void fixturesReadAsTheOtherWriterMeant_data();
    void fixturesReadAsTheOtherWriterMeant();
    void roundTripKeepsEverything_data();
    void roundTripKeepsEverything();
    void streamOrderAgreesWithOtherWriter();
    void writerLayout();
    void pictureElementKeepsJpeg();
    void otherPictureFormatsAreStoredAsJpeg_data();
    void otherPictureFormatsAreStoredAsJpeg();
    void readDecodesPicturesOnFirstUse();
    void panelDefaults();
    void backImgPathIsNotReadBack();
    void compSectionsStopAtFirstGap();
    void unknownClassIsSkippedAndReported();
    void importKeepsIdentity();
    void fillingSetsJustPrint();
    void registryValuesWin();
    void rewriteLeavesNoOldSections();
    void damagedFiles_data();
    void damagedFiles();
    void dumpKeepsEveryCharacter_data();
    void dumpKeepsEveryCharacter();
};

void TstTemplateFile::sectionReaderRules_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Blanks around the section name, the key and the value go, but the one inside "a b" stays.
    // The lookup uses other letter case than the file, so names must match without regard to case.
    QTest::newRow("trimmed") << QByteArray("  [Panel]  \r\n  ModelName =  a b  \r\n") << u"panel"_qs
                             << u"MODELNAME"_qs << u"a b"_qs;
    QTest::newRow("first equals splits")
        << QByteArray("[S]\r\nK=a=b\r\n") << u"S"_qs << u"k"_qs << u"a=b"_qs;
    QTest::newRow("comment skipped")
        << QByteArray("[S]\r\n;K=1\r\nK=2\r\n") << u"S"_qs << u"K"_qs << u"2"_qs;
    QTest::newRow("bare LF") << QByteArray("[S]\nK=v\n") << u"S"_qs << u"K"_qs << u"v"_qs;
    QTest::newRow("GBK value") << QByteArray("[S]\r\nK=\xd7\xaa\xd5\xcb\r\n") << u"S"_qs << u"K"_qs
                               << u"转账"_qs;
    // The second byte of this character, 0x5d, is also the code of the closing bracket. A reader
    // that looks for the bracket byte by byte would end the name one byte early, so it has to
    // respect character boundaries.
    QTest::newRow("GBK trail byte like bracket")
        << QByteArray("[\xc7\x5d]\r\nK=1\r\n") << QStringLiteral("荾") << u"K"_qs << u"1"_qs;
    // K and k are one key, and the later line does not replace the earlier: the value is 1.
    QTest::newRow("first key wins")
        << QByteArray("[S]\r\nK=1\r\nk=2\r\n") << u"S"_qs << u"K"_qs << u"1"_qs;
    // A key above the first section header belongs to no section and is dropped, so the lookup
    // gives its fallback.
    QTest::newRow("no section yet")
        << QByteArray("K=1\r\n[S]\r\n") << u"S"_qs << u"K"_qs << u"<none>"_qs;
    QTest::newRow("empty value") << QByteArray("[S]\r\nK=\r\n") << u"S"_qs << u"K"_qs << QString();
}

void TstTemplateFile::sectionReaderRules()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const TemplateSections s = TemplateSections::parse(text);
    // The fallback text is one that no row has as a value in its file, which keeps "key missing"
    // apart from "value empty".
    QCOMPARE(s.text(section, key, u"<none>"_qs), value);
}

void TstTemplateFile::hexDecoding_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("upper") << QByteArray("FFD8") << true << QByteArray("\xff\xd8");
    QTest::newRow("lower") << QByteArray("ffd8") << true << QByteArray("\xff\xd8");
    QTest::newRow("empty") << QByteArray() << true << QByteArray();
    // Three digits make one and a half bytes; the whole value is refused and the half byte is not
    // padded or dropped.
    QTest::newRow("odd") << QByteArray("FFD") << false << QByteArray();
    QTest::newRow("not hex") << QByteArray("FG00") << false << QByteArray();
    QTest::newRow("blank inside") << QByteArray("FF D8") << false << QByteArray();
}

void TstTemplateFile::hexDecoding()
{
    QFETCH(QByteArray, hex);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);
    const auto r = hexDecode(hex);
    QCOMPARE(r.ok(), ok);
    if (ok) {
        QCOMPARE(r.value(), bytes);
        // Encoding writes capitals, so the lower-case row comes back as FFD8 and not as it was
        // given.
        QCOMPARE(hexEncode(bytes), hex.toUpper());
    }
}

// A hostile file with a huge number of sections or keys must load, not hang on
// name lookups that grow with the file.
void TstTemplateFile::floodOfSectionsAndKeys()
{
    constexpr int n = 200000;
    QByteArray text = "[Panel]\r\nModelName=x\r\n";
    text.reserve(n * 24);
    for (int i = 0; i < n; ++i)
        text += "K" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    // Repeats K7 in other letter case after all the other keys, so the duplicate has to be found
    // among 200000 names and the first value, 7, has to stay.
    text += "k7=again\r\n";
    for (int i = 0; i < n; ++i)
        text += "[S" + QByteArray::number(i) + "]\r\nV=" + QByteArray::number(i) + "\r\n";
    text += "[s5]\r\nV=again\r\n[Comp0]\r\nClassName=TMyChart\r\n";
    const TemplateSections s = TemplateSections::parse(text);
    // Panel, the n numbered sections and Comp0 make n + 2. The repeated [s5] counts as the
    // existing S5 and adds none, and its V does not replace the 5 read before.
    QCOMPARE(s.sections().size(), n + 2);
    QCOMPARE(s.text(u"panel"_qs, u"K7"_qs), u"7"_qs);
    QCOMPARE(s.text(u"Panel"_qs, QStringLiteral("K%1").arg(n - 1)), QString::number(n - 1));
    QCOMPARE(s.text(u"S5"_qs, u"V"_qs), u"5"_qs);
    QCOMPARE(s.text(QStringLiteral("s%1").arg(n - 1), u"v"_qs), QString::number(n - 1));
    SurfaceModel surface;
    const auto r = TemplateFile::read(surface, s);
    QVERIFY(r.ok());
    QCOMPARE(r->skippedSections, QStringList { u"Comp0 (TMyChart)"_qs });

    // A flood of element sections: the reader stops at its limit and says so.
    QByteArray comps = "[Panel]\r\n";
    // Writes five times the limit plus one, so the reader has far more sections before it than it
    // may take.
    for (int i = 0; i <= 5 * TemplateFile::kMaxElements; ++i)
        comps += "[Comp" + QByteArray::number(i) + "]\r\nClassName=TMyEdit\r\n";
    const auto many = TemplateFile::read(surface, TemplateSections::parse(comps));
    QVERIFY(many.ok());
    QCOMPARE(surface.elements().size(), TemplateFile::kMaxElements);
    // Sections count from 0, so Comp0 up to one below the limit fill it, and the first one refused
    // carries the limit as its number. A single arg call replaces both %1 for that reason. One
    // problem stands for all the sections left out.
    QCOMPARE(many->problems,
        QStringList { QStringLiteral("Comp%1: more than %1 elements, the rest is not read")
                          .arg(TemplateFile::kMaxElements) });
}

void TstTemplateFile::fixturesReadAsTheOtherWriterMeant_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("cheque") << u"cheque"_qs;
    QTest::newRow("allkinds") << u"allkinds"_qs;
}

void TstTemplateFile::fixturesReadAsTheOtherWriterMeant()
{
    QFETCH(QString, name);
    SurfaceModel surface;
    // This overload takes a path and does the loading itself; the other tests hand in parsed
    // sections.
    const auto r = TemplateFile::read(surface, test::fixture(u"templates/"_qs + name + u".mf"_qs));
    QVERIFY2(r.ok(), qPrintable(r.error()));
    // A successful read is not enough here: the report must hold no complaint, or values could be
    // missing while the comparison below still had something to compare.
    QVERIFY2(r->clean(), qPrintable(r->message()));

    QJsonObject want
        = QJsonDocument::fromJson(readAll(test::fixture(u"templates/"_qs + name + u".json"_qs)))
              .object();
    QVERIFY(!want.isEmpty());
    // An entry of the fixture that the dump does not have; compareJson would report it as missing.
    want.remove(u"about"_qs);
    QStringList diffs;
    compareJson(dumpOf(surface), want, name, diffs);
    QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(QLatin1Char('\n'))));

    // The designer's lists are rebuilt from what was read, in file order.
    QCOMPARE(surface.elements(), surface.allElements());
    // Collects the expected captions by class in file order. The surface keeps separate caption
    // lists for edits, money cells and number codes, and each must list them in that same order. A
    // class absent from a fixture gives an empty list on both sides.
    QMap<QString, QStringList> captions;
    for (const QJsonValue &e : want.value(u"elements"_qs).toArray())
        captions[e[u"ClassName"_qs].toString()] << e[u"CompCaption"_qs].toString();
    QCOMPARE(surface.editCaptions(), captions.value(u"TMyEdit"_qs));
    QCOMPARE(surface.moneyCellCaptions(), captions.value(u"TMyMoneyCell"_qs));
    QCOMPARE(surface.numCodeCaptions(), captions.value(u"TMyNumCode"_qs));
    // Finding each element again by its caption works because no two elements in a fixture share
    // one; new fixtures need distinct captions too.
    for (const TMyElement *e : surface.elements())
        QCOMPARE(surface.findByCaption(e->compCaption()), e);
}

void TstTemplateFile::roundTripKeepsEverything_data()
{
    // Borrows the rows of the fixture test, so a fixture added there is also written and read back
    // here.
    fixturesReadAsTheOtherWriterMeant_data();
}

void TstTemplateFile::roundTripKeepsEverything()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    SurfaceModel first;
    QVERIFY(TemplateFile::read(first, test::fixture(u"templates/"_qs + name + u".mf"_qs)).ok());
    const QString out = dir.filePath(u"out.mf"_qs);
    QVERIFY(TemplateFile::write(first, out).ok());

    // Read into a fresh surface, so nothing left over from the first read can stand in for a value
    // that the writer lost.
    SurfaceModel second;
    const auto r = TemplateFile::read(second, out);
    QVERIFY2(r.ok() && r->clean(), qPrintable(r.ok() ? r->message() : r.error()));
    QCOMPARE(second.elements().size(), first.elements().size());
    QCOMPARE(templateDumpJson(second), templateDumpJson(first));
    // The JPEG comes back byte for byte: no re-encoding.
    QCOMPARE(second.backgroundJpeg(), first.backgroundJpeg());
    // The dump is compared above; the stream properties are compared as well, so a property that
    // the dump does not show can't get lost unnoticed.
    for (qsizetype i = 0; i < first.elements().size(); ++i) {
        const TMyElement *a = first.elements().at(i);
        const TMyElement *b = second.elements().at(i);
        QCOMPARE(elementStream(*b).properties, elementStream(*a).properties);
    }
    // Our writer gives the other writer's file byte for byte, but for the source path
    // of the background, which a read never takes over.
    const auto withoutBackImgPath = [](QByteArray text) {
        // Cuts from the line break before the key up to the next one, which stays. The second
        // search starts at at + 2 to step over the first break. In "A\r\nBackImgPath=x\r\nB" the
        // key's break is at 1 and the next at 16, so 15 characters go and "A\r\nB" is left.
        const qsizetype at = text.indexOf("\r\nBackImgPath=");
        if (at >= 0)
            text.remove(at, text.indexOf("\r\n", at + 2) - at);
        return text;
    };
    QCOMPARE(withoutBackImgPath(readAll(out)),
        withoutBackImgPath(readAll(test::fixture(u"templates/"_qs + name + u".mf"_qs))));
    // Writing what was read gives the same file again.
    const QString again = dir.filePath(u"again.mf"_qs);
    // The second surface went through our own writer once, so equal bytes show that writing has
    // settled and repeated saves don't drift.
    QVERIFY(TemplateFile::write(second, again).ok());
    QCOMPARE(readAll(again), readAll(out));
}

// Our writer emits a property wherever the other writer placed it relative to the rest.
void TstTemplateFile::streamOrderAgreesWithOtherWriter()
{
    for (const QString &file : { u"templates/cheque.mf"_qs, u"templates/allkinds.mf"_qs }) {
        const auto secs = TemplateSections::load(test::fixture(file));
        QVERIFY(secs.ok());
        SurfaceModel surface;
        QVERIFY(TemplateFile::read(surface, secs.value()).ok());
        for (qsizetype n = 0; n < surface.elements().size(); ++n) {
            const QString sec = QStringLiteral("Comp%1").arg(n);
            // The bytes are taken straight from the section and not from the surface, which makes
            // them the other writer's own encoding to compare with.
            const QByteArray theirBytes = secs->binary(sec, u"CompObj"_qs).value();
            const auto theirs = tpf::readComponentStream(theirBytes);
            const tpf::ComponentStream ours = elementStream(*surface.elements().at(n));
            // The same properties, tags and values: the very same bytes.
            QVERIFY2(
                tpf::writeComponentStream(ours) == theirBytes, qPrintable(file + u" "_qs + sec));
            QCOMPARE(ours.className, theirs.component.className);
            QCOMPARE(ours.name, theirs.component.name);
            QStringList theirNames;
            // Names are lowered on both sides, so the search for a position ignores letter case.
            for (const auto &p : theirs.component.properties)
                theirNames << p.name.toLower();
            qsizetype last = -1;
            for (const auto &p : ours.properties) {
                // The position in their list has to grow from one property to the next. With
                // theirs as Left, Top, Width, the order Left, Width gives 0, 2 and passes, while
                // Width, Left gives 2, 0 and fails.
                const qsizetype at = theirNames.indexOf(p.name.toLower());
                if (at < 0)
                    continue;
                QVERIFY2(at > last, qPrintable(sec + u" "_qs + p.name));
                last = at;
                // Where both wrote a property, the values agree.
                QCOMPARE(p.value, theirs.component.properties.at(at).value);
            }
        }
    }
}

void TstTemplateFile::writerLayout()
{
    SurfaceModel s;
    s.setModelName(u"转账支票"_qs);
    s.setMFileName(u"t3"_qs);
    // Width comes first in this call, but the file has Height before Width, so swapped values
    // would show in the expected head.
    s.setSize(640, 260);
    s.setModelIdx(2);
    s.setPrintBackImg(true);
    s.setMTop(-4);
    s.setMLeft(7);
    TMyElement *e = s.createElement(ElementKind::Label, QPoint(11, 22));
    QVERIFY(e);
    const QByteArray text = TemplateFile::toSections(s).serialize();
    // Fixes the order of the Panel keys and the spelling of their values: the name in GBK bytes,
    // true as 1, and BackImgPath written even when it is empty. The text ends at "Name=" because
    // the element's name is generated, and its value is not part of this check.
    const QByteArray head
        = "[Panel]\r\nModelName=\xd7\xaa\xd5\xcb\xd6\xa7\xc6\xb1\r\nMFileName=t3\r\n"
          "Height=260\r\nWidth=640\r\nModelIdx=2\r\nBackImgPath=\r\nPrintBackImg=1\r\n"
          "MTop=-4\r\nMLeft=7\r\n\r\n[Comp0]\r\nClassName=TMyLabel\r\nName=";
    QCOMPARE(text.left(head.size()), head);
    // The hex starts with the letters TPF0, then 08, the length of "TMyLabel", then 54 for its
    // first letter T. Position is stored as plain text keys ahead of the stream.
    QVERIFY(text.contains("\r\nLeft=11\r\nTop=22\r\nCompObj=545046300854"));
    QVERIFY(text.endsWith("\r\n\r\n"));
    // Neither the Panel nor the label has a picture, and then the key is left out instead of
    // written empty.
    QVERIFY(!text.contains("PicData"));
}

void TstTemplateFile::pictureElementKeepsJpeg()
{
    SurfaceModel source;
    QVERIFY(TemplateFile::read(source, test::fixture(u"templates/cheque.mf"_qs)).ok());
    const QByteArray jpeg = source.backgroundJpeg();
    QVERIFY(!jpeg.isEmpty());

    SurfaceModel s;
    auto *pic = elementCast<TMyPic>(s.createElement(ElementKind::Pic, QPoint(3, 4)));
    QVERIFY(pic);
    QVERIFY(pic->setPictureJpeg(jpeg));
    // Without a picture the element must still be written and read back, as a TMyPic that reports
    // none.
    s.createElement(ElementKind::Pic); // one without a picture
    const TemplateSections file = TemplateFile::toSections(s);
    QStringList keys;
    for (const auto &kv : file.section(u"Comp0"_qs)->values)
        keys << kv.first;
    // The order matters here as well as the set of keys: PicData goes between the position and
    // CompObj.
    QCOMPARE(keys,
        QStringList(
            { u"ClassName"_qs, u"Name"_qs, u"Left"_qs, u"Top"_qs, u"PicData"_qs, u"CompObj"_qs }));
    QVERIFY(!file.hasKey(u"Comp1"_qs, u"PicData"_qs));
    // The picture is stored once, in PicData. The first 16 bytes, 32 hex digits, are enough to
    // recognise a second copy inside the stream.
    QVERIFY(!file.raw(u"Comp0"_qs, u"CompObj"_qs).contains(hexEncode(jpeg.left(16))));

    SurfaceModel back;
    QVERIFY(TemplateFile::read(back, file).ok());
    QCOMPARE(back.elements().size(), 2);
    QCOMPARE(elementCast<TMyPic>(back.elements().at(0))->pictureJpeg(), jpeg);
    QVERIFY(!elementCast<TMyPic>(back.elements().at(1))->hasPicture());
}

void TstTemplateFile::otherPictureFormatsAreStoredAsJpeg_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("transparent"); // the right half
    QTest::newRow("png") << QByteArray("PNG") << false;
    QTest::newRow("bmp") << QByteArray("BMP") << false;
    QTest::newRow("png with a transparent part") << QByteArray("PNG") << true;
}

// A background or picture chosen as PNG or BMP is kept as JPEG in the file, so a reader
// that knows JPEG only gets the same picture back.
void TstTemplateFile::otherPictureFormatsAreStoredAsJpeg()
{
    QFETCH(QByteArray, format);
    QFETCH(bool, transparent);
    // The left half is red and the right half blue or fully transparent, with the edge at x = 20.
    // The format has an alpha channel, so the transparent half can be stored at all.
    QImage source(40, 20, QImage::Format_ARGB32);
    source.fill(Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            source.setPixelColor(x, y, transparent ? QColor(0, 0, 0, 0) : QColor(Qt::blue));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"form."_qs + QString::fromLatin1(format).toLower());
    QVERIFY(source.save(path, format.constData()));
    // Makes sure that the chosen file is not a JPEG already; otherwise the test would pass without
    // a conversion.
    QVERIFY(!readAll(path).startsWith("\xFF\xD8"));

    SurfaceModel s;
    s.setBackImgPath(path);
    // Setting the background also gives the surface the size of the picture.
    QCOMPARE(QSize(s.width(), s.height()), QSize(40, 20));
    auto *pic = elementCast<TMyPic>(s.createElement(ElementKind::Pic, QPoint(3, 4)));
    QVERIFY(pic);
    pic->setImgPath(path);
    // Serialized and parsed again, so the checks below see what would be in a file and not the
    // sections held in memory.
    const TemplateSections file = TemplateSections::parse(TemplateFile::toSections(s).serialize());
    for (const char16_t *section : { u"Panel", u"Comp0" }) {
        const QByteArray stored = file.binary(QString::fromUtf16(section), u"PicData"_qs).value();
        QVERIFY2(stored.startsWith("\xFF\xD8\xFF"), qPrintable(QString::fromUtf16(section)));
        QCOMPARE(QImage::fromData(stored, "JPEG").size(), QSize(40, 20));
    }

    SurfaceModel back;
    QVERIFY(TemplateFile::read(back, file).ok());
    QCOMPARE(back.backgroundJpeg(), s.backgroundJpeg());
    // Background and element load the same source file, so both conversions must end in the same
    // JPEG bytes.
    QCOMPARE(elementCast<TMyPic>(back.elements().at(0))->pictureJpeg(), s.backgroundJpeg());
    const QImage shown = back.background();
    QCOMPARE(shown.size(), QSize(40, 20));
    // JPEG is lossy, so each colour channel may be off by up to 23. The points at x = 5 and x = 34
    // lie well away from the edge at 20, where compression mixes the two colours.
    auto near = [](QColor got, QColor want) {
        return std::abs(got.red() - want.red()) < 24 && std::abs(got.green() - want.green()) < 24
            && std::abs(got.blue() - want.blue()) < 24;
    };
    QVERIFY(near(shown.pixelColor(5, 10), Qt::red));
    // JPEG has no transparency: what was clear shows as the paper, not black
    const QColor right = shown.pixelColor(34, 10);
    QVERIFY2(
        near(right, transparent ? QColor(Qt::white) : QColor(Qt::blue)), qPrintable(right.name()));
}

// Reading a template only checks its pictures' JPEG headers: a dump or a print without
// the background never decodes them, and the first view shows what the JPEG holds.
void TstTemplateFile::readDecodesPicturesOnFirstUse()
{
    // Builds a JPEG in memory whose halves have different colours, so a decoded picture can be
    // told from a blank one and from a mirrored one.
    auto jpegOf = [](QSize size, QColor left, QColor right) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(left);
        for (int y = 0; y < size.height(); ++y)
            for (int x = size.width() / 2; x < size.width(); ++x)
                img.setPixelColor(x, y, right);
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG", 90);
        return out;
    };
    const QByteArray background = jpegOf(QSize(120, 60), Qt::red, Qt::blue);
    const QByteArray picture = jpegOf(QSize(30, 20), Qt::green, Qt::black);
    SurfaceModel s;
    s.setSize(120, 60);
    QVERIFY(s.setBackgroundJpeg(background));
    QVERIFY(elementCast<TMyPic>(s.createElement(ElementKind::Pic))->setPictureJpeg(picture));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"pictures.mf"_qs);
    QVERIFY(TemplateFile::write(s, path).ok());

    SurfaceModel back;
    const auto r = TemplateFile::read(back, path);
    QVERIFY(r.ok());
    QVERIFY(r->clean());
    const auto *pic = elementCast<TMyPic>(back.elements().value(0));
    QVERIFY(pic);
    // These checks have to come before any call that needs pixels, since background() and
    // picture() decode. The size and hasPicture() must be answered from the header alone, which
    // the check after size() below confirms again once the file has been written.
    QVERIFY(!back.backgroundPicture().isDecoded());
    QVERIFY(!pic->pictureData().isDecoded());
    QCOMPARE(back.backgroundPicture().size(), QSize(120, 60));
    QVERIFY(pic->hasPicture());

    // written again before anything looked at them: the same bytes
    const QString again = dir.filePath(u"again.mf"_qs);
    // Writing takes the stored JPEG bytes. A writer that went through the image would decode it
    // here and encode it anew, which could change the bytes.
    QVERIFY(TemplateFile::write(back, again).ok());
    QCOMPARE(readAll(again), readAll(path));
    QVERIFY(!back.backgroundPicture().isDecoded());

    // The first request for the image decodes it, and the result must equal a direct decode of the
    // original bytes, pixel for pixel.
    const QImage shown = back.background();
    QVERIFY(back.backgroundPicture().isDecoded());
    QCOMPARE(shown, QImage::fromData(background, "JPEG"));
    // The samples at x = 10 and 110 lie far from the middle at 60, where the two colours meet. The
    // tolerance covers JPEG loss.
    QVERIFY(qAbs(shown.pixelColor(10, 30).red() - 255) < 24);
    QVERIFY(qAbs(shown.pixelColor(110, 30).blue() - 255) < 24);
    const QImage element = pic->picture();
    QCOMPARE(element, QImage::fromData(picture, "JPEG"));
    QVERIFY(qAbs(element.pixelColor(5, 10).green() - 255) < 24);
    QVERIFY(element.pixelColor(25, 10).green() < 24);
}

void TstTemplateFile::panelDefaults()
{
    SurfaceModel s;
    // A Panel header without a single key is enough for a file to load; all values then come from
    // the defaults.
    const auto r = TemplateFile::read(s, TemplateSections::parse("[Panel]\r\n"));
    QVERIFY(r.ok());
    QCOMPARE(s.modelName(), u"未知模板名"_qs);
    QCOMPARE(s.mFileName(), u"未知模板名"_qs);
    QCOMPARE(s.width(), 500);
    QCOMPARE(s.height(), 250);
    QCOMPARE(s.modelIdx(), 0);
    QCOMPARE(s.mTop(), 0);
    QCOMPARE(s.mLeft(), 0);
    QCOMPARE(s.printBackImg(), false);
    QVERIFY(s.backgroundJpeg().isEmpty());
    // MFileName defaults to the name just read.
    QVERIFY(TemplateFile::read(
        s, TemplateSections::parse("[Panel]\r\nModelName=abc\r\nPrintBackImg=5\r\n"))
                .ok());
    QCOMPARE(s.mFileName(), u"abc"_qs);
    QCOMPARE(s.printBackImg(), true);
}

void TstTemplateFile::backImgPathIsNotReadBack()
{
    SurfaceModel s;
    // The path is that of the machine where the file was written. The read ignores the key without
    // failing, and the surface's path stays empty.
    QVERIFY(TemplateFile::read(s, TemplateSections::parse("[Panel]\r\nBackImgPath=D:\\x.jpg\r\n"))
                .ok());
    QCOMPARE(s.backImgPath(), QString());
}

void TstTemplateFile::compSectionsStopAtFirstGap()
{
    SurfaceModel s;
    // Comp2 is absent, so the reader stops there and Comp3, although well formed, is not read: two
    // elements, not three.
    const QByteArray text = kTwoEdits + labelSection(0, u"MyLabel1"_qs, u"a"_qs)
        + labelSection(1, u"MyLabel2"_qs, u"b"_qs) + labelSection(3, u"MyLabel4"_qs, u"d"_qs);
    const auto r = TemplateFile::read(s, TemplateSections::parse(text));
    QVERIFY(r.ok());
    QCOMPARE(s.elements().size(), 2);
    QCOMPARE(s.elements().at(0)->name(), u"MyLabel1"_qs);
    QCOMPARE(s.elements().at(1)->compCaption(), u"b"_qs);
    QCOMPARE(s.elements().at(1)->left(), 6); // from CompObj
}

void TstTemplateFile::unknownClassIsSkippedAndReported()
{
    SurfaceModel s;
    // An unknown class in the middle is no gap: Comp1 exists, so numbering goes on and Comp2 is
    // read. The elements then sit at 0 and 1 while their sections are 0 and 2, so an element's
    // index need not match its section number.
    const QByteArray text = kTwoEdits + labelSection(0, u"MyLabel1"_qs, u"a"_qs)
        + "[Comp1]\r\nClassName=TMyChart\r\nName=MyChart1\r\nCompObj=00\r\n\r\n"
        + labelSection(2, u"MyLabel3"_qs, u"c"_qs);
    const auto r = TemplateFile::read(s, TemplateSections::parse(text));
    QVERIFY(r.ok());
    QCOMPARE(s.elements().size(), 2);
    QCOMPARE(s.elements().at(1)->name(), u"MyLabel3"_qs);
    QCOMPARE(r->skippedSections, QStringList { u"Comp1 (TMyChart)"_qs });
    RecordingMessages m;
    // The report goes to the operator through the message interface; the recording version keeps
    // it for the checks. One message is shown for the whole file.
    TemplateFile::tellOperator(r.value(), m);
    QCOMPARE(m.shown.size(), 1);
    QCOMPARE(m.shown.first().caption, u"提示"_qs);
    QCOMPARE(m.shown.first().text, u"模板文件中有无法识别的组件，已跳过：Comp1 (TMyChart)"_qs);

    // Many skipped sections: the message names the first ten and counts the rest.
    QByteArray many = kTwoEdits;
    for (int n = 0; n < 12; ++n)
        many += "[Comp" + QByteArray::number(n) + "]\r\nClassName=TMyChart\r\n";
    const auto lots = TemplateFile::read(s, TemplateSections::parse(many));
    QVERIFY(lots.ok());
    QCOMPARE(lots->skippedSections.size(), 12);
    const QString shown = lots->message();
    // Twelve sections are skipped, Comp0 to Comp11. The first ten end with Comp9, and the text
    // then says that there are 12 - 10 = 2 more, so Comp10 must not appear.
    QVERIFY2(shown.contains(u"Comp9 (TMyChart)，……另有2处"_qs), qPrintable(shown));
    QVERIFY(!shown.contains(u"Comp10"_qs));
}

void TstTemplateFile::importKeepsIdentity()
{
    SurfaceModel s;
    s.setModelName(u"支票"_qs);
    s.setMFileName(u"t5"_qs);
    s.setModelIdx(4);
    TemplateReadOptions o;
    // Keeps name, file name and index of the surface that receives the import, while layout values
    // such as MTop are still taken from the file.
    o.preserveIdentity = true;
    QVERIFY(TemplateFile::read(s,
        TemplateSections::parse(
            "[Panel]\r\nModelName=x\r\nMFileName=t9\r\nModelIdx=7\r\nMTop=3\r\n"),
        o)
                .ok());
    QCOMPARE(s.modelName(), u"支票"_qs);
    QCOMPARE(s.mFileName(), u"t5"_qs);
    QCOMPARE(s.modelIdx(), 4);
    QCOMPARE(s.mTop(), 3);
}

void TstTemplateFile::fillingSetsJustPrint()
{
    SurfaceModel s;
    TemplateReadOptions o;
    // Marks the elements that are read as justPrint, although nothing in the file says so.
    o.forFilling = true;
    QVERIFY(TemplateFile::read(
        s, TemplateSections::parse(kTwoEdits + labelSection(0, u"MyLabel1"_qs, u"a"_qs)), o)
                .ok());
    QCOMPARE(s.elements().size(), 1);
    QVERIFY(s.elements().first()->justPrint());
}

void TstTemplateFile::registryValuesWin()
{
    const QByteArray file = readAll(test::fixture(u"templates/allkinds.mf"_qs));
    // Patches the raw bytes before they are parsed, so the read needs no special case. The three
    // numbers are MTop, MLeft and ModelIdx in that order, and they replace what the fixture holds.
    const QByteArray patched = TemplateFile::withRegistryPanel(file, 9, -3, 2);
    SurfaceModel s;
    QVERIFY(TemplateFile::read(s, TemplateSections::parse(patched)).ok());
    QCOMPARE(s.mTop(), 9);
    QCOMPARE(s.mLeft(), -3);
    QCOMPARE(s.modelIdx(), 2);
    // The name mixes Chinese and Latin letters; it must come through the patch unharmed, so the
    // GBK text around the replaced values is kept.
    QCOMPARE(s.modelName(), u"综合Mixed模板"_qs);
}

void TstTemplateFile::rewriteLeavesNoOldSections()
{
    QTemporaryDir dir;
    // The old file has two labels and a section of its own. The surface written over it has one
    // element, so a writer that merged into the file would leave Comp1 behind, and the next read
    // would take it for a second element.
    const QString path = writeTemp(dir, u"a.mf"_qs,
        kTwoEdits + labelSection(0, u"MyLabel1"_qs, u"a"_qs)
            + labelSection(1, u"MyLabel2"_qs, u"b"_qs) + "[Extra]\r\nK=1\r\n");
    SurfaceModel s;
    s.createElement(ElementKind::Label);
    QVERIFY(TemplateFile::write(s, path).ok());
    const TemplateSections back = TemplateSections::parse(readAll(path));
    QVERIFY(back.hasSection(u"Comp0"_qs));
    QVERIFY(!back.hasSection(u"Comp1"_qs));
    QVERIFY(!back.hasSection(u"Extra"_qs));
}

void TstTemplateFile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<int>("elements");
    QTest::addColumn<QString>("problem");
    const QByteArray good = labelSection(0, u"MyLabel1"_qs, u"a"_qs);
    // Cuts the hex out of the section text: 8 is the length of "CompObj=", and the first blank
    // line marks the end. The rows below shorten this known good value.
    const QByteArray goodObj = good.mid(
        good.indexOf("CompObj=") + 8, good.indexOf("\r\n\r\n") - good.indexOf("CompObj=") - 8);
    QTest::newRow("no panel") << good << false << 0 << u"[Panel] section is missing"_qs;
    // The length is passed because the data has zero bytes inside; without it the text would end
    // at the first of them.
    QTest::newRow("not a template") << QByteArray("\x89PNG\r\n\x1a\n\0\0garbage", 18) << false << 0
                                    << u"[Panel] section is missing"_qs;
    // One digit less gives an odd count. The label is still created without its stream and Comp1
    // after it is read, so two elements are expected.
    QTest::newRow("odd hex CompObj") << kTwoEdits
            + "[Comp0]\r\nClassName=TMyLabel\r\nCompObj=" + goodObj.left(goodObj.size() - 1)
            + "\r\n\r\n" + labelSection(1, u"MyLabel2"_qs, u"b"_qs)
                                     << true << 2 << u"Comp0 CompObj: odd number of hex digits"_qs;
    // Positions count from 0: in 5450463Z the Z is the eighth character, at position 7.
    QTest::newRow("non-hex CompObj")
        << kTwoEdits + "[Comp0]\r\nClassName=TMyLabel\r\nCompObj=5450463Z\r\n\r\n"
        << true << 1 << u"Comp0 CompObj: not a hex digit at position 7"_qs;
    // Ten hex digits are five whole bytes, so the count stays even and the damage is met by the
    // stream reader instead of the hex decoder.
    QTest::newRow("truncated stream") << kTwoEdits
            + "[Comp0]\r\nClassName=TMyLabel\r\nCompObj=" + goodObj.left(goodObj.size() - 10)
            + "\r\n\r\n" << true << 1 << u"Comp0 CompObj: truncated"_qs;
    // The four bytes ff ff ff 7f, low byte first, make 2147483647, the largest signed 32-bit
    // number. The length has to be held against the bytes that remain before anything is reserved
    // or added to a position. The literal is split after \x07, or the C of Caption would be read
    // as a third hex digit.
    QTest::newRow("huge length") << kTwoEdits + "[Comp0]\r\nClassName=TMyLabel\r\nCompObj="
            + hexEncode(QByteArray("TPF0\x08TMyLabel\x08MyLabel1\x07"
                                   "Caption\x0c\xff\xff\xff\x7f",
                35))
            + "\r\n\r\n" << true << 1
                                 << u"Comp0 CompObj: length 2147483647 beyond the end"_qs;
    QTest::newRow("bad background hex") << QByteArray("[Panel]\r\nPicData=FFD8F\r\n\r\n")
            + good << true << 1 << u"Panel PicData: odd number of hex digits"_qs;
    QTest::newRow("background not a picture") << QByteArray("[Panel]\r\nPicData=00112233\r\n\r\n")
            + good << true << 1 << u"Panel PicData: not a picture"_qs;
    // the JPEG marker alone does not make a picture: the header is checked at once
    QTest::newRow("background with a damaged JPEG header")
        << QByteArray("[Panel]\r\nPicData=FFD8FFC000020000\r\n\r\n") + good << true << 1
        << u"Panel PicData: not a picture"_qs;
    QTest::newRow("picture with a damaged JPEG header")
        << kTwoEdits + "[Comp0]\r\nClassName=TMyPic\r\nPicData=FFD8FFDB0000\r\n\r\n"
        << true << 1 << u"Comp0 PicData: not a picture"_qs;
    // The stream is well formed, but Lock gets a text value that its type can't take. The error
    // names the property and not CompObj, and the element stays. Zero bytes at the end make the
    // explicit length of 32 necessary.
    QTest::newRow("wrong value type") << kTwoEdits + "[Comp0]\r\nClassName=TMyLabel\r\nCompObj="
            + hexEncode(QByteArray("TPF0\x08TMyLabel\x08MyLabel1\x04Lock\x06\x01x\0\0", 32))
            + "\r\n\r\n" << true << 1 << u"Comp0 Lock: value of tag 6 does not fit"_qs;
}

void TstTemplateFile::damagedFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, loads);
    QFETCH(int, elements);
    QFETCH(QString, problem);
    SurfaceModel s;
    // A name set beforehand shows whether a refused file touched the surface.
    s.setModelName(u"before"_qs);
    const auto r = TemplateFile::read(s, TemplateSections::parse(text));
    QCOMPARE(r.ok(), loads);
    if (!loads) {
        // A file that does not load has no report; the reason is in error(). A file that loads
        // despite damage carries it in problems, and in the message for the operator.
        QVERIFY2(r.error().contains(problem), qPrintable(r.error()));
        QCOMPARE(s.modelName(), u"before"_qs); // the surface was left alone
        return;
    }
    QCOMPARE(s.elements().size(), elements);
    QVERIFY2(r->problems.join(u"|"_qs).contains(problem), qPrintable(r->problems.join(u"|"_qs)));
    QVERIFY(r->message().contains(problem));
}

void TstTemplateFile::dumpKeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    // Both characters lie above U+FFFF and take two UTF-16 units each; a dump that worked unit by
    // unit could break the pair.
    QTest::newRow("beyond the BMP") << QStringLiteral("票\U00020000据\U0001F600");
    // Quote, backslash and control characters must be escaped in JSON. Left raw, they would make
    // the text invalid and dumpOf would return an empty object.
    QTest::newRow("escapes") << QStringLiteral("a\"b\\c\nd\re\tf\x01g");
    QTest::newRow("plain") << u"金额Amount"_qs;
}

void TstTemplateFile::dumpKeepsEveryCharacter()
{
    QFETCH(QString, text);
    SurfaceModel s;
    s.setModelName(text);
    TMyElement *e = s.createElement(ElementKind::Edit);
    e->setCompCaption(text);
    const QJsonObject dump = dumpOf(s);
    // The same text is checked in two places, in the panel and in an element.
    QCOMPARE(dump[u"panel"_qs][u"ModelName"_qs].toString(), text);
    QCOMPARE(dump[u"elements"_qs][0][u"CompCaption"_qs].toString(), text);
}

QTEST_MAIN(TstTemplateFile)
#include "tst_templatefile.moc"
