/*
 * Checks the template revision commands of kvxctl against a real SQLite-backed home. Before each
 * test or data row, init() uses the in-process session to register a template and save its design
 * twice. The tests then start kvxctl on the same home and table and compare its output, exit code
 * and written file with what the session's own TemplateRevisions reports. The two sides share
 * state only through that home, so the setup has to be stored before a command runs.
 */
#include "tests/support/kvxctlrun.h"
#include "tests/workspace/billfixture.h"

#include "templates/elements/tmyedit.h"
#include "templates/elements/tmylabel.h"
#include "workspace/billtable.h"
#include "workspace/templaterevisions.h"
#include "workspace/workspacemodel.h"

#include <QFile>
#include <QtTest>

using namespace kvx;
using namespace kvx::test;

class TestRevisionCommands : public QObject
{
    Q_OBJECT

private:
    AppFixture f;
    QString home;
    QString table;

    // Takes the list by value, so the caller's list stays unchanged. The options go after the
    // command words, and a test may still append a positional argument such as the output path.
    QStringList withHome(QStringList args) const
    {
        return args << QStringLiteral("--home") << home << QStringLiteral("--table") << table;
    }

private slots:
    // A template with layouts 1 and 2 kept and 3 current.
    void init()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        home = f.session->paths().home();
        // kvxctl gets only the home folder, so the settings must be on disk there and not just in
        // this session.
        QVERIFY(f.session->installSettings().save(f.session->paths()).ok());
        // The operator is set before any save because revisions are listed with the name of
        // whoever stored them.
        f.session->login().operatorCode = QStringLiteral("1");
        f.session->login().operatorName = QStringLiteral("系统管理员");
        SurfaceModel s;
        s.setModelName(QStringLiteral("支票"));
        addElement<TMyEdit>(s, QStringLiteral("收款人"));
        const db::DbResult<QString> t = RegisterNewTemplate(f.conn(), s, 1);
        QVERIFY2(t.ok(), qPrintable(t.error.text()));
        table = t.value;
        SurfaceModel design;
        WorkspaceRequest r;
        r.mode = WorkspaceRequest::Design;
        r.tableName = table;
        WorkspaceModel m(*f.session, design, r);
        QVERIFY(m.loadTemplate());
        m.beginDesign();
        // Registration makes layout 1, and each pass adds a label and saves, giving layouts 2 and
        // 3. The tests below use these numbers literally, so the check after the loop stops a run
        // that starts from another state.
        for (const QString &label : { QStringLiteral("一"), QStringLiteral("二") }) {
            addElement<TMyLabel>(design, label, false);
            QVERIFY(m.saveTemplate());
        }
        QCOMPARE(TemplateRevisions(*f.session).current(table).value, 3);
    }

    // Lines come newest first, with tab-separated revision, time and operator. Only the current
    // layout has a fourth field, "*". Splitting on tabs keeps empty parts, so the line for layout
    // 1 still yields three fields, the last two empty.
    void revisionsListsEveryLayout()
    {
        const KvxctlRun r
            = runKvxctl(withHome({ QStringLiteral("template"), QStringLiteral("revisions") }));
        QCOMPARE(r.exit, 0);
        const QStringList lines = r.outText().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QList<QStringList> fields;
        for (const QString &line : lines)
            fields << line.split(u'\t');
        QCOMPARE(fields.at(0).value(0), QStringLiteral("3"));
        QCOMPARE(fields.at(0).value(2), QStringLiteral("系统管理员"));
        QCOMPARE(fields.at(0).value(3), QStringLiteral("*"));
        QVERIFY(QDateTime::fromString(fields.at(0).value(1), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                    .isValid());
        QCOMPARE(fields.at(1).value(0), QStringLiteral("2"));
        QCOMPARE(fields.at(1).size(), 3);
        // The first layout was made before anything was kept: no time, no operator.
        QCOMPARE(fields.at(2), (QStringList { QStringLiteral("1"), QString(), QString() }));
    }

    // Covers both ends of the kept range and the current layout, which must be available by number
    // as well.
    void checkoutWritesTheKeptFile_data()
    {
        QTest::addColumn<int>("revision");
        QTest::newRow("first") << 1;
        QTest::newRow("kept last") << 2;
        QTest::newRow("current") << 3;
    }
    void checkoutWritesTheKeptFile()
    {
        QFETCH(int, revision);
        const QString out = home + QStringLiteral("/版本.mf");
        const KvxctlRun r
            = runKvxctl(withHome({ QStringLiteral("template"), QStringLiteral("checkout"),
                            QStringLiteral("--revision"), QString::number(revision) })
                << out);
        QCOMPARE(r.exit, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The expected bytes come from the store itself. They must not be empty, or a failed
        // lookup could match an empty output file.
        const QByteArray expected = TemplateRevisions(*f.session).file(table, revision).value;
        QVERIFY(!expected.isEmpty());
        QCOMPARE(file.readAll(), expected);
    }

    // Exit code 1 means a well-formed request that cannot be met, such as revision 7 of 3. Exit
    // code 2 means the command line itself is wrong: a revision that is no number, or none at all.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exit");
        QTest::newRow("never kept")
            << QStringList { QStringLiteral("--revision"), QStringLiteral("7") } << 1;
        QTest::newRow("no number")
            << QStringList { QStringLiteral("--revision"), QStringLiteral("x") } << 2;
        QTest::newRow("no revision") << QStringList {} << 2;
        QTest::newRow("no such template") << QStringList { QStringLiteral("--revision"),
            QStringLiteral("1"), QStringLiteral("--table"), QStringLiteral("t999") }
                                          << 1;
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exit);
        const QString out = home + QStringLiteral("/out.mf");
        QStringList all { QStringLiteral("template"), QStringLiteral("checkout") };
        all << args << QStringLiteral("--home") << home;
        // The "no such template" row brings its own --table, and adding the real one as well would
        // give the option twice.
        if (!args.contains(QStringLiteral("--table")))
            all << QStringLiteral("--table") << table;
        all << out;
        const KvxctlRun r = runKvxctl(all);
        QCOMPARE(r.exit, exit);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_MAIN(TestRevisionCommands)
#include "tst_revisioncommands.moc"
