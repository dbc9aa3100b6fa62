/*
 * Runs the template commands of kvxctl (dump, roundtrip and import) on good, damaged and mutated
 * template files and on hostile option text. initTestCase() creates one program folder with
 * samples, which all tests share, so imported templates stay in it for later tests. For that
 * reason the import tests take a registry() snapshot before and after the command and compare the
 * two instead of expecting fixed contents. Refusals must leave stdout empty, explain themselves on
 * stderr and exit with 1 for bad data or 2 for bad usage.
 */
#include "common/db/connection.h"
#include "templates/file/propertystream.h"
#include "templates/file/templatesections.h"
#include "tests/support/kvxctlrun.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvx;

namespace {

using Run = test::KvxctlRun;
using test::runKvxctl;

// Characters that act on a terminal instead of showing (a line feed ends a line of
// stderr and is not one of them).
bool hasRawControls(const QString &text)
{
    // Covers the C0 controls including tab, DEL, the C1 controls, the line and paragraph
    // separators and the bidi embedding and override characters U+202A to U+202E.
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c != u'\n'
            && (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029
                || (c >= 0x202A && c <= 0x202E)))
            return true;
    }
    return false;
}

// Gives a null array when the file cannot be opened, so callers that depend on a fixture check for
// emptiness first.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Text that does not parse, or whose top level is not an object, gives an empty object. A test
// that needs real output therefore checks that the result is not empty.
QJsonObject json(const QByteArray &text)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(text, &e);
    return e.error == QJsonParseError::NoError ? d.object() : QJsonObject();
}

} // namespace

class TstTemplateCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dumpGivesTheOtherWritersValues_data();
    void dumpGivesTheOtherWritersValues();
    void roundtripWritesAFileThatReadsTheSame();
    void refusals_data();
    void refusals();
    void importRefusesWhatDumpRefuses_data();
    void importRefusesWhatDumpRefuses();
    void importRefusals_data();
    void importRefusals();
    void importTakesANameAsLongAsTheColumn();
    void argumentsThatAreNoUtf8_data();
    void argumentsThatAreNoUtf8();

private:
    // What the registry holds: T_Models rows and the tables of the database.
    struct Registry
    {
        // Each entry is one row as ID|FileName|ModelName|ModelSpace|ModelIdx, in ID order.
        // Equality compares both lists in order, so a changed field shows up as well as an added
        // or removed row.
        QStringList models;
        QStringList tables;
        bool operator==(const Registry &) const = default;
    };
    Registry registry();

    QTemporaryDir m_dir;
    // Set by initTestCase(), which Qt Test runs before any data function, so the data functions
    // may use it too.
    QString m_home; // a program folder with the samples: categories and an account set
};

void TstTemplateCommand::initTestCase()
{
    KVX_SKIP_WITHOUT_KVXCTL();
    // Child processes that inherit this environment can load Qt's GUI parts without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    m_home = m_dir.filePath(u"home"_qs);
    const Run init = runKvxctl({ u"init"_qs, u"--home"_qs, m_home, u"--samples"_qs });
    QVERIFY2(init.exit == 0, qPrintable(init.err));
}

// Opens its own connection on each call, so it reads what a finished kvxctl process left in the
// database. If the database cannot be opened the result is empty, and two such results would
// compare equal.
TstTemplateCommand::Registry TstTemplateCommand::registry()
{
    Registry r;
    db::Connection c;
    db::ConnectionSettings s;
    s.file = m_home + u"/data/kvx2008.mdb"_qs;
    if (c.open(s).isError())
        return r;
    QSqlQuery q;
    if (!c.query(q,
              u"select ID, FileName, ModelName, ModelSpace, ModelIdx from T_Models order by ID"_qs)
             .isError())
        while (q.next())
            r.models << QStringList { q.value(0).toString(), q.value(1).toString(),
                q.value(2).toString(), q.value(3).toString(), q.value(4).toString() }
                            .join(u'|');
    r.tables = c.tables().value;
    return r;
}

void TstTemplateCommand::dumpGivesTheOtherWritersValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("cheque") << u"cheque"_qs;
    QTest::newRow("allkinds") << u"allkinds"_qs;
}

void TstTemplateCommand::dumpGivesTheOtherWritersValues()
{
    QFETCH(QString, name);
    const Run r = runKvxctl(
        { u"template"_qs, u"dump"_qs, test::fixture(u"templates/"_qs + name + u".mf"_qs) });
    QCOMPARE(r.exit, 0);
    const QJsonObject got = json(r.out);
    // An empty object means the dump was no JSON object; the first 200 bytes of the output are
    // shown to tell why.
    QVERIFY2(!got.isEmpty(), r.out.left(200).constData());
    QJsonObject want = json(readAll(test::fixture(u"templates/"_qs + name + u".json"_qs)));
    // The "about" entry belongs to the fixture alone and has no counterpart in the dump.
    // Everything else must match, with no key extra or absent.
    want.remove(u"about"_qs);
    QCOMPARE(got, want);
}

void TstTemplateCommand::roundtripWritesAFileThatReadsTheSame()
{
    const QString in = test::fixture(u"templates/allkinds.mf"_qs);
    const QString out = m_dir.filePath(u"copy.mf"_qs);
    const Run r = runKvxctl({ u"template"_qs, u"roundtrip"_qs, in, out });
    QCOMPARE(r.exit, 0);
    // The written file must start with the [Panel] section, CRLF line ends and ModelName as the
    // first key. Beyond that only the values are compared, through a dump of each file, so the
    // copy may differ from the input in its bytes.
    QVERIFY(readAll(out).startsWith("[Panel]\r\nModelName="));
    QCOMPARE(json(runKvxctl({ u"template"_qs, u"dump"_qs, out }).out),
        json(runKvxctl({ u"template"_qs, u"dump"_qs, in }).out));
}

void TstTemplateCommand::refusals_data()
{
    QTest::addColumn<QByteArray>("content"); // written to the input file; null: no file
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    // A component stream that stops too early. After the TPF0 signature each name follows its
    // length in one byte: 8 for TMyLabel, 8 for MyLabel1, 4 for Left. The data ends one byte after
    // the property name, before its value is complete.
    const QByteArray broken
        = "[Panel]\r\nModelName=x\r\n\r\n[Comp0]\r\nClassName=TMyLabel\r\nCompObj="
        + hexEncode(QByteArray("TPF0\x08TMyLabel\x08MyLabel1\x04Left\x02")) + "\r\n";
    QTest::newRow("dump: no such file") << QByteArray() << u"dump"_qs << 1 << u"cannot open"_qs;
    QTest::newRow("dump: no Panel") << QByteArray("[Comp0]\r\nClassName=TMyEdit\r\n") << u"dump"_qs
                                    << 1 << u"[Panel] section is missing"_qs;
    QTest::newRow("dump: truncated stream")
        << broken << u"dump"_qs << 1 << u"Comp0 CompObj: truncated"_qs;
    QTest::newRow("dump: unknown kind")
        << QByteArray("[Panel]\r\n[Comp0]\r\nClassName=TMyChart\r\n") << u"dump"_qs << 1
        << u"Comp0 (TMyChart)"_qs;
    QTest::newRow("roundtrip: truncated stream")
        << broken << u"roundtrip"_qs << 1 << u"Comp0 CompObj: truncated"_qs;
    // The word after the blank becomes a surplus argument behind the file name, which makes this a
    // usage error although the command exists.
    QTest::newRow("dump: usage") << QByteArray("[Panel]\r\n") << u"dump extra"_qs << 2
                                 << u"usage"_qs;
}

// A damaged file is refused with its path and the damage on stderr, and nothing on
// stdout or in the output file.
void TstTemplateCommand::refusals()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, command);
    QFETCH(int, exit);
    QFETCH(QString, message);
    // Each row gets a file named after its tag, so the row without content really has no file to
    // open. The colon is replaced because Windows does not allow it in file names.
    const QString in = m_dir.filePath(
        QString::fromLatin1(QTest::currentDataTag()).replace(u':', u'_') + u".mf"_qs);
    // Null and empty differ here: only a null array means that no file is written.
    if (!content.isNull()) {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QString out = m_dir.filePath(u"refused-out.mf"_qs);
    QStringList args { u"template"_qs };
    args << command.split(u' ').first() << in;
    if (command.startsWith(u"roundtrip"))
        args << out;
    if (command.contains(u' '))
        args << command.split(u' ').last();
    const Run r = runKvxctl(args);
    QCOMPARE(r.exit, exit);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // The path is required only where the file is at fault; a usage error, exit code 2, is not
    // about a file.
    if (exit == 1)
        QVERIFY2(r.err.contains(in), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    // A refused roundtrip must not leave a partial output file behind. All rows share this path,
    // so one leftover would fail the later rows too.
    QVERIFY(!QFile::exists(out));
}

void TstTemplateCommand::importRefusesWhatDumpRefuses_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("damage"); // part of the reader's message

    const QByteArray cheque = readAll(test::fixture(u"templates/cheque.mf"_qs));
    const QByteArray allkinds = readAll(test::fixture(u"templates/allkinds.mf"_qs));
    QVERIFY(!cheque.isEmpty() && !allkinds.isEmpty());
    // The search text is 10 bytes long: the line end, "PicData" and the equals sign. Including the
    // line end ties the match to the start of a line.
    const qsizetype picture = cheque.indexOf("\r\nPicData=") + 10; // its first hex digit
    // The closing bracket is part of the search text, so section 1 does not match [Comp10].
    const auto section
        = [&](int n) { return cheque.indexOf("[Comp" + QByteArray::number(n) + "]"); };
    // Gives the position of the key in section n; adding 8, the length of "CompObj=", leads to the
    // first hex digit.
    const auto compObj = [&](int n) { return cheque.indexOf("CompObj=", section(n)); };
    const auto nextLine = [&](qsizetype from) { return cheque.indexOf("\r\n", from) + 2; };

    // Cut files: what a cut inside the background picture left (an even number of hex
    // digits of a JPEG without its end) and a cut at a line end once read as a smaller
    // template without a word.
    QTest::newRow("cut inside the background picture, even")
        << cheque.left(picture + 4000) << u"even.mf"_qs << u"the file is cut short"_qs;
    // One digit more than the row above. An odd count already fails in the hex decoding, while the
    // even cut decodes and has to be noticed from the picture data.
    QTest::newRow("cut inside the background picture, odd") << cheque.left(
        picture + 4001) << u"odd.mf"_qs << u"Panel PicData: odd number of hex digits"_qs;
    // Leaves 60 hex digits, which decode to 30 whole bytes, so the damage shows in the component
    // stream and not in the hex text.
    QTest::newRow("cut inside an element's CompObj")
        << cheque.left(compObj(3) + 8 + 60) << u"compobj.mf"_qs << u"Comp3 CompObj: truncated"_qs;
    QTest::newRow("cut at a line end inside an element")
        << cheque.left(compObj(3)) << u"lineend.mf"_qs << u"Comp3 CompObj: missing"_qs;
    // Steps over the section header line and the ClassName line, so the file ends cleanly after a
    // complete line.
    QTest::newRow("cut after an element's class name")
        << cheque.left(nextLine(nextLine(section(5)))) << u"classname.mf"_qs
        << u"Comp5 CompObj: missing"_qs;
    // Mutated files.
    QByteArray header = cheque;
    // Without its header, the lines of Comp0 fall into the section before it. The numbering then
    // has no Comp0, and the elements from Comp1 on must be reported instead of silently dropped.
    header.remove(section(0), qsizetype(strlen("[Comp0]\r\n")));
    QTest::newRow("an element's section header lost")
        << header << u"header.mf"_qs
        << u"Comp1: not read, the element list ends at the missing Comp0"_qs;
    QByteArray key = cheque;
    // Offset 6 is the last letter of the key, so "CompObj" becomes "CompObx" and the value sits
    // under an unknown name.
    key[compObj(2) + 6] = 'x';
    QTest::newRow("an element's CompObj key garbled")
        << key << u"key.mf"_qs << u"Comp2 CompObj: missing"_qs;
    QByteArray digit = cheque;
    // Skips the 8 characters of "CompObj=" and replaces the digit with index 30, counted from 0,
    // the position the message gives.
    digit[compObj(1) + 8 + 30] = 'G';
    QTest::newRow("a non-hex digit in a CompObj")
        << digit << u"digit.mf"_qs << u"Comp1 CompObj: not a hex digit at position 30"_qs;
    QByteArray kind = allkinds;
    kind.replace("ClassName=TMyCheckBox", "ClassName=TMyChart");
    QTest::newRow("an unknown element kind") << kind << u"kind.mf"_qs << u"(TMyChart)"_qs;
    // The path is echoed: its escape sequence is shown, not run.
    QTest::newRow("a name with an escape sequence")
        << cheque.left(picture + 4000) << u"cut\x1b[2J.mf"_qs << u"the file is cut short"_qs;
}

// A file that "template dump" refuses is refused by "template import" with the same
// message, and nothing is registered: no T_Models row, no bill data table.
void TstTemplateCommand::importRefusesWhatDumpRefuses()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, fileName);
    QFETCH(QString, damage);
    const QString path = m_dir.filePath(fileName);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The path as kvxctl must print it: the ESC character appears as the four visible characters
    // \x1B. Rows without ESC in the name are left as they are.
    const QString shownPath = QString(path).replace(QChar(0x1b), u"\\x1B"_qs);

    const Run dump = runKvxctl({ u"template"_qs, u"dump"_qs, path });
    QCOMPARE(dump.exit, 1);
    QVERIFY(dump.out.isEmpty());
    // Cuts off whatever precedes the path, which may differ between the commands. From the path to
    // the end, the text must appear word for word in the import's message as well.
    const qsizetype at = dump.err.indexOf(shownPath + u": "_qs);
    QVERIFY2(at >= 0, qPrintable(dump.err));
    const QString message = dump.err.mid(at).trimmed();
    QVERIFY2(message.contains(damage), qPrintable(message));

    const Registry before = registry();
    // An empty snapshot would mean that the database could not be read, and the comparison after
    // the import would then prove nothing.
    QVERIFY(!before.models.isEmpty());
    const Run import = runKvxctl({ u"template"_qs, u"import"_qs, u"--home"_qs, m_home, path });
    QCOMPARE(import.exit, 1);
    QVERIFY(import.out.isEmpty());
    QVERIFY2(import.err.contains(message), qPrintable(import.err));
    QVERIFY(registry() == before);
    QVERIFY2(!hasRawControls(dump.err + import.err), qPrintable(import.err));
}

void TstTemplateCommand::importRefusals_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    // The shared start of the message for a name with control characters; each row adds the name
    // in its escaped form.
    const QString controls = u"模板名称不能包含控制字符: "_qs;
    // -5 is a valid number without an account set, hence exit code 1. The next row's value is no
    // number at all, hence 2.
    QTest::newRow("account set that does not exist") << QStringList { u"--account"_qs,
        u"-5"_qs } << 1 << u"no account set with the number -5"_qs;
    QTest::newRow("account set that is no number") << QStringList { u"--account"_qs,
        u"五"_qs } << 2 << u"the account set must be a number, not 五"_qs;
    QTest::newRow("category that does not exist") << QStringList { u"--category"_qs, u"99"_qs } << 1
                                                  << u"no bill category with the code 99"_qs;
    QTest::newRow("category with an escape sequence") << QStringList { u"--category"_qs,
        u"1\x1b[31m"_qs } << 1 << u"no bill category with the code 1\\x1B[31m"_qs;
    // The \a in the literal is the BEL character, followed by the letter b, so the escaped form
    // ends in \x07b.
    QTest::newRow("name with an escape sequence") << QStringList { u"--name"_qs,
        u"a\x1b]0;x\ab"_qs } << 1 << controls + u"a\\x1B]0;x\\x07b"_qs;
    QTest::newRow("name with a line break")
        << QStringList { u"--name"_qs, u"a\nb"_qs } << 1 << controls + u"a\\nb"_qs;
    QTest::newRow("name with DEL")
        << QStringList { u"--name"_qs, u"a\x7f"_qs } << 1 << controls + u"a\\x7F"_qs;
    QTest::newRow("name with a C1 control")
        << QStringList { u"--name"_qs, u"a\u0085b"_qs } << 1 << controls + u"a\\x85b"_qs;
    QTest::newRow("name with a line separator")
        << QStringList { u"--name"_qs, u"a\u2028b"_qs } << 1 << controls + u"a\\u2028b"_qs;
    QTest::newRow("name with a bidi override")
        << QStringList { u"--name"_qs, u"a\u202eb"_qs } << 1 << controls + u"a\\u202Eb"_qs;
    // One character over the limit of 100; importTakesANameAsLongAsTheColumn() checks the other
    // side of that limit.
    QTest::newRow("name of 101 characters") << QStringList { u"--name"_qs,
        QString(101, u'票') } << 1 << u"模板名称不能超过100个字符: "_qs + QString(101, u'票');
}

// Refused options leave the registry as it was; what they echo is shown escaped.
void TstTemplateCommand::importRefusals()
{
    QFETCH(QStringList, options);
    QFETCH(int, exit);
    QFETCH(QString, message);
    const Registry before = registry();
    const Run r = runKvxctl(QStringList { u"template"_qs, u"import"_qs, u"--home"_qs, m_home,
                                test::fixture(u"templates/cheque.mf"_qs) }
        + options);
    QCOMPARE(r.exit, exit);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(!hasRawControls(r.err), qPrintable(r.err));
    // hasRawControls() lets line feeds pass, so an unescaped line break in an echoed name needs
    // its own check.
    QVERIFY(!r.err.contains(u"a\nb"_qs));
    QVERIFY(registry() == before);
}

// ModelName holds 100 characters (Chinese ones count one each): such a name is
// registered, with the template's bill data table and its columns.
void TstTemplateCommand::importTakesANameAsLongAsTheColumn()
{
    const QString name(100, u'票');
    const Registry before = registry();
    const Run r = runKvxctl({ u"template"_qs, u"import"_qs, u"--home"_qs, m_home,
        test::fixture(u"templates/cheque.mf"_qs), u"--name"_qs, name });
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    const QString table = QString::fromUtf8(r.out).trimmed();
    const Registry after = registry();
    QCOMPARE(after.models.size(), before.models.size() + 1);
    // Rows are ordered by ID, so the new one is last. Field 1 is FileName, which holds the table
    // name that the import printed, and field 2 is ModelName.
    const QStringList row = after.models.last().split(u'|');
    QCOMPARE(row.at(1), table);
    QCOMPARE(row.at(2), name);
    QVERIFY(after.tables.contains(table));

    // The table has a column for every element the fixture keeps.
    QStringList expected { u"ID"_qs, u"StateIdx"_qs, u"Reasons"_qs, u"Ext1"_qs, u"Ext2"_qs,
        u"套打版本"_qs };
    const QJsonArray elements
        = json(readAll(test::fixture(u"templates/cheque.json"_qs))).value(u"elements"_qs).toArray();
    // An element without a SaveToTable property reads as false and adds no column.
    for (const QJsonValue &e : elements)
        if (e[u"props"_qs][u"SaveToTable"_qs].toBool())
            expected << e[u"CompCaption"_qs].toString();
    db::Connection c;
    db::ConnectionSettings s;
    s.file = m_home + u"/data/kvx2008.mdb"_qs;
    QVERIFY(!c.open(s).isError());
    QCOMPARE(c.columns(table).value, expected);
}

void TstTemplateCommand::argumentsThatAreNoUtf8_data()
{
    // The arguments are raw bytes because a QString cannot carry malformed UTF-8 through to the
    // process.
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QString>("message");
    const QByteArray home = m_home.toUtf8();
    const QByteArray file = test::fixture(u"templates/cheque.mf"_qs).toUtf8();
    // Arguments are numbered from 1 without the program name. These are 1 to 5, so --name is 6 and
    // its value is 7, as the messages say.
    const QByteArrayList import { "template", "import", "--home", home, file };
    // The literal is split before the b because b is a hex digit and would otherwise be read as
    // part of the \xff escape.
    QTest::newRow("a stray byte in the name") << import
            + QByteArrayList { "--name",
                  "a\xff"
                  "b" } << u"argument 7 (the value of --name) is not valid UTF-8: a\\xFFb"_qs;
    // The first two bytes of a three-byte character.
    QTest::newRow("a character cut short")
        << import + QByteArrayList { "--name", "\xe4\xb8" }
        << u"argument 7 (the value of --name) is not valid UTF-8: \\xE4\\xB8"_qs;
    // C0 AF is the two-byte form of "/" (2F), which UTF-8 forbids because a shorter form exists.
    QTest::newRow("an overlong slash")
        << import + QByteArrayList { "--name", "\xc0\xaf" }
        << u"argument 7 (the value of --name) is not valid UTF-8: \\xC0\\xAF"_qs;
    // ED A0 80 would encode U+D800, a surrogate, which is not allowed in UTF-8.
    QTest::newRow("an encoded surrogate")
        << import + QByteArrayList { "--name", "\xed\xa0\x80" }
        << u"argument 7 (the value of --name) is not valid UTF-8: \\xED\\xA0\\x80"_qs;
    QTest::newRow("the file argument") << QByteArrayList { "template", "import", "--home", home,
        "x\xff.mf" } << u"argument 5 is not valid UTF-8: x\\xFF.mf"_qs;
    // Both bytes are continuation bytes without a lead byte. The row shows that the check also
    // covers commands other than template.
    QTest::newRow("another command") << QByteArrayList { "pinyin", "\xb9\xa4" }
                                     << u"argument 2 is not valid UTF-8: \\xB9\\xA4"_qs;
}

// Arguments are UTF-8: one that is not is refused before any command runs, rather
// than reaching it (and the database) with U+FFFD in place of its bytes.
void TstTemplateCommand::argumentsThatAreNoUtf8()
{
    QFETCH(QByteArrayList, args);
    QFETCH(QString, message);
    const Registry before = registry();
    const Run r = test::runKvxctlBytes(args);
    QCOMPARE(r.exit, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(registry() == before);
}

QTEST_GUILESS_MAIN(TstTemplateCommand)
#include "tst_templatecommand.moc"
