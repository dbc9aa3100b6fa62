/*
 * Runs kvxctl date-cells on a format and a date and compares the exit code and the whole of
 * standard output. The rows cover Chinese and plain numerals, the caption switch, a format that is
 * not known and two kinds of bad input.
 */
#include "tests/support/kvxctlrun.h"

#include <QTest>

// `kvxctl date-cells [--no-caption] FORMAT YYYY-MM-DD`: the year, month and day cells of
// a date picker, one line with a tab between them.
class TestDateCellsCommand : public QObject
{
    Q_OBJECT
private slots:
    void dateCells_data();
    void dateCells();
};

void TestDateCellsCommand::dateCells_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("bank") << QStringList { u"贰零零捌-陆-壹拾叁(Bank)"_qs, u"2008-01-10"_qs }
                          << u"贰零零捌\t零壹\t零壹拾"_qs << 0;
    // With captions the whole date sits in the first cell; the other two are empty but keep their
    // tabs.
    QTest::newRow("numeric with captions")
        << QStringList { u"2008-6-13"_qs, u"2008-06-05"_qs } << u"2008年6月5\t\t"_qs << 0;
    QTest::newRow("numeric without captions") << QStringList { u"--no-caption"_qs, u"2008-6-13"_qs,
        u"2008-06-05"_qs } << u"2008\t6\t5"_qs << 0;
    QTest::newRow("unknown format keeps the default rendering")
        << QStringList { u"yyyy"_qs, u"2008-06-05"_qs } << u"贰零零捌\t陆\t零伍"_qs << 0;
    // February has no day 30, so the date is refused with exit code 2.
    QTest::newRow("bad date") << QStringList { u"2008-6-13"_qs, u"2008-02-30"_qs } << QString()
                              << 2;
    QTest::newRow("missing argument") << QStringList { u"2008-6-13"_qs } << QString() << 2;
}

void TestDateCellsCommand::dateCells()
{
    KVX_SKIP_WITHOUT_KVXCTL();
    QFETCH(QStringList, args);
    QFETCH(QString, line);
    QFETCH(int, exitCode);
    const kvx::test::KvxctlRun r = kvx::test::runKvxctl(QStringList { u"date-cells"_qs } + args);
    QCOMPARE(r.exit, exitCode);
    // A failing run must print nothing at all to standard output, not even the newline.
    QCOMPARE(r.outText(), exitCode == 0 ? line + u'\n' : QString());
}

QTEST_GUILESS_MAIN(TestDateCellsCommand)
#include "tst_datecells.moc"
