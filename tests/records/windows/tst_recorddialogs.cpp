/*
 * Tests the small windows around the bill lists: the query builder, the print column chooser, the
 * void reason dialog and the numbering window. Each test builds its window on the session made in
 * init(), fills it through its accessors, presses buttons and compares the widgets and the
 * recorded messages, and where something is stored also the settings file or the table. Questions
 * are answered from a queue, so an answer has to be queued before the press that asks. A new
 * fixture is made for each data row.
 */
#include "tests/records/recordsfixture.h"

#include "records/listcolumns.h"
#include "records/windows/tfrm_setprintcolumn.h"
#include "records/windows/tfrm_ticketfind.h"
#include "records/windows/tfrm_ticketno.h"
#include "records/windows/voidreasondialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

// Texts in row order with duplicates kept, which the test of a condition added twice depends on.
QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Reads the entries without touching the current index, so it also serves boxes that have nothing
// selected.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Needs an item in each cell of the column, since item() is null for a cell that was never filled.
QStringList column(const QTableWidget *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, c)->text();
    return out;
}

// The name is the object name. A failed QVERIFY2 returns from this helper alone: the failure is
// recorded and the calling test carries on without the click.
void press(QWidget &window, const QString &name)
{
    QPushButton *b = window.findChild<QPushButton *>(name);
    QVERIFY2(b, qPrintable(name));
    b->click();
}

// The chooser's columns of the fixture's table, after the five fixed ones.
const QStringList kChooser { QStringLiteral("收款人"), QStringLiteral("金额"),
    QStringLiteral("大写金额"), QStringLiteral("票据号码"), QStringLiteral("加急"),
    QStringLiteral("Remark") };

} // namespace

// Lets the test data carry the enum in its QVariant columns. The macro has to stand at global
// scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(kvx::BillListKind)

class TestRecordDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordsFixture> f;

    // A second template with other columns, shown in the builder as well.
    QString secondTemplate()
    {
        // Registers a template with a single column, 付款人, so a switch to it is plain to see in the
        // column box. A failed registration comes back as an empty string, which callers check
        // before they go on.
        SurfaceModel s;
        s.setModelName(QStringLiteral("进账单"));
        addElement<TMyEdit>(s, QStringLiteral("付款人"));
        const db::DbResult<QString> t = RegisterNewTemplate(f->conn(), s, 1);
        return t.ok() ? t.value : QString();
    }

private slots:
    void init()
    {
        // The assignment destroys the fixture of the previous run, so its session, messages and
        // bills do not carry over.
        f = std::make_unique<RecordsFixture>();
        QString why;
        QVERIFY2(f->create(db::Engine::SQLite, &why) && f->createTemplate(&why), qPrintable(why));
        // Without a where clause this marks the templates present at this moment. The builder
        // offers marked templates only, so one registered later in a test needs its own update.
        QVERIFY(f->exec(QStringLiteral("update %1 set %2=?")
                            .arg(f->id(QStringLiteral("T_Models")), f->id(QStringLiteral("Ext1"))),
            { QStringLiteral("显示") }));
    }

    void builderCaptionByKind_data()
    {
        QTest::addColumn<BillListKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("pre-issued") << BillListKind::PreIssued << QStringLiteral("预开票查询");
        QTest::newRow("printed") << BillListKind::Printed << QStringLiteral("已打印查询");
    }
    // The kind sets the caption and the state the filter asks for, while the category and the
    // table come back as they were passed in.
    void builderCaptionByKind()
    {
        QFETCH(BillListKind, kind);
        QFETCH(QString, caption);
        TFrm_TicketFind find(*f->session, kind, 3, f->table);
        QCOMPARE(find.windowTitle(), caption);
        // The preselected template offers its columns without the fixed five.
        QCOMPARE(find.templateBox()->currentText(), QStringLiteral("转账支票"));
        QCOMPARE(items(find.columnBox()), kChooser);
        // No column is preselected, so adding a condition first takes a deliberate choice.
        QCOMPARE(find.columnBox()->currentIndex(), -1);
        QCOMPARE(items(find.operatorBox()),
            (QStringList { QStringLiteral("="), QStringLiteral(">"), QStringLiteral(">="),
                QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("<>") }));
        QCOMPARE(find.operatorBox()->currentText(), QStringLiteral("="));
        // No condition was added: an empty query is accepted and filters by state alone.
        find.confirm();
        QVERIFY(find.confirmed());
        QCOMPARE(find.category(), 3);
        QCOMPARE(find.table(), f->table);
        QCOMPARE(find.filter().state, StateFilterOf(kind));
        QVERIFY(find.filter().conditions.isEmpty());
    }

    // "增加条件" checks the value first, then the column; "查询" wants a template.
    void builderRefusals_data()
    {
        QTest::addColumn<bool>("hasTemplate");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<bool>("confirmed");
        // A refused condition does not block the query. Confirmed is still true here because 查询
        // depends on the template, not on the conditions.
        QTest::newRow("no value") << true << QStringLiteral("收款人") << QString()
                                  << QStringList { QStringLiteral("请输入查询条件!") }
                                  << QStringList() << true;
        // Both fields are missing and one message appears, which shows that the value is checked
        // before the column.
        QTest::newRow("no column, no value")
            << true << QString() << QString() << QStringList { QStringLiteral("请输入查询条件!") }
            << QStringList() << true;
        QTest::newRow("no column")
            << true << QString() << QStringLiteral("甲")
            << QStringList { QStringLiteral("请选择查询字段!") } << QStringList() << true;
        // Equal conditions are not merged: two presses give two lines and two entries in the
        // filter. The second press passes without a message, so adding a condition leaves the
        // value in its field.
        QTest::newRow("a condition, twice")
            << true << QStringLiteral("金额") << QStringLiteral("5") << QStringList()
            << QStringList { QStringLiteral("金额 = 5"), QStringLiteral("金额 = 5") } << true;
        // One message comes from each button: the condition fails for want of a column, then the
        // query for want of a template, and the window stays unconfirmed.
        QTest::newRow("no template")
            << false << QString() << QStringLiteral("甲")
            << QStringList { QStringLiteral("请选择查询字段!"), QStringLiteral("请选择模板名!") }
            << QStringList() << false;
    }
    void builderRefusals()
    {
        QFETCH(bool, hasTemplate);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, conditions);
        QFETCH(bool, confirmed);
        TFrm_TicketFind find(
            *f->session, BillListKind::Printed, 0, hasTemplate ? f->table : QString());
        // The column goes first because choosing one empties the value; in the other order the
        // value would be lost. An empty name leaves the box unselected.
        if (!column.isEmpty())
            find.columnBox()->setCurrentIndex(find.columnBox()->findText(column));
        find.valueEdit()->setText(value);
        press(find, QStringLiteral("增加条件"));
        // The second press is made only in the row that expects conditions, so the refusal rows
        // show a single message from this button.
        if (!conditions.isEmpty())
            press(find, QStringLiteral("增加条件"));
        press(find, QStringLiteral("查询"));
        QCOMPARE(f->messages.texts(), messages);
        for (const RecordingMessages::Shown &m : std::as_const(f->messages.shown))
            QCOMPARE(m.caption, QStringLiteral("提示"));
        QCOMPARE(items(find.conditionList()), conditions);
        QCOMPARE(find.confirmed(), confirmed);
        // The filter must hold as many conditions as the list shows, also after a refusal.
        QCOMPARE(find.filter().conditions.size(), conditions.size());
    }

    // Another template empties the columns, the conditions and the value; choosing a
    // column or an operator empties the value.
    void builderClearsOnTemplateChange()
    {
        // Registered after init() has marked the templates, so the update below is repeated to get
        // it into the template box.
        const QString second = secondTemplate();
        QVERIFY(!second.isEmpty());
        QVERIFY(f->exec(QStringLiteral("update %1 set %2=?")
                            .arg(f->id(QStringLiteral("T_Models")), f->id(QStringLiteral("Ext1"))),
            { QStringLiteral("显示") }));
        TFrm_TicketFind find(*f->session, BillListKind::PreIssued, 0, f->table);
        QCOMPARE(items(find.templateBox()),
            (QStringList { QStringLiteral("转账支票"), QStringLiteral("进账单") }));
        // Column before value again, as choosing the column empties the value field.
        find.columnBox()->setCurrentIndex(0);
        find.valueEdit()->setText(QStringLiteral("甲"));
        find.addCondition();
        QCOMPARE(find.conditionList()->count(), 1);
        find.valueEdit()->setText(QStringLiteral("乙"));
        // Index 2 is ">=". It differs from the opening "=", so the box reports a change and the
        // value is emptied.
        find.operatorBox()->setCurrentIndex(2);
        QCOMPARE(find.valueEdit()->text(), QString());
        find.valueEdit()->setText(QStringLiteral("乙"));
        find.columnBox()->setCurrentIndex(1);
        QCOMPARE(find.valueEdit()->text(), QString());
        find.valueEdit()->setText(QStringLiteral("丙"));
        // Index 1 is 进账单. The old conditions name columns that it does not have, so they go
        // together with the column list.
        find.templateBox()->setCurrentIndex(1);
        QCOMPARE(items(find.columnBox()), QStringList { QStringLiteral("付款人") });
        QCOMPARE(find.conditionList()->count(), 0);
        QCOMPARE(find.valueEdit()->text(), QString());
        QCOMPARE(find.table(), second);
        // The same template again keeps what is there.
        find.columnBox()->setCurrentIndex(0);
        find.valueEdit()->setText(QStringLiteral("丁"));
        find.addCondition();
        // The index is already 1. A combo box sends no change signal for the index it has, so the
        // condition survives.
        find.templateBox()->setCurrentIndex(1);
        QCOMPARE(find.conditionList()->count(), 1);
        press(find, QStringLiteral("删除条件"));
        QCOMPARE(find.conditionList()->count(), 1); // no line selected
        find.conditionList()->setCurrentRow(0);
        press(find, QStringLiteral("删除条件"));
        QCOMPARE(find.conditionList()->count(), 0);
    }

    // Templates not shown on the tiles are not offered.
    void builderOffersShownTemplates()
    {
        // init() has marked the first template; this one is set to 隐藏 by its own table name,
        // leaving one of each sort.
        const QString hidden = secondTemplate();
        QVERIFY(!hidden.isEmpty());
        QVERIFY(f->exec(QStringLiteral("update %1 set %2=? where %3=?")
                            .arg(f->id(QStringLiteral("T_Models")), f->id(QStringLiteral("Ext1")),
                                f->id(QStringLiteral("FileName"))),
            { QStringLiteral("隐藏"), hidden }));
        // No table is passed, so nothing is preselected: the offered template has to be picked
        // first, and until then the column box is empty.
        TFrm_TicketFind find(*f->session, BillListKind::Printed, 0);
        QCOMPARE(items(find.templateBox()), QStringList { QStringLiteral("转账支票") });
        QCOMPARE(find.templateBox()->currentIndex(), -1);
        QCOMPARE(find.columnBox()->count(), 0);
    }

    // The chooser: ">" "<" ">>" "<<" on the list's section, written at once.
    void chooserButtons_data()
    {
        QTest::addColumn<QStringList>("steps"); // button, or button:row to select first
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("messages");
        // The chooser starts with no current row on the left, so the bare button is refused with a
        // message and the list stays empty.
        QTest::newRow("> without a selection")
            << QStringList { QStringLiteral(">") } << QStringList()
            << QStringList { QStringLiteral("请选择左边列表的一个打印列名称后在添加") };
        // ">:5" selects row 5 on the left, Remark, and presses ">"; ">:0" then does the same for
        // 收款人. The result keeps the order of adding, not that of the table.
        QTest::newRow("> adds at the end")
            << QStringList { QStringLiteral(">:5"), QStringLiteral(">:0") }
            << QStringList { QStringLiteral("Remark"), QStringLiteral("收款人") } << QStringList();
        // The second attempt is refused with a message and the first entry stays, so a column
        // appears once at most.
        QTest::newRow("> twice") << QStringList { QStringLiteral(">:1"), QStringLiteral(">:1") }
                                 << QStringList { QStringLiteral("金额") }
                                 << QStringList { QStringLiteral(
                                        "您选择的打印列名称已经在右边列表中了！") };
        // Adding a column does not select it on the right, so a following "<" finds no current row
        // and removes nothing.
        QTest::newRow("< without a selection")
            << QStringList { QStringLiteral(">:1"), QStringLiteral("<") }
            << QStringList { QStringLiteral("金额") }
            << QStringList { QStringLiteral("请选择右边列表的一个打印列名称后在删除") };
        // After ">>" the right list is in table order, so row 1 is 金额, the one name missing from
        // the expected list.
        QTest::newRow("< removes")
            << QStringList { QStringLiteral(">>"), QStringLiteral("<:1") }
            << QStringList { QStringLiteral("收款人"), QStringLiteral("大写金额"),
                   QStringLiteral("票据号码"), QStringLiteral("加急"), QStringLiteral("Remark") }
            << QStringList();
        // 票据号码 is chosen first, yet ends up in its table position and once: ">>" rebuilds the
        // order instead of appending the rest.
        QTest::newRow(">> all in table order") << QStringList { QStringLiteral(">:3"),
            QStringLiteral(">>") } << kChooser << QStringList();
        QTest::newRow("<< none") << QStringList { QStringLiteral(">>"), QStringLiteral("<<") }
                                 << QStringList() << QStringList();
    }
    void chooserButtons()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, messages);
        Tfrm_setprintcolumn chooser(*f->session, f->table, BillListKind::PreIssued);
        QCOMPARE(chooser.windowTitle(), QStringLiteral("打印设置"));
        QCOMPARE(items(chooser.allColumns()), kChooser);
        for (const QString &step : std::as_const(steps)) {
            // A step without a colon gives one part, the button alone. "<:1" gives "<" and row
            // "1".
            const QStringList parts = step.split(u':');
            if (parts.size() > 1) {
                // Rows belong to the list the button takes from: the left one for ">", the right
                // one for "<".
                QListWidget *list
                    = parts.first() == u">" ? chooser.allColumns() : chooser.chosenColumns();
                list->setCurrentRow(parts.at(1).toInt());
            }
            press(chooser, parts.first());
        }
        // Compared while the chooser is still open and nothing has confirmed it, so the settings
        // read below must have been written by the presses themselves.
        QCOMPARE(items(chooser.chosenColumns()), chosen);
        QCOMPARE(f->messages.texts(), messages);
        for (const RecordingMessages::Shown &m : std::as_const(f->messages.shown))
            QCOMPARE(m.caption, QStringLiteral("提示"));
        // Written to the pre-issued list's section, not to the printed list's.
        QCOMPARE(ListColumnSettings(f->settingsPath(), BillListKind::PreIssued).keys(), chosen);
        QCOMPARE(
            ListColumnSettings(f->settingsPath(), BillListKind::Printed).keys(), QStringList());
    }

    // The signal is emitted by hand, which runs the connected slots without mouse events. That
    // does not move the selection as a real double click would, so the current row is set first.
    // Row 2 is 大写金额; it goes to the right and is then taken off again.
    void chooserDoubleClicks()
    {
        Tfrm_setprintcolumn chooser(*f->session, f->table, BillListKind::Printed);
        QListWidget *left = chooser.allColumns();
        left->setCurrentRow(2);
        emit left->itemDoubleClicked(left->item(2));
        QCOMPARE(items(chooser.chosenColumns()), QStringList { QStringLiteral("大写金额") });
        QListWidget *right = chooser.chosenColumns();
        right->setCurrentRow(0);
        emit right->itemDoubleClicked(right->item(0));
        QCOMPARE(right->count(), 0);
    }

    void reasonDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("   ") << false;
        // The blanks around the text are there to show that reason() returns it trimmed.
        QTest::newRow("a reason") << QStringLiteral(" 重复打印  ") << true;
    }
    // Text that is empty after trimming is refused and the dialog stays open, with its result
    // still Rejected and an empty reason even if blanks were typed.
    void reasonDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        VoidReasonDialog dialog(*f->session);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("作废原因"));
        // Shown without a modal loop, so the test keeps control and isVisible() can tell whether
        // the press closed it.
        dialog.show();
        dialog.edit()->setText(typed);
        press(dialog, QStringLiteral("确定"));
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(dialog.reason(), accepted ? typed.trimmed() : QString());
        // The whole record is compared, caption, text and icon, so a refusal shown with another
        // icon would fail too.
        const QList<RecordingMessages::Shown> refused { { QStringLiteral("提示"),
            QStringLiteral("请输入作废原因:"), MessageIcon::Information } };
        QCOMPARE(f->messages.shown, accepted ? QList<RecordingMessages::Shown>() : refused);
    }

    // "开始编码" checks its fields in order, each refusal with its message.
    void numberRunRefusals_data()
    {
        QTest::addColumn<bool>("hasTemplate");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");
        // Each row fills one more field than the row before and leaves the rest empty, so the
        // single message tells which check comes first.
        QTest::newRow("no template")
            << false << QString() << QString() << 0 << QStringLiteral("请选择票据名称!");
        QTest::newRow("no prefix")
            << true << QString() << QString() << 0 << QStringLiteral("票据前缀不能为空!");
        QTest::newRow("no first number")
            << true << QStringLiteral("A") << QString() << 0 << QStringLiteral("票据序号不能为空!");
        QTest::newRow("count 0") << true << QStringLiteral("A") << QStringLiteral("1") << 0
                                 << QStringLiteral("票据张数不能为空!");
    }
    // The first failing check ends the run: exactly one message, no confirmation question and no
    // row in the number table.
    void numberRunRefusals()
    {
        QFETCH(bool, hasTemplate);
        QFETCH(QString, prefix);
        QFETCH(QString, first);
        QFETCH(int, count);
        QFETCH(QString, message);
        Tfrm_ticketno window(*f->session);
        // Left alone, the box has no template selected, which is what the first row needs.
        if (hasTemplate)
            window.templateBox()->setCurrentIndex(0);
        window.prefixEdit()->setText(prefix);
        window.firstEdit()->setText(first);
        window.countBox()->setValue(count);
        press(window, QStringLiteral("开始编码"));
        QCOMPARE(f->messages.shown,
            (QList<RecordingMessages::Shown> {
                { QStringLiteral("提示"), message, MessageIcon::Information } }));
        QCOMPARE(rowCount(*f, QStringLiteral("tb_ticketno")), qint64(0));
    }

    // One continuous scenario on one window: decline, generate, repeat, list and delete. Later
    // steps rely on the rows and the selections left by earlier ones, so their order matters.
    void numberRunIsGenerated()
    {
        Tfrm_ticketno window(*f->session);
        QCOMPARE(window.windowTitle(), QStringLiteral("票据编号"));
        QCOMPARE(window.countBox()->value(), 25);
        QCOMPARE(window.dateEdit()->date(), QDate::currentDate());
        // The first number takes digits only.
        QTest::keyClicks(window.firstEdit(), QStringLiteral("00a9-8"));
        // The letter and the dash are dropped as they are typed, so 00a9-8 leaves 0098. Key
        // presses are needed here because text set by setText() is not held back by a line edit's
        // validator.
        QCOMPARE(window.firstEdit()->text(), QStringLiteral("0098"));
        window.templateBox()->setCurrentIndex(0);
        window.prefixEdit()->setText(QStringLiteral("A"));
        window.countBox()->setValue(3);
        window.dateEdit()->setDate(QDate(2024, 5, 6));

        // Declining the question must leave the table empty. The fields keep their contents, as
        // the next run starts without filling them again.
        f->messages.enqueue(Answer::No);
        press(window, QStringLiteral("开始编码"));
        QCOMPARE(f->messages.texts(), QStringList { QStringLiteral("票据编码确认？") });
        QCOMPARE(rowCount(*f, QStringLiteral("tb_ticketno")), qint64(0));

        // Drops the recorded messages, so that the comparison below sees those of the next press
        // alone.
        f->messages.clear();
        f->messages.enqueue(Answer::Yes);
        press(window, QStringLiteral("开始编码"));
        // Three numbers from 0098 are 0098, 0099 and 0100: the count includes the first, and the
        // digits stay four wide across the carry.
        QCOMPARE(f->messages.texts(),
            (QStringList { QStringLiteral("票据编码确认？"),
                QStringLiteral("已经成功生成票据编号从A0098到A0100的3张票据!") }));
        QCOMPARE(column(window.grid(), 0),
            (QStringList {
                QStringLiteral("A0098"), QStringLiteral("A0099"), QStringLiteral("A0100") }));
        QCOMPARE(column(window.grid(), 1), QStringList(3, QStringLiteral("0")));
        QCOMPARE(column(window.grid(), 2), QStringList(3, QStringLiteral("2024-05-06")));
        // This column holds the template's table name, not the name shown in the template box.
        QCOMPARE(column(window.grid(), 3), QStringList(3, f->table));
        // A successful run empties the entry fields and sets the count to 0, not back to the
        // opening 25, so another press needs new input.
        QCOMPARE(window.firstEdit()->text(), QString());
        QCOMPARE(window.prefixEdit()->text(), QString());
        QCOMPARE(window.countBox()->value(), 0);

        // The same first number again is refused, nothing written.
        f->messages.clear();
        // Prefix, first number and count are filled again; the template is not, because its
        // selection outlives the run.
        window.prefixEdit()->setText(QStringLiteral("A"));
        window.firstEdit()->setText(QStringLiteral("0098"));
        window.countBox()->setValue(1);
        f->messages.enqueue(Answer::Yes);
        press(window, QStringLiteral("开始编码"));
        // The duplicate is found after the confirmation, so there are two messages, the question
        // and then the refusal, and the Yes above is used up.
        QCOMPARE(f->messages.shown.size(), 2);
        QVERIFY(f->messages.lastText().startsWith(
            QStringLiteral("数据库中已存在该票据编号,不能生成!")));
        QCOMPARE(rowCount(*f, QStringLiteral("tb_ticketno")), qint64(3));

        // "查询" lists the template's numbers; "删除" asks first.
        press(window, QStringLiteral("查询"));
        QCOMPARE(window.grid()->rowCount(), 3);
        // Row 1 is A0099, the number that must be gone at the end while its neighbours stay.
        window.grid()->setCurrentCell(1, 0);
        f->messages.clear();
        f->messages.enqueue(Answer::No);
        press(window, QStringLiteral("删除"));
        QCOMPARE(f->messages.texts(), QStringList { QStringLiteral("是否要删除此记录！") });
        QCOMPARE(rowCount(*f, QStringLiteral("tb_ticketno")), qint64(3));
        // The row is not selected again: declining the deletion leaves the current cell where it
        // was.
        f->messages.enqueue(Answer::Yes);
        press(window, QStringLiteral("删除"));
        QCOMPARE(column(window.grid(), 0),
            (QStringList { QStringLiteral("A0098"), QStringLiteral("A0100") }));
        QCOMPARE(rowCount(*f, QStringLiteral("tb_ticketno")), qint64(2));
    }

    // text() is what the box displays and value() the plain number. A spin box clamps setValue()
    // to its range, so this also needs a maximum of at least 1000.
    void countShowsThousands()
    {
        Tfrm_ticketno window(*f->session);
        window.countBox()->setValue(1000);
        QCOMPARE(window.countBox()->text(), QStringLiteral("1,000"));
    }
};

QTEST_MAIN(TestRecordDialogs)
#include "tst_recorddialogs.moc"
