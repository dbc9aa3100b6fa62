/*
 * Runs the kvxctl program as a child process and checks what its template dump and template
 * roundtrip commands print, write and return. The helper kvxctl() collects exit code, stdout and
 * stderr in a Run, and json() turns a dump into an object, so that dumps are compared by content
 * and not by layout. Good fixtures must give the values stored in the JSON file beside them;
 * damaged input must be refused. The tests share one temporary directory for input and output
 * files.
 */
#include "templates/file/propertystream.h"
#include "templates/file/templatesections.h"
#include "tests/support/testsupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace kvx;

namespace {

// The result of one kvxctl call. An exit of -1 means that it did not start, did not end in time or
// is not part of this build; -2 means that it crashed. A real exit code is kept as it is.
struct Run {
    int exit = -1;
    QByteArray out;
    QString err;
};

Run kvxctl(const QStringList &args)
{
    Run r;
#ifdef KVXCTL_BINARY
    QProcess p;
    p.start(QStringLiteral(KVXCTL_BINARY), args);
    // This also returns false when the program could not be started. Leaving here destroys the
    // QProcess, which kills a child that is still running.
    if (!p.waitForFinished(60000))
        return r;
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
#else
    Q_UNUSED(args);
#endif
    return r;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Text that does not parse, or whose top level is not an object, gives an empty object, so a
// caller that needs real content has to test for isEmpty.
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

private:
    // Lives as long as the test object, so files of one row are still there in the next; input
    // names must therefore differ between rows.
    QTemporaryDir m_dir;
};

void TstTemplateCommand::initTestCase()
{
#ifndef KVXCTL_BINARY
    // A skip in initTestCase skips all the tests of the class, so none of them sees the -1 that
    // kvxctl() returns in such a build.
    QSKIP("kvxctl is not part of this build");
#endif
    // Child processes inherit this setting, so kvxctl can use Qt's GUI classes on a machine
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
    const Run r = kvxctl({u"template"_qs, u"dump"_qs, test::fixture(u"templates/"_qs + name + u".mf"_qs)});
    QCOMPARE(r.exit, 0);
    const QJsonObject got = json(r.out);
    QVERIFY2(!got.isEmpty(), r.out.left(200).constData());
    QJsonObject want = json(readAll(test::fixture(u"templates/"_qs + name + u".json"_qs)));
    // The expected file carries this extra entry, which the dump does not have; the comparison
    // below is exact and would fail on it.
    want.remove(u"about"_qs);
    QCOMPARE(got, want);
}

void TstTemplateCommand::roundtripWritesAFileThatReadsTheSame()
{
    const QString in = test::fixture(u"templates/allkinds.mf"_qs);
    const QString out = m_dir.filePath(u"copy.mf"_qs);
    const Run r = kvxctl({u"template"_qs, u"roundtrip"_qs, in, out});
    QCOMPARE(r.exit, 0);
    QVERIFY(readAll(out).startsWith("[Panel]\r\nModelName="));
    QCOMPARE(json(kvxctl({u"template"_qs, u"dump"_qs, out}).out),
             json(kvxctl({u"template"_qs, u"dump"_qs, in}).out));
}

void TstTemplateCommand::refusals_data()
{
    QTest::addColumn<QByteArray>("content"); // written to the input file; null: no file
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    // The stream names the property Left and breaks off one byte later, before the value is
    // complete. The hex itself is valid, so the refusal has to come from the stream reader.
    const QByteArray broken = "[Panel]\r\nModelName=x\r\n\r\n[Comp0]\r\nClassName=TMyLabel\r\nCompObj="
        + hexEncode(QByteArray("TPF0\x08TMyLabel\x08MyLabel1\x04Left\x02")) + "\r\n";
    QTest::newRow("dump: no such file") << QByteArray() << u"dump"_qs << 1 << u"cannot open"_qs;
    QTest::newRow("dump: no Panel") << QByteArray("[Comp0]\r\nClassName=TMyEdit\r\n") << u"dump"_qs << 1
                                    << u"[Panel] section is missing"_qs;
    QTest::newRow("dump: truncated stream") << broken << u"dump"_qs << 1 << u"Comp0 CompObj: truncated"_qs;
    // The command is stricter than TemplateFile::read, which skips an unknown kind and still
    // succeeds: here the same section means exit code 1.
    QTest::newRow("dump: unknown kind")
        << QByteArray("[Panel]\r\n[Comp0]\r\nClassName=TMyChart\r\n") << u"dump"_qs << 1 << u"Comp0 (TMyChart)"_qs;
    QTest::newRow("roundtrip: truncated stream") << broken << u"roundtrip"_qs << 1
                                                 << u"Comp0 CompObj: truncated"_qs;
    // The content would load, so it is the extra argument alone that leads to exit code 2.
    QTest::newRow("dump: usage") << QByteArray("[Panel]\r\n") << u"dump extra"_qs << 2 << u"usage"_qs;
}

// A damaged file is refused with its path and the damage on stderr, and nothing on
// stdout or in the output file.
void TstTemplateCommand::refusals()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, command);
    QFETCH(int, exit);
    QFETCH(QString, message);
    // The row's tag gives each input its own file. A colon is not allowed in Windows file names,
    // so "dump: no Panel" becomes "dump_ no Panel.mf".
    const QString in = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u':', u'_') + u".mf"_qs);
    // Null and empty differ here: a null content writes no file at all. The inner scope closes the
    // file, and so flushes it, before kvxctl opens it.
    if (!content.isNull()) {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QString out = m_dir.filePath(u"refused-out.mf"_qs);
    QStringList args {u"template"_qs};
    // The input path goes between the words of the command: "dump extra" becomes template dump,
    // the path, then extra.
    args << command.split(u' ').first() << in;
    if (command.startsWith(u"roundtrip"))
        args << out;
    if (command.contains(u' '))
        args << command.split(u' ').last();
    const Run r = kvxctl(args);
    QCOMPARE(r.exit, exit);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A usage error, code 2, is about the arguments and need not name the file.
    if (exit == 1)
        QVERIFY2(r.err.contains(in), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    // All rows share this output name, so a file left by one refused roundtrip would also fail the
    // rows after it.
    QVERIFY(!QFile::exists(out));
}

QTEST_GUILESS_MAIN(TstTemplateCommand)
#include "tst_templatecommand.moc"
