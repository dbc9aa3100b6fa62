/*
 * Runs the startup upgrades on a database altered to look older, once per database engine. The
 * case first removes a module and some rights, then fills the login's list of modules from what
 * remains, and only then starts the upgrades, twice. After each start it compares the tables with
 * that list in memory. The order matters: a list filled before the deletions would already hold
 * the right that the upgrade has to add.
 */
#include "tests/app/appfixture.h"

#include "app/schema.h"
#include "app/upgrades.h"

#include <QSqlQuery>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

// Sorted, so the result can be compared with a whole list. A failed query gives one "<error>"
// entry, which cannot be mistaken for an operator without rights.
QStringList rightsOf(AppFixture &f, const QString &operatorCode)
{
    QStringList out;
    QSqlQuery q;
    if (f.conn()
            .query(q,
                QStringLiteral("select %1 from %2 where %3 = ? order by %1")
                    .arg(f.id(QStringLiteral("模块编号")), f.id(QStringLiteral("tb_user_moudle")),
                        f.id(QStringLiteral("操作员编码"))),
                { operatorCode })
            .isError())
        return { QStringLiteral("<error>") };
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Counts rows instead of testing for one, so a module inserted twice shows up as 2.
qint64 moduleRows(AppFixture &f, const QString &number)
{
    return f
        .scalar(QStringLiteral("select count(*) from %1 where %2 = ?")
                    .arg(f.id(QStringLiteral("tb_moudle")), f.id(QStringLiteral("模块编号"))),
            { number })
        .toLongLong();
}

} // namespace

class TestStartupUpgrades : public QObject
{
    Q_OBJECT

private slots:
    // A database made before the print journal's right: the administrator gets the new
    // right (at once, when logged in), another operator does not, and a right the
    // administrator was refused stays refused. A second start changes nothing.
    void newModuleRightGoesToTheAdministrator_data()
    {
        QTest::addColumn<db::Engine>("engine");
        EngineFixture::addEngineRows();
    }
    void newModuleRightGoesToTheAdministrator()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        // Taken out of both tables, the module is unknown to this database, as before the upgrade
        // that brings it.
        const QString journal = QStringLiteral("PJ49");
        for (const QString &table :
            { QStringLiteral("tb_moudle"), QStringLiteral("tb_user_moudle") })
            QVERIFY(f.exec(QStringLiteral("delete from %1 where %2 = ?")
                               .arg(f.id(table), f.id(QStringLiteral("模块编号"))),
                { journal }));
        // The administrator was refused 系统设置; operator 2 has one right.
        QVERIFY(f.exec(
            QStringLiteral("delete from %1 where %2 = ?")
                .arg(f.id(QStringLiteral("tb_user_moudle")), f.id(QStringLiteral("模块编号"))),
            { QStringLiteral("PJ45") }));
        // With exactly one known right, operator 2 shows up any grant that goes too far.
        QVERIFY(
            f.exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                       .arg(f.id(QStringLiteral("tb_user_moudle")),
                           f.id(QStringLiteral("操作员编码")), f.id(QStringLiteral("模块编号"))),
                { QStringLiteral("2"), QStringLiteral("PJ21") }));
        // A reference into the session, so the upgrade's changes to the modules are seen here
        // without fetching the login again.
        LoginContext &login = f.session->login();
        login.loggedIn = true;
        login.operatorCode = QStringLiteral("1");
        login.modules = rightsOf(f, QStringLiteral("1"));
        QVERIFY(!login.hasModule(journal));

        // The first pass adds the module and the right; the second finds them present. Counts of
        // exactly 1 in both passes catch a missing row as well as a duplicate.
        for (int start = 0; start < 2; ++start) {
            QVERIFY(RunStartupUpgrades(*f.session));
            QCOMPARE(moduleRows(f, journal), 1);
            const QStringList admin = rightsOf(f, QStringLiteral("1"));
            QCOMPARE(admin.count(journal), 1);
            // PJ45 was deleted from the operator's rights alone and not from tb_moudle, so it
            // stands for a refusal and must not be granted again.
            QVERIFY(!admin.contains(QStringLiteral("PJ45")));
            QCOMPARE(rightsOf(f, QStringLiteral("2")), QStringList { QStringLiteral("PJ21") });
            QCOMPARE(login.modules.count(journal), 1);
        }
    }
};

QTEST_MAIN(TestStartupUpgrades)
#include "tst_startupupgrades.moc"
