/*
 * Checks operators and their module rights at three levels: the stores, the login that reads the
 * rights, and the two windows. Expected refusals are compared with the messages the fixture
 * recorded, and stored data is mostly read back with plain SQL instead of through the stores under
 * test. Many cases run on both SQLite and PostgreSQL by way of data functions; the trigger and
 * window tests use SQLite alone. The fixture is shared, but each test sets up its own database at
 * its start.
 */
#include "admin/operatorstore.h"
#include "admin/rightsstore.h"
#include "admin/windows/tfrm_add.h"
#include "admin/windows/tfrm_user.h"
#include "app/loginmodel.h"
#include "app/schema.h"
#include "tests/app/appfixture.h"

#include <QLineEdit>
#include <QTableWidget>

using namespace kvx;
using db::Engine;
using Shown = RecordingMessages::Shown;

namespace {

// Builds the record expected for a refusal. Comparing whole lists of these checks caption, text
// and icon, and also that no further message was shown.
Shown error(const QString &text)
{
    return { QStringLiteral("错误"), text, MessageIcon::Error };
}

// The edits that must be refused for operator 1, used as a test data column.
enum class Change { Rename, Remove, SaveRights, GrantAll };

} // namespace

// Needed to pass the enum through QFETCH. The macro has to stand at global scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(Change)

class TestOperators : public QObject
{
    Q_OBJECT

    test::AppFixture f;

    // Reads the rights table directly, so a mistake in RightsStore cannot hide itself. The rows
    // are ordered by module code, which lets callers compare with a list written in that order. An
    // SQL error is only logged as a warning.
    QStringList rightsOf(const QString &code)
    {
        db::Dataset q(f.conn());
        const db::DbError e = q.open(
            QStringLiteral("select %1 from %2 where %3 = ? order by %1")
                .arg(f.id(QStringLiteral("模块编号")), f.id(QStringLiteral("tb_user_moudle")),
                    f.id(QStringLiteral("操作员编码"))),
            { code });
        if (e.isError())
            qWarning("%s", qPrintable(e.text()));
        QStringList list;
        for (q.first(); !q.eof(); q.next())
            list << q.asString(0);
        return list;
    }
    // Reads the stored name directly from the table, past any rows that OperatorStore keeps in
    // memory.
    QString nameOf(int code)
    {
        return f
            .scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                        .arg(f.id(QStringLiteral("操作员名称")), f.id(QStringLiteral("tb_user")),
                            f.id(QStringLiteral("操作员编码"))),
                { code })
            .toString();
    }
    // Logs the operator in on the first account set, as the login window does.
    bool logIn(int code, const QString &password = QString())
    {
        // Starts from an empty context, so modules left by an earlier login cannot satisfy a later
        // check.
        f.session->login() = LoginContext();
        LoginModel m(*f.session);
        if (m.prepare() != LoginModel::Prepared::Ready)
            return false;
        // The model selects by position, so the code is first translated into an index.
        for (int i = 0; i < m.operators().size(); ++i)
            if (m.operators()[i].code == QString::number(code))
                m.setOperatorIndex(i);
        return m.login(password);
    }

private slots:
    void administratorProtected_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("message");
        const QList<std::tuple<const char *, Change, QString>> changes {
            { "rename", Change::Rename, QStringLiteral("系统管理员不能修改！") },
            { "remove", Change::Remove, QStringLiteral("系统管理员不能删除！") },
            { "save rights", Change::SaveRights, QStringLiteral("系统管理员不能修改！") },
            { "grant all", Change::GrantAll, QStringLiteral("系统管理员不能修改！") },
        };
        // Two engines times four changes gives eight rows, named like "sqlite rename" or "pg grant
        // all".
        for (const Engine e : { Engine::SQLite, Engine::PostgreSQL })
            for (const auto &[name, change, message] : changes)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(
                    e == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("pg"),
                    QString::fromLatin1(name))))
                    << e << change << message;
    }
    // Operator 1 is refused by the stores themselves, whoever calls them.
    void administratorProtected()
    {
        KVX_APP_FIXTURE(f);
        QFETCH(Change, change);
        QFETCH(QString, message);
        // Taken before the attempt, and required to be non-empty: comparing two empty lists
        // afterwards would prove nothing.
        const QStringList before = rightsOf(QStringLiteral("1"));
        QVERIFY(!before.isEmpty());
        OperatorStore operators(*f.session);
        RightsStore rights(*f.session);
        Status s;
        switch (change) {
        case Change::Rename:
            s = operators.rename(1, QStringLiteral("别人"));
            break;
        case Change::Remove:
            s = operators.remove(1);
            break;
        case Change::SaveRights:
            // If this were let through, the rights would shrink to PJ21 alone and differ from the
            // list taken before.
            s = rights.save(1, { QStringLiteral("PJ21") });
            break;
        case Change::GrantAll:
            // Operator 1 starts with every module, so a grant that slipped through would change
            // nothing visible. Deleting PJ21 first leaves a gap that a grant would fill.
            QVERIFY(f.exec(
                QStringLiteral("delete from %1 where %2 = ?")
                    .arg(f.id(QStringLiteral("tb_user_moudle")), f.id(QStringLiteral("模块编号"))),
                { QStringLiteral("PJ21") }));
            s = rights.grantAll(1);
            break;
        }
        QVERIFY(!s);
        QCOMPARE(s.error(), message);
        // The same text must come back in the status and be shown exactly once.
        QCOMPARE(f.messages.shown, QList<Shown> { error(message) });
        QCOMPARE(nameOf(1), QStringLiteral("系统管理员"));
        // For GrantAll the earlier list still contains PJ21, which the test itself deleted, so
        // only its continued absence can be checked.
        if (change != Change::GrantAll)
            QCOMPARE(rightsOf(QStringLiteral("1")), before);
        else
            QVERIFY(!rightsOf(QStringLiteral("1")).contains(QStringLiteral("PJ21")));
    }

    void names_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused with the message
        QTest::addColumn<QString>("message");
        // One character past the limit and exactly at it. This character takes three bytes in
        // UTF-8, so the longest accepted name is 150 bytes: the limit counts characters, not
        // bytes.
        const QString tooLong(51, QChar(0x5F20));
        const QString longest(50, QChar(0x5F20));
        for (const Engine e : { Engine::SQLite, Engine::PostgreSQL }) {
            const QString en
                = e == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("pg");
            // Each of the five inputs runs as an add and as a rename, on both engines, which makes
            // 20 rows.
            for (const bool rename : { false, true }) {
                const QString prefix
                    = en + (rename ? QStringLiteral(" rename ") : QStringLiteral(" add "));
                QTest::newRow(qPrintable(prefix + QStringLiteral("empty")))
                    << e << rename << QString() << QString() << QStringLiteral("请输入操作员！");
                // Includes a tab, so trimming must cover more than spaces before the name is
                // tested for being empty.
                QTest::newRow(qPrintable(prefix + QStringLiteral("blanks")))
                    << e << rename << QStringLiteral("  \t ") << QString()
                    << QStringLiteral("请输入操作员！");
                QTest::newRow(qPrintable(prefix + QStringLiteral("trimmed")))
                    << e << rename << QStringLiteral("  张三 ") << QStringLiteral("张三")
                    << QString();
                QTest::newRow(qPrintable(prefix + QStringLiteral("longest")))
                    << e << rename << longest << longest << QString();
                QTest::newRow(qPrintable(prefix + QStringLiteral("too long")))
                    << e << rename << tooLong << QString()
                    << QStringLiteral("《操作员名称》最多 50 个字符，现有 51 个");
            }
        }
    }
    void names()
    {
        KVX_APP_FIXTURE(f);
        QFETCH(bool, rename);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        // An empty "stored" value means that a refusal is expected; both branches derive the
        // expected status from it.
        OperatorStore store(*f.session);
        int code = 0;
        // A rename needs an existing operator, so 李四 is added first. That operator also shows that
        // a refused rename leaves the old name in place.
        if (rename) {
            const Result<int> added = store.add(QStringLiteral("李四"));
            QVERIFY(added.ok());
            code = *added;
            const Status s = store.rename(code, typed);
            QCOMPARE(s.ok(), !stored.isEmpty());
        } else {
            const Result<int> added = store.add(typed);
            QCOMPARE(added.ok(), !stored.isEmpty());
            code = added.ok() ? *added : 0;
        }
        // Reads the list again, so the row counts below reflect what the database holds.
        QVERIFY(store.reload());
        if (stored.isEmpty()) {
            QCOMPARE(f.messages.shown, QList<Shown> { error(message) });
            // Operator 1 is always there. A refused add leaves just that row, and a refused rename
            // leaves it and 李四, hence 1 or 2.
            QCOMPARE(store.rows().size(), rename ? 2 : 1);
            if (rename)
                QCOMPARE(nameOf(code), QStringLiteral("李四"));
        } else {
            // Success is silent: no message is expected when the name is accepted.
            QVERIFY(f.messages.shown.isEmpty());
            QCOMPARE(store.rows().size(), 2);
            QCOMPARE(nameOf(code), stored);
        }
    }

    void newOperatorLogsIn_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    // A new operator: database code, empty password, no rights until granted, and the
    // rights saved are the ones the next login reads.
    void newOperatorLogsIn()
    {
        KVX_APP_FIXTURE(f);
        OperatorStore store(*f.session);
        const Result<int> first = store.add(QStringLiteral("张三"));
        const Result<int> second = store.add(QStringLiteral("李四"));
        QVERIFY(first.ok() && second.ok());
        // Code 1 belongs to the administrator, so new codes must lie above it, and they must grow
        // with each add.
        QVERIFY(*first > 1);
        QVERIFY(*second > *first);

        // Uses the default empty password, which is what a new operator starts with.
        QVERIFY(logIn(*first));
        QCOMPARE(f.session->login().operatorName, QStringLiteral("张三"));
        QVERIFY(f.session->login().modules.isEmpty());

        RightsStore rights(*f.session);
        // PJ21 is passed twice on purpose. The next login must list it once, so a duplicate
        // neither fails the save nor is stored as a second right.
        QVERIFY(rights.save(
            *first, { QStringLiteral("PJ21"), QStringLiteral("PJ43"), QStringLiteral("PJ21") }));
        // The running session keeps what its login read.
        QVERIFY(f.session->login().modules.isEmpty());
        QVERIFY(logIn(*first));
        QStringList modules = f.session->login().modules;
        // Sorted because the order in which login delivers the modules is not part of what is
        // checked.
        modules.sort();
        QCOMPARE(modules, (QStringList { QStringLiteral("PJ21"), QStringLiteral("PJ43") }));
        // Saving rights for one operator must leave the other without any.
        QCOMPARE(rights.rights(*second).value(), QStringList());

        // A save replaces the whole set instead of adding to it, so an empty list takes all rights
        // away.
        QVERIFY(rights.save(*first, {}));
        QVERIFY(logIn(*first));
        QVERIFY(f.session->login().modules.isEmpty());
        QVERIFY(f.messages.shown.isEmpty());
    }

    void removeTakesRightsFirst_data()
    {
        QTest::addColumn<Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    // The logged-in operator may go too; its rights never outlive it.
    void removeTakesRightsFirst()
    {
        KVX_APP_FIXTURE(f);
        OperatorStore store(*f.session);
        RightsStore rights(*f.session);
        // A failed add becomes 0 here and is caught by the check that follows.
        const int code = store.add(QStringLiteral("张三")).valueOr(0);
        const int other = store.add(QStringLiteral("李四")).valueOr(0);
        QVERIFY(code > 0 && other > 0);
        // Gives the operator every module, so the removal has many rows to clear. The other
        // operator gets a single right, to show that the deletion is limited to one code.
        QVERIFY(rights.grantAll(code));
        QVERIFY(rights.save(other, { QStringLiteral("PJ42") }));
        // Makes the operator to be removed the current one, the case in which a refusal might be
        // expected.
        QVERIFY(logIn(code));

        QVERIFY(store.remove(code));
        QVERIFY(f.messages.shown.isEmpty());
        QVERIFY(rightsOf(QString::number(code)).isEmpty());
        // A code of 0 in the returned record means that no such operator was found.
        QCOMPARE(store.read(code).code, 0);
        QCOMPARE(rightsOf(QString::number(other)), QStringList { QStringLiteral("PJ42") });
        // The administrator must still hold one right per module in the schema.
        QCOMPARE(rightsOf(QStringLiteral("1")).size(), int(schema::modules().size()));
    }

    // A failing insert in the middle of a save leaves the rights the operator had.
    void failedSaveKeepsRights()
    {
        QString why;
        // Only SQLite, because the trigger below is written in its syntax.
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        RightsStore rights(*f.session);
        const int code = OperatorStore(*f.session).add(QStringLiteral("张三")).valueOr(0);
        QVERIFY(rights.save(code, { QStringLiteral("PJ21"), QStringLiteral("PJ23") }));
        // Rejects just the insert of PJ47. In SQLite, raise(abort) undoes the failing statement
        // but not the earlier ones in the same transaction, so save() has to roll back for the old
        // rights to survive.
        QVERIFY(f.exec(
            QStringLiteral("create trigger no_backup before insert on %1 when new.%2 = "
                           "'PJ47' begin select raise(abort, 'refused'); end")
                .arg(f.id(QStringLiteral("tb_user_moudle")), f.id(QStringLiteral("模块编号")))));
        // PJ45 would be accepted by the trigger and PJ47 is not. Without a rollback the operator
        // could end up with PJ45 alone, or with nothing, instead of PJ21 and PJ23.
        const Status s = rights.save(code, { QStringLiteral("PJ45"), QStringLiteral("PJ47") });
        QVERIFY(!s);
        // The text comes from the database failure, so only the number of messages and the caption
        // are checked.
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].caption, QStringLiteral("错误"));
        QCOMPARE(rightsOf(QString::number(code)),
            (QStringList { QStringLiteral("PJ21"), QStringLiteral("PJ23") }));

        // Clears the first failure, so the next comparison sees only the new message.
        f.messages.clear();
        // The trigger does not cover PJ99; this refusal must come from the check for unknown
        // modules. PJ45 is valid, but must not be stored either, as a save succeeds or fails as a
        // whole.
        const Status unknown
            = rights.save(code, { QStringLiteral("PJ45"), QStringLiteral("PJ99") });
        QVERIFY(!unknown);
        QCOMPARE(f.messages.shown, QList<Shown> { error(QStringLiteral("模块不存在：PJ99")) });
        QCOMPARE(rightsOf(QString::number(code)),
            (QStringList { QStringLiteral("PJ21"), QStringLiteral("PJ23") }));
    }

    // The operators window refuses operator 1 before any editor opens, and deletes
    // others only on Yes.
    void operatorsWindow()
    {
        QString why;
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        // The operator and its right are stored before the window is built, which then has to list
        // two rows.
        const int code = OperatorStore(*f.session).add(QStringLiteral("张三")).valueOr(0);
        QVERIFY(RightsStore(*f.session).save(code, { QStringLiteral("PJ21") }));

        Tfrm_user w(*f.session);
        QCOMPARE(w.windowTitle(), QStringLiteral("用户管理"));
        QTableWidget *grid = w.grid();
        QCOMPARE(grid->rowCount(), 2);
        QVERIFY(grid->isColumnHidden(0));
        QCOMPARE(grid->columnWidth(1), 100);
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("系统管理员"));

        // Row 0 is operator 1. No answer is queued, because both calls must end in an error
        // without asking anything.
        grid->selectRow(0);
        w.modifyOperator();
        w.deleteOperator();
        QCOMPARE(f.messages.shown,
            (QList<Shown> { error(QStringLiteral("系统管理员不能修改！")),
                error(QStringLiteral("系统管理员不能删除！")) }));

        f.messages.clear();
        grid->selectRow(1);
        // The code sits in the hidden column, so this confirms that the selection leads to the
        // right operator before anything is deleted.
        QCOMPARE(w.currentCode(), code);
        // With No the row must stay, which leaves the same operator selected for the second
        // attempt with Yes.
        f.messages.enqueue(Answer::No);
        w.deleteOperator();
        QCOMPARE(f.messages.lastText(), QStringLiteral("是否要删除此用户信息！"));
        QCOMPARE(grid->rowCount(), 2);
        f.messages.enqueue(Answer::Yes);
        w.deleteOperator();
        QCOMPARE(grid->rowCount(), 1);
        QVERIFY(rightsOf(QString::number(code)).isEmpty());
        // Checked again after the deletion, since refilling the grid must not bring the code
        // column back into view.
        QVERIFY(grid->isColumnHidden(0));
    }

    // The editor: an empty name keeps it open on the name; a name is stored trimmed.
    void operatorEditor()
    {
        QString why;
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
        // Code 0 opens the editor for a new operator; any other code used here edits that
        // operator.
        Tfrm_add add(*f.session, 0);
        QCOMPARE(add.windowTitle(), QStringLiteral("用户添加"));
        // Shown without running modally, so that visibility tells whether save() closed the
        // editor.
        add.show();
        add.save();
        QCOMPARE(f.messages.shown, QList<Shown> { error(QStringLiteral("请输入操作员！")) });
        QVERIFY(add.isVisible());
        // Stays 0 until a save succeeds, so callers can tell that nothing was stored.
        QCOMPARE(add.savedCode(), 0);
        add.nameField()->setText(QStringLiteral(" 王五 "));
        add.save();
        QVERIFY(!add.isVisible());
        QCOMPARE(add.result(), int(QDialog::Accepted));
        // Read only after the successful save; the second editor is opened with this code.
        const int code = add.savedCode();
        QCOMPARE(nameOf(code), QStringLiteral("王五"));

        Tfrm_add edit(*f.session, code);
        // Found by object name. findChild() returns null if there is no match, so the pointer is
        // tested before use. The field must be read-only because the code identifies the operator.
        const auto *codeField = edit.findChild<QLineEdit *>(QStringLiteral("DBEdit2"));
        QVERIFY(codeField && codeField->isReadOnly());
        QCOMPARE(codeField->text(), QString::number(code));
        QCOMPARE(edit.nameField()->text(), QStringLiteral("王五"));
        edit.nameField()->setText(QStringLiteral("赵六"));
        edit.save();
        // The same code now carries the new name, so saving in edit mode renames the operator in
        // place.
        QCOMPARE(nameOf(code), QStringLiteral("赵六"));
    }
};

// Supplies main() for this test program; the moc output is included after it because the test
// class is declared in this source file.
QTEST_MAIN(TestOperators)
#include "tst_operators.moc"
