/*
 * Checks the database schema from creation through upgrades to opening it at start-up. Most tests
 * build a database with the fixture, some turn it back into an older one with the helpers, then
 * run the upgrade twice or from several threads and read the result from the tables and the
 * engine's catalog. The later tests go through ProductDatabase::open, for the password check, a
 * missing file and several kvxctl processes starting together. Everything in a test works on the
 * one connection in f, except the threads and processes, which open their own.
 */
#include "app/passwordhash.h"
#include "app/schema.h"
#include "app/upgrades.h"
#include "tests/app/appfixture.h"
#include "tests/support/kvxctlrun.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>
#include <vector>

using namespace kvx;
using kvx::db::Engine;

class TestSchema : public QObject
{
    Q_OBJECT
private:
    test::AppFixture f;

    // Returns the first column of the result as text, in row order. A failed open does not stop
    // the test here; it is logged with its SQL so that the mismatch in the caller can be
    // explained.
    QStringList column(const QString &sql, const QVariantList &params = {})
    {
        db::Dataset q(f.conn());
        const db::DbError e = q.open(sql, params);
        if (e.isError())
            qWarning("%s: %s", qPrintable(sql), qPrintable(e.text()));
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.asString(0);
        return out;
    }
    // Selecting everything gives the columns in their stored order, for tables and views alike. A
    // table that cannot be opened gives an empty list.
    QStringList columnsOf(const QString &table)
    {
        db::Dataset q(f.conn());
        if (q.open(QStringLiteral("select * from %1").arg(f.id(table))).isError())
            return {};
        return q.fieldNames();
    }

    // An older registry without ModelName, with its view, holding t1 and t7.
    bool makeOlderRegistry()
    {
        // The views go first: PostgreSQL refuses to drop a table that a view still depends on.
        if (!f.exec(QStringLiteral("drop view %1").arg(f.id(QStringLiteral("v_Models"))))
            || !f.exec(QStringLiteral("drop view %1").arg(f.id(QStringLiteral("V_ModuleTicket"))))
            || !f.exec(QStringLiteral("drop table %1").arg(f.id(QStringLiteral("T_Models")))))
            return false;
        // ModelName is the last of the 12 columns, so removing the last definition leaves the
        // older 11. The order of tableColumns matters here.
        QList<db::ColumnDef> old = schema::tableColumns(QStringLiteral("T_Models"));
        old.removeLast();
        if (!f.exec(f.conn().dialect().createTableSql(QStringLiteral("T_Models"), old))
            || !f.exec(schema::modelsViewSql(f.conn().dialect())))
            return false;
        // Only the file name and account set 1 are given. The rows go in as t1, then t7, and the
        // tests expect them back in that order by ID.
        for (const char *name : { "t1", "t7" })
            if (!f.exec(QStringLiteral("insert into %1 (%2, %3) values (?, 1)")
                            .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("FileName")),
                                f.id(QStringLiteral("ModelSpace"))),
                    { QString::fromLatin1(name) }))
                return false;
        return true;
    }

    // The names of the table's indexes, from the engine's catalog.
    QStringList indexesOf(const QString &table)
    {
        // Each engine lists indexes in its own catalog. The table name is a value to compare with
        // there, so it is bound and not quoted as an identifier.
        const QString sql = f.conn().dialect().engine() == Engine::PostgreSQL
            ? QStringLiteral("select indexname from pg_indexes where tablename = ? order by 1")
            : QStringLiteral(
                "select name from sqlite_master where type = 'index' and tbl_name = ? order by 1");
        return column(sql, { table });
    }
    QStringList lookupIndexNames()
    {
        QStringList names;
        for (const schema::IndexDef &i : schema::lookupIndexes())
            names << i.name;
        return names;
    }
    // Returns the lookup indexes that really exist, in the order of schema::lookupIndexes(), so
    // the result compares directly with lookupIndexNames(). Other indexes in the catalog, such as
    // those behind primary keys, are left out.
    QStringList indexesOfLookupTables()
    {
        QStringList out;
        for (const schema::IndexDef &i : schema::lookupIndexes())
            if (!out.contains(i.name) && indexesOf(i.table).contains(i.name))
                out << i.name;
        return out;
    }
    // A database from before the lookup indexes; its foreign-currency customers were
    // changed by an operator and have no account column.
    bool makeDatabaseWithoutIndexes()
    {
        // The indexes are dropped before the table below. Dropping the table would take its index
        // along, and the drop by name would then fail.
        for (const QString &name : lookupIndexNames())
            if (!f.exec(QStringLiteral("drop index %1").arg(f.id(name))))
                return false;
        const QString foreign = QStringLiteral("外币客户表");
        QList<db::ColumnDef> changed = schema::tableColumns(foreign);
        // Without 账号 an index over that column cannot be made, which is the case the upgrade has
        // to get past.
        changed.removeIf([](const db::ColumnDef &c) { return c.name == QStringLiteral("账号"); });
        return f.exec(QStringLiteral("drop table %1").arg(f.id(foreign)))
            && f.exec(f.conn().dialect().createTableSql(foreign, changed));
    }

private slots:
    void tablesAndColumnOrder_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void tablesAndColumnOrder()
    {
        KVX_APP_FIXTURE(f);
        const db::DbResult<QStringList> tables = f.conn().tables();
        QVERIFY(tables.ok());
        for (const QString &t : schema::fixedTables())
            QVERIFY2(tables.value.contains(t, Qt::CaseInsensitive), qPrintable(t));

        // Code reads these columns by position.
        const QStringList models = columnsOf(QStringLiteral("T_Models"));
        // A column added, removed or moved in T_Models breaks these positions; the columns checked
        // by name after them may stand anywhere.
        QCOMPARE(models.size(), 12);
        QCOMPARE(models.at(0), QStringLiteral("ID"));
        QCOMPARE(models.at(1), QStringLiteral("FileName"));
        QCOMPARE(models.at(9), QStringLiteral("Obj"));
        QCOMPARE(models.at(11), QStringLiteral("ModelName"));
        for (const char *c :
            { "ModelSpace", "ModelIdx", "BackPic", "MLeft", "MTop", "Ext1", "Ext2" })
            QVERIFY2(models.contains(QString::fromLatin1(c)), c);
        // Only the leading columns are fixed by position, so later ones may be added at the end of
        // these two tables.
        QCOMPARE(columnsOf(QStringLiteral("tb_pjzl")).mid(0, 3),
            (QStringList { QStringLiteral("种类编码"), QStringLiteral("种类名称"),
                QStringLiteral("缩略图") }));
        QCOMPARE(columnsOf(QStringLiteral("tb_bomlink")).mid(0, 4),
            (QStringList { QStringLiteral("id"), QStringLiteral("linkbm"), QStringLiteral("linkmc"),
                QStringLiteral("isticket") }));

        const QStringList vModels = columnsOf(QStringLiteral("v_Models"));
        QCOMPARE(
            vModels.mid(0, 2), (QStringList { QStringLiteral("ID"), QStringLiteral("FileName") }));
        QVERIFY(vModels.contains(QStringLiteral("ModelName")));
        QVERIFY(vModels.contains(QStringLiteral("种类名称")));
        QCOMPARE(columnsOf(QStringLiteral("V_ModuleTicket")).size(), 3);
        QVERIFY(columnsOf(QStringLiteral("V_ModuleTicket")).contains(QStringLiteral("modelspace")));
    }

    void initialContent_data() { tablesAndColumnOrder_data(); }
    void initialContent()
    {
        KVX_APP_FIXTURE(f);
        // Operator 1 is the administrator, without a password, with every right.
        db::Dataset q(f.conn());
        // Exactly one operator may exist in a new database; a second would mean the initial
        // content was written twice.
        QVERIFY(!q.open(QStringLiteral("select * from %1").arg(f.id(QStringLiteral("tb_user"))))
                     .isError());
        QCOMPARE(q.recordCount(), 1);
        q.first();
        QCOMPARE(q.asInteger(QStringLiteral("操作员编码")), 1);
        QVERIFY(q.asString(QStringLiteral("密码")).isEmpty());

        QStringList numbers;
        for (const ModuleInfo &m : schema::modules())
            numbers << m.number;
        // Both sides are sorted, so the order in which schema::modules() lists the modules does
        // not matter, but a missing, extra or doubled number does.
        QCOMPARE(
            column(QStringLiteral("select %1 from %2 order by %1")
                       .arg(f.id(QStringLiteral("模块编号")), f.id(QStringLiteral("tb_moudle")))),
            [&] {
                QStringList s = numbers;
                s.sort();
                return s;
            }());
        // The same list again, now from the rights of operator 1: one row for each module.
        QCOMPARE(column(QStringLiteral("select %1 from %2 where %3 = ? order by %1")
                            .arg(f.id(QStringLiteral("模块编号")),
                                f.id(QStringLiteral("tb_user_moudle")),
                                f.id(QStringLiteral("操作员编码"))),
                     { QStringLiteral("1") }),
            [&] {
                QStringList s = numbers;
                s.sort();
                return s;
            }());
        // A sample to show that names are stored with their own numbers; the lists above compare
        // numbers only.
        QCOMPARE(
            f.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                         .arg(f.id(QStringLiteral("模块名称")), f.id(QStringLiteral("tb_moudle")),
                             f.id(QStringLiteral("模块编号"))),
                 { QStringLiteral("PJ42") })
                .toString(),
            QStringLiteral("修改密码"));

        QCOMPARE(
            f.scalar(QStringLiteral("select count(*) from %1").arg(f.id(QStringLiteral("tb_sys"))))
                .toInt(),
            1);
        QVERIFY(!q.open(QStringLiteral("select * from %1").arg(f.id(QStringLiteral("tb_zt"))))
                     .isError());
        QCOMPARE(q.recordCount(), 1);
        q.first();
        // The one account set must be marked as the default and carry both names.
        QVERIFY(q.asBoolean(QStringLiteral("缺省")));
        QVERIFY(!q.asString(QStringLiteral("帐套名称")).isEmpty());
        QVERIFY(!q.asString(QStringLiteral("公司名称")).isEmpty());

        // The built-in master-data tables are the first rows of the registry, 公司资料 second.
        const QStringList links
            = column(QStringLiteral("select %1 from %2 order by %3")
                         .arg(f.id(QStringLiteral("LinkTableName")), f.id(QStringLiteral("T_Link")),
                             f.id(QStringLiteral("id"))));
        // Ordering by id gives the order of insertion, so this compares the sequence as well as
        // the names.
        QCOMPARE(links, schema::masterDataTables());
        QCOMPARE(links.at(1), QStringLiteral("公司资料"));
        // Each master-data table begins with its own id and the account set its rows belong to.
        for (const QString &t : links)
            QVERIFY2(columnsOf(t).mid(0, 2)
                    == (QStringList { QStringLiteral("id"), QStringLiteral("帐套编号") }),
                qPrintable(t));
        QVERIFY(columnsOf(QStringLiteral("客户资料")).contains(QStringLiteral("开户行地址")));
        QVERIFY(columnsOf(QStringLiteral("用途")).contains(QStringLiteral("用途")));
    }

    void registryAndViews_data() { tablesAndColumnOrder_data(); }
    void registryAndViews()
    {
        KVX_APP_FIXTURE(f);
        const QString insert
            = QStringLiteral("insert into %1 (%2, %3, %4, %5) values (?, ?, ?, ?)")
                  .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("FileName")),
                      f.id(QStringLiteral("ModelName")), f.id(QStringLiteral("ModelSpace")),
                      f.id(QStringLiteral("ModelIdx")));
        QVERIFY(f.exec(QStringLiteral("insert into %1 (%2) values (?)")
                           .arg(f.id(QStringLiteral("tb_pjzl")), f.id(QStringLiteral("种类名称"))),
            { QStringLiteral("支票") }));
        // The category added above is the first one and is expected to have code 1, so t1 finds it
        // through ModelIdx 1. The next template uses 99, which no category has.
        QVERIFY(f.exec(insert, { QStringLiteral("t1"), QStringLiteral("转账支票"), 1, 1 }));
        QVERIFY(f.exec(insert, { QStringLiteral("t2"), QStringLiteral("电汇"), 1, 99 }));

        // A new template is shown unless told otherwise.
        QCOMPARE(f.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                              .arg(f.id(QStringLiteral("Ext1")), f.id(QStringLiteral("T_Models")),
                                  f.id(QStringLiteral("FileName"))),
                      { QStringLiteral("t1") })
                     .toString(),
            QStringLiteral("显示"));
        // Template names are unique.
        const db::DbError dup
            = f.conn().exec(insert, { QStringLiteral("t3"), QStringLiteral("电汇"), 1, 1 });
        // The file name t3 is new and only the name 电汇 is taken, by t2, so the error comes from
        // the name.
        QVERIFY(dup.isError());

        // v_Models keeps a template whose category is gone.
        db::Dataset q(f.conn());
        QVERIFY(!q.open(QStringLiteral("select * from %1 order by %2")
                            .arg(f.id(QStringLiteral("v_Models")), f.id(QStringLiteral("ID"))))
                     .isError());
        // Two rows show both that the template with category 99 is not lost in the view and that
        // the refused t3 left nothing behind.
        QCOMPARE(q.recordCount(), 2);
        q.first();
        QCOMPARE(q.asString(QStringLiteral("种类名称")), QStringLiteral("支票"));
        q.next();
        // t2 is still listed, with null where the category name would be.
        QVERIFY(q.isNull(QStringLiteral("种类名称")));

        // Modules carry "-1", templates their account set, both as text.
        const QString ticket
            = QStringLiteral("select %1 from %2 where %3 = ? or %3 = ? order by %1")
                  .arg(f.id(QStringLiteral("linkbm")), f.id(QStringLiteral("V_ModuleTicket")),
                      f.id(QStringLiteral("modelspace")));
        const QStringList codes = column(ticket, { QStringLiteral("-1"), QStringLiteral("1") });
        // All modules plus the two templates of account set 1.
        QCOMPARE(codes.size(), schema::modules().size() + 2);
        QVERIFY(codes.contains(QStringLiteral("PJ63")));
        // A template's code in this view is its ID as text: t1 was inserted first and so has "1".
        QVERIFY(codes.contains(QStringLiteral("1")));
        // Account set 2 has no templates, so only the modules are left; the templates of set 1
        // must not show through.
        QVERIFY(column(ticket, { QStringLiteral("-1"), QStringLiteral("2") }).size()
            == schema::modules().size());
        // The name the view gives for template 2 is its file name t2, not its ModelName 电汇.
        QCOMPARE(f.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                              .arg(f.id(QStringLiteral("linkmc")),
                                  f.id(QStringLiteral("V_ModuleTicket")),
                                  f.id(QStringLiteral("linkbm"))),
                      { QStringLiteral("2") })
                     .toString(),
            QStringLiteral("t2"));
    }

    void upgradesAreHarmlessWhenRepeated_data() { tablesAndColumnOrder_data(); }
    void upgradesAreHarmlessWhenRepeated()
    {
        KVX_APP_FIXTURE(f);
        // From here T_Models has no ModelName, and V_ModuleTicket is gone too, since the helper
        // makes only v_Models again.
        QVERIFY(makeOlderRegistry());

        const QString names = QStringLiteral("select %1 from %2 order by %3")
                                  .arg(f.id(QStringLiteral("ModelName")),
                                      f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("ID")));
        QVERIFY(UpgradeTemplateNames(*f.session));
        // The new column is filled from the file name, so no template is left without a name.
        QCOMPARE(column(names), (QStringList { QStringLiteral("t1"), QStringLiteral("t7") }));
        // The column has to come last, as in a new database, because it is read by position. The
        // view is checked too: one made before the upgrade would not show the new column.
        QCOMPARE(columnsOf(QStringLiteral("T_Models")).last(), QStringLiteral("ModelName"));
        QVERIFY(columnsOf(QStringLiteral("v_Models")).contains(QStringLiteral("ModelName")));

        // Again: a renamed template keeps its name.
        QVERIFY(f.exec(QStringLiteral("update %1 set %2 = ? where %3 = ?")
                           .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("ModelName")),
                               f.id(QStringLiteral("FileName"))),
            { QStringLiteral("汇票"), QStringLiteral("t7") }));
        // An upgrade that filled every row again would turn 汇票 back into t7.
        QVERIFY(UpgradeTemplateNames(*f.session));
        QCOMPARE(column(names), (QStringList { QStringLiteral("t1"), QStringLiteral("汇票") }));
        // Still 12 columns, so the second run added nothing.
        QCOMPARE(columnsOf(QStringLiteral("T_Models")).size(), 12);

        const QString links = QStringLiteral("select %1 from %2 order by %3")
                                  .arg(f.id(QStringLiteral("LinkTableName")),
                                      f.id(QStringLiteral("T_Link")), f.id(QStringLiteral("id")));
        // The built-in tables in id order without 外币客户表; the other rows must keep their ids'
        // order.
        const QStringList expected = { QStringLiteral("客户资料"), QStringLiteral("公司资料"),
            QStringLiteral("外地客户表"), QStringLiteral("用途") };
        for (int run = 0; run < 2; ++run) {
            QVERIFY(RemoveForeignCurrencyCustomers(*f.session));
            QCOMPARE(column(links), expected);
        }
        // The table itself stays.
        QVERIFY(f.conn().hasTable(QStringLiteral("外币客户表")));
        // None of the upgrades above may show the user a message, whether it had work to do or
        // not.
        QCOMPARE(f.messages.shown.size(), 0);
    }

    // Seats starting at once on an older registry: one of them adds the column, the
    // others find it added.
    void upgradeBySeatsAtOnceIsMadeOnce_data() { tablesAndColumnOrder_data(); }
    void upgradeBySeatsAtOnceIsMadeOnce()
    {
        KVX_APP_FIXTURE(f);
        QVERIFY(makeOlderRegistry());
        const db::ConnectionSettings settings = f.conn().settings();
        constexpr int seats = 4;
        // Sized before the threads start, so each thread writes its own element and no lock is
        // needed.
        std::vector<QString> errors(seats);
        std::vector<std::thread> threads;
        // i is captured by value because the loop goes on changing it while the thread runs; the
        // rest is shared by reference.
        for (int i = 0; i < seats; ++i)
            threads.emplace_back([&, i] {
                // A connection belongs to the thread that opens it.
                db::Connection c;
                // A seat that cannot connect keeps that error and skips the upgrade, so the check
                // below shows the first cause.
                db::DbError e = c.open(settings);
                if (!e.isError())
                    e = schema::addModelName(c);
                errors[i] = e.isError() ? e.text() : QString();
            });
        // Join before checking: QVERIFY2 returns from the test on failure, and destroying a thread
        // that is still joinable ends the whole program.
        for (std::thread &t : threads)
            t.join();
        for (const QString &e : errors)
            QVERIFY2(e.isEmpty(), qPrintable(e));
        // Qt's SQLite driver does not survive a column added behind a connection's back
        // between the prepare and the first row: look with a new one.
        QVERIFY(!f.conn().open(settings).isError());
        // One column and names filled for both rows: the seats neither doubled the column nor left
        // it half done.
        QCOMPARE(columnsOf(QStringLiteral("T_Models")).count(QStringLiteral("ModelName")), 1);
        QCOMPARE(column(QStringLiteral("select %1 from %2 order by %3")
                            .arg(f.id(QStringLiteral("ModelName")),
                                f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("ID")))),
            (QStringList { QStringLiteral("t1"), QStringLiteral("t7") }));
        QVERIFY(columnsOf(QStringLiteral("v_Models")).contains(QStringLiteral("ModelName")));
    }

    void lookupIndexesOfNewAndOlderDatabases_data() { tablesAndColumnOrder_data(); }
    void lookupIndexesOfNewAndOlderDatabases()
    {
        KVX_APP_FIXTURE(f);
        // A new database has all the lookup indexes from the start, without the upgrade.
        QCOMPARE(indexesOfLookupTables(), lookupIndexNames());

        QVERIFY(makeDatabaseWithoutIndexes());
        // Shows that the indexes are really gone; otherwise the checks after the upgrade would
        // prove nothing.
        QVERIFY(indexesOfLookupTables().isEmpty());
        QStringList expected = lookupIndexNames();
        // The changed customer table has no 账号, so this index is left out while the others are
        // still made.
        expected.removeAll(QStringLiteral("ix_外币客户表_帐套编号_账号"));
        // The second run finds the indexes already there and must again succeed with the same
        // result.
        for (int run = 0; run < 2; ++run) {
            QVERIFY(AddLookupIndexes(*f.session));
            QCOMPARE(indexesOfLookupTables(), expected);
        }
        QCOMPARE(f.messages.shown.size(), 0);

        // One customer may have several accounts: the name is no unique key.
        const QString insert
            = QStringLiteral("insert into %1 (%2, %3, %4) values (?, ?, 1)")
                  .arg(f.id(QStringLiteral("客户资料")), f.id(QStringLiteral("客户名称")),
                      f.id(QStringLiteral("账号")), f.id(QStringLiteral("帐套编号")));
        // Same name and account set with two account numbers; a unique index on the name would
        // refuse the second row.
        QVERIFY(f.exec(insert, { QStringLiteral("东方贸易"), QStringLiteral("6228") }));
        QVERIFY(f.exec(insert, { QStringLiteral("东方贸易"), QStringLiteral("6222") }));
    }

    // Seats starting at once on an older database each run the upgrade; none fails.
    void lookupIndexesBySeatsAtOnce_data() { tablesAndColumnOrder_data(); }
    void lookupIndexesBySeatsAtOnce()
    {
        KVX_APP_FIXTURE(f);
        // The starting point has no lookup indexes and one table that cannot take its own, so each
        // seat meets both conditions.
        QVERIFY(makeDatabaseWithoutIndexes());
        const db::ConnectionSettings settings = f.conn().settings();
        constexpr int seats = 4;
        std::vector<QString> errors(seats);
        std::vector<std::thread> threads;
        for (int i = 0; i < seats; ++i)
            threads.emplace_back([&, i] {
                db::Connection c;
                db::DbError e = c.open(settings);
                if (!e.isError())
                    e = schema::addLookupIndexes(c);
                errors[i] = e.isError() ? e.text() : QString();
            });
        // All threads are joined before the first check, which may return from the test.
        for (std::thread &t : threads)
            t.join();
        for (const QString &e : errors)
            QVERIFY2(e.isEmpty(), qPrintable(e));
        // The indexes were made through other connections, so the fixture's connection is opened
        // anew before looking.
        QVERIFY(!f.conn().open(settings).isError());
        // One fewer than a new database has, for the index on the missing 账号 column.
        QCOMPARE(indexesOfLookupTables().size(), lookupIndexNames().size() - 1);
    }

    // Rows give the password in the installation's settings and whether it opens a database made
    // with the default one. An empty password is refused like a wrong one, and upper and lower
    // case count as different.
    void databasePasswordIsChecked_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the product's default")
            << InstallSettings::defaultDatabasePassword() << true;
        QTest::newRow("another password") << QStringLiteral("tulpexbivrox") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("case differs") << QStringLiteral("TULPEXBIVROW") << false;
    }
    void databasePasswordIsChecked()
    {
        QFETCH(QString, configured);
        QFETCH(bool, opens);
        QString why;
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        // The database keeps a hash, and the password itself must not appear inside the stored
        // text.
        const QString stored = schema::storedDatabasePassword(f.conn()).value.toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(!stored.contains(InstallSettings::defaultDatabasePassword()));

        // Set only after the database was made, so the stored hash stays that of the default
        // password while the settings change.
        f.session->installSettings().password = configured;
        const ProductDatabase::Outcome o = ProductDatabase::open(*f.session, false);
        QCOMPARE(o.ok(), opens);
        // A refused password must also leave the connection closed, so nothing can go on working
        // with it.
        QCOMPARE(f.conn().isOpen(), opens);
        // Called for both outcomes: after a successful open it has to stay silent.
        ProductDatabase::showFailure(f.messages, o);
        if (opens)
            QVERIFY(f.messages.shown.isEmpty());
        else
            QCOMPARE(f.messages.shown,
                (QList<RecordingMessages::Shown> { { QStringLiteral("初始化错误"),
                    QStringLiteral("数据库连接失败,请重新安装本系统或恢复数据库！"),
                    MessageIcon::Error } }));
    }

    void databaseCreatedWithAnotherPassword()
    {
        // An installation with its own database password creates and reopens with it.
        QString why;
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        const QString file = f.session->paths().databaseFile();
        // Closed before the file is removed, since Windows does not delete a file that is open.
        f.conn().close();
        QFile::remove(file);
        f.session->installSettings().password = QStringLiteral("国库2009");
        // With true a missing database is made, using the password now in the settings; the next
        // call passes false and finds it.
        QVERIFY(ProductDatabase::open(*f.session, true).state == ProductDatabase::State::Created);
        QVERIFY(ProductDatabase::open(*f.session, false).state == ProductDatabase::State::Opened);
        // The default password has no special standing: it fails on a database made with another
        // one.
        f.session->installSettings().password = InstallSettings::defaultDatabasePassword();
        QVERIFY(ProductDatabase::open(*f.session, false).state == ProductDatabase::State::Failed);

        // A database that keeps no hash is refused too.
        f.session->installSettings().password = QStringLiteral("国库2009");
        // The refused open left no connection to work with, so the database is opened properly
        // before its hash is deleted.
        QVERIFY(ProductDatabase::open(*f.session, false).ok());
        // The password in the settings is still the right one, so the failure below comes from the
        // missing hash alone.
        QVERIFY(f.exec(QStringLiteral("delete from %1").arg(f.id(QStringLiteral("kvx_meta")))));
        QVERIFY(ProductDatabase::open(*f.session, false).state == ProductDatabase::State::Failed);
    }

    // Seats starting at once on a database nobody has made yet: each runs `kvxctl init`.
    // On PostgreSQL every seat has its own program folder on the one server database;
    // on SQLite the seats share one program folder and so one new file.
    void seatsStartingAtOnceMakeTheSchemaOnce_data() { tablesAndColumnOrder_data(); }
    void seatsStartingAtOnceMakeTheSchemaOnce()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        QFETCH(Engine, engine);
        // More than one run is needed for them to meet; each gets an entry in homes, whether the
        // folder is shared or its own.
        constexpr int seats = 4;
        QTemporaryDir dir;
        test::EngineFixture databases;
        QStringList homes;
        if (engine == Engine::PostgreSQL) {
            if (!test::pgServer().available())
                QSKIP("no PostgreSQL server configured (KVX_PG_HOST)");
            QString why;
            // Makes an empty database on the server; only its settings are needed, and the
            // connection is closed before the seats start.
            const std::unique_ptr<db::Connection> empty = databases.open(engine, &why);
            QVERIFY2(empty, qPrintable(why));
            const db::ConnectionSettings s = empty->settings();
            empty->close();
            InstallSettings settings;
            settings.engine = engine;
            settings.host = s.host;
            settings.port = s.port;
            settings.user = s.user;
            settings.name = s.database;
            // Each seat's folder gets its own settings file, and all of them name the same host
            // and database.
            for (int i = 0; i < seats; ++i) {
                homes << dir.filePath(QStringLiteral("seat%1").arg(i));
                QVERIFY(settings.save(Paths(homes.last())).ok());
            }
        } else {
            // The same folder is listed four times. No settings are saved, so the seats run on the
            // defaults.
            for (int i = 0; i < seats; ++i)
                homes << dir.filePath(QStringLiteral("kvx"));
        }

        // All processes are started before the first is waited for, so that they overlap. The
        // pointers are needed because a QProcess cannot be copied or moved.
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const QString &home : homes)
            runs.push_back(
                test::startKvxctl({ QStringLiteral("init"), QStringLiteral("--home"), home }));
        for (const auto &p : runs) {
            const test::KvxctlRun r = test::finishKvxctl(*p);
            // A seat that comes too late to make the schema must also end with exit code 0; what
            // it wrote as an error is shown if not.
            QVERIFY2(r.exit == 0, qPrintable(r.err));
        }

        // Nothing a seat set its file up with stays beside the database.
        const QString data = Paths(homes.first()).dataDir();
        // Hidden files are listed too, so a leftover with a leading dot is noticed. The -wal and
        // -shm files are SQLite's own and may stay. If the folder does not exist the list is empty
        // and the loop passes.
        for (const QString &name : QDir(data).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(name == QStringLiteral("kvx2008.mdb")
                    || name == QStringLiteral("kvx2008.mdb-wal")
                    || name == QStringLiteral("kvx2008.mdb-shm"),
                qPrintable(name));

        // Every seat opens the same database, with its initial content made once.
        for (const QString &home : homes) {
            RecordingMessages messages;
            Paths paths(home);
            Session session(paths, messages);
            // Called with false, so it cannot make the database itself; the state must be Opened,
            // not merely a success.
            const ProductDatabase::Outcome o = ProductDatabase::open(session, false);
            QVERIFY2(o.state == ProductDatabase::State::Opened, qPrintable(o.reason));
            db::Connection &c = session.connection();
            const auto count = [&](const QString &table) {
                return c
                    .scalar(QStringLiteral("select count(*) from %1").arg(c.dialect().ident(table)))
                    .value.toInt();
            };
            // Initial content written by two seats would show as 2 operators here or as doubled
            // module and registry rows below.
            QCOMPARE(count(QStringLiteral("tb_user")), 1);
            QCOMPARE(count(QStringLiteral("tb_moudle")), schema::modules().size());
            QCOMPARE(count(QStringLiteral("T_Link")), schema::masterDataTables().size());
            // One row here means one stored password hash, not one from each seat.
            QCOMPARE(count(QStringLiteral("kvx_meta")), 1);
        }
    }

    void missingDatabaseFile()
    {
        QString why;
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        f.conn().close();
        // Removing the file has to succeed, or the open below would find the old database.
        QVERIFY(QFile::remove(f.session->paths().databaseFile()));
        const ProductDatabase::Outcome o = ProductDatabase::open(*f.session, false);
        QVERIFY(o.state == ProductDatabase::State::Missing);
        // SQLite makes a missing file when it opens one, so the absence has to be noticed before
        // connecting; an empty file left here would look like a database at the next start.
        QVERIFY(!QFile::exists(f.session->paths().databaseFile()));
        ProductDatabase::showFailure(f.messages, o);
        // The text for a missing file differs from the one for a refused password, though both
        // carry the same title.
        QCOMPARE(f.messages.shown,
            (QList<RecordingMessages::Shown> { { QStringLiteral("初始化错误"),
                QStringLiteral("数据库文件不存在，请重新安装本系统！"), MessageIcon::Error } }));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
