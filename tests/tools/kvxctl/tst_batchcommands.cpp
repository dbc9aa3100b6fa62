/*
 * Checks the bill commands that work on many bills at once: printing, the render check, CSV import
 * and the list report. The test process creates a SQLite installation, one template and five
 * bills, then runs kvxctl on the same home folder and looks at the result from outside. It reads
 * the bill states over its own database connection and counts the pages in the PDF files. Much of
 * the checking is about refusals being whole: when a job is turned down, no file appears and no
 * bill changes its state. Exit code 2 stands for unusable arguments, 1 for a refused job and 3 for
 * texts that need a decision.
 */
#include "tests/support/kvxctlrun.h"
#include "tests/workspace/billfixture.h"

#include "app/localsettings.h"
#include "common/ini/inifile.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "workspace/billtable.h"
#include "workspace/linkedfields.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

using Run = KvxctlRun;

// Counts the page objects by searching the raw bytes, without a PDF parser. Returns -1 for a file
// that cannot be opened, so that it differs from a PDF without pages. Page objects inside
// compressed object streams would not be found.
int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The lookahead keeps out /Type /Pages, the node of the page tree, which would otherwise add
    // to the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    // Latin-1 turns each byte into one character, so binary streams in the file cannot upset the
    // decoding.
    return int(QString::fromLatin1(f.readAll()).count(page));
}

} // namespace

class TestBatchCommands : public QObject
{
    Q_OBJECT

private:
    AppFixture f;
    QString home;
    QString table;
    // In insertion order, and the tests address the bills by index. State 0 is a bill waiting to
    // be printed, 1 a printed one and 3 a voided one, so ids.at(2) is the printed and ids.at(3)
    // the voided bill.
    QList<qint64> ids; // states 0, 0, 1, 3, 0

    // Puts the command, the home folder and the table in front, so a test row holds just the
    // arguments it is about.
    QStringList bill(const QString &command, QStringList args) const
    {
        return QStringList { QStringLiteral("bill"), command, QStringLiteral("--home"), home,
            QStringLiteral("--table"), table }
        + args;
    }
    QString out(const QString &name) const { return f.home->filePath(name); }
    QList<int> states()
    {
        // Asks bill by bill in the order of ids, not in the order of a table scan, so a test can
        // compare the list with expected states position by position.
        QList<int> s;
        for (const qint64 id : std::as_const(ids))
            s << f.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                              .arg(f.id(QStringLiteral("StateIdx")), f.id(table),
                                  f.id(QStringLiteral("ID"))),
                      { id })
                     .toInt();
        return s;
    }

    // Changes the first bill alone. The tests print it next to the second one, which still fits,
    // to see that just the bad bill is reported.
    bool makePayeeTooLong()
    {
        return f.exec(
            QStringLiteral("update %1 set %2 = ? where %3 = ?")
                .arg(f.id(table), f.id(QStringLiteral("收款人")), f.id(QStringLiteral("ID"))),
            { QString(28, u'中'), ids.at(0) });
    }

private slots:
    void init()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        home = f.session->paths().home();
        // kvxctl is told nothing but the home folder and the table, so the settings have to be on
        // disk there before its first run.
        QVERIFY(f.session->installSettings().save(f.session->paths()).ok());
        SurfaceModel s;
        s.setModelName(QStringLiteral("电汇凭证"));
        s.setSize(600, 300);
        // The width of 200 px matters to the font size tests: it is what the 28 characters of
        // makePayeeTooLong() do not fit into at a readable size.
        addElement<TMyEdit>(s, QStringLiteral("收款人"))->setBounds(QRect(100, 40, 200, 20));
        addElement<TMyEdit>(s, QStringLiteral("金额"))->setBounds(QRect(100, 80, 120, 20));
        addElement<TMyDatePicker>(s, QStringLiteral("日期"))->setBounds(QRect(300, 60, 260, 24));
        const db::DbResult<QString> t = RegisterNewTemplate(f.conn(), s, 1);
        QVERIFY2(t.ok(), qPrintable(t.error.text()));
        // The table name comes from the registration and goes into each command as --table.
        table = t.value;
        // The same test object serves all tests, so the ids of the bills from the previous round
        // have to go first.
        ids.clear();
        int n = 0;
        // Payees and amounts follow the position: 收款人1 with 10 up to 收款人5 with 50. The printed
        // bill therefore has the amount 30 and the voided one 40, which the list report test
        // relies on.
        for (const int state : { 0, 0, 1, 3, 0 }) {
            const db::DbResult<qint64> id = f.conn().dialect().insertReturningId(f.conn(), table,
                { QStringLiteral("StateIdx"), QStringLiteral("收款人"), QStringLiteral("金额") },
                { state, QStringLiteral("收款人%1").arg(++n), QString::number(n * 10) },
                QStringLiteral("ID"));
            QVERIFY(id.ok());
            ids << id.value;
        }
    }

    void printsThePreissuedBillsIntoOnePdf()
    {
        const QString pdf = out(QStringLiteral("bills.pdf"));
        const Run r = runKvxctl(bill(QStringLiteral("print"),
            { QStringLiteral("--preissued"), QStringLiteral("--pdf"), pdf }));
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.outLine(), QStringLiteral("3"));
        QCOMPARE(pdfPages(pdf), 3);
        // The three bills in state 0 move to 1. The bill that was printed before and the voided
        // one are not part of the job and keep 1 and 3.
        QCOMPARE(states(), QList<int>({ 1, 1, 1, 3, 1 }));

        // Nothing is left to print: refused, and the earlier file stays.
        const Run again = runKvxctl(bill(QStringLiteral("print"),
            { QStringLiteral("--preissued"), QStringLiteral("--pdf"), pdf }));
        QCOMPARE(again.exit, 1);
        QVERIFY2(again.err.contains(QStringLiteral("no pre-issued bills")), qPrintable(again.err));
        QCOMPARE(pdfPages(pdf), 3);
    }

    void printsTheChosenBills()
    {
        const QString pdf = out(QStringLiteral("chosen.pdf"));
        // A preview marks nothing.
        const Run preview = runKvxctl(bill(QStringLiteral("print"),
            { QStringLiteral("--record"), QString::number(ids.at(4)), QString::number(ids.at(0)),
                QStringLiteral("--pdf"), pdf, QStringLiteral("--no-mark") }));
        QVERIFY2(preview.exit == 0, qPrintable(preview.err));
        QCOMPARE(pdfPages(pdf), 2);
        // The PDF has its two pages, yet both chosen bills are still waiting, so a later real
        // print would include them.
        QCOMPARE(states(), QList<int>({ 0, 0, 1, 3, 0 }));

        // A printed bill prints again; --record may be given more than once.
        const Run r = runKvxctl(bill(QStringLiteral("print"),
            { QStringLiteral("--record"), QString::number(ids.at(2)), QStringLiteral("--pdf"), pdf,
                QStringLiteral("--record"), QString::number(ids.at(1)) }));
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QCOMPARE(r.err, QString());
        QCOMPARE(r.outLine(), QStringLiteral("2"));
        QCOMPARE(pdfPages(pdf), 2);
        // Just ids.at(1) changes from 0 to 1. ids.at(2) was at 1 already, and the two bills of the
        // preview were not asked for here.
        QCOMPARE(states(), QList<int>({ 0, 1, 1, 3, 0 }));
    }

    void printsOnTheNamedPrinter()
    {
        // The PDF printer writes its job into the program folder's pdf/.
        const Run r = runKvxctl(bill(QStringLiteral("print"),
            { QStringLiteral("--preissued"), QStringLiteral("--printer"),
                QStringLiteral("PDF 文件") }));
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        const QStringList files
            = QDir(f.session->paths().pdfDir()).entryList({ QStringLiteral("*.pdf") }, QDir::Files);
        // The three bills make one job and so one file with three pages, not a file per bill.
        QCOMPARE(files.size(), 1);
        QCOMPARE(pdfPages(f.session->paths().pdfDir() + u'/' + files.first()), 3);
        QCOMPARE(states(), QList<int>({ 1, 1, 1, 3, 1 }));

        // Puts the printed bills back to waiting. This takes in ids.at(2), which began at 1, so
        // four bills wait now and the states read 0, 0, 0, 3, 0.
        QVERIFY(f.exec(QStringLiteral("update %1 set %2 = 0 where %2 = 1")
                           .arg(f.id(table), f.id(QStringLiteral("StateIdx")))));
        const Run missing = runKvxctl(bill(QStringLiteral("print"),
            { QStringLiteral("--preissued"), QStringLiteral("--printer"),
                QStringLiteral("没有这台") }));
        QCOMPARE(missing.exit, 1);
        QVERIFY2(missing.err.contains(QStringLiteral("没有票据被打印")), qPrintable(missing.err));
        // The count is printed even when the job fails, and the states below show that a job that
        // reached no printer marks no bill.
        QCOMPARE(missing.outLine(), QStringLiteral("0"));
        QCOMPARE(states(), QList<int>({ 0, 0, 0, 3, 0 }));
    }

    // "@n" stands for the record id of bill n. Qt Test calls the data function before init(), so
    // the ids of the row's bills do not exist yet and are filled in by the test itself.
    void printRefusesBadInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("reason");
        const QString pdf = QStringLiteral("--pdf");
        QTest::newRow("neither records nor pre-issued")
            << QStringList { pdf, QStringLiteral("x.pdf") } << 2 << QStringLiteral("usage:");
        QTest::newRow("records and pre-issued") << QStringList { QStringLiteral("--record"),
            QStringLiteral("1"), QStringLiteral("--preissued"), pdf, QStringLiteral("x.pdf") }
                                                << 2 << QStringLiteral("usage:");
        QTest::newRow("a PDF and a printer") << QStringList { QStringLiteral("--preissued"), pdf,
            QStringLiteral("x.pdf"), QStringLiteral("--printer"), QStringLiteral("PDF 文件") }
                                             << 2 << QStringLiteral("usage:");
        // --no-mark goes with a PDF, as the preview test shows. Together with a printer it counts
        // as wrong usage.
        QTest::newRow("no mark on a printer") << QStringList { QStringLiteral("--preissued"),
            QStringLiteral("--printer"), QStringLiteral("PDF 文件"), QStringLiteral("--no-mark") }
                                              << 2 << QStringLiteral("usage:");
        QTest::newRow("no record id")
            << QStringList { QStringLiteral("--record"), pdf, QStringLiteral("x.pdf") } << 2
            << QStringLiteral("usage:");
        QTest::newRow("a record id that is no number") << QStringList {
            QStringLiteral("--record"), QStringLiteral("1x"), pdf, QStringLiteral("x.pdf")
        } << 2 << QStringLiteral("\"1x\" is no record id");
        QTest::newRow("a record twice") << QStringList { QStringLiteral("--record"),
            QStringLiteral("@0"), QStringLiteral("@0"), pdf, QStringLiteral("x.pdf") }
                                        << 2 << QStringLiteral("given twice");
        // The first bill is printable and the second is not. The whole job must be refused, so @0
        // has to stay at 0 too.
        QTest::newRow("a voided bill") << QStringList { QStringLiteral("--record"),
            QStringLiteral("@0"), QStringLiteral("@3"), pdf, QStringLiteral("x.pdf") }
                                       << 1 << QStringLiteral("is voided and cannot be printed");
        // With five bills in a new database, 999 is no record id in use. The number itself is well
        // formed, hence exit code 1 and not 2.
        QTest::newRow("no such bill") << QStringList { QStringLiteral("--record"),
            QStringLiteral("999"), pdf, QStringLiteral("x.pdf") }
                                      << 1 << QStringLiteral("has no bill with the record id 999");
    }
    void printRefusesBadInput()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, reason);
        for (QString &a : args) {
            // Resolves the placeholders: "@3" becomes the id of the fourth bill, and "x.pdf"
            // becomes a path in the home folder, where its absence can be checked below. Other
            // words go through unchanged.
            if (a.startsWith(u'@'))
                a = QString::number(ids.at(a.mid(1).toInt()));
            else if (a == QStringLiteral("x.pdf"))
                a = out(a);
        }
        const Run r = runKvxctl(bill(QStringLiteral("print"), args));
        QCOMPARE(r.exit, exit);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        QVERIFY(!QFile::exists(out(QStringLiteral("x.pdf"))));
        // Holds for each row, whether the arguments or the bills were at fault: a refusal leaves
        // the five states as init() set them.
        QCOMPARE(states(), QList<int>({ 0, 0, 1, 3, 0 }));
    }

    void printWithoutSchemeIsRefused()
    {
        // A printer scheme is needed even when the output goes to a PDF file and no printer is
        // named.
        QVERIFY(f.removePrinterSchemes());
        const Run r = runKvxctl(bill(QStringLiteral("print"),
            { QStringLiteral("--preissued"), QStringLiteral("--pdf"),
                out(QStringLiteral("x.pdf")) }));
        QCOMPARE(r.exit, 1);
        QVERIFY2(
            r.err.contains(QStringLiteral("请您先到系统管理中设置一台打印机!")), qPrintable(r.err));
        QVERIFY(!QFile::exists(out(QStringLiteral("x.pdf"))));
        QCOMPARE(states(), QList<int>({ 0, 0, 1, 3, 0 }));
    }

    // 28 Chinese characters in the 200 px payee box fit only at 5 pt.
    void printAsksAboutTextsBelowTheReadableSize_data()
    {
        QTest::addColumn<int>("minFontSize"); // conf.ini; 0 leaves it unset (6)
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("exit");
        // Exit code 3 means that something was listed and not accepted. The texts come out at 5
        // pt, so the default of 6 lists them and a limit of 4 does not.
        QTest::newRow("listed at the default 6 pt: refused") << 0 << false << 3;
        QTest::newRow("listed, accepted") << 0 << true << 0;
        QTest::newRow("a readable size of 4 pt lists nothing") << 4 << false << 0;
    }
    void printAsksAboutTextsBelowTheReadableSize()
    {
        QFETCH(int, minFontSize);
        QFETCH(bool, accept);
        QFETCH(int, exit);
        QVERIFY(makePayeeTooLong());
        // The limit belongs to the home folder and is written before kvxctl starts, so the command
        // finds it there without an option.
        if (minFontSize > 0)
            QVERIFY(LocalSettings(f.session->paths()).setMinFontSize(minFontSize));
        const QString pdf = out(QStringLiteral("checked.pdf"));
        QStringList args { QStringLiteral("--record"), QString::number(ids.at(0)),
            QString::number(ids.at(1)), QStringLiteral("--pdf"), pdf };
        if (accept)
            args << QStringLiteral("--accept-warnings");
        const Run r = runKvxctl(bill(QStringLiteral("print"), args));
        QVERIFY2(r.exit == exit, qPrintable(r.err));
        // --accept-warnings changes the outcome but not the listing: the warning is still expected
        // on stderr when the job goes through.
        const bool listed = minFontSize == 0;
        QCOMPARE(r.err.contains(QStringLiteral("收款人 文字过小或放不下")), listed);
        QCOMPARE(r.err.contains(QStringLiteral("记录号 %1").arg(ids.at(0))), listed);
        // The good bill is not listed.
        QVERIFY2(!r.err.contains(QStringLiteral("记录号 %1").arg(ids.at(1))), qPrintable(r.err));
        // An unanswered warning stops the whole job, so the second bill, which fits, is neither
        // written nor marked.
        if (exit == 3) {
            QVERIFY(!QFile::exists(pdf));
            QCOMPARE(states(), QList<int>({ 0, 0, 1, 3, 0 }));
        } else {
            QCOMPARE(r.outLine(), QStringLiteral("2"));
            QCOMPARE(pdfPages(pdf), 2);
            // The two chosen bills are marked. The fifth still waits, because the job named its
            // bills with --record.
            QCOMPARE(states(), QList<int>({ 1, 1, 1, 3, 0 }));
        }
    }

    // An option on the command line wins over the folder's value in both directions: 4 loosens the
    // default of 6, and 6 tightens a folder set to 4. The last three rows are argument errors and
    // end with 2, before the check can give its 0 or 3.
    void renderCheckHoldsTextsToTheReadableSize_data()
    {
        QTest::addColumn<int>("minFontSize"); // conf.ini; 0 leaves it unset
        QTest::addColumn<QString>("override"); // --min-size; empty: not given
        QTest::addColumn<int>("exit");
        QTest::newRow("default 6 pt") << 0 << QString() << 3;
        QTest::newRow("the folder's 4 pt") << 4 << QString() << 0;
        QTest::newRow("--min-size 4 over the default") << 0 << QStringLiteral("4") << 0;
        QTest::newRow("--min-size 6 over the folder's 4 pt") << 4 << QStringLiteral("6") << 3;
        QTest::newRow("--min-size 0 is refused") << 0 << QStringLiteral("0") << 2;
        QTest::newRow("--min-size 73 is refused") << 0 << QStringLiteral("73") << 2;
        QTest::newRow("--min-size not a number") << 0 << QStringLiteral("klein") << 2;
    }
    void renderCheckHoldsTextsToTheReadableSize()
    {
        QFETCH(int, minFontSize);
        QFETCH(QString, override);
        QFETCH(int, exit);
        QVERIFY(makePayeeTooLong());
        if (minFontSize > 0)
            QVERIFY(LocalSettings(f.session->paths()).setMinFontSize(minFontSize));
        QStringList args { QStringLiteral("--record"), QString::number(ids.at(0)),
            QStringLiteral("--check") };
        if (!override.isEmpty())
            args << QStringLiteral("--min-size") << override;
        const Run r = runKvxctl(bill(QStringLiteral("render"), args));
        QVERIFY2(r.exit == exit, qPrintable(r.err));
        // Found problems are a result and go to stdout as a list, while a bill without problems
        // gives the empty list and not empty output.
        if (exit == 3)
            QVERIFY2(r.out.contains("\"overflow\""), r.out.constData());
        if (exit == 0)
            QCOMPARE(r.out.trimmed(), QByteArray("[]"));
    }

    void importsACsvFile()
    {
        const QString csv = out(QStringLiteral("bills.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file starts with the UTF-8 byte order mark, which must not become part of the first
        // caption. The first payee is quoted because it holds a comma. The literal is split in the
        // source only; the field reads 远航, 物流.
        file.write("\xEF\xBB\xBF收款人,金额,日期\r\n\"远航, "
                   "物流\",100,2024-03-05\r\n丁,200,2024-03-06\r\n");
        file.close();
        const Run r = runKvxctl(bill(QStringLiteral("import-csv"), { csv }));
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QCOMPARE(r.err, QString());
        // stdout has one record id per imported row, in file order, so the first line leads to the
        // quoted payee.
        const QStringList lines = r.outText().trimmed().split(u'\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(f.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                              .arg(f.id(QStringLiteral("收款人")), f.id(table),
                                  f.id(QStringLiteral("ID"))),
                      { lines.first().toLongLong() })
                     .toString(),
            QStringLiteral("远航, 物流"));
        // Five bills from init() and two from the file.
        QCOMPARE(rowCount(f, table), 7);
    }

    void importRefusesABadFileWhole_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a bad date on line 3")
            << QByteArray("收款人,日期\r\n甲,2024-03-05\r\n乙,2024-02-30\r\n")
            << QStringLiteral("第 3 行：日期:");
        QTest::newRow("an unknown caption") << QByteArray("收款人,颜色\r\n甲,红\r\n")
                                            << QStringLiteral("第 1 行：颜色：模板中没有此组件");
        QTest::newRow("header only")
            << QByteArray("收款人\r\n") << QStringLiteral("文件中没有票据行");
    }
    void importRefusesABadFileWhole()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, reason);
        const QString path = out(QStringLiteral("bad.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(csv);
        file.close();
        const Run r = runKvxctl(bill(QStringLiteral("import-csv"), { path }));
        QCOMPARE(r.exit, 1);
        // The reason has to follow the prefix directly, so this also checks that the message
        // begins with the line at fault.
        QVERIFY2(r.err.contains(QStringLiteral("bad.csv: refused, nothing saved: ") + reason),
            qPrintable(r.err));
        QCOMPARE(r.outText(), QString());
        QCOMPARE(rowCount(f, table), 5);

        // No file argument is a usage error with exit code 2, while a named file that does not
        // exist is a failed job with 1.
        const Run usage = runKvxctl(bill(QStringLiteral("import-csv"), {}));
        QCOMPARE(usage.exit, 2);
        const Run missing
            = runKvxctl(bill(QStringLiteral("import-csv"), { out(QStringLiteral("none.csv")) }));
        QCOMPARE(missing.exit, 1);
        QVERIFY(missing.err.contains(QStringLiteral("cannot read")));
    }

    void listReportOfThePrintedBills()
    {
        const QString pdf = out(QStringLiteral("list.pdf"));
        const Run none
            = runKvxctl(bill(QStringLiteral("list-report"), { QStringLiteral("--pdf"), pdf }));
        // Without chosen columns there is nothing to lay out, so the report is refused before a
        // file is made.
        QCOMPARE(none.exit, 1);
        QVERIFY2(
            none.err.contains(QStringLiteral("提示: 您没有设置打印列，请先点击打印设置设置打印列")),
            qPrintable(none.err));
        QVERIFY(!QFile::exists(pdf));

        // The columns are kept in the settings file of the template, section "list", with "y" for
        // a column to print. The next kvxctl run reads what is written here.
        IniFile ini(TemplateSettingsPath(f.session->paths(), table));
        QVERIFY(
            ini.writeString(QStringLiteral("list"), QStringLiteral("收款人"), QStringLiteral("y")));
        QVERIFY(
            ini.writeString(QStringLiteral("list"), QStringLiteral("金额"), QStringLiteral("y")));
        const Run all
            = runKvxctl(bill(QStringLiteral("list-report"), { QStringLiteral("--pdf"), pdf }));
        QVERIFY2(all.exit == 0, qPrintable(all.err));
        QCOMPARE(all.err, QString());
        QCOMPARE(all.outLine(), QStringLiteral("2")); // the printed and the voided bill
        QCOMPARE(pdfPages(pdf), 1);

        const Run some = runKvxctl(bill(QStringLiteral("list-report"),
            { QStringLiteral("--where"), QStringLiteral("金额"), QStringLiteral(">"),
                QStringLiteral("35"), QStringLiteral("--pdf"), pdf }));
        QVERIFY2(some.exit == 0, qPrintable(some.err));
        // The report covers the printed bill with 30 and the voided one with 40. The condition 金额
        // > 35 leaves the second. The waiting bill with 50 would match as well but is not part of
        // the report.
        QCOMPARE(some.outLine(), QStringLiteral("1"));

        const Run badOp = runKvxctl(bill(QStringLiteral("list-report"),
            { QStringLiteral("--where"), QStringLiteral("金额"), QStringLiteral("~"),
                QStringLiteral("35"), QStringLiteral("--pdf"), pdf }));
        QCOMPARE(badOp.exit, 2);
        // An unknown operator is wrong usage and gives 2, an unknown column is a refused job and
        // gives 1. This run gets its own file name because list.pdf exists by now and could not
        // show that nothing was written.
        const Run badColumn = runKvxctl(bill(QStringLiteral("list-report"),
            { QStringLiteral("--where"), QStringLiteral("颜色"), QStringLiteral("="),
                QStringLiteral("红"), QStringLiteral("--pdf"), out(QStringLiteral("other.pdf")) }));
        QCOMPARE(badColumn.exit, 1);
        QVERIFY(!QFile::exists(out(QStringLiteral("other.pdf"))));
    }
};

QTEST_MAIN(TestBatchCommands)
#include "tst_batchcommands.moc"
