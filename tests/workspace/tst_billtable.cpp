/*
 * Checks how the elements of a template become the columns of its bill table, and how that table
 * is created, kept in step, renamed and copied. The tests build a SurfaceModel, pass it to
 * RegisterNewTemplate, CreateBillTable or SyncBillTable, and read columns and rows back through
 * the fixture. Where an operation must be refused or fail, the state recorded beforehand is
 * compared with the state afterwards, so a half-done change shows. Each test has a data function
 * that runs it per database engine, and each run makes its own fixture.
 */
#include "tests/workspace/billfixture.h"

#include "templates/elements/tmycheckbox.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmylabel.h"
#include "templates/elements/tmyline.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/file/templateregistry.h"
#include "workspace/billrecord.h"
#include "workspace/billtable.h"
#include "workspace/templaterevisions.h"

#include <QtTest>

using namespace kvx;
using namespace kvx::test;

class TestBillTable : public QObject
{
    Q_OBJECT

private:
    // A label, an edit, a check box and an amount cell kept in the table; an edit
    // and a line that are not.
    static void buildTemplate(SurfaceModel &s)
    {
        s.setModelName(QStringLiteral("测试模板"));
        // Read back from the registry row in savedTemplateGivesColumnsInElementOrder, which
        // expects this same 3.
        s.setModelIdx(3);
        // The order of these calls is the column order the tests expect, and one test reads the
        // element at index 3 as 金额栏. Passing false as the last argument keeps an element out of
        // the table.
        addElement<TMyLabel>(s, QStringLiteral("收款人"));
        addElement<TMyEdit>(s, QStringLiteral("金额"));
        addElement<TMyCheckBox>(s, QStringLiteral("加急"));
        addElement<TMyMoneyCell>(s, QStringLiteral("金额栏"));
        addElement<TMyEdit>(s, QStringLiteral("备注"), false);
        addElement<TMyLine>(s, QStringLiteral("线"), false);
    }
    // The fixed columns, then the revision column every new table has.
    static QStringList fixed() { return BillFixedColumns() << BillRevisionColumn(); }

private slots:
    void savedTemplateGivesColumnsInElementOrder_data() { engineRows(); }
    void savedTemplateGivesColumnsInElementOrder()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        SurfaceModel s;
        buildTemplate(s);
        const db::DbResult<QString> table = RegisterNewTemplate(f.conn(), s, 1);
        QVERIFY2(table.ok(), qPrintable(table.error.text()));
        // Registration also writes the table's name back into the model it was given.
        QCOMPARE(s.mFileName(), table.value);

        const QVariant id
            = f.scalar(QStringLiteral("select %1 from %2 where %3=?")
                           .arg(f.id(QStringLiteral("ID")), f.id(QStringLiteral("T_Models")),
                               f.id(QStringLiteral("ModelName"))),
                { QStringLiteral("测试模板") });
        // The table is named after the ID of its registry row: ID 12 gives t12.
        QCOMPARE(table.value, QStringLiteral("t") + id.toString());
        const QStringList expected = fixed()
            + QStringList { QStringLiteral("收款人"), QStringLiteral("金额"),
                  QStringLiteral("加急"), QStringLiteral("金额栏") };
        // The whole list is compared, so this also shows that 备注 and 线, which are not kept in the
        // table, got no column.
        QCOMPARE(tableColumns(f, table.value), expected);

        // The registry row holds the template: it loads back with its elements.
        TemplateRegistry registry(f.conn());
        const auto row = registry.findByFileName(table.value);
        // A lookup can succeed without finding a row, so both the status and the value are checked
        // before the value is dereferenced.
        QVERIFY(row.ok() && row.value);
        QCOMPARE(row.value->modelIdx, 3);
        // The same 1 that was passed to RegisterNewTemplate as its last argument.
        QCOMPARE(row.value->modelSpace, 1);
        SurfaceModel loaded;
        QVERIFY(registry.load(table.value, loaded).ok());
        // All six elements have to come back, including the two that have no column: the stored
        // template is more than a description of the table.
        QCOMPARE(loaded.elements().size(), s.elements().size());
        QCOMPARE(loaded.elements().at(3)->compCaption(), QStringLiteral("金额栏"));

        // StateIdx defaults to 0 and the check box column to false.
        QVERIFY(insertRow(f, table.value, { QStringLiteral("金额") }, { QStringLiteral("12") }));
        db::Dataset ds(f.conn());
        QVERIFY(!ds.openTable(table.value).isError());
        QCOMPARE(ds.asInteger(QStringLiteral("StateIdx")), 0);
        // Checked before the value is read, so that the false below is known to be stored and not
        // merely how a null reads.
        QVERIFY(!ds.isNull(QStringLiteral("加急")));
        QCOMPARE(ds.asBoolean(QStringLiteral("加急")), false);
    }

    void templateSaveKeepsColumnsInStep_data() { engineRows(); }
    void templateSaveKeepsColumnsInStep()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        SurfaceModel s;
        buildTemplate(s);
        const QString t = RegisterNewTemplate(f.conn(), s, 1).value;
        // The status was dropped when the value was taken; an empty name is what tells a failed
        // registration here.
        QVERIFY(!t.isEmpty());
        // Gives one value to a column that will stay and one to a column that will go, so that the
        // sync can be seen to treat them differently.
        QVERIFY(insertRow(f, t, { QStringLiteral("收款人"), QStringLiteral("金额") },
            { QStringLiteral("甲"), QStringLiteral("12") }));

        // A renamed caption loses its column and data; the new one comes last, empty.
        // An element whose SaveToTable went off keeps its column and data; one that
        // was never kept gets none.
        QVERIFY(s.renameCaption(s.findByCaption(QStringLiteral("金额")), QStringLiteral("小写金额"))
                    .ok());
        s.findByCaption(QStringLiteral("收款人"))->setSaveToTable(false);
        // Giving the same name as old and new syncs the columns without moving the table.
        QVERIFY(!SyncBillTable(f.conn(), t, t, s).isError());
        // 小写金额 stands last although its element is still the second one: after a sync the table's
        // order no longer follows the template's.
        const QStringList expected = fixed()
            + QStringList { QStringLiteral("收款人"), QStringLiteral("加急"),
                  QStringLiteral("金额栏"), QStringLiteral("小写金额") };
        QCOMPARE(tableColumns(f, t), expected);
        db::Dataset ds(f.conn());
        QVERIFY(!ds.openTable(t).isError());
        // The row inserted before the sync is still there with 甲, while the 12 went with the old
        // column and was not copied into 小写金额.
        QCOMPARE(ds.asString(QStringLiteral("收款人")), QStringLiteral("甲"));
        QVERIFY(ds.isNull(QStringLiteral("小写金额")));

        // An element deleted from the template takes its column with it.
        s.deleteElement(s.findByCaption(QStringLiteral("加急")));
        QVERIFY(!SyncBillTable(f.conn(), t, t, s).isError());
        QVERIFY(!tableColumns(f, t).contains(QStringLiteral("加急")));
    }

    void newElementWithoutColumnFailsTheBillSave_data() { engineRows(); }
    void newElementWithoutColumnFailsTheBillSave()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        f.session->login().accountSetNumber = QStringLiteral("1");
        SurfaceModel s;
        addElement<TMyEdit>(s, QStringLiteral("金额"))->setText(QStringLiteral("5"));
        // Registered with saving to the table off, 备注 gets no column, yet it holds text when the
        // bill is saved.
        addElement<TMyEdit>(s, QStringLiteral("备注"), false)->setText(QStringLiteral("x"));
        const QString t = RegisterNewTemplate(f.conn(), s, 1).value;
        QVERIFY(!tableColumns(f, t).contains(QStringLiteral("备注")));
        f.messages.clear();
        // The save has to fail as a whole. 金额 does have a column, but its 5 must not be stored
        // without the text that could not be.
        QVERIFY(!SaveBillRecord(*f.session, t, 0, s, {}).ok());
        QCOMPARE(f.messages.texts(), QStringList { QStringLiteral("数据表操作失败！") });
        QCOMPARE(rowCount(f, t), 0);
    }

    void tableMovesToItsNewName_data() { engineRows(); }
    void tableMovesToItsNewName()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        SurfaceModel s;
        buildTemplate(s);
        // Creates the table without a registry row; moving a table needs nothing but the table and
        // the model.
        QVERIFY(!CreateBillTable(f.conn(), QStringLiteral("旧表"), s).isError());
        QVERIFY(insertRow(
            f, QStringLiteral("旧表"), { QStringLiteral("金额") }, { QStringLiteral("7") }));
        // Different old and new names make the sync rename the table as well. Finding the 7 under
        // t77 shows that the rows came along and that t77 is not merely a new, empty table.
        QVERIFY(
            !SyncBillTable(f.conn(), QStringLiteral("旧表"), QStringLiteral("t77"), s).isError());
        QVERIFY(!f.conn().hasTable(QStringLiteral("旧表")));
        QCOMPARE(f.scalar(QStringLiteral("select %1 from %2")
                              .arg(f.id(QStringLiteral("金额")), f.id(QStringLiteral("t77"))))
                     .toString(),
            QStringLiteral("7"));
    }

    void failedMoveLeavesTheOldTableWhole_data() { engineRows(); }
    void failedMoveLeavesTheOldTableWhole()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        SurfaceModel s;
        buildTemplate(s);
        // The model still has its first shape here, so t5 and t6 start with the same columns.
        QVERIFY(!CreateBillTable(f.conn(), QStringLiteral("t5"), s).isError());
        QVERIFY(insertRow(
            f, QStringLiteral("t5"), { QStringLiteral("收款人") }, { QStringLiteral("乙") }));
        // The new name is taken, so the move fails after the columns were changed.
        QVERIFY(!CreateBillTable(f.conn(), QStringLiteral("t6"), s).isError());
        const QStringList before = tableColumns(f, QStringLiteral("t5"));
        // One element added and one removed give the sync a column to add and a column to drop,
        // and both changes have to be undone when the rename fails.
        addElement<TMyEdit>(s, QStringLiteral("新项"));
        s.deleteElement(s.findByCaption(QStringLiteral("收款人")));
        QVERIFY(SyncBillTable(f.conn(), QStringLiteral("t5"), QStringLiteral("t6"), s).isError());
        QCOMPARE(tableColumns(f, QStringLiteral("t5")), before);
        // The column list alone would not notice a 收款人 that was dropped and created again; the
        // value 乙 shows that the original column survived.
        QCOMPARE(f.scalar(QStringLiteral("select %1 from %2")
                              .arg(f.id(QStringLiteral("收款人")), f.id(QStringLiteral("t5"))))
                     .toString(),
            QStringLiteral("乙"));
    }

    void copiedStructureIsEmptyWithItsDefaults_data() { engineRows(); }
    void copiedStructureIsEmptyWithItsDefaults()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        SurfaceModel s;
        buildTemplate(s);
        QVERIFY(!CreateBillTable(f.conn(), QStringLiteral("t1"), s).isError());
        QVERIFY(insertRow(
            f, QStringLiteral("t1"), { QStringLiteral("金额") }, { QStringLiteral("1") }));
        // The source holds a row at this point, so the count of 0 below shows that structure is
        // copied without data.
        QVERIFY(!CopyBillTableStructure(f.conn(), QStringLiteral("t1"), QStringLiteral("t2"))
                     .isError());
        QCOMPARE(tableColumns(f, QStringLiteral("t2")), tableColumns(f, QStringLiteral("t1")));
        QCOMPARE(rowCount(f, QStringLiteral("t2")), 0);
        // StateIdx is left out of the insert, so the copied table has to supply its value itself.
        QVERIFY(insertRow(
            f, QStringLiteral("t2"), { QStringLiteral("金额") }, { QStringLiteral("2") }));
        QCOMPARE(f.scalar(QStringLiteral("select %1 from %2")
                              .arg(f.id(QStringLiteral("StateIdx")), f.id(QStringLiteral("t2"))))
                     .toInt(),
            0);
    }

    void refusedSavesAreExplainedAndLeaveNothing_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("caption");
        // When true, another template named 同名 is registered first, and the name is then the
        // reason for the refusal instead of the caption.
        QTest::addColumn<bool>("duplicateName");
        QTest::addColumn<QString>("message");
        const QString badName
            = QStringLiteral("不合法的组件名，请保证组件名没有非法字符，保存失败");
        const QString taken = QStringLiteral("模板名称已存在，请更换一个名称再尝试保存");
        // Both engines get the same captions and must give the same messages, even where just one
        // of them would object to the column name.
        for (const db::Engine e : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *eng = e == db::Engine::SQLite ? "sqlite" : "postgresql";
            QTest::addRow("%s/blank in caption", eng)
                << e << QStringLiteral("金 额") << false << badName;
            // Captions become column names: a double quote would end a quoted identifier, and the
            // semicolon in the next row would end a statement.
            QTest::addRow("%s/quote in caption", eng)
                << e << QStringLiteral("a\"b") << false << badName;
            QTest::addRow("%s/statement end in caption", eng)
                << e << QStringLiteral("x;drop") << false << badName;
            QTest::addRow("%s/template name taken", eng)
                << e << QStringLiteral("金额") << true << taken;
            // SQLite reads these as the row id, PostgreSQL reserves oid.
            QTest::addRow("%s/rowid as caption", eng)
                << e << QStringLiteral("rowid") << false << badName;
            // Written in capitals, as _RowId_ is in mixed case and stateidx in small letters, to
            // show that reserved and fixed names are matched without regard to case.
            QTest::addRow("%s/OID as caption", eng)
                << e << QStringLiteral("OID") << false << badName;
            QTest::addRow("%s/_RowId_ as caption", eng)
                << e << QStringLiteral("_RowId_") << false << badName;
            QTest::addRow("%s/a fixed column as caption", eng)
                << e << QStringLiteral("stateidx") << false << badName;
        }
    }
    void refusedSavesAreExplainedAndLeaveNothing()
    {
        QFETCH(QString, caption);
        QFETCH(bool, duplicateName);
        QFETCH(QString, message);
        AppFixture f;
        KVX_APP_FIXTURE(f);
        if (duplicateName) {
            SurfaceModel first;
            first.setModelName(QStringLiteral("同名"));
            QVERIFY(RegisterNewTemplate(f.conn(), first, 1).ok());
        }
        // Counted after the optional first template is registered, so its row and table belong to
        // the expected state.
        const qint64 models = rowCount(f, QStringLiteral("T_Models"));
        const QStringList tables = f.conn().tables().value;
        SurfaceModel s;
        s.setModelName(QStringLiteral("同名"));
        // The caption is set directly on the element and not through renameCaption, so the refusal
        // has to come from RegisterNewTemplate. The cast holds because an element of kind Edit was
        // asked for.
        auto *e = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
        e->setCompCaption(caption);
        e->setSaveToTable(true);
        const db::DbResult<QString> r = RegisterNewTemplate(f.conn(), s, 1);
        QVERIFY(!r.ok());
        QCOMPARE(TemplateSaveErrorText(r.error), message);
        QCOMPARE(rowCount(f, QStringLiteral("T_Models")), models);
        // Comparing the list of tables catches a bill table that was created before the refusal
        // and left behind.
        QCOMPARE(f.conn().tables().value, tables);
    }

    void namesTheRegistryCannotHoldAreRefused_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // empty: registered
        for (const db::Engine e : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
            const char *eng = e == db::Engine::SQLite ? "sqlite" : "postgresql";
            // ModelName is text(100): characters, whatever their bytes.
            QTest::addRow("%s/100 characters", eng) << e << QString(100, u'票') << QString();
            // One character over the limit. The row before it is exactly at the limit with 100
            // characters, which take 300 bytes in UTF-8, so a limit counted in bytes would refuse
            // it.
            QTest::addRow("%s/101 characters", eng)
                << e << QString(101, u'票') << QStringLiteral("模板名称不能超过100个字符");
            // The hex escape ends at the bracket, which is no hex digit, so the name holds a
            // single control character, ESC, followed by plain text.
            QTest::addRow("%s/an escape sequence", eng)
                << e << QStringLiteral("支票\x1b[2J") << QStringLiteral("模板名称不能包含控制字符");
        }
    }
    void namesTheRegistryCannotHoldAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        AppFixture f;
        KVX_APP_FIXTURE(f);
        const qint64 models = rowCount(f, QStringLiteral("T_Models"));
        const QStringList tables = f.conn().tables().value;
        // The model gets no elements, so the name is all that can be refused.
        SurfaceModel s;
        s.setModelName(name);
        const db::DbResult<QString> r = RegisterNewTemplate(f.conn(), s, 1);
        if (message.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.error.text()));
            // The name is looked up by the file name just returned and compared in full, which
            // would show a truncated name.
            QCOMPARE(f.scalar(QStringLiteral("select %1 from %2 where %3=?")
                                  .arg(f.id(QStringLiteral("ModelName")),
                                      f.id(QStringLiteral("T_Models")),
                                      f.id(QStringLiteral("FileName"))),
                          { r.value })
                         .toString(),
                name);
            return;
        }
        QVERIFY(!r.ok());
        QCOMPARE(TemplateSaveErrorText(r.error), message);
        QCOMPARE(rowCount(f, QStringLiteral("T_Models")), models);
        QCOMPARE(f.conn().tables().value, tables);
    }
};

QTEST_MAIN(TestBillTable)
#include "tst_billtable.moc"
