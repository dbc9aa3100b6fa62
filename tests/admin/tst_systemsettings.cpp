/*
 * Checks the system settings: the list of up to eight shortcuts, the yes/no flags and the smallest
 * font size. The shortcut rules are tested on SystemSettingsModel alone, then again through the
 * window with real mouse events. After a change the tests look at more than one place, such as the
 * model, the database table, the session's flags and the recorded messages, because these must
 * agree. Every test starts on a new SQLite database, with the login set to account set 1.
 */
#include "admin/systemsettings.h"
#include "admin/windows/tfrm_syspara.h"
#include "app/localsettings.h"
#include "tests/app/appfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace kvx;

namespace {

QStringList texts(const QList<ShortcutRow> &rows)
{
    QStringList t;
    for (const ShortcutRow &r : rows)
        t << r.text;
    return t;
}

// Gives -1 when no candidate has the name. Handed on to add(), that is a refusal, so a missing
// name fails the test at the add.
int candidate(const SystemSettingsModel &m, const QString &name)
{
    for (int i = 0; i < m.candidates().size(); ++i)
        if (m.candidates()[i].name == name)
            return i;
    return -1;
}

} // namespace

class TestSystemSettings : public QObject
{
    Q_OBJECT

    test::AppFixture f;

    // The file name is built from the ID, which exists only after the insert, hence the second
    // statement. It has no condition and so runs over all templates, but IDs don't change and the
    // earlier ones get the same name again: ID 1 stays "t1".
    bool addTemplate(const QString &name, int accountSet)
    {
        return f.exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                          .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("ModelName")),
                              f.id(QStringLiteral("ModelSpace"))),
                   { name, accountSet })
            && f.exec(QStringLiteral("update %1 set %2 = 't' || %3")
                          .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("FileName")),
                              f.id(QStringLiteral("ID"))));
    }

private slots:
    void init()
    {
        // QtTest calls init() before each test function and each data row, so no shortcut or flag
        // carries over from one to the next.
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        f.session->login().accountSetNumber = QStringLiteral("1");
        // A module of the 票据打印 group, put in so that candidates() can show that it is left out.
        QVERIFY(f.exec(
            QStringLiteral("insert into %1 values (?, ?)").arg(f.id(QStringLiteral("tb_moudle"))),
            { QStringLiteral("PJ11"), QStringLiteral("开票") }));
    }

    void candidates()
    {
        // One template in the account set of the login and one in another; only the first may be
        // offered.
        QVERIFY(addTemplate(QStringLiteral("转账支票"), 1));
        QVERIFY(addTemplate(QStringLiteral("别人的"), 2));
        SystemSettingsModel m(*f.session);
        QVERIFY(m.reload());
        QStringList names;
        for (const ShortcutCandidate &c : m.candidates())
            names << c.name;
        QVERIFY(names.contains(QStringLiteral("票据编号")));
        QVERIFY2(!names.contains(QStringLiteral("开票")), "the 票据打印 group is left out");
        QVERIFY(names.contains(QStringLiteral("转账支票")));
        QVERIFY(!names.contains(QStringLiteral("别人的")));
        // A template is offered by its model name, not by the file name that addTemplate() gave
        // it.
        QVERIFY(!names.contains(QStringLiteral("t1")));
        QCOMPARE(
            m.candidates()[candidate(m, QStringLiteral("转账支票"))].code, QStringLiteral("1"));
    }

    void addAndLimit()
    {
        // One module and seven templates will fill the eight places, which leaves 模板9 as a valid
        // candidate for the refused ninth.
        for (int i = 0; i < 9; ++i)
            QVERIFY(addTemplate(QStringLiteral("模板%1").arg(i + 1), 1));
        SystemSettingsModel m(*f.session);
        QVERIFY(m.reload());
        bool noCandidate = false;
        // No selection is reported in two ways: by the flag and by a message. The result stays 0
        // because nothing was changed.
        QVERIFY(!m.add(-1, &noCandidate));
        QVERIFY(noCandidate);
        QCOMPARE(f.messages.lastText(), QStringLiteral("请选择左边列表的一个模块名称后在添加"));
        QCOMPARE(m.result(), 0);

        // A shortcut to a module is marked "0" and one to a template "1", as the check after the
        // loop shows.
        QVERIFY(m.add(candidate(m, QStringLiteral("票据编号"))));
        QCOMPARE(m.shortcuts().last().isTicket, QStringLiteral("0"));
        for (int i = 0; i < 7; ++i)
            QVERIFY(m.add(candidate(m, QStringLiteral("模板%1").arg(i + 1))));
        QCOMPARE(m.shortcuts().size(), 8);
        QCOMPARE(m.shortcuts().last().isTicket, QStringLiteral("1"));
        QCOMPARE(m.shortcuts().last().order, 8);
        QCOMPARE(m.result(), 1);

        // The ninth is refused before the selection is looked at.
        f.messages.clear();
        // The flag is still true from the first call, so add() has to set it back to false even
        // when it stops at the limit.
        QVERIFY(!m.add(-1, &noCandidate));
        QVERIFY(!noCandidate);
        QVERIFY(!m.add(candidate(m, QStringLiteral("模板9"))));
        // Two refused calls give the same message twice: the first had no selection, the second a
        // valid one.
        QCOMPARE(f.messages.texts(),
            (QStringList(
                2, QStringLiteral("系统底部状态栏最多只能设置8个快捷方式,请删除后在添加"))));
        // The refusals must not have left rows in the table either.
        QCOMPARE(
            f.scalar(
                 QStringLiteral("select count(*) from %1").arg(f.id(QStringLiteral("tb_bomlink"))))
                .toInt(),
            8);
    }

    void shortNamesAndDuplicates()
    {
        SystemSettingsModel m(*f.session);
        QVERIFY(m.reload());
        // A short name is kept inside the shortcut's text, in brackets at the end. Setting another
        // replaces the bracket: 修改密码[密] becomes 修改密码[改], not 修改密码[密][改].
        QVERIFY(m.add(candidate(m, QStringLiteral("修改密码"))));
        QVERIFY(m.setShortName(0, QStringLiteral("密")));
        QCOMPARE(m.shortcuts()[0].text, QStringLiteral("修改密码[密]"));
        QVERIFY(m.setShortName(0, QStringLiteral("改")));
        QCOMPARE(m.shortcuts()[0].text, QStringLiteral("修改密码[改]"));
        // The table holds a single shortcut here, so the query needs no condition.
        QCOMPARE(
            f.scalar(QStringLiteral("select %1 from %2")
                         .arg(f.id(QStringLiteral("linkmc")), f.id(QStringLiteral("tb_bomlink"))))
                .toString(),
            QStringLiteral("修改密码[改]"));
        // A name inside a shortcut's text counts as present, short name or not.
        f.messages.clear();
        // The stored text is now 修改密码[改], so a comparison for equality would miss the duplicate.
        QVERIFY(!m.add(candidate(m, QStringLiteral("修改密码"))));
        QCOMPARE(f.messages.texts(),
            QStringList { QStringLiteral("您选择的模块名称已经在右边列表中了！") });
    }

    void moveAndRemove()
    {
        SystemSettingsModel m(*f.session);
        QVERIFY(m.reload());
        for (const QString &n :
            { QStringLiteral("用户管理"), QStringLiteral("修改密码"), QStringLiteral("系统备份") })
            QVERIFY(m.add(candidate(m, n)));
        // The first row can't go up and the last can't go down; both calls are refused and the
        // order stays.
        QVERIFY(!m.moveUp(0));
        QVERIFY(!m.moveDown(2));
        QVERIFY(m.moveDown(0));
        // Reloading before the comparison shows that the new order was stored, not just changed in
        // memory.
        QVERIFY(m.reload());
        QCOMPARE(texts(m.shortcuts()),
            (QStringList { QStringLiteral("修改密码"), QStringLiteral("用户管理"),
                QStringLiteral("系统备份") }));
        // Row 2 changes places with row 1, so 用户管理, 系统备份 becomes 系统备份, 用户管理.
        QVERIFY(m.moveUp(2));
        QVERIFY(m.reload());
        QCOMPARE(texts(m.shortcuts()),
            (QStringList { QStringLiteral("修改密码"), QStringLiteral("系统备份"),
                QStringLiteral("用户管理") }));
        f.messages.clear();
        QVERIFY(!m.remove(-1));
        QCOMPARE(f.messages.texts(),
            QStringList { QStringLiteral("请选择右边列表的一个快捷方式名称后在删除") });
        // Takes out 系统备份 in the middle; the rows around it keep their order.
        QVERIFY(m.remove(1));
        QCOMPARE(texts(m.shortcuts()),
            (QStringList { QStringLiteral("修改密码"), QStringLiteral("用户管理") }));
    }

    void flags_data()
    {
        QTest::addColumn<bool>("applied");
        QTest::newRow("应用 stores") << true;
        QTest::newRow("关闭 does not") << false;
    }
    void flags()
    {
        QFETCH(bool, applied);
        Tfrm_syspara window(*f.session);
        QCOMPARE(window.windowTitle(), QStringLiteral("系统设置"));
        window.tabs()->setCurrentIndex(1);
        for (int i = 0; i < 4; ++i)
            QVERIFY(!window.flagBox(i)->isChecked());
        // Boxes 1 and 3 stand for PSetPrinter and PShowPjlb in the column list below. Ticking only
        // some of the four shows a box that is tied to the wrong column.
        window.flagBox(1)->setChecked(true);
        window.flagBox(3)->setChecked(true);
        if (applied)
            window.apply();
        else
            window.closeWindow();
        // The result tells the caller whether the settings were applied: 1 after 应用, 0 after 关闭.
        QCOMPARE(window.result(), applied ? 1 : 0);
        const QStringList columns { QStringLiteral("PShowPjsj"), QStringLiteral("PSetPrinter"),
            QStringLiteral("PShareZlb"), QStringLiteral("PShowPjlb") };
        // Without 应用 all four must stay off; with it, exactly the two ticked ones are on.
        for (int i = 0; i < 4; ++i) {
            const bool stored = f.scalar(QStringLiteral("select %1 from %2")
                                             .arg(f.id(columns[i]), f.id(QStringLiteral("tb_sys"))))
                                    .toBool();
            QCOMPARE(stored, applied && (i == 1 || i == 3));
        }
        // The running session must follow as well, without a new login.
        QCOMPARE(f.session->flags().PSetPrinter, applied);
        QCOMPARE(f.session->flags().PShowPjsj, false);
        QCOMPARE(f.messages.texts(),
            applied ? QStringList { QStringLiteral("系统参数设置成功！") } : QStringList());
    }

    void minFontSize_data()
    {
        QTest::addColumn<bool>("applied");
        QTest::newRow("应用 stores") << true;
        QTest::newRow("关闭 does not") << false;
    }
    void minFontSize()
    {
        QFETCH(bool, applied);
        // The value is set before the window is built, because the window is expected to show it
        // from the start.
        LocalSettings settings(f.session->paths());
        QVERIFY(settings.setMinFontSize(8));
        Tfrm_syspara window(*f.session);
        window.tabs()->setCurrentIndex(1);
        // The box is looked up by its object name and must be the one the accessor returns.
        auto *box = window.findChild<QSpinBox *>(QStringLiteral("EdtMinFontSize"));
        QVERIFY(box);
        QCOMPARE(box, window.minFontSizeBox());
        QCOMPARE(box->value(), 8);
        QCOMPARE(box->minimum(), 1);
        QCOMPARE(box->maximum(), 72);
        // The label has to be the buddy of the box and not merely stand beside it, since the buddy
        // is what ties the two for the keyboard.
        bool labelled = false;
        for (const QLabel *label : window.findChildren<QLabel *>())
            labelled = labelled
                || (label->text() == QStringLiteral("最小可读字号") && label->buddy() == box);
        QVERIFY(labelled);
        box->setValue(11);
        if (applied)
            window.apply();
        else
            window.closeWindow();
        // Closing without applying must leave the 8 that was stored before the window opened.
        QCOMPARE(settings.minFontSize(), applied ? 11 : 8);
    }

    // The window driven by the mouse: double-clicks fill the bar up to eight, the
    // ninth "添加->" is refused, a double-click on a shortcut removes it.
    void eightByMouse()
    {
        // Makes sure there are at least nine candidates, whatever modules the list holds besides.
        for (int i = 0; i < 9; ++i)
            QVERIFY(addTemplate(QStringLiteral("模板%1").arg(i + 1), 1));
        Tfrm_syspara window(*f.session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QListWidget *left = window.candidates();
        // The single click comes first and selects the row, as it would under a user's hand. Item
        // rectangles are in the coordinates of the viewport, so the events go there and not to the
        // list itself.
        auto doubleClick = [](QListWidget *list, int row) {
            const QRect r = list->visualItemRect(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        };
        for (int i = 0; i < 8; ++i) {
            // A row outside the visible part has a rectangle outside the viewport, where a click
            // wouldn't reach it, so it is scrolled into view first.
            left->scrollToItem(left->item(i));
            doubleClick(left, i);
        }
        QCOMPARE(window.shortcuts()->count(), 8);
        QVERIFY(f.messages.texts().isEmpty());
        left->scrollToItem(left->item(8));
        // Row 8 is the ninth candidate. It is selected with a single click, so the button has a
        // valid selection and only the limit can refuse it.
        QTest::mouseClick(
            left->viewport(), Qt::LeftButton, {}, left->visualItemRect(left->item(8)).center());
        QTest::mouseClick(
            window.findChild<QPushButton *>(QStringLiteral("BBtnAdd")), Qt::LeftButton);
        QCOMPARE(f.messages.texts(),
            QStringList { QStringLiteral("系统底部状态栏最多只能设置8个快捷方式,请删除后在添加") });
        QCOMPARE(window.shortcuts()->count(), 8);
        // Frees one place: eight shortcuts become seven, in the list and in the table.
        doubleClick(window.shortcuts(), 0);
        QCOMPARE(window.shortcuts()->count(), 7);
        QCOMPARE(
            f.scalar(
                 QStringLiteral("select count(*) from %1").arg(f.id(QStringLiteral("tb_bomlink"))))
                .toInt(),
            7);
        // Closing by the frame would normally give 0. The window reports 1 here because the
        // shortcuts were changed.
        window.reject();
        QCOMPARE(window.result(), 1);
    }

    void shortNamePrompt_data()
    {
        // Each row gives the keys typed, whether 确定 takes them, and the short name the prompt then
        // returns.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("blanks only") << QStringLiteral("   ") << false << QString();
        QTest::newRow("trimmed") << QStringLiteral("  Xj ") << true << QStringLiteral("Xj");
    }
    // "确定" in "请输入简称": an edit without a name asks for one, else the trimmed text.
    void shortNamePrompt()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, value);
        Tfrm_setjc prompt(f.messages);
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        QTest::keyClicks(prompt.edit(), typed);
        QTest::mouseClick(
            prompt.findChild<QPushButton *>(QStringLiteral("BBtnOk")), Qt::LeftButton);
        // A dialog that is still open also has the result Rejected, so visibility is checked too:
        // a refused name must leave the prompt open for another try.
        QCOMPARE(prompt.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(prompt.isVisible(), !accepted);
        QCOMPARE(prompt.shortName(), value);
        QCOMPARE(f.messages.texts(),
            accepted ? QStringList() : QStringList { QStringLiteral("请输入简称!") });
    }

    // Closed by its frame the window reports whether the shortcuts changed.
    void frameCloseResult()
    {
        // First without any change, which must give 0, then again after a shortcut was added and
        // named.
        Tfrm_syspara window(*f.session);
        window.reject();
        QCOMPARE(window.result(), 0);
        // addShortcut() and setShortName() work on the current row of their list, so a row is
        // chosen before each call.
        window.candidates()->setCurrentRow(0);
        window.addShortcut();
        QCOMPARE(window.shortcuts()->count(), 1);
        // Stands in for the prompt, which would otherwise wait for someone to type.
        window.askShortName = [] { return QStringLiteral("简"); };
        window.shortcuts()->setCurrentRow(0);
        window.setShortName();
        QVERIFY(window.shortcuts()->item(0)->text().endsWith(QStringLiteral("[简]")));
        window.reject();
        QCOMPARE(window.result(), 1);

        Tfrm_setjc prompt(f.messages);
        // Calls the handler of the prompt directly, without showing it: first with an empty edit,
        // then with a name between blanks, which are cut off.
        prompt.confirm();
        QCOMPARE(f.messages.lastText(), QStringLiteral("请输入简称!"));
        prompt.edit()->setText(QStringLiteral("  现 "));
        prompt.confirm();
        QCOMPARE(prompt.shortName(), QStringLiteral("现"));
    }
};

QTEST_MAIN(TestSystemSettings)
#include "tst_systemsettings.moc"
