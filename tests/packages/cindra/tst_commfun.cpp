/*
 * Runs statement text through ExecSql and ADDItem on the package's main connection and checks the
 * result, the message box and the table afterwards. Each test opens a database file, fills table t
 * from Rows and creates a Recorded, which collects the boxes, before the call under test. The mode
 * number decides the path: 0 leaves rows to read in the query, 1 executes a change, 2 runs nothing
 * and still reports success.
 */
#include "tests/packages/cindra/cindrafixture.h"

#include <Cindra/inputs.h>

#include <QTest>

using namespace cindra;
using namespace Qt::StringLiterals;
using Shown = kvx::RecordingMessages::Shown;

namespace {

// Ids 1 and 2 are taken. The data below builds on that: an unchanged table has 2 rows, inserting
// id 1 again is a duplicate, and id 3 is free.
const QStringList Rows { u"create table t (id integer primary key, name text not null)"_s,
    u"insert into t values (1, 'a')"_s, u"insert into t values (2, 'b')"_s };

} // namespace

class TstCommFun : public QObject
{
    Q_OBJECT

private slots:
    void execSql_data();
    void execSql();
    void failedStatementChangesNothingInsideHostTransaction();
    void addItem();
};

void TstCommFun::execSql_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message"); // empty: no box
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QString>("namesAfter");

    QTest::newRow("open") << u"select name from t order by id"_s << 0 << true << QString() << 2
                          << u"a,b"_s;
    QTest::newRow("execute") << u"insert into t values (3, 'c')"_s << 1 << true << QString() << 3
                             << u"a,b,c"_s;
    QTest::newRow("execute update")
        << u"update t set name = name || 'x'"_s << 1 << true << QString() << 2 << u"ax,bx"_s;
    QTest::newRow("duplicate key")
        << u"insert into t values (1, 'z')"_s << 1 << false << u"主键重复！"_s << 2 << u"a,b"_s;
    QTest::newRow("bad statement") << u"insert into nowhere values (1)"_s << 1 << false
                                   << u"数据库连接错误！"_s << 2 << u"a,b"_s;
    QTest::newRow("bad select") << u"select nothing from t"_s << 0 << false << u"数据库连接错误！"_s
                                << 2 << u"a,b"_s;
    // the second row breaks the rule: the first one is not kept either
    QTest::newRow("fails half-way")
        << u"insert into t select id + 10, case when id = 2 then null else name end from t"_s << 1
        << false << u"数据库连接错误！"_s << 2 << u"a,b"_s;
    QTest::newRow("mode 2 runs nothing")
        << u"insert into t values (4, 'd')"_s << 2 << true << QString() << 2 << u"a,b"_s;
    // This text would be a syntax error if it were run, so success shows that mode 2 returns
    // without giving it to the engine.
    QTest::newRow("mode 2 does not look at the text")
        << u"not sql at all"_s << 2 << true << QString() << 2 << u"a,b"_s;
}

void TstCommFun::execSql()
{
    QFETCH(QString, statement);
    QFETCH(int, mode);
    QFETCH(bool, result);
    QFETCH(QString, message);
    QFETCH(int, rowsAfter);
    QFETCH(QString, namesAfter);

    CINDRA_OPEN_FILE(file);
    QVERIFY(file.exec(Rows));
    cindra::test::Recorded recorded;
    TCommFun runner;
    QSqlQuery query(DMMain().adoConnMain());
    QCOMPARE(runner.ExecSql(statement, query, mode), result);
    if (message.isEmpty())
        QVERIFY(recorded.boxes.shown.isEmpty());
    else
        QCOMPARE(recorded.boxes.shown,
            (QList<Shown> { Shown { u"错误"_s, message, kvx::MessageIcon::None } }));
    // Reached by the "open" row alone. Its select changes nothing, so the names read from the
    // query must equal the a,b expected of the table itself.
    if (result && mode == 0) {
        QStringList read;
        while (query.next())
            read << query.value(0).toString();
        QCOMPARE(read.join(u','), namesAfter);
    }
    if (mode == 2)
        QVERIFY(!query.isActive());
    QCOMPARE(file.value(u"select count(*) from t"_s).toInt(), rowsAfter);
    QCOMPARE(file.value(u"select group_concat(name, ',') from (select name from t order by id)"_s)
                 .toString(),
        namesAfter);
    // the connection is left without an open transaction
    QVERIFY(DMMain().adoConnMain().transaction());
    // Ends the probe transaction begun above, so the check itself leaves nothing open on the
    // connection.
    QVERIFY(DMMain().adoConnMain().rollback());
}

void TstCommFun::failedStatementChangesNothingInsideHostTransaction()
{
    // The host's transaction stays the host's: a failed statement is undone by the
    // engine, the host's earlier change remains until it rolls back itself.
    CINDRA_OPEN_FILE(file);
    QVERIFY(file.exec(Rows));
    cindra::test::Recorded recorded;
    QSqlDatabase db = DMMain().adoConnMain();
    QVERIFY(db.transaction());
    QSqlQuery query(db);
    // This is the free function, not the TCommFun member. Id 5 is new, so the first insert takes
    // the table from 2 rows to 3; the second reuses the id, fails, and must leave the count at 3.
    QVERIFY(ExecSql(u"insert into t values (5, 'e')"_s, query, 1));
    QVERIFY(!ExecSql(u"insert into t values (5, 'f')"_s, query, 1));
    QCOMPARE(recorded.boxes.texts(), QStringList { u"主键重复！"_s });
    QCOMPARE(file.value(u"select count(*) from t"_s).toInt(), 3);
    QVERIFY(db.rollback());
    // Back to 2 rows: the rollback takes the successful insert with it, which shows that ExecSql
    // did not commit inside the host's transaction.
    QCOMPARE(file.value(u"select count(*) from t"_s).toInt(), 2);
}

void TstCommFun::addItem()
{
    CINDRA_OPEN_FILE(file);
    QVERIFY(file.exec(Rows));
    cindra::test::Recorded recorded;
    QSqlQuery query(DMMain().adoConnMain());
    QStringList list { u"old"_s };
    // The list is replaced, not extended, so "old" must go. Only the first selected column is
    // taken, in query order: descending ids give b, then a.
    QVERIFY(ADDItem(list, query, u"select name, id from t order by id desc"_s));
    QCOMPARE(list, (QStringList { u"b"_s, u"a"_s }));
    QVERIFY(!ADDItem(list, query, u"select x from nowhere"_s));
    QVERIFY(list.isEmpty());
    QCOMPARE(recorded.boxes.texts(), QStringList { u"数据库连接错误！"_s });
}

QTEST_MAIN(TstCommFun)
#include "tst_commfun.moc"
