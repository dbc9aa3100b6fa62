/*
 * Tests kvxctl db copy by running it on folders made for each test and comparing whole databases
 * before and after. init fills a source folder through kvxctl and a direct insert; the tests then
 * copy it to PostgreSQL and back, onto a folder that already has data, and with arguments that
 * must be refused. contentOf turns a database into text lines, so a source, a copy and an
 * untouched target can be compared as string lists even across engines.
 */
#include "app/installsettings.h"
#include "app/paths.h"
#include "common/db/connection.h"
#include "common/db/dialect.h"
#include "tests/common/db/enginefixture.h"
#include "tests/support/kvxctlrun.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kvx::test;
using kvx::db::Connection;
using kvx::db::Engine;

namespace {

// Every table's rows (sorted) and the views of a folder's database, read through a
// connection of the test's own; values by meaning, as both engines hand them over
// differently (yes/no as 1 or true, a date as text or a date).
QStringList contentOf(const QString &home)
{
    const kvx::Paths paths(home);
    Connection c;
    if (const kvx::db::DbError e
        = c.open(kvx::InstallSettings::load(paths).connectionSettings(paths));
        e.isError())
        return { QStringLiteral("cannot open: ") + e.text() };
    QStringList out;
    const kvx::db::Dialect &d = c.dialect();
    for (const QString &t : c.tables().value) {
        QSqlQuery q;
        if (const kvx::db::DbError e
            = c.query(q, QStringLiteral("select * from %1").arg(d.ident(t)));
            e.isError())
            return { e.text() };
        // Rows are gathered and sorted table by table, as a select without order by promises no
        // order and the two engines may differ.
        QStringList rows;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                // A null text or number gets a mark of its own, which keeps it apart from an empty
                // string.
                QString text = v.isNull() ? QStringLiteral("<null>") : v.toString();
                if (v.metaType().id() == QMetaType::Bool)
                    text = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
                // Only the day of a date-time is compared: 2026-03-02 23:30 becomes 2026-03-02.
                if (v.metaType().id() == QMetaType::QDateTime)
                    text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
                row << text;
            }
            // The table name leads each line, so equal rows of two tables stay distinct: true and
            // 5 in table t give "t: 1|5".
            rows << t + QLatin1String(": ") + row.join(u'|');
        }
        rows.sort();
        out << rows;
    }
    for (const QString &v : d.views(c).value)
        out << QStringLiteral("view ") + v;
    return out;
}

// Exit code 0 is not enough: any text on stderr also counts as failure. Both are logged here, as a
// failed QVERIFY shows only the expression.
bool succeeded(const KvxctlRun &r)
{
    if (r.exit != 0 || !r.err.isEmpty()) {
        qWarning("exit %d, err %s", r.exit, qPrintable(r.err));
        return false;
    }
    return true;
}

// Creates the folder and its Ini directory when needed and replaces an earlier ini. The written
// length is compared in UTF-8 bytes, since write counts bytes and not characters; a short write
// gives false.
bool writeIni(const QString &home, const QString &text)
{
    QDir().mkpath(home + QStringLiteral("/Ini"));
    QFile f(home + QStringLiteral("/Ini/kvxdesk.ini"));
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

class TstDbCopyCommand : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;

    QString folder(const QString &name) const { return m_dir->filePath(name); }
    static KvxctlRun copy(const QString &from, const QString &to, const QStringList &extra = {})
    {
        return runKvxctl(QStringList { QStringLiteral("db"), QStringLiteral("copy"),
                             QStringLiteral("--from-home"), from, QStringLiteral("--to-home"), to }
            + extra);
    }
    // A folder whose settings name a new, empty PostgreSQL database.
    bool pgFolder(EngineFixture &engines, const QString &home)
    {
        QString why;
        // Only the settings of the opened connection go into the ini. Without a connection the
        // reason is logged and the caller's QVERIFY fails.
        std::unique_ptr<Connection> c = engines.open(Engine::PostgreSQL, &why);
        if (!c) {
            qWarning("%s", qPrintable(why));
            return false;
        }
        const kvx::db::ConnectionSettings s = c->settings();
        return writeIni(home,
            QStringLiteral("[database]\nengine=postgresql\nhost=%1\nport=%2\nname=%3\nuser=%4\n")
                .arg(s.host)
                .arg(s.port)
                .arg(s.database, s.user));
    }

private slots:
    void init()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        // A new temporary directory for each test; assigning it deletes the previous one with its
        // files, so no test sees another's databases.
        m_dir = std::make_unique<QTemporaryDir>();
        m_source = folder(QStringLiteral("a"));
        QVERIFY(
            succeeded(runKvxctl({ QStringLiteral("init"), QStringLiteral("--home"), m_source })));
        // A master-data table of the operator's own, with Chinese text.
        const QString table = QStringLiteral("银行网点");
        QVERIFY(succeeded(runKvxctl({ QStringLiteral("masterdata"), QStringLiteral("add-table"),
            QStringLiteral("--home"), m_source, QStringLiteral("--name"), table })));
        QVERIFY(succeeded(runKvxctl({ QStringLiteral("masterdata"), QStringLiteral("add-column"),
            QStringLiteral("--home"), m_source, QStringLiteral("--table"), table,
            QStringLiteral("--name"), QStringLiteral("网点") })));
        // The rows go in through a direct connection that goes out of scope with init, before a
        // test runs the copy. Table and column names must pass through ident, as placeholders can
        // stand only for values; the text itself is bound.
        Connection c;
        kvx::db::ConnectionSettings s;
        s.file = m_source + QStringLiteral("/data/kvx2008.mdb");
        QVERIFY(!c.open(s).isError());
        const kvx::db::Dialect &d = c.dialect();
        for (const QString &name :
            { QStringLiteral("工行西湖支行"), QStringLiteral("农行“城东”分理处") })
            QVERIFY(!c.exec(QStringLiteral("insert into %1 (%2, %3) values (1, ?)")
                                .arg(d.ident(table), d.ident(QStringLiteral("帐套编号")),
                                    d.ident(QStringLiteral("网点"))),
                          { name })
                         .isError());
    }

    // SQLite to PostgreSQL and back into a folder without a database: the rows of
    // every table arrive, and the new folder opens as the program opens it.
    void toPostgresAndBack()
    {
        if (!pgServer().available())
            QSKIP("no PostgreSQL server configured (KVX_PG_HOST)");
        EngineFixture engines;
        const QString server = folder(QStringLiteral("pg"));
        QVERIFY(pgFolder(engines, server));
        // Read once before any copy and used for both directions, so a value lost on the way to
        // PostgreSQL cannot pass as correct on the way back.
        const QStringList expected = contentOf(m_source);

        KvxctlRun r = copy(m_source, server);
        QVERIFY(succeeded(r));
        QVERIFY2(r.outText().contains(QStringLiteral("银行网点\t2\n")), r.out.constData());
        QVERIFY2(r.outText().contains(QStringLiteral("tb_moudle\t16\n")), r.out.constData());
        QVERIFY2(r.outText().contains(QStringLiteral(" tables, ")), r.out.constData());
        QCOMPARE(contentOf(server), expected);

        // The test has put neither settings nor a database here, so the copy must create the file
        // below data that is checked further down.
        const QString back = folder(QStringLiteral("back"));
        QVERIFY(succeeded(copy(server, back)));
        QCOMPARE(contentOf(back), expected);
        QVERIFY(QFile::exists(back + QStringLiteral("/data/kvx2008.mdb")));
        // Opened by a command as the program opens it: its database password checked.
        r = runKvxctl({ QStringLiteral("masterdata"), QStringLiteral("tables"),
            QStringLiteral("--home"), back });
        QVERIFY(succeeded(r));
        QVERIFY(r.outText().contains(QStringLiteral("银行网点")));
    }

    // A folder with data is refused and left as it is; --replace replaces it whole.
    void targetWithDataNeedsReplace()
    {
        const QString target = folder(QStringLiteral("b"));
        QVERIFY(succeeded(runKvxctl({ QStringLiteral("init"), QStringLiteral("--home"), target })));
        const QStringList before = contentOf(target);
        // Both folders come from kvxctl init; the table added to the source must make them differ,
        // or the comparisons after the copies would prove nothing.
        QVERIFY(before != contentOf(m_source));

        KvxctlRun r = copy(m_source, target);
        QCOMPARE(r.exit, 1);
        QVERIFY2(r.err.contains(QStringLiteral("目标数据库已有数据")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(contentOf(target), before);

        QVERIFY(succeeded(copy(m_source, target, { QStringLiteral("--replace") })));
        QCOMPARE(contentOf(target), contentOf(m_source));
    }

    // The data function runs before init, when m_source is not yet set for the row. So the rows
    // hold plain names: A stands for the source folder, another name for a folder below m_dir. In
    // these rows exit 2 goes with the usage text and exit 1 with the other refusals.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::addColumn<QString>("message");
        QTest::newRow("no target")
            << QStringList { QStringLiteral("--from-home"), QStringLiteral("A") } << 2
            << QStringLiteral("usage: kvxctl db copy");
        QTest::newRow("unknown option")
            << QStringList { QStringLiteral("--from-home"), QStringLiteral("A"),
                   QStringLiteral("--to-home"), QStringLiteral("T"), QStringLiteral("--force") }
            << 2 << QStringLiteral("usage: kvxctl db copy");
        QTest::newRow("source without a database") << QStringList { QStringLiteral("--from-home"),
            QStringLiteral("none"), QStringLiteral("--to-home"),
            QStringLiteral("T") } << 1 << QStringLiteral("cannot open the database of");
        QTest::newRow("source with another database password")
            << QStringList { QStringLiteral("--from-home"), QStringLiteral("A-other-password"),
                   QStringLiteral("--to-home"), QStringLiteral("T") }
            << 1 << QStringLiteral("database password does not match");
        QTest::newRow("target with another database password")
            << QStringList { QStringLiteral("--from-home"), QStringLiteral("A"),
                   QStringLiteral("--to-home"), QStringLiteral("T-other-password") }
            << 1 << QStringLiteral("differs from that of");
        // --replace is given so that data in the target cannot be the reason for the refusal.
        QTest::newRow("the same folder")
            << QStringList { QStringLiteral("--from-home"), QStringLiteral("A"),
                   QStringLiteral("--to-home"), QStringLiteral("A"), QStringLiteral("--replace") }
            << 1 << QStringLiteral("同一个数据库");
    }

    // Nothing is written anywhere when a copy is refused: the target folder gets no
    // database file, the source stays as it was.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        QFETCH(QString, message);
        // This folder holds a copy of the source's database file but an ini with another password,
        // so the two do not match. The data directory is made first, as QFile::copy creates no
        // directories.
        const QString other = folder(QStringLiteral("A-other-password"));
        QVERIFY(QDir().mkpath(other + QStringLiteral("/data")));
        QVERIFY(QFile::copy(m_source + QStringLiteral("/data/kvx2008.mdb"),
            other + QStringLiteral("/data/kvx2008.mdb")));
        QVERIFY(writeIni(other, QStringLiteral("[database]\npassword=another\n")));
        QVERIFY(writeIni(folder(QStringLiteral("T-other-password")),
            QStringLiteral("[database]\npassword=another\n")));
        const QStringList source = contentOf(m_source);

        // Options keep their text and names become paths: --from-home A --to-home T turns into
        // --from-home, m_source, --to-home and the path of T below m_dir.
        for (QString &a : args)
            if (!a.startsWith(u'-'))
                a = a == u"A" ? m_source : folder(a);
        const KvxctlRun r
            = runKvxctl(QStringList { QStringLiteral("db"), QStringLiteral("copy") } + args);
        QCOMPARE(r.exit, exit);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // T and T-other-password are both looked at in each row, whichever it names. A missing or
        // an empty data directory passes; a file in it fails the row.
        for (const char *target : { "T", "T-other-password" }) {
            const QString data = folder(QString::fromLatin1(target)) + QStringLiteral("/data");
            QVERIFY(!QDir(data).exists() || QDir(data).isEmpty());
        }
        QCOMPARE(contentOf(m_source), source);
    }
};

QTEST_GUILESS_MAIN(TstDbCopyCommand)
#include "tst_dbcopycommand.moc"
