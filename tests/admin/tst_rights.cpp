/*
 * Checks which modules an operator may use, first as a plain grouping of module rows, then through
 * the rights window on a real database. The helpers flatten both the grouped rows and the tree
 * widget into "group: module, module" lines, so one expected list describes a whole tree. The
 * window tests act on the window's widgets and then read the stored rights back through a separate
 * RightsStore, so a tick that is shown but not stored is noticed. Each window test must create the
 * fixture before it touches the session, since the session pointer is empty until then.
 */
#include "admin/operatorstore.h"
#include "admin/rightsstore.h"
#include "admin/windows/tfrm_qx.h"
#include "app/schema.h"
#include "tests/app/appfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

using namespace kvx;
using db::Engine;
using Shown = RecordingMessages::Shown;

namespace {

// The tree as "group: module, module" lines, top to bottom.
QStringList shape(const QList<RightsGroup> &groups)
{
    // A group without modules still gives its line, for example "票据设计: " with nothing after the
    // blank, so a missing group and an empty one look different.
    QStringList lines;
    for (const RightsGroup &g : groups) {
        QStringList numbers;
        for (const ModuleRow &m : g.modules)
            numbers << m.number;
        lines << g.name + QStringLiteral(": ") + numbers.join(u',');
    }
    return lines;
}

// Gives the same form as the overload above, but from the widget. A node's text starts with the
// module number, so "PJ41 用户管理" is cut to "PJ41"; this holds only for numbers of four characters.
QStringList shape(const QTreeWidget *tree)
{
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = tree->topLevelItem(i);
        QStringList numbers;
        for (int j = 0; j < top->childCount(); ++j)
            numbers << top->child(j)->text(0).left(4);
        lines << top->text(0) + QStringLiteral(": ") + numbers.join(u',');
    }
    return lines;
}

// The ticked module nodes of the tree.
QStringList ticked(const QTreeWidget *tree)
{
    // Group nodes are passed over, so a tick on a group never shows up in the result.
    QStringList list;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = tree->topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j)
            if (top->child(j)->checkState(0) == Qt::Checked)
                list << top->child(j)->text(0).left(4);
    }
    return list;
}

// The number fills both values of the row, as the grouping tests compare numbers only.
QList<ModuleRow> rows(const QStringList &numbers)
{
    QList<ModuleRow> list;
    for (const QString &n : numbers)
        list.append({ n, n });
    return list;
}

} // namespace

class TestRights : public QObject
{
    Q_OBJECT

    test::AppFixture f;

    // Sorted, so that comparisons don't depend on the order the store returns. A failed read also
    // comes out as an empty list, the same as an operator without rights.
    QStringList rightsOf(int code)
    {
        QStringList list = RightsStore(*f.session).rights(code).valueOr({});
        list.sort();
        return list;
    }
    int addModule(const QString &number)
    {
        return f.exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                          .arg(f.id(QStringLiteral("tb_moudle")), f.id(QStringLiteral("模块编号")),
                              f.id(QStringLiteral("模块名称"))),
                   { number, QStringLiteral("其他") })
            ? 1
            : 0;
    }

private slots:
    void tree_data()
    {
        QTest::addColumn<QStringList>("modules");
        QTest::addColumn<QStringList>("expected");
        // The arguments run from group 6 down to group 1, which is the order of the top nodes from
        // top to bottom.
        auto lines = [&](const QStringList &g6, const QStringList &g5, const QStringList &g4,
                         const QStringList &g3, const QStringList &g2, const QStringList &g1) {
            return QStringList { QStringLiteral("帐套管理: ") + g6.join(u','),
                QStringLiteral("出纳管理: ") + g5.join(u','),
                QStringLiteral("系统管理: ") + g4.join(u','),
                QStringLiteral("票据设计: ") + g3.join(u','),
                QStringLiteral("票据管理: ") + g2.join(u','),
                QStringLiteral("票据打印: ") + g1.join(u',') };
        };
        QTest::newRow("none") << QStringList() << lines({}, {}, {}, {}, {}, {});
        // The digit after "PJ" picks the group: PJ25 and PJ21 both go to 票据管理 and stay in the
        // order given, 25 before 21, instead of being sorted.
        QTest::newRow("returned order within a group")
            << QStringList { QStringLiteral("PJ25"), QStringLiteral("PJ41"), QStringLiteral("PJ21"),
                   QStringLiteral("PJ63"), QStringLiteral("PJ11") }
            << lines({ QStringLiteral("PJ63") }, {}, { QStringLiteral("PJ41") }, {},
                   { QStringLiteral("PJ25"), QStringLiteral("PJ21") }, { QStringLiteral("PJ11") });
        // Of these five only PJ51 gets a node; 7, 0, a missing digit and a letter are dropped
        // without an error.
        QTest::newRow("digits outside 1 to 6 have no node") << QStringList { QStringLiteral("PJ71"),
            QStringLiteral("PJ01"), QStringLiteral("PJ"), QStringLiteral("PJX1"),
            QStringLiteral("PJ51") } << lines({}, { QStringLiteral("PJ51") }, {}, {}, {}, {});
    }
    void tree()
    {
        QFETCH(QStringList, modules);
        QFETCH(QStringList, expected);
        QCOMPARE(shape(RightsStore::tree(rows(modules))), expected);
    }

    void rightsWindow_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    // Choosing, ticking and saving; 全选 grants modules that have no node too.
    void rightsWindow()
    {
        KVX_APP_FIXTURE(f);
        // A failed add becomes 0 here and is caught by the next line. Code 1 is the administrator,
        // so a new operator must get a higher one.
        const int code = OperatorStore(*f.session).add(QStringLiteral("张三")).valueOr(0);
        QVERIFY(code > 1);
        QVERIFY(RightsStore(*f.session).save(code, { QStringLiteral("PJ21") }));
        // Added before the window is built, so that the module is already there when the window
        // reads its list.
        QVERIFY(addModule(QStringLiteral("PJ71")));

        Tfrm_qx w(*f.session);
        QCOMPARE(w.windowTitle(), QStringLiteral("权限管理"));
        QTreeWidget *tree = w.tree();
        const QStringList top = shape(tree);
        QCOMPARE(top.size(), 6);
        QVERIFY(top[0].startsWith(QStringLiteral("帐套管理: PJ63")));
        QCOMPARE(top[5], QStringLiteral("票据打印: "));
        QVERIFY(!shape(tree).join(u'|').contains(QStringLiteral("PJ71")));
        QCOMPARE(tree->topLevelItem(2)->child(0)->text(0), QStringLiteral("PJ41 用户管理"));

        QComboBox *list = w.operators();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), QStringLiteral("1 | 系统管理员"));
        QCOMPARE(list->currentIndex(), 0);
        QVERIFY(!tree->isEnabled());
        QVERIFY(!w.allBox()->isEnabled());
        QVERIFY(ticked(tree).isEmpty());

        // The argument is the row in the list, not the operator's code; row 1 is the operator
        // added above.
        w.chooseOperator(1);
        QCOMPARE(w.chosenCode(), code);
        QVERIFY(tree->isEnabled() && w.allBox()->isEnabled());
        QCOMPARE(ticked(tree), QStringList { QStringLiteral("PJ21") });

        // Top node 2 is 系统管理 and node 4 is 票据管理, so the stored set should change from PJ21 alone
        // to PJ41 alone.
        tree->topLevelItem(2)->child(0)->setCheckState(0, Qt::Checked); // PJ41
        tree->topLevelItem(4)->child(0)->setCheckState(0, Qt::Unchecked); // PJ21
        // A ticked group node is no right of its own.
        tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
        w.saveRights();
        QCOMPARE(f.messages.shown,
            (QList<Shown> { { QStringLiteral("提示"), QStringLiteral("授权成功！"),
                MessageIcon::Information } }));
        QCOMPARE(rightsOf(code), QStringList { QStringLiteral("PJ41") });

        f.messages.clear();
        // A click stores the rights at once: they are read back below without saveRights() and no
        // message is shown.
        w.allBox()->click();
        QVERIFY(w.allBox()->isChecked());
        QCOMPARE(ticked(tree).size(), int(schema::modules().size()));
        // PJ71 is expected besides the modules of the schema, because the grant covers the
        // database's module table and not just the ticked nodes.
        QStringList all;
        for (const ModuleInfo &m : schema::modules())
            all << m.number;
        all << QStringLiteral("PJ71");
        all.sort();
        QCOMPARE(rightsOf(code), all);
        // Unticking 全选 takes nothing away.
        w.allBox()->click();
        QCOMPARE(rightsOf(code), all);
        QVERIFY(f.messages.shown.isEmpty());

        // A new choice unticks 全选 without changing rights.
        w.allBox()->setChecked(true);
        // Choosing the row that is already chosen counts as a new choice too.
        w.chooseOperator(1);
        QVERIFY(!w.allBox()->isChecked());
        QCOMPARE(rightsOf(code), all);
    }

    // Operator 1: its rights shown, nothing to change them with.
    void administratorInWindow()
    {
        QString why;
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        const QStringList before = rightsOf(1);
        Tfrm_qx w(*f.session);
        w.chooseOperator(0);
        QCOMPARE(w.chosenCode(), 1);
        QVERIFY(!w.tree()->isEnabled());
        QVERIFY(!w.allBox()->isEnabled());
        QCOMPARE(ticked(w.tree()).size(), int(schema::modules().size()));
        // A disabled tree stops the user but not code, so this really changes the tick. Saving and
        // granting all must then still leave operator 1 alone, and do so without a message.
        w.tree()->topLevelItem(4)->child(0)->setCheckState(0, Qt::Unchecked);
        w.saveRights();
        w.selectAll();
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(rightsOf(1), before);
    }
};

QTEST_MAIN(TestRights)
#include "tst_rights.moc"
