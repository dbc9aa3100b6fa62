/*
 * Checks how SQL errors become messages for the user. RunSql is run against a real database, with
 * and without a caller's dataset, and the recorded messages tell a duplicate key from other
 * failures. ExplainPostError is first fed made-up errors from a table of rows, then one from a
 * real failed post. The recorder in the fixture keeps adding up, so it is cleared between cases
 * whose whole list is compared.
 */
#include "app/runsql.h"
#include "tests/app/appfixture.h"

#include <QTest>

using namespace kvx;
using kvx::db::DbError;
using kvx::db::DbErrorKind;
using kvx::db::Engine;
using Shown = RecordingMessages::Shown;

// Lets QTest::addColumn and QFETCH carry the error kind as a column of test data.
Q_DECLARE_METATYPE(kvx::db::DbErrorKind)

class TestRunSql : public QObject
{
    Q_OBJECT
private:
    test::AppFixture f;

private slots:
    void statementsAndQueries_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void statementsAndQueries()
    {
        KVX_APP_FIXTURE(f);
        Session &s = *f.session;
        // Only identifiers go into the text, through f.id; the values stay placeholders and are
        // bound with each call.
        const QString insert
            = QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                  .arg(f.id(QStringLiteral("tb_user")), f.id(QStringLiteral("操作员编码")),
                      f.id(QStringLiteral("操作员名称")));
        const Shown duplicate { QStringLiteral("错误"), QStringLiteral("主键重复！"),
            MessageIcon::Error };
        const Shown failed { QStringLiteral("错误"), QStringLiteral("数据表操作失败！"),
            MessageIcon::Error };

        // One dataset serves several calls, so the test also sees what a failed call does to a
        // dataset that was open before.
        db::Dataset q(f.conn());
        QVERIFY(RunSql(s, insert, { 7, QStringLiteral("User") }));
        QVERIFY(f.messages.shown.isEmpty());

        // A row query stays open for the caller.
        QVERIFY(RunSql(s, q,
            QStringLiteral("select %1 from %2 where %3 = ?")
                .arg(f.id(QStringLiteral("操作员名称")), f.id(QStringLiteral("tb_user")),
                    f.id(QStringLiteral("操作员编码"))),
            { 7 }, SqlMode::Open));
        QVERIFY(q.isOpen());
        QCOMPARE(q.asString(0), QStringLiteral("User"));

        // The same key again: chosen by the error's kind, whatever the engine's wording.
        QVERIFY(!RunSql(s, q, insert, { 7, QStringLiteral("again") }, SqlMode::Exec));
        // The select above had left q open; the failed insert must leave it closed, not standing
        // on the old row.
        QVERIFY(!q.isOpen());
        QCOMPARE(f.messages.shown, QList<Shown> { duplicate });

        f.messages.clear();
        // A failure in Open mode gives the general message and no open dataset either.
        QVERIFY(!RunSql(s, q,
            QStringLiteral("select * from %1").arg(f.id(QStringLiteral("no_such_table"))), {},
            SqlMode::Open));
        QVERIFY(!q.isOpen());
        QCOMPARE(f.messages.shown, QList<Shown> { failed });

        // A required value left out is no duplicate.
        f.messages.clear();
        // Key 8 is new, so the null name is the one thing wrong with this row.
        QVERIFY(!RunSql(s, insert, { 8, QVariant() }));
        QCOMPARE(f.messages.shown, QList<Shown> { failed });

        // Quotes in values are data, never SQL.
        f.messages.clear();
        QVERIFY(RunSql(s, insert, { 9, QStringLiteral("O'Brien'); drop table tb_user; --") }));
        // Had the bound text been run as SQL, the table would be gone.
        QVERIFY(f.conn().hasTable(QStringLiteral("tb_user")));
        QVERIFY(f.messages.shown.isEmpty());
    }

    void explainPostError_data()
    {
        QTest::addColumn<DbErrorKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("word");

        const QStringList fields = { QStringLiteral("帐套编号"), QStringLiteral("帐套名称"),
            QStringLiteral("公司名称") };
        // The text names 公司名称, yet the word is 空行: for this kind the field named in the text plays
        // no part.
        QTest::newRow("missing value")
            << DbErrorKind::MissingValue
            << QStringLiteral("NOT NULL constraint failed: tb_zt.公司名称") << fields
            << QStringLiteral("不能加入空行!") << QStringLiteral("空行");
        QTest::newRow("duplicate key, one key column")
            << DbErrorKind::DuplicateKey << QStringLiteral("UNIQUE constraint failed")
            << QStringList { fields.at(0) }
            << QStringLiteral("已经存在此编码，请输入新的编码...(《帐套编号》,重复)")
            << QStringLiteral("主关键字");
        // The text is empty here, so the message can come only from the kind and the key list,
        // each key in its own 《》 and in list order.
        QTest::newRow("duplicate key, two key columns")
            << DbErrorKind::DuplicateKey << QString() << fields.mid(0, 2)
            << QStringLiteral("已经存在此编码，请输入新的编码...(《帐套编号》,《帐套名称》,重复)")
            << QStringLiteral("主关键字");
        QTest::newRow("duplicate value of a unique column")
            << DbErrorKind::DuplicateValue
            << QStringLiteral("duplicate key value violates unique constraint") << QStringList {}
            << QStringLiteral("已经存在此编码，请输入新的编码...(重复)")
            << QStringLiteral("主关键字");
        // First means first in the field list, not in the text: the text has 公司名称 before 帐套名称, but
        // the list has 帐套名称 at 1 and 公司名称 at 2, so 帐套名称 is reported.
        QTest::newRow("first field named in the text")
            << DbErrorKind::Other << QStringLiteral("value too long for 公司名称 and 帐套名称")
            << fields << QStringLiteral("《帐套名称》提交错误") << QStringLiteral("帐套名称");
        // With no field to point at, the message is the one for an empty row, but the returned
        // word is empty, which tells the two cases apart.
        QTest::newRow("no field named") << DbErrorKind::Other << QStringLiteral("disk I/O error")
                                        << fields << QStringLiteral("不能加入空行!") << QString();
    }
    void explainPostError()
    {
        QFETCH(DbErrorKind, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QFETCH(QString, message);
        QFETCH(QString, word);
        RecordingMessages m;
        const QStringList fields = { QStringLiteral("帐套编号"), QStringLiteral("帐套名称"),
            QStringLiteral("公司名称") };
        // Compares both results of the call, the returned word and the single message shown.
        QCOMPARE(ExplainPostError(m, DbError(kind, text), fields, keys), word);
        QCOMPARE(
            m.shown, (QList<Shown> { { QStringLiteral("错误"), message, MessageIcon::Error } }));
    }

    void explainsARealPost()
    {
        QString why;
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        db::Dataset q(f.conn());
        QVERIFY(!q.openTable(QStringLiteral("tb_zt")).isError());
        QVERIFY(!q.append().isError());
        // Only the name is filled in; the post is expected to fail on a required column left
        // empty, so the engine's own error is classified here.
        QVERIFY(!q.setValue(QStringLiteral("帐套名称"), QStringLiteral("二号帐套")).isError());
        const DbError e = q.post();
        QVERIFY(e.isError());
        QCOMPARE(ExplainPostError(f.messages, e, q.fieldNames(), { QStringLiteral("帐套编号") }),
            QStringLiteral("空行"));
        QCOMPARE(f.messages.lastText(), QStringLiteral("不能加入空行!"));
    }
};

QTEST_GUILESS_MAIN(TestRunSql)
#include "tst_runsql.moc"
