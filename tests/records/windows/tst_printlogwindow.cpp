/*
 * Drives the print log window on a SQLite session whose journal is seeded before each test with
 * three entries from two operators. The tests set the window's boxes, press its buttons by object
 * name and compare what comes out: one reads the bill numbers off the grid, the other reads back
 * the exported file. Entry times are set relative to the day of the run, because the window opens
 * on a range that moves with the calendar.
 */
#include "tests/app/appfixture.h"

#include "app/schema.h"
#include "common/ui/filedialogs.h"
#include "common/workbook/workbookreader.h"
#include "records/windows/tfrm_printlog.h"
#include "workspace/printjournal.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

using Outcome = PrintJournalEntry::Outcome;

// The lookup goes by object name, not by the caption on screen, and gives null when nothing
// matches. Callers click the result directly, so the name passed must exist in the window.
QPushButton *button(QWidget &w, const QString &name)
{
    return w.findChild<QPushButton *>(name);
}

// The bill numbers the grid shows, top to bottom.
QStringList gridBills(QTableWidget *grid)
{
    // The position comes from the journal's headings, so a reordering of the columns does not
    // disturb the tests as long as the grid keeps the order of the headings.
    const int column = int(PrintJournal::headings().indexOf(QStringLiteral("票据号码")));
    QStringList out;
    // item() is null for a cell that was never filled, so this counts on the window setting an
    // item in this column for each row.
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, column)->text();
    return out;
}

} // namespace

class TestPrintLogWindow : public QObject
{
    Q_OBJECT

    AppFixture f;
    // Read once, so that the seeded times and the start date typed by a test count back from the
    // same day.
    const QDate today = QDate::currentDate();

    // Writes one journal entry through the journal itself and then moves its time back by SQL. As
    // a side effect the session stays logged in as op.
    void add(
        const QString &bill, const QString &op, const QString &model, Outcome outcome, int daysAgo)
    {
        // The entry below is given no operator; the name has to be on the login before write(), as
        // the operator filter later tells the rows apart by it.
        f.session->login().operatorName = op;
        PrintJournalEntry e;
        e.billNumber = bill;
        e.modelName = model;
        e.outcome = outcome;
        QVERIFY(!PrintJournal::write(*f.session, e).isError());
        // The update finds the row by bill number, so seeded numbers must be unique or one call
        // would move several rows. Noon keeps the entry well inside its day.
        QVERIFY(f.exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                           .arg(f.id(schema::printJournalTable()), f.id(QStringLiteral("打印时间")),
                               f.id(QStringLiteral("票据号码"))),
            { QDateTime(today.addDays(-daysAgo), QTime(12, 0)), bill }));
    }

private slots:
    void init()
    {
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        // The rows are chosen so that each filter drops something different: 40 days lies outside
        // a month of 31, the operator 张三 leaves out N3, the template 转账支票 leaves out N2, and the
        // outcome 失败 keeps N2 alone.
        add(QStringLiteral("N1"), QStringLiteral("张三"), QStringLiteral("转账支票"),
            Outcome::Printed, 40);
        add(QStringLiteral("N2"), QStringLiteral("张三"), QStringLiteral("电汇凭证"),
            Outcome::Failed, 2);
        add(QStringLiteral("N3"), QStringLiteral("李四"), QStringLiteral("转账支票"),
            Outcome::Printed, 1);
    }

    // It opens on the last month, newest first; each box narrows the list.
    void filters_data()
    {
        QTest::addColumn<int>("fromDaysAgo"); // -1: as it opens
        QTest::addColumn<QString>("operatorName"); // empty: 全部
        QTest::addColumn<QString>("modelName");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("bills");
        QTest::newRow("as it opens") << -1 << QString() << QString() << QString()
                                     << QStringList { QStringLiteral("N3"), QStringLiteral("N2") };
        // Sixty days reaches past N1 at 40. The rows below use the same start, so the date hides
        // nothing and the box under test does the narrowing.
        QTest::newRow("older days")
            << 60 << QString() << QString() << QString()
            << QStringList { QStringLiteral("N3"), QStringLiteral("N2"), QStringLiteral("N1") };
        QTest::newRow("operator") << 60 << QStringLiteral("张三") << QString() << QString()
                                  << QStringList { QStringLiteral("N2"), QStringLiteral("N1") };
        QTest::newRow("template") << 60 << QString() << QStringLiteral("转账支票") << QString()
                                  << QStringList { QStringLiteral("N3"), QStringLiteral("N1") };
        QTest::newRow("outcome") << 60 << QString() << QString() << QStringLiteral("失败")
                                 << QStringList { QStringLiteral("N2") };
    }
    void filters()
    {
        QFETCH(int, fromDaysAgo);
        QFETCH(QString, operatorName);
        QFETCH(QString, modelName);
        QFETCH(QString, outcome);
        QFETCH(QStringList, bills);
        Tfrm_printlog w(*f.session);
        QCOMPARE(w.windowTitle(), QStringLiteral("打印日志"));
        auto *from = w.findChild<QDateEdit *>(QStringLiteral("起始日期"));
        auto *operators = w.findChild<QComboBox *>(QStringLiteral("操作员"));
        auto *models = w.findChild<QComboBox *>(QStringLiteral("模板名称"));
        auto *outcomes = w.findChild<QComboBox *>(QStringLiteral("打印结果"));
        QVERIFY(from && operators && models && outcomes);
        // A negative value leaves the date as the window set it, which is how the opening range
        // gets tested.
        if (fromDaysAgo >= 0)
            from->setDate(today.addDays(-fromDaysAgo));
        for (const auto &[box, text] : { std::pair { operators, operatorName },
                 std::pair { models, modelName }, std::pair { outcomes, outcome } })
            if (!text.isEmpty()) {
                // findText() gives -1 for a missing text and 0 for the first entry, so the test
                // wants the text offered after at least one other entry.
                QVERIFY2(box->findText(text) > 0, qPrintable(text));
                box->setCurrentIndex(box->findText(text));
            }
        // Pressed even when no box was changed, so the first data row checks a query made with the
        // opening values.
        button(w, QStringLiteral("查询"))->click();
        auto *grid = w.findChild<QTableWidget *>(QStringLiteral("DBGrid1"));
        QVERIFY(grid);
        QCOMPARE(gridBills(grid), bills);
        // Read-only: no cell can be edited.
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // "导出" writes the rows shown, with the grid's headings.
    void exportWritesTheRowsShown()
    {
        // Declared before the window so that it outlives it; the session is handed its address.
        // The path must be queued before the export button asks for a file.
        RecordingFileDialogs dialogs;
        f.session->setFileDialogs(&dialogs);
        const QString path = f.home->filePath(QStringLiteral("日志.csv"));
        dialogs.answers.enqueue(path);
        Tfrm_printlog w(*f.session);
        // The start date stays as it opened, so of the two entries of 张三 the 40 day old N1 is out
        // of range and N2 alone should reach the file.
        w.findChild<QComboBox *>(QStringLiteral("操作员"))->setCurrentText(QStringLiteral("张三"));
        button(w, QStringLiteral("查询"))->click();
        button(w, QStringLiteral("导出"))->click();
        QCOMPARE(f.messages.texts().last(),
            QStringLiteral("当前数据记录已经成功导出到EXCEL文件,文件名为:") + path);
        // Reading the file back through the workbook reader checks its contents, not just the
        // success message.
        auto book = workbook::openWorkbook(path);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        const auto sheet = (*book)->readSheet(0);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->headings, PrintJournal::headings());
        QCOMPARE(sheet->rows.size(), 1);
        const int column = int(PrintJournal::headings().indexOf(QStringLiteral("票据号码")));
        QCOMPARE(sheet->rows.first().value(column).toString(), QStringLiteral("N2"));
    }
};

QTEST_MAIN(TestPrintLogWindow)
#include "tst_printlogwindow.moc"
