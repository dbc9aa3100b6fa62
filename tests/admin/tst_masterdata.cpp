/*
 * Drives MasterDataStore against databases set up by an AppFixture, covering table and column
 * changes, row edits, condition queries, account-set filtering and saved column widths. Tests with
 * a _data slot repeat per database engine; columnWidths picks SQLite itself. The class shares one
 * fixture, and the store reads the session's login and flags at the time of each call, so a test
 * sets the account set number before adding or listing rows and switches it midway to act as
 * another account set. Expected failures are compared as refusal values, and several tests then
 * read the tables back to show that nothing changed.
 */
#include "admin/masterdatastore.h"
#include "app/upgrades.h"
#include "tests/app/appfixture.h"

#include <QFile>

using namespace kvx;

namespace {

// Must not match a table present at start, or addTable() answers TableExists. Being Chinese, it
// also puts a non-ASCII identifier into the create, alter and query paths of both engines.
const QString kTable = QStringLiteral("银行网点");

// Keeps the store's order, so comparing two results checks the position of a table as well as its
// presence.
QStringList names(const QList<MasterDataTable> &tables)
{
    QStringList out;
    for (const MasterDataTable &t : tables)
        out << t.name;
    return out;
}

// One column of every row, as text.
QStringList column(const MasterDataRows &rows, const QString &name)
{
    QStringList out;
    const int i = rows.indexOf(name);
    for (const QVariantList &r : rows.rows)
        out << (i < 0 ? QStringLiteral("<none>") : r.value(i).toString());
    return out;
}

} // namespace

// QtTest runs each private slot as a test and first calls the slot of the same name ending in
// _data, which supplies the rows the test is repeated for.
class TestMasterData : public QObject
{
    Q_OBJECT

    test::AppFixture f;

    // Lists a table the way its default query does, under the account set and flags in force at
    // the call. Errors are only printed, because QVERIFY contains a bare return and cannot be used
    // in a function that returns a value; a failure then shows in the caller's comparison.
    MasterDataRows listed(MasterDataStore &store, const QString &table)
    {
        const auto q = store.defaultQuery(table);
        if (!q.ok())
            qWarning("%s", qPrintable(q.error.text()));
        const auto r = store.rows(q.value);
        if (!r.ok())
            qWarning("%s", qPrintable(r.error.text()));
        return r.value;
    }

private slots:
    void tableLifecycle_data()
    {
        QTest::addColumn<db::Engine>("engine");
        // The column has to be declared before this call, since QtTest needs the columns to exist
        // when rows are added.
        test::EngineFixture::addEngineRows();
    }
    // Created, filled, altered column by column with the other values kept, queried
    // and dropped.
    void tableLifecycle()
    {
        KVX_APP_FIXTURE(f);
        f.session->login().accountSetNumber = QStringLiteral("1");
        MasterDataStore store(*f.session);
        // Taken before anything is added, so the test does not depend on which tables are
        // registered at start. The new table is expected behind them, and the same list must come
        // back after the drop.
        const QStringList builtIn = names(store.tables().value);

        QVERIFY(store.addTable(kTable).ok());
        const auto tabs = store.tables();
        QVERIFY(tabs.ok());
        QCOMPARE(names(tabs.value), builtIn + QStringList { kTable });

        for (const QString &c :
            { QStringLiteral("网点"), QStringLiteral("行号"), QStringLiteral("备注") })
            QVERIFY(store.addColumn(kTable, c).ok());
        const QList<QStringList> input
            = { { QStringLiteral("城东支行"), QStringLiteral("102"), QStringLiteral("甲") },
                  { QStringLiteral("城西支行"), QStringLiteral("205"), QStringLiteral("乙") },
                  { QStringLiteral("南山分理处"), QStringLiteral("310"), QStringLiteral("丙") } };
        // Ids in the order of input: ids[0] is the row with 102, ids[1] the one with 205. They are
        // used again after the columns have been renamed and dropped, so those changes must keep
        // row ids.
        QList<qint64> ids;
        for (const QStringList &r : input) {
            const auto id = store.addRow(kTable,
                { { QStringLiteral("网点"), r[0] }, { QStringLiteral("行号"), r[1] },
                    { QStringLiteral("备注"), r[2] } });
            QVERIFY2(id.ok(), qPrintable(id.error.text()));
            ids << id.value;
        }
        // A row of another account set is not listed.
        f.session->login().accountSetNumber = QStringLiteral("2");
        QVERIFY(store.addRow(kTable, { { QStringLiteral("网点"), QStringLiteral("外套") } }).ok());
        // The same store goes on being used: it follows the session's account set from call to
        // call.
        f.session->login().accountSetNumber = QStringLiteral("1");
        // Rows come back in the order they were added. The parentheses stop the preprocessor from
        // taking the commas inside the braces as separators of macro arguments.
        QCOMPARE(column(listed(store, kTable), QStringLiteral("网点")),
            (QStringList { input[0][0], input[1][0], input[2][0] }));

        // Both changes are made with rows in the table, so the values checked below have to
        // survive them.
        QVERIFY(store.renameColumn(kTable, QStringLiteral("行号"), QStringLiteral("联行号")).ok());
        QVERIFY(store.dropColumn(kTable, QStringLiteral("备注")).ok());
        MasterDataRows rows = listed(store, kTable);
        // ID and 帐套编号 were not added here: addTable() creates them itself, ahead of the added
        // columns. The renamed column keeps its place and 备注 is gone.
        QCOMPARE(rows.columns,
            (QStringList { QStringLiteral("ID"), QStringLiteral("帐套编号"), QStringLiteral("网点"),
                QStringLiteral("联行号") }));
        QCOMPARE(column(rows, QStringLiteral("联行号")),
            (QStringList { QStringLiteral("102"), QStringLiteral("205"), QStringLiteral("310") }));
        QCOMPARE(column(rows, QStringLiteral("网点")).last(), input[2][0]);

        QVERIFY(
            store.changeRow(kTable, ids[1], { { QStringLiteral("联行号"), QStringLiteral("206") } })
                .ok());
        QVERIFY(store.deleteRow(kTable, ids[0]).ok());
        // Deleting a row that is already gone is reported, not passed over as a success.
        QCOMPARE(store.deleteRow(kTable, ids[0]).refusal, MasterDataRefusal::NoSuchRow);
        // From 102, 205, 310: the second became 206 and the first was deleted, which leaves 206
        // and 310.
        QCOMPARE(column(listed(store, kTable), QStringLiteral("联行号")),
            (QStringList { QStringLiteral("206"), QStringLiteral("310") }));

        QVERIFY(store.dropTable(kTable).ok());
        QCOMPARE(names(store.tables().value), builtIn);
        // The list of tables only shows that the registration is gone; this asks the database for
        // the table itself.
        QVERIFY(!f.conn().hasTable(kTable));
        // The repeated delete above was refused too, so a NoSuchRow refusal reaches the caller as
        // a return value without a message being shown.
        QVERIFY(f.messages.shown.isEmpty());
    }

    void conditions_data()
    {
        QTest::addColumn<db::Engine>("engine");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found");
        const QStringList none;
        struct Row
        {
            const char *tag;
            const char *op;
            QString value;
            QStringList found;
        };
        // Expected values come from the five that conditions() stores for account set 1. "b" sorts
        // between the values starting with "a" and the Chinese ones, so it splits them two below
        // and three above. "like" matches from the start of the value: 支行 finds nothing although
        // two values end in it. An unescaped "a_" would also find axb.
        const QList<Row> rows = {
            { "equal", "=", QStringLiteral("城东支行"), { QStringLiteral("城东支行") } },
            { "not equal", "<>", QStringLiteral("城东支行"),
                { QStringLiteral("城东分理处"), QStringLiteral("城西支行"), QStringLiteral("a_b"),
                    QStringLiteral("axb") } },
            { "greater", ">", QStringLiteral("b"),
                { QStringLiteral("城东支行"), QStringLiteral("城东分理处"),
                    QStringLiteral("城西支行") } },
            { "less", "<", QStringLiteral("b"), { QStringLiteral("a_b"), QStringLiteral("axb") } },
            { "like begins with", "like", QStringLiteral("城东"),
                { QStringLiteral("城东支行"), QStringLiteral("城东分理处") } },
            { "like not inside", "like", QStringLiteral("支行"), none },
            // A wildcard typed by the operator is a plain character.
            { "like literal underscore", "like", QStringLiteral("a_"), { QStringLiteral("a_b") } },
            { "quote in value", "=", QStringLiteral("x' or '1'='1"), none },
        };
        // Crosses the eight conditions with both engines, giving 16 rows tagged like
        // "sqlite/equal". The engine column is filled here because each row must carry its
        // condition as well.
        for (const db::Engine e : { db::Engine::SQLite, db::Engine::PostgreSQL })
            for (const Row &r : rows)
                QTest::newRow(QStringLiteral("%1/%2")
                                  .arg(e == db::Engine::SQLite ? QStringLiteral("sqlite")
                                                               : QStringLiteral("postgresql"),
                                      QLatin1String(r.tag))
                                  .toUtf8()
                                  .constData())
                    << e << QString::fromLatin1(r.op) << r.value << r.found;
    }
    // The query dialog's conditions, always within the current account set.
    void conditions()
    {
        KVX_APP_FIXTURE(f);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QStringList, found);
        f.session->login().accountSetNumber = QStringLiteral("1");
        // With this flag the default query lists the rows of every account set, as accountSets()
        // shows. conditionQuery() must not follow it: 城东二号, stored below for account set 2, would
        // otherwise be a third match for "like 城东".
        f.session->flags().PShareZlb = true; // the dialog filters by account set anyway
        MasterDataStore store(*f.session);
        QVERIFY(store.addTable(kTable).ok());
        QVERIFY(store.addColumn(kTable, QStringLiteral("网点")).ok());
        for (const QString &v : { QStringLiteral("城东支行"), QStringLiteral("城东分理处"),
                 QStringLiteral("城西支行"), QStringLiteral("a_b"), QStringLiteral("axb") })
            QVERIFY(store.addRow(kTable, { { QStringLiteral("网点"), v } }).ok());
        f.session->login().accountSetNumber = QStringLiteral("2");
        QVERIFY(
            store.addRow(kTable, { { QStringLiteral("网点"), QStringLiteral("城东二号") } }).ok());
        f.session->login().accountSetNumber = QStringLiteral("1");

        MasterDataOperator o;
        // Has to succeed before o is used, since o holds no defined value until the parser has
        // written it.
        QVERIFY(ParseMasterDataOperator(op, &o));
        const auto q = store.conditionQuery(kTable, { { QStringLiteral("网点"), o, value } });
        QVERIFY2(q.ok(), qPrintable(q.error.text()));
        const auto r = store.rows(q.value);
        QVERIFY2(r.ok(), qPrintable(r.error.text()));
        // Both lists are sorted the same way before comparing, so the test checks which rows are
        // found and how often, not the order in which an engine returns them.
        QStringList got = column(r.value, QStringLiteral("网点"));
        got.sort();
        found.sort();
        QCOMPARE(got, found);
    }

    void conditionColumns_data()
    {
        QTest::addColumn<db::Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void conditionColumns()
    {
        KVX_APP_FIXTURE(f);
        f.session->login().accountSetNumber = QStringLiteral("1");
        MasterDataStore store(*f.session);
        QVERIFY(store.addTable(kTable).ok());
        for (const QString &c : { QStringLiteral("网点"), QStringLiteral("Ext1") })
            QVERIFY(store.addColumn(kTable, c).ok());
        // Ext1 and ID are real columns of the table but are not offered for conditions.
        // conditionQuery() below treats them like a name that does not exist, and does so while
        // building the query, before rows() is called.
        const auto cols = store.queryColumns(kTable);
        QCOMPARE(cols.value, (QStringList { QStringLiteral("帐套编号"), QStringLiteral("网点") }));
        // A column not offered is refused, not written into the statement.
        for (const QString &c :
            { QStringLiteral("Ext1"), QStringLiteral("ID"), QStringLiteral("x\" or 1=1 --") })
            QCOMPARE(store
                         .conditionQuery(
                             kTable, { { c, MasterDataOperator::Equal, QStringLiteral("1") } })
                         .error.kind(),
                db::DbErrorKind::NoSuchColumn);
    }

    void refusals_data()
    {
        QTest::addColumn<db::Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    // Hostile and clashing names and the built-in tables: refused, nothing changed.
    void refusals()
    {
        KVX_APP_FIXTURE(f);
        f.session->login().accountSetNumber = QStringLiteral("1");
        MasterDataStore store(*f.session);
        const QStringList before = names(store.tables().value);
        // Tried both as table and as column names, with the same refusal expected. U+8868 takes
        // three bytes in UTF-8, so 22 of them make 66 bytes, past PostgreSQL's limit of 63 for an
        // identifier; 21 would just fit. The refusal is the same on SQLite.
        const QStringList hostile = { QString(), QStringLiteral("a\"; drop table tb_user; --"),
            QStringLiteral("a b"), QStringLiteral("x'y"), QStringLiteral("tab\tname"),
            QStringLiteral("line\nfeed"), QString(22, QChar(0x8868)) /* 66 bytes */ };
        for (const QString &n : hostile)
            QCOMPARE(store.addTable(n).refusal, MasterDataRefusal::InvalidName);
        // Registered, the product's own tables whatever the case, and the foreign-currency
        // table that is unregistered at start but still in the database.
        for (const QString &n : { QStringLiteral("客户资料"), QStringLiteral("TB_USER"),
                 QStringLiteral("t_link"), QStringLiteral("外币客户表") })
            QCOMPARE(store.addTable(n).refusal, MasterDataRefusal::TableExists);
        QCOMPARE(names(store.tables().value), before);

        QVERIFY(store.addTable(kTable).ok());
        QVERIFY(store.addColumn(kTable, QStringLiteral("网点")).ok());
        for (const QString &n : hostile)
            QCOMPARE(store.addColumn(kTable, n).refusal, MasterDataRefusal::InvalidName);
        QCOMPARE(store.addColumn(kTable, QStringLiteral("网点")).refusal,
            MasterDataRefusal::ColumnExists);
        // Clashes with the fixed ID column because names are compared without regard to case.
        // PostgreSQL itself would accept quoted "id" and "ID" as two columns.
        QCOMPARE(
            store.addColumn(kTable, QStringLiteral("id")).refusal, MasterDataRefusal::ColumnExists);
        QCOMPARE(store.renameColumn(kTable, QStringLiteral("ID"), QStringLiteral("编号")).refusal,
            MasterDataRefusal::FixedColumn);
        QCOMPARE(store.dropColumn(kTable, QStringLiteral("帐套编号")).refusal,
            MasterDataRefusal::FixedColumn);
        // The refusal depends on which side the fixed column is on: renaming a fixed column gives
        // FixedColumn, while renaming an ordinary one to a fixed column's name is a plain clash.
        QCOMPARE(
            store.renameColumn(kTable, QStringLiteral("网点"), QStringLiteral("帐套编号")).refusal,
            MasterDataRefusal::ColumnExists);
        QCOMPARE(store.dropColumn(kTable, QStringLiteral("无此列")).refusal,
            MasterDataRefusal::NoSuchColumn);
        // dropTable() goes by the registered master data tables, so a product table that exists in
        // the database counts as not found and cannot be dropped this way.
        QCOMPARE(
            store.dropTable(QStringLiteral("tb_user")).refusal, MasterDataRefusal::NoSuchTable);
        // Read from the database, not through the store: after all the refused changes only the
        // two fixed columns and the one added column are there.
        QCOMPARE(f.conn().columns(kTable).value,
            (QStringList {
                QStringLiteral("ID"), QStringLiteral("帐套编号"), QStringLiteral("网点") }));
        // The texts are compared exactly, including the ASCII comma next to the full-width
        // exclamation mark.
        QCOMPARE((MasterDataOutcome { MasterDataRefusal::ColumnExists, {} }).message(),
            QStringLiteral("列名重复,不能增加！"));
        QCOMPARE((MasterDataOutcome { MasterDataRefusal::TableExists, {} }).message(),
            QStringLiteral("数据库中已经存在该表名！"));
    }

    void builtInByName_data()
    {
        QTest::addColumn<db::Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    // The built-in tables keep their structure by name; a new table is changeable
    // even on the fifth tab, where 外币客户表 stood before it was unregistered.
    void builtInByName()
    {
        KVX_APP_FIXTURE(f);
        // Leaves four registered tables, so the one added next lands at index 4, the fifth tab.
        QVERIFY(RemoveForeignCurrencyCustomers(*f.session)); // as every start does
        MasterDataStore store(*f.session);
        QVERIFY(store.addTable(kTable).ok());
        const QList<MasterDataTable> tabs = store.tables().value;
        QCOMPARE(tabs.size(), 5);
        QCOMPARE(tabs[1].name, MasterDataStore::companyTable());
        QCOMPARE(tabs[4].name, kTable);
        QVERIFY(!MasterDataStore::isBuiltIn(kTable));
        for (const MasterDataTable &t : tabs.mid(0, 4)) {
            QVERIFY(MasterDataStore::isBuiltIn(t.name));
            // Read from the database as the state to compare with afterwards. cols.last() is an
            // existing column, so the refusals below cannot be due to a missing one.
            const QStringList cols = f.conn().columns(t.name).value;
            QCOMPARE(store.addColumn(t.name, QStringLiteral("新列")).refusal,
                MasterDataRefusal::BuiltIn);
            QCOMPARE(store.dropColumn(t.name, cols.last()).refusal, MasterDataRefusal::BuiltIn);
            QCOMPARE(store.renameColumn(t.name, cols.last(), QStringLiteral("新列")).refusal,
                MasterDataRefusal::BuiltIn);
            QCOMPARE(store.dropTable(t.name).refusal, MasterDataRefusal::BuiltIn);
            QCOMPARE(f.conn().columns(t.name).value, cols);
        }
        // The same column name is accepted here, which shows that the refusals above were due to
        // the table and not to the name.
        QVERIFY(store.addColumn(kTable, QStringLiteral("新列")).ok());
    }

    void failingChangeLeavesTable_data()
    {
        QTest::addColumn<db::Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    // A change the database refuses halfway leaves both the table and its registration.
    void failingChangeLeavesTable()
    {
        KVX_APP_FIXTURE(f);
        f.session->login().accountSetNumber = QStringLiteral("1");
        MasterDataStore store(*f.session);
        QVERIFY(store.addTable(kTable).ok());
        QVERIFY(store.addColumn(kTable, QStringLiteral("网点")).ok());
        QVERIFY(
            store.addRow(kTable, { { QStringLiteral("网点"), QStringLiteral("城东支行") } }).ok());

        // A table registered without its table: the registration stays.
        QVERIFY(
            f.exec(QStringLiteral("insert into %1 (%2) values (?)")
                       .arg(f.id(QStringLiteral("T_Link")), f.id(QStringLiteral("LinkTableName"))),
                { QStringLiteral("无表") }));
        // Unlike tb_user in refusals(), this name is registered, so the drop is attempted and the
        // database's error comes back as Failed instead of NoSuchTable.
        QCOMPARE(store.dropTable(QStringLiteral("无表")).refusal, MasterDataRefusal::Failed);
        QVERIFY(names(store.tables().value).contains(QStringLiteral("无表")));

        // The registration removed after the drop fails: the drop is undone with it.
        if (f.conn().engine() == db::Engine::SQLite) {
            // raise(abort) fails the delete and undoes that statement only; SQLite keeps the
            // transaction open with its earlier changes. The dropped table therefore returns only
            // if the whole transaction is rolled back.
            QVERIFY(f.exec(QStringLiteral("create trigger kvx_trap_t before delete on %1 begin "
                                          "select raise(abort, 'kept'); end")
                               .arg(f.id(QStringLiteral("T_Link")))));
        } else {
            // A PostgreSQL trigger needs a function to call, so that is created first. The $$
            // quoting lets 'kept' stand in the body without doubled quotes.
            QVERIFY(f.exec(
                QStringLiteral("create or replace function kvx_trap_f() returns trigger language "
                               "plpgsql as $$ begin raise exception 'kept'; end $$")));
            QVERIFY(f.exec(QStringLiteral("create trigger kvx_trap_t before delete on %1 for each "
                                          "row execute function kvx_trap_f()")
                               .arg(f.id(QStringLiteral("T_Link")))));
        }
        const MasterDataOutcome o = store.dropTable(kTable);
        QCOMPARE(o.refusal, MasterDataRefusal::Failed);
        QVERIFY(f.conn().hasTable(kTable));
        QVERIFY(names(store.tables().value).contains(kTable));
        // The row is checked too, because a table created anew and empty would pass the two checks
        // above.
        QCOMPARE(column(listed(store, kTable), QStringLiteral("网点")),
            QStringList { QStringLiteral("城东支行") });
    }

    void accountSets_data()
    {
        QTest::addColumn<db::Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    // Shared master data list every account set's rows; a changed row moves to the
    // current one; company rows show their account set's name, orphans are left out.
    void accountSets()
    {
        KVX_APP_FIXTURE(f);
        MasterDataStore store(*f.session);
        const QString customers = QStringLiteral("客户资料");
        const QString name = QStringLiteral("客户名称");
        f.session->login().accountSetNumber = QStringLiteral("1");
        const qint64 mine = store.addRow(customers, { { name, QStringLiteral("B公司") } }).value;
        f.session->login().accountSetNumber = QStringLiteral("7");
        const qint64 other = store.addRow(customers, { { name, QStringLiteral("A公司") } }).value;
        QVERIFY(mine > 0 && other > 0);
        f.session->login().accountSetNumber = QStringLiteral("1");
        QCOMPARE(column(listed(store, customers), name), QStringList { QStringLiteral("B公司") });
        f.session->flags().PShareZlb = true;
        // A公司 was added last but is expected first: customers are listed by name, not in the order
        // they were added.
        QCOMPARE(column(listed(store, customers), name),
            (QStringList { QStringLiteral("A公司"), QStringLiteral("B公司") }));
        // The name is written back unchanged, so the only effect to see is the row's move from
        // account set 7 to 1. With sharing switched off again, both rows are then listed for
        // account set 1.
        QVERIFY(store.changeRow(customers, other, { { name, QStringLiteral("A公司") } }).ok());
        f.session->flags().PShareZlb = false;
        QCOMPARE(column(listed(store, customers), name),
            (QStringList { QStringLiteral("A公司"), QStringLiteral("B公司") }));

        const QString company = MasterDataStore::companyTable();
        const QString cname = QStringLiteral("公司名称");
        const qint64 c1 = store.addRow(company, { { cname, QStringLiteral("本公司") } }).value;
        const qint64 c2 = store.addRow(company, { { cname, QStringLiteral("分公司") } }).value;
        // No account set 99 exists to supply a name, so 分公司 drops out of the listing while 本公司
        // stays and shows one.
        QVERIFY(store.linkAccountSet(c2, 99).ok());
        MasterDataRows rows = listed(store, company);
        QCOMPARE(column(rows, cname), QStringList { QStringLiteral("本公司") });
        QVERIFY(rows.indexOf(QStringLiteral("帐套名称")) >= 0);
        QVERIFY(!column(rows, QStringLiteral("帐套名称")).first().isEmpty());
        // The sum is larger than either id just added, so it cannot hit one of those rows.
        QCOMPARE(store.linkAccountSet(c1 + c2 + 100, 1).refusal, MasterDataRefusal::NoSuchRow);
    }

    // Widths per table; saving replaces the table's section, so a dropped column's
    // width does not come back with a new column of that name.
    void columnWidths()
    {
        // No engine rows here: widths are kept in an ini file, not in the database, so one engine
        // is enough and the fixture is created by hand.
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        MasterDataStore store(*f.session);
        QCOMPARE(
            store.columnWidth(kTable, QStringLiteral("网点")), MasterDataStore::DefaultColumnWidth);
        QVERIFY(store.saveColumnWidths(
            kTable, { { QStringLiteral("网点"), 120 }, { QStringLiteral("备注"), 80 } }));
        // Table and column share a name, and the width must still be found. It also has to outlast
        // the next save, which is for another table.
        QVERIFY(
            store.saveColumnWidths(QStringLiteral("用途"), { { QStringLiteral("用途"), 200 } }));
        // Leaves 备注 out, so its 80 from the first save must be gone and the default returned,
        // while 网点 goes from 120 to 90.
        QVERIFY(store.saveColumnWidths(kTable, { { QStringLiteral("网点"), 90 } }));
        QCOMPARE(store.columnWidth(kTable, QStringLiteral("网点")), 90);
        QCOMPARE(
            store.columnWidth(kTable, QStringLiteral("备注")), MasterDataStore::DefaultColumnWidth);
        QCOMPARE(store.columnWidth(QStringLiteral("用途"), QStringLiteral("用途")), 200);
        QVERIFY(QFile::exists(f.session->paths().iniDir() + QStringLiteral("/zlgl_cwidth.ini")));
    }

    void tooLong_data()
    {
        QTest::addColumn<db::Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    // Added columns hold 30 characters on both engines.
    void tooLong()
    {
        KVX_APP_FIXTURE(f);
        f.session->login().accountSetNumber = QStringLiteral("1");
        MasterDataStore store(*f.session);
        QVERIFY(store.addTable(kTable).ok());
        QVERIFY(store.addColumn(kTable, QStringLiteral("网点")).ok());
        // 30 of these characters are 90 bytes in UTF-8, so the limit counts characters, not bytes.
        QVERIFY(store.addRow(kTable, { { QStringLiteral("网点"), QString(30, u'网') } }).ok());
        // SQLite does not enforce a declared column length by itself, so on that engine the limit
        // has to come from more than the column's type.
        QVERIFY(!store.addRow(kTable, { { QStringLiteral("网点"), QString(31, u'网') } }).ok());
        // Exactly one message for the one failed add; the calls before it showed none.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(listed(store, kTable).rows.size(), 1);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestMasterData)
#include "tst_masterdata.moc"
