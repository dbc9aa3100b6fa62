/*
 * Checks which window or message each desk function really produces, and what deleting a template
 * does to the database. init() sets up the fixture anew before every test and every data row, and
 * logs into account set 1. The windows under test are modal, so a timer set beforehand looks at
 * them and closes them from inside their own event loop. Questions are answered from the queue in
 * f.messages, which also keeps the texts that were shown.
 */
#include "desk/deskwindows.h"
#include "tests/app/appfixture.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

using namespace kvx;

namespace {

// The table name goes into the SQL text through f.id, since a placeholder can bind a value but not
// a name.
int count(test::AppFixture &f, const QString &table)
{
    return f.scalar(QStringLiteral("select count(*) from %1").arg(f.id(table))).toInt();
}

} // namespace

class TestDeskWindows : public QObject
{
    Q_OBJECT

    test::AppFixture f;

private slots:
    // The tests count on empty tables here: templateDeletedFromATile runs once per data row and
    // expects its three templates to get the IDs 1 to 3 each time.
    void init()
    {
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        f.session->login().accountSetNumber = QStringLiteral("1");
    }

    // Each function of the main window opens its own window (told by its caption),
    // never the plain "not available" notice.
    void functionsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("module"); // empty: the category management
        QTest::addColumn<QString>("title");
        QTest::newRow("票据配置") << QStringLiteral("PJ25") << QStringLiteral("票据配置");
        QTest::newRow("修改密码") << QStringLiteral("PJ42") << QStringLiteral("修改密码");
        QTest::newRow("系统设置") << QStringLiteral("PJ45") << QStringLiteral("系统设置");
        QTest::newRow("打印设置") << QStringLiteral("PJ46") << QStringLiteral("打印设置");
        QTest::newRow("票据类别") << QString() << QStringLiteral("票据类别管理");
    }
    void functionsOpenTheirWindows()
    {
        QFETCH(QString, module);
        QFETCH(QString, title);
        DeskWindows functions(*f.session);
        QString shown;
        // Has to be set before the call, which blocks until the dialog is closed. The timer fires
        // in the dialog's event loop, notes the caption and rejects it, so the call can return.
        // Without a modal dialog shown stays empty and the comparison fails.
        QTimer::singleShot(0, [&shown] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = d->windowTitle();
                d->reject();
            }
        });
        const int result = module.isEmpty() ? functions.openCategories(nullptr)
                                            : functions.openFunction(module, title, nullptr);
        QCOMPARE(shown, title);
        // Rejected is 0, which is also what an unknown function returns, so the caption and the
        // empty message list are needed to tell the two apart.
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(f.messages.texts(), QStringList());
    }

    void unknownFunctionIsNotAvailable()
    {
        DeskWindows functions(*f.session);
        QCOMPARE(
            functions.openFunction(QStringLiteral("PJ99"), QStringLiteral("无此功能"), nullptr), 0);
        QCOMPARE(f.messages.texts(),
            QStringList { QStringLiteral("“无此功能”功能尚未提供，请等待以后的版本。") });
    }

    // "删除票据" on a main-window tile deletes by the template's ID as "票据配置" does:
    // the same question, the row and its table, nothing of another template.
    void templateDeletedFromATile_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << Answer::Yes << qint64(2) << true << true;
        QTest::newRow("no") << Answer::No << qint64(2) << true << false;
        QTest::newRow("another account set's template")
            << Answer::Yes << qint64(3) << false << false;
    }
    void templateDeletedFromATile()
    {
        QFETCH(Answer, answer);
        QFETCH(qint64, id);
        QFETCH(bool, asked);
        QFETCH(bool, deleted);
        // The second value is the account set. Templates 1 and 2 belong to set 1, the one logged
        // into, and template 3 to set 2.
        const QList<std::pair<QString, int>> models { { QStringLiteral("转账支票"), 1 },
            { QStringLiteral("进账单"), 1 }, { QStringLiteral("汇票"), 2 } };
        for (const auto &[name, space] : models)
            QVERIFY(
                f.exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                           .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("ModelName")),
                               f.id(QStringLiteral("ModelSpace"))),
                    { name, space }));
        // Gives each template the table name t1, t2 or t3 from its ID; the tables themselves are
        // created next.
        QVERIFY(f.exec(QStringLiteral("update %1 set %2 = 't' || %3")
                           .arg(f.id(QStringLiteral("T_Models")), f.id(QStringLiteral("FileName")),
                               f.id(QStringLiteral("ID")))));
        for (const QString &t :
            { QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3") })
            QVERIFY(f.exec(QStringLiteral("create table %1 (%2 integer)")
                               .arg(f.id(t), f.id(QStringLiteral("ID")))));

        DeskWindows functions(*f.session);
        // Queued before the call because the question is asked inside it. For another account
        // set's template the Yes must go unused.
        f.messages.enqueue(answer);
        QCOMPARE(functions.deleteTemplate(id, nullptr), deleted);
        QCOMPARE(f.messages.texts(),
            asked ? QStringList { QStringLiteral("您确实要删除该票据模板吗") } : QStringList());
        QCOMPARE(count(f, QStringLiteral("T_Models")), deleted ? 2 : 3);
        QCOMPARE(f.conn().hasTable(QStringLiteral("t%1").arg(id)), !deleted);
        QVERIFY(f.conn().hasTable(QStringLiteral("t1")));
    }
};

QTEST_MAIN(TestDeskWindows)
#include "tst_deskwindows.moc"
