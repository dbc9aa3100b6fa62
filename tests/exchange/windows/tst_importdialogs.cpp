/*
 * Drives three import dialogs through their own buttons against a SQLite session, then checks the
 * messages they show, the results they return and the rows that reach the tables. The fixture
 * supplies the session, the tables, the workbooks and a recorder that stands in for message boxes.
 * An answer has to be queued in that recorder before the click that makes a dialog ask. Field and
 * file choices come from a callback and a recording file dialog, so no case waits for a user.
 */
#include "common/ini/inifile.h"
#include "exchange/windows/tfrm_exceldr.h"
#include "exchange/windows/tfrm_impexcel.h"
#include "exchange/windows/tfrm_selectfield.h"
#include "tests/exchange/creditvoucherfixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace kvx;

namespace {

// The first row becomes the headings and the two below it are the data, which is why
// importSource() expects 2 imported records.
const QList<QVariantList> kBook = {
    { QStringLiteral("名称"), QStringLiteral("联行号") },
    { QStringLiteral("城东支行"), qlonglong(102) },
    { QStringLiteral("城西支行"), qlonglong(205) },
};

// Column 1 holds a widget and not a table item, so it can't be reached through item(). The result
// is null when the cell has no push button.
QPushButton *sourceButton(Tfrm_impexcel &d, int row)
{
    return qobject_cast<QPushButton *>(d.grid()->cellWidget(row, 1));
}

} // namespace

class TestImportDialogs : public QObject
{
    Q_OBJECT

    test::CreditVoucherFixture f;

private slots:
    // Qt Test calls this before every slot and every data row, and a failure here skips the case.
    // createTable() runs only after create() has succeeded, so why holds the reason of the first
    // step that failed.
    void init()
    {
        QString why;
        if (!f.create(db::Engine::SQLite, &why) || !f.createTable(&why))
            QFAIL(qPrintable(why));
    }

    // "选择导入源": the sheets, the mapping grid; "开始导入" asks for a source first, then
    // for confirmation, imports, tells the count and sets the account set.
    void importSource()
    {
        const QString path = f.writeBook(QStringLiteral("b.xlsx"), kBook);
        Tfrm_impexcel d(*f.session, f.table(), path, true);
        QStringList offered;
        // Replaces the field dialog: it keeps the headings it was offered for the later check and
        // always picks the first one.
        d.chooseField = [&](const workbook::SheetTable &sheet) -> std::optional<QString> {
            offered = sheet.headings;
            return QStringLiteral("名称");
        };
        QVERIFY(d.start());
        QCOMPARE(d.windowTitle(), QStringLiteral("选择导入源"));
        auto *sheets = d.findChild<QComboBox *>(QStringLiteral("选择源SHEET"));
        QVERIFY(sheets);
        QCOMPARE(sheets->count(), 1);
        QCOMPARE(sheets->currentText(), QStringLiteral("Sheet1"));
        // The grid's rows stand for fields of the target table, not for rows of the book: 网点 is no
        // heading of kBook.
        QCOMPARE(d.grid()->rowCount(), 3);
        QCOMPARE(d.grid()->item(0, 0)->text(), QStringLiteral("网点"));
        QCOMPARE(d.grid()->columnWidth(1), 150);

        // Nothing is mapped yet, so this click has to end in the request for a field.
        d.button(QStringLiteral("开始导入"))->click();
        QCOMPARE(f.messages.lastText(), QStringLiteral("请至少选择一个导入字段!"));

        // The click runs chooseField before it returns, so both the offered headings and the
        // button's new text can be checked at once.
        sourceButton(d, 0)->click();
        QCOMPARE(offered, (QStringList { QStringLiteral("名称"), QStringLiteral("联行号") }));
        QCOMPARE(sourceButton(d, 0)->text(), QStringLiteral("名称"));
        // "No" to the question imports nothing.
        f.messages.clear();
        // The recorder was cleared first, so the list compared below holds the question alone and
        // would show any further message.
        f.messages.enqueue(Answer::No);
        d.button(QStringLiteral("开始导入"))->click();
        QCOMPARE(f.messages.texts(), QStringList { QStringLiteral("导入确认？") });
        QCOMPARE(f.count(), 0);

        // The mapping survives the refused import, so the second attempt needs only a new answer.
        f.messages.enqueue(Answer::Yes);
        d.button(QStringLiteral("开始导入"))->click();
        QCOMPARE(f.messages.lastText(), QStringLiteral("成功导入2条记录!"));
        QCOMPARE(f.messages.shown.last().caption, QStringLiteral("提示"));
        QVERIFY(d.imported());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(f.column(QStringLiteral("网点")),
            (QStringList { QStringLiteral("城东支行"), QStringLiteral("城西支行") }));
        // The account set is neither in the book nor mapped in the grid, so the dialog has to fill
        // it in itself, with 1 on both rows.
        QCOMPARE(f.count(f.id(QStringLiteral("帐套编号")) + QStringLiteral("=1")), 2);
    }

    // A file no reader takes: the connection message, and the dialog does not open.
    void unreadableBook()
    {
        const QString path = f.home->filePath(QStringLiteral("broken.xls"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a workbook");
        // Closing flushes the text to disk before the dialog tries to read it.
        file.close();
        Tfrm_impexcel d(*f.session, f.table(), path, true);
        QVERIFY(!d.start());
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].caption, QStringLiteral("提示"));
        // Only the fixed beginning is compared, so the text after it may vary.
        QVERIFY(f.messages.shown[0].text.startsWith(
            QStringLiteral("EXCEL文件连接错误,请检查EXCEL文件格式或者更换文件!")));
    }

    // "清除" and "关闭" both expect an empty string, and only answered tells them apart: the first
    // returns an optional holding an empty name, the second an optional holding nothing.
    void selectField_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("expected");
        QTest::newRow("确定") << QStringLiteral("确定") << true << QStringLiteral("联行号");
        QTest::newRow("清除") << QStringLiteral("清除") << true << QString();
        QTest::newRow("关闭") << QStringLiteral("关闭") << false << QString();
    }
    // "选择对应字段": the sheet's columns; "确定" the chosen one, "清除" an empty name,
    // "关闭" nothing.
    void selectField()
    {
        QFETCH(QString, button);
        QFETCH(bool, answered);
        QFETCH(QString, expected);
        workbook::SheetTable sheet;
        sheet.headings = { QStringLiteral("名称"), QStringLiteral("联行号") };
        sheet.rows = { { QStringLiteral("城东支行"), qlonglong(102) } };
        Tfrm_selectfield d(sheet);
        auto *fields = d.findChild<QComboBox *>(QStringLiteral("选择源字段"));
        QVERIFY(fields);
        QCOMPARE(fields->currentText(), QStringLiteral("名称"));
        // The cell was given as the number 102 and has to appear as text.
        QCOMPARE(d.grid()->item(0, 1)->text(), QStringLiteral("102"));
        QCOMPARE(d.grid()->columnWidth(0), 80);
        // Moves off the preselected first field, so "确定" can't pass by returning the default.
        fields->setCurrentIndex(1);
        d.findChild<QPushButton *>(button)->click();
        QCOMPARE(d.result().has_value(), answered);
        // An empty optional must not be dereferenced, so the "关闭" row stops at the check above.
        if (answered)
            QCOMPARE(*d.result(), expected);
    }

    // "EXCEL导贷记凭证": the values kept in section exceldr, "浏览" remembering the
    // folder, the empty-path and row-number messages, and an import.
    void creditVoucherDialog()
    {
        QVERIFY(f.createVoucherTable());
        const QString table = test::CreditVoucherFixture::voucherTable();
        {
            // The payer has to be in the file before the dialog is built, because its edit is
            // checked straight after construction. The block ends the writer's life before that.
            IniFile ini(LocalSettings(f.session->paths()).templateFile(table));
            QVERIFY(ini.writeString(
                QStringLiteral("exceldr"), QStringLiteral("fkr"), QStringLiteral("本公司")));
        }
        RecordingFileDialogs dialogs;
        f.session->setFileDialogs(&dialogs);
        Tfrm_exceldr d(*f.session, table);
        QCOMPARE(d.windowTitle(), QStringLiteral("EXCEL导贷记凭证"));
        QCOMPARE(d.edit(QStringLiteral("付款人名称"))->text(), QStringLiteral("本公司"));
        // The test stores no row numbers, so 6 and 30 are the dialog's own defaults. Three
        // characters allow rows up to 999.
        QCOMPARE(d.edit(QStringLiteral("行号从"))->text(), QStringLiteral("6"));
        QCOMPARE(d.edit(QStringLiteral("到"))->text(), QStringLiteral("30"));
        QCOMPARE(d.edit(QStringLiteral("行号从"))->maxLength(), 3);
        QCOMPARE(d.dateEdit()->date(), QDate::currentDate());

        d.button(QStringLiteral("导入"))->click();
        QCOMPARE(f.messages.lastText(), QStringLiteral("导入数据源不能为空"));

        const QString book = f.bankBook(40);
        dialogs.answers.enqueue(book);
        d.button(QStringLiteral("浏览"))->click();
        QCOMPARE(dialogs.asked, QStringList { QStringLiteral("选择导入EXCEL文件") });
        // No folder has been remembered yet, so the first browse starts in the session's home
        // folder.
        QCOMPARE(dialogs.folders, QStringList { f.session->paths().home() });
        QCOMPARE(d.edit(QStringLiteral("选择导入EXCEL文件"))->text(), book);
        // A new IniFile reads back what the dialog saved: the folder alone, without the book's
        // name.
        QCOMPARE(IniFile(LocalSettings(f.session->paths()).templateFile(table))
                     .readString(QStringLiteral("exceldr"), QStringLiteral("drpath")),
            QFileInfo(book).absolutePath());

        d.edit(QStringLiteral("行号从"))->setText(QStringLiteral("30"));
        d.edit(QStringLiteral("到"))->setText(QStringLiteral("6"));
        // With a Yes waiting, the refusal can only come from the reversed range 30 to 6 and not
        // from a declined question.
        f.messages.enqueue(Answer::Yes);
        d.button(QStringLiteral("导入"))->click();
        QCOMPARE(f.messages.lastText(), QStringLiteral("行号错误!"));
        QVERIFY(!d.imported());

        d.edit(QStringLiteral("行号从"))->setText(QStringLiteral("6"));
        // Both ends count: rows 6, 7 and 8 give the 3 records expected below.
        d.edit(QStringLiteral("到"))->setText(QStringLiteral("8"));
        f.messages.enqueue(Answer::Yes);
        d.button(QStringLiteral("导入"))->click();
        QCOMPARE(f.messages.lastText(), QStringLiteral("成功导入3条记录!"));
        QVERIFY(d.imported());
        // The payer comes from the dialog's edit, filled from the ini file, and is repeated on
        // each imported row.
        QCOMPARE(f.column(QStringLiteral("存根付款人名称"), table),
            QStringList(3, QStringLiteral("本公司")));
    }
};

// Creates the QApplication that widgets need and runs the slots. The include below brings in the
// meta-object code, needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestImportDialogs)
#include "tst_importdialogs.moc"
