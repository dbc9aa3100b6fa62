/*
 * Tests logging in and changing a password against an SQLite database, first on LoginModel alone
 * and then through the windows Tfrmlogin and Tfrmpass. Each test calls create() on the shared
 * fixture, arranges rows with SQL, acts, and then compares the session's login data, the recorded
 * messages and the stored password. The later window tests deal with timing: the login window
 * appears before its database check has ended, so some assertions must run before events are
 * processed and others have to wait.
 */
#include "app/loginmodel.h"
#include "app/passwordhash.h"
#include "app/windows/tfrmlogin.h"
#include "app/windows/tfrmpass.h"
#include "tests/app/appfixture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace kvx;
using kvx::db::Engine;
using Shown = RecordingMessages::Shown;

class TestLogin : public QObject
{
    Q_OBJECT
private:
    // Qt Test runs all test functions and data rows on one object, so they share this fixture. The
    // tests count on create() for a fresh start: they insert operator 2 again and compare the
    // whole message list, so leftovers of an earlier row would make them fail.
    test::AppFixture f;

    void create()
    {
        QString why;
        // A failing check returns from this helper only; the calling test is recorded as failed
        // but goes on running.
        QVERIFY2(f.create(Engine::SQLite, &why), qPrintable(why));
    }
    // Operator 2 "User" with the given stored password (null: none).
    void addUser(const QVariant &stored)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text
        // through f.id(). The password is bound, which lets a null QVariant arrive as SQL NULL.
        // Number 2 is used because the administrator already has number 1.
        QVERIFY(f.exec(QStringLiteral("insert into %1 (%2, %3, %4) values (2, ?, ?)")
                           .arg(f.id(QStringLiteral("tb_user")), f.id(QStringLiteral("操作员编码")),
                               f.id(QStringLiteral("操作员名称")), f.id(QStringLiteral("密码"))),
            { QStringLiteral("User"), stored }));
    }
    // NULL and an empty string both come back as an empty QString, so the rows for "no password"
    // and "empty password" can expect the same result.
    QString storedPassword(int op)
    {
        return f
            .scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                        .arg(f.id(QStringLiteral("密码")), f.id(QStringLiteral("tb_user")),
                            f.id(QStringLiteral("操作员编码"))),
                { op })
            .toString();
    }
    static Shown error(const QString &text)
    {
        return { QStringLiteral("错误"), text, MessageIcon::Error };
    }

private slots:
    void passwords_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("storedAfter"); // "hash" when a hash of `typed` must be stored

        const QString h = PasswordHash::hash(QStringLiteral("秘密pw"));
        QTest::newRow("empty password, empty box")
            << QVariant(QStringLiteral("")) << QString() << true << QString();
        QTest::newRow("no password, empty box") << QVariant() << QString() << true << QString();
        QTest::newRow("empty password, something typed")
            << QVariant(QStringLiteral("")) << QStringLiteral("x") << false << QString();
        // The expected value is h itself: a successful login must leave a password that is already
        // hashed exactly as it was.
        QTest::newRow("hash, right") << QVariant(h) << QStringLiteral("秘密pw") << true << h;
        QTest::newRow("hash, trailing blank")
            << QVariant(h) << QStringLiteral("秘密pw ") << false << h;
        QTest::newRow("hash, other case") << QVariant(h) << QStringLiteral("秘密PW") << false << h;
        QTest::newRow("plain value, right: replaced by its hash")
            << QVariant(QStringLiteral("abc")) << QStringLiteral("abc") << true
            << QStringLiteral("hash");
        // A plain value is replaced only after a successful login. Typing "ABC" against "abc" is
        // refused and must leave "abc" in the table, otherwise a wrong attempt would change the
        // password.
        QTest::newRow("plain value, other case: kept")
            << QVariant(QStringLiteral("abc")) << QStringLiteral("ABC") << false
            << QStringLiteral("abc");
        QTest::newRow("plain value, blank around: kept")
            << QVariant(QStringLiteral("abc")) << QStringLiteral(" abc") << false
            << QStringLiteral("abc");
    }
    void passwords()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, storedAfter);
        create();
        addUser(stored);
        // Operator 2 is granted a single module, so the login context must list exactly PJ42. The
        // administrator needs no such rows, as loginMakesTheAccountSetTheDefault() shows.
        QVERIFY(
            f.exec(QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                       .arg(f.id(QStringLiteral("tb_user_moudle")),
                           f.id(QStringLiteral("操作员编码")), f.id(QStringLiteral("模块编号"))),
                { QStringLiteral("2"), QStringLiteral("PJ42") }));

        LoginModel m(*f.session);
        QVERIFY(m.prepare() == LoginModel::Prepared::Ready);
        // No operator is chosen by hand: prepare() preselects the one named exactly "User", which
        // is the row addUser() inserted. Without this check a login as the administrator could be
        // mistaken for one as operator 2.
        QCOMPARE(m.operators().at(m.operatorIndex()).text, QStringLiteral("User"));
        QCOMPARE(m.login(typed), accepted);
        const LoginContext &c = f.session->login();
        if (accepted) {
            QVERIFY(f.messages.shown.isEmpty());
            QVERIFY(c.loggedIn);
            QCOMPARE(c.operatorCode, QStringLiteral("2"));
            QCOMPARE(c.operatorName, QStringLiteral("User"));
            QCOMPARE(c.accountSetNumber, QStringLiteral("1"));
            QCOMPARE(c.accountSetName, QStringLiteral("默认帐套"));
            QCOMPARE(c.companyName, QStringLiteral("本公司"));
            QCOMPARE(c.modules, QStringList { QStringLiteral("PJ42") });
        } else {
            QCOMPARE(f.messages.shown, QList<Shown> { error(QStringLiteral("用户名密码错误！")) });
            QVERIFY(!c.loggedIn);
            QVERIFY(c.operatorCode.isEmpty());
            QVERIFY(m.focus() == LoginModel::Focus::Password);
        }
        const QString now = storedPassword(2);
        // "hash" is a marker and not a stored text. The row with "abc" passes if the column now
        // holds something isHash() recognises and verify() accepts it for "abc".
        if (storedAfter == QLatin1String("hash")) {
            QVERIFY(PasswordHash::isHash(now));
            QVERIFY(PasswordHash::verify(now, typed));
        } else {
            QCOMPARE(now, storedAfter);
        }
    }

    void preselection_data()
    {
        QTest::addColumn<QList<bool>>("defaults");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("accountSet");
        QTest::addColumn<int>("operatorRow");
        const QString admin = QStringLiteral("系统管理员");
        // Rows 1 and 3 are marked and the later one wins, giving 3. No name equals "User", so the
        // operator falls back to row 0.
        QTest::newRow("two defaults: the later one")
            << QList<bool> { false, true, false, true, false }
            << QStringList { admin, QStringLiteral("张三") } << 3 << 0;
        QTest::newRow("no default: the first")
            << QList<bool> { false, false }
            << QStringList { admin, QStringLiteral("User"), QStringLiteral("李四") } << 0 << 1;
        // "user" differs in case and "Users" in length, so neither counts as "User" and row 0 is
        // taken.
        QTest::newRow("User only by exact name")
            << QList<bool> { true }
            << QStringList { admin, QStringLiteral("user"), QStringLiteral("Users") } << 0 << 0;
        // With nothing to choose from, both indexes are -1, which login() later treats as no
        // choice.
        QTest::newRow("no rows") << QList<bool> {} << QStringList {} << -1 << -1;
    }
    void preselection()
    {
        QFETCH(QList<bool>, defaults);
        QFETCH(QStringList, names);
        QFETCH(int, accountSet);
        QFETCH(int, operatorRow);
        create();
        // create() leaves an account set and an administrator behind. Both tables are emptied so
        // that list positions match the positions in the test data.
        QVERIFY(f.exec(QStringLiteral("delete from %1").arg(f.id(QStringLiteral("tb_zt")))));
        QVERIFY(f.exec(QStringLiteral("delete from %1").arg(f.id(QStringLiteral("tb_user")))));
        // Each name carries its index, "帐套3" for the fourth row, so the last check can show that
        // the list keeps the order of insertion.
        for (int i = 0; i < defaults.size(); ++i)
            QVERIFY(f.exec(QStringLiteral("insert into %1 (%2, %3, %4) values (?, ?, ?)")
                               .arg(f.id(QStringLiteral("tb_zt")), f.id(QStringLiteral("帐套名称")),
                                   f.id(QStringLiteral("公司名称")), f.id(QStringLiteral("缺省"))),
                { QStringLiteral("帐套%1").arg(i), QStringLiteral("公司"), defaults[i] }));
        for (const QString &n : names)
            QVERIFY(f.exec(
                QStringLiteral("insert into %1 (%2) values (?)")
                    .arg(f.id(QStringLiteral("tb_user")), f.id(QStringLiteral("操作员名称"))),
                { n }));
        LoginModel m(*f.session);
        QVERIFY(m.prepare() == LoginModel::Prepared::Ready);
        QCOMPARE(m.accountSets().size(), defaults.size());
        QCOMPARE(m.accountSetIndex(), accountSet);
        QCOMPARE(m.operatorIndex(), operatorRow);
        // The same input goes straight to the static functions, so the rule is checked both with
        // and without the database in between.
        QCOMPARE(LoginModel::defaultRow(defaults), accountSet);
        QCOMPARE(LoginModel::defaultOperator(names), operatorRow);
        // With no rows the index is -1, which must not be passed to at().
        if (!defaults.isEmpty())
            QCOMPARE(m.accountSets().at(accountSet).text, QStringLiteral("帐套%1").arg(accountSet));
    }

    void loginMakesTheAccountSetTheDefault()
    {
        create();
        // The second account set is inserted already marked, so prepare() preselects row 1. Going
        // back to row 0 before the login means the mark has to move, and not just stay where it
        // was.
        QVERIFY(f.exec(QStringLiteral("insert into %1 (%2, %3, %4) values (?, ?, ?)")
                           .arg(f.id(QStringLiteral("tb_zt")), f.id(QStringLiteral("帐套名称")),
                               f.id(QStringLiteral("公司名称")), f.id(QStringLiteral("缺省"))),
            { QStringLiteral("二号"), QStringLiteral("二号公司"), true }));
        LoginModel m(*f.session);
        QVERIFY(m.prepare() == LoginModel::Prepared::Ready);
        QCOMPARE(m.accountSetIndex(), 1);
        m.setAccountSetIndex(0);
        QVERIFY(m.login(QString()));
        QCOMPARE(f.session->login().accountSetName, QStringLiteral("默认帐套"));
        // Exactly the chosen account set is marked afterwards.
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from %1 where %2 = ?")
                              .arg(f.id(QStringLiteral("tb_zt")), f.id(QStringLiteral("缺省"))),
                      { true })
                     .toInt(),
            1);
        // scalar() yields one value, so this shows which set is marked only together with the
        // count above.
        QCOMPARE(f.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                              .arg(f.id(QStringLiteral("帐套编号")), f.id(QStringLiteral("tb_zt")),
                                  f.id(QStringLiteral("缺省"))),
                      { true })
                     .toInt(),
            1);
        // The administrator has every module.
        QVERIFY(f.session->login().hasModule(QStringLiteral("PJ63")));
        QVERIFY(f.session->login().hasModule(QStringLiteral("PJ21")));
    }

    void nothingChosen()
    {
        create();
        LoginModel m(*f.session);
        QVERIFY(m.prepare() == LoginModel::Prepared::Ready);
        // The account set is still chosen here, so only the operator is missing.
        m.setOperatorIndex(-1);
        QVERIFY(!m.login(QString()));
        QCOMPARE(f.messages.shown, QList<Shown> { error(QStringLiteral("请输入操作员！")) });
        QVERIFY(m.focus() == LoginModel::Focus::Operators);
        // The message list is compared as a whole, so the first message must go before the second
        // attempt.
        f.messages.clear();
        // The operator is still unset, so both choices are now missing. Only the message about the
        // account set is expected, which fixes the order: account set first, then operator.
        m.setAccountSetIndex(-1);
        QVERIFY(!m.login(QString()));
        QCOMPARE(f.messages.shown, QList<Shown> { error(QStringLiteral("请选择帐套！")) });
        QVERIFY(m.focus() == LoginModel::Focus::AccountSets);
        QVERIFY(!f.session->login().loggedIn);
    }

    void changePassword_data()
    {
        QTest::addColumn<QString>("oldBox");
        QTest::addColumn<QString>("newBox");
        QTest::addColumn<QString>("confirmBox");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("nowValid"); // the password that opens afterwards
        const QString ok = QStringLiteral("密码修改成功！");
        QTest::newRow("changed") << QStringLiteral("old1") << QStringLiteral("新密码")
                                 << QStringLiteral("新密码") << ok << QStringLiteral("新密码");
        QTest::newRow("old typed with blanks around")
            << QStringLiteral("  old1 ") << QStringLiteral("n2") << QStringLiteral("n2") << ok
            << QStringLiteral("n2");
        // The text " n3 " is trimmed before it is hashed, so "n3" opens afterwards.
        QTest::newRow("new typed with blanks is stored trimmed")
            << QStringLiteral("old1") << QStringLiteral(" n3 ") << QStringLiteral(" n3 ") << ok
            << QStringLiteral("n3");
        QTest::newRow("wrong old")
            << QStringLiteral("old2") << QStringLiteral("n") << QStringLiteral("n")
            << QStringLiteral("口令不对！") << QStringLiteral("old1");
        // Two empty boxes agree with each other, so comparing them would not stop this; an empty
        // new password needs its own check.
        QTest::newRow("empty new") << QStringLiteral("old1") << QString() << QString()
                                   << QStringLiteral("请输入新密码！") << QStringLiteral("old1");
        // The new password and its confirmation are compared as typed. After trimming, "n4" and
        // "n4 " would be equal and the change would go through.
        QTest::newRow("confirmation with a trailing blank")
            << QStringLiteral("old1") << QStringLiteral("n4") << QStringLiteral("n4 ")
            << QStringLiteral("口令不一致！") << QStringLiteral("old1");
    }
    void changePassword()
    {
        QFETCH(QString, oldBox);
        QFETCH(QString, newBox);
        QFETCH(QString, confirmBox);
        QFETCH(QString, message);
        QFETCH(QString, nowValid);
        create();
        addUser(PasswordHash::hash(QStringLiteral("old1")));
        // Setting the code directly takes the place of a login; the window changes the password of
        // the operator named here.
        f.session->login().operatorCode = QStringLiteral("2");

        // Through the window, as the operator types.
        Tfrmpass w(*f.session);
        QCOMPARE(w.windowTitle(), QStringLiteral("修改密码"));
        w.findChild<QLineEdit *>(QStringLiteral("oldpsd"))->setText(oldBox);
        w.findChild<QLineEdit *>(QStringLiteral("newpsd"))->setText(newBox);
        w.findChild<QLineEdit *>(QStringLiteral("psd"))->setText(confirmBox);
        QPushButton *confirm = nullptr;
        // This button is looked up by its caption, while the boxes are found by object name, so
        // renaming the caption breaks the test at the check below.
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("确认修改"))
                confirm = b;
        QVERIFY(confirm);
        w.show();
        confirm->click();

        // The row's message decides everything else expected: success comes under the title "提示"
        // with a warning icon, a refusal under "错误" with an error icon.
        const bool changed = message == QStringLiteral("密码修改成功！");
        const Shown expected = changed
            ? Shown { QStringLiteral("提示"), message, MessageIcon::Warning }
            : error(message);
        QCOMPARE(f.messages.shown, QList<Shown> { expected });
        // Rejected is also the result a dialog starts with, so for a refused change this does not
        // tell whether the window has closed.
        QCOMPARE(w.result(), changed ? int(QDialog::Accepted) : int(QDialog::Rejected));
        const QString stored = storedPassword(2);
        QVERIFY(PasswordHash::isHash(stored));
        // For a refused change nowValid is "old1", which shows that the stored password was not
        // touched.
        QVERIFY(PasswordHash::verify(stored, nowValid));
    }

    void enterInThePasswordWindow_data()
    {
        QTest::addColumn<QString>("focused"); // where Enter is pressed
        QTest::addColumn<bool>("changed");
        QTest::newRow("old password box") << QStringLiteral("oldpsd") << true;
        QTest::newRow("new password box") << QStringLiteral("newpsd") << true;
        QTest::newRow("confirmation box") << QStringLiteral("psd") << true;
        QTest::newRow("cancel button") << QStringLiteral("BBtnCancel") << false;
    }
    // Enter confirms the change as "确认修改" does, unless the focus is on "取消".
    void enterInThePasswordWindow()
    {
        QFETCH(QString, focused);
        QFETCH(bool, changed);
        create();
        addUser(PasswordHash::hash(QStringLiteral("old1")));
        f.session->login().operatorCode = QStringLiteral("2");
        Tfrmpass w(*f.session);
        // The boxes hold a change that would be accepted. On the cancel row, "old1" still being
        // valid therefore means that Enter did not confirm, not that the input was refused.
        w.findChild<QLineEdit *>(QStringLiteral("oldpsd"))->setText(QStringLiteral("old1"));
        w.findChild<QLineEdit *>(QStringLiteral("newpsd"))->setText(QStringLiteral("n5"));
        w.findChild<QLineEdit *>(QStringLiteral("psd"))->setText(QStringLiteral("n5"));
        w.show();
        // setFocus() gives a widget the keyboard focus only in an active window, and what Enter
        // does here depends on the focus.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *target = w.findChild<QWidget *>(focused);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);

        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), changed ? int(QDialog::Accepted) : int(QDialog::Rejected));
        const QList<Shown> expected = changed ? QList<Shown> { { QStringLiteral("提示"),
                                          QStringLiteral("密码修改成功！"), MessageIcon::Warning } }
                                              : QList<Shown> {};
        QCOMPARE(f.messages.shown, expected);
        QVERIFY(PasswordHash::verify(
            storedPassword(2), changed ? QStringLiteral("n5") : QStringLiteral("old1")));
    }

    void loginWindowLogsInTheAdministrator()
    {
        create();
        Tfrmlogin w(*f.session);
        QCOMPARE(w.size(), QSize(544, 375));
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w.windowTitle(), QStringLiteral("系统登录"));
        for (const char *name : { "Image4", "Image5", "Image2" })
            QVERIFY2(w.findChild<QPushButton *>(QString::fromLatin1(name)), name);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("labver"))->text(), QStringLiteral("v2.5"));
        auto *sets = w.findChild<QComboBox *>(QStringLiteral("RzComboBox1"));
        auto *ops = w.findChild<QComboBox *>(QStringLiteral("RzEdit1"));
        auto *pw = w.findChild<QLineEdit *>(QStringLiteral("RzEdit2"));
        QVERIFY(sets && ops && pw);
        QCOMPARE(sets->toolTip(), QStringLiteral("帐套编码|帐套名称|公司名称"));
        QCOMPARE(pw->echoMode(), QLineEdit::Password);

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The lists are filled after the database check, which is still to finish when the window
        // appears, so this has to retry. Once it holds, the checks below can compare directly.
        QTRY_COMPARE(sets->currentText(), QStringLiteral("默认帐套"));
        QCOMPARE(sets->currentData().toString(), QStringLiteral("1"));
        QCOMPARE(ops->currentText(), QStringLiteral("系统管理员"));
        // A picture is saved only if the variable names a folder; an ordinary run writes nothing,
        // and a failed save does not fail the test.
        if (!qEnvironmentVariableIsEmpty("KVX_SCREENSHOT_DIR"))
            w.grab().save(
                qEnvironmentVariable("KVX_SCREENSHOT_DIR") + QStringLiteral("/login.png"));

        // A wrong password keeps the window open.
        QTest::keyClicks(pw, QStringLiteral("x"));
        QTest::keyClick(pw, Qt::Key_Return);
        QCOMPARE(f.messages.shown, QList<Shown> { error(QStringLiteral("用户名密码错误！")) });
        QVERIFY(w.isVisible());

        // The administrator of the new database logs in with an empty box.
        pw->clear();
        QTest::keyClick(pw, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The tag stays 0 after a login, whereas leaving the window puts LeftResult into both the
        // tag and the result.
        QCOMPARE(w.tag(), 0);
        QCOMPARE(f.session->login().operatorCode, QStringLiteral("1"));
        QCOMPARE(f.session->login().operatorName, QStringLiteral("系统管理员"));
        // The one message is that of the wrong password above; the successful login added none.
        QCOMPARE(f.messages.shown.size(), 1);
    }

    void leavingTheLoginWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Image5") << QStringLiteral("Image5");
        QTest::newRow("Image2") << QStringLiteral("Image2");
        QTest::newRow("Escape") << QString();
    }
    void leavingTheLoginWindow()
    {
        QFETCH(QString, button);
        create();
        Tfrmlogin w(*f.session);
        w.show();
        // An empty name stands for the Escape row. Escape ends a plain QDialog with Rejected, but
        // here it must give LeftResult just as the two buttons do.
        if (button.isEmpty())
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.findChild<QPushButton *>(button)->click();
        QCOMPARE(w.result(), Tfrmlogin::LeftResult);
        QCOMPARE(w.tag(), Tfrmlogin::LeftResult);
        QVERIFY(!f.session->login().loggedIn);
    }

    void loginWindowWithoutDatabase()
    {
        create();
        // The connection is closed before the file is removed, since Windows does not delete a
        // file that is held open.
        f.conn().close();
        QVERIFY(QFile::remove(f.session->paths().databaseFile()));
        Tfrmlogin w(*f.session);
        w.show();
        // The database is looked for once the window has been drawn.
        QVERIFY(w.isVisible());
        // No events have been processed since show(), so the check cannot have reported yet. The
        // retry below runs the event loop, and the window then closes by itself.
        QVERIFY(f.messages.shown.isEmpty());
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(w.result(), Tfrmlogin::LeftResult);
        // The parentheses around the list keep the commas inside its braces from being read as
        // separators between macro arguments.
        QCOMPARE(f.messages.shown,
            (QList<Shown> { { QStringLiteral("初始化错误"),
                QStringLiteral("数据库文件不存在，请重新安装本系统！"), MessageIcon::Error } }));
        // Creating the window made the work folders.
        for (const QString &dir : { f.session->paths().bakDir(), f.session->paths().excelDir(),
                 f.session->paths().iniDir(), f.session->paths().modelDir() })
            QVERIFY(QFileInfo(dir).isDir());
    }

    // A work folder that cannot be made is reported when the window opens; logging
    // in still works.
    void loginWindowWithoutAWorkFolder()
    {
        create();
        const QString excel = f.session->paths().excelDir();
        QVERIFY(QDir(excel).removeRecursively());
        // a file where the folder belongs: refused even for root
        QFile blocker(excel);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Tfrmlogin w(*f.session);
        // The message is already there before show(), because the constructor makes the work
        // folders.
        QCOMPARE(f.messages.shown,
            QList<Shown> {
                error(QStringLiteral("无法创建工作目录：cannot create folder ") + excel) });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Enter may arrive while the database check is still running. The login waits for it
        // inside the key handler, so the result can be compared at once.
        QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("RzEdit2")), Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void loginWindowWithAWrongDatabasePassword()
    {
        create();
        // The database was created with the previous password; changing the setting afterwards
        // makes the window's check fail on an existing file.
        f.session->installSettings().password = QStringLiteral("other");
        Tfrmlogin w(*f.session);
        w.show();
        QTRY_COMPARE(f.messages.shown,
            (QList<Shown> { { QStringLiteral("初始化错误"),
                QStringLiteral("数据库连接失败,请重新安装本系统或恢复数据库！"),
                MessageIcon::Error } }));
        // The window stays with empty lists; the operator can only leave.
        QVERIFY(w.isVisible());
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("RzEdit1"))->count(), 0);
        // After clearing, the last message can only come from logIn(). With empty lists nothing is
        // selected, and the account set is asked for first, as in nothingChosen().
        f.messages.clear();
        w.logIn();
        QCOMPARE(f.messages.lastText(), QStringLiteral("请选择帐套！"));
        QVERIFY(w.isVisible());
    }

    // The window is up before the database password has been checked; nothing of the
    // database shows until then, and a login meanwhile waits for the check.
    void loginWaitsForTheDatabaseCheck_data()
    {
        QTest::addColumn<bool>("rightDatabasePassword");
        QTest::newRow("check passes: logged in") << true;
        QTest::newRow("check fails: its message only, the window stays") << false;
    }
    void loginWaitsForTheDatabaseCheck()
    {
        QFETCH(bool, rightDatabasePassword);
        create();
        if (!rightDatabasePassword)
            f.session->installSettings().password = QStringLiteral("other");
        Tfrmlogin w(*f.session);
        // The spy is attached before show(), which starts the check, so that no signal is missed.
        QSignalSpy checked(&w, &Tfrmlogin::databaseChecked);
        w.show();
        QVERIFY(w.isVisible());
        // Nothing here may process events: waiting for the window to be exposed could let the
        // check finish, and the state during the check would be gone.
        QVERIFY(w.checking());
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("Image4"))->isEnabled());
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("RzEdit1"))->count(), 0);
        QVERIFY(f.messages.shown.isEmpty());

        QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("RzEdit2")), Qt::Key_Return);
        // The key click returns only when the check is over, so no retry is used. A login that was
        // merely queued would still find checking() true here.
        QVERIFY(!w.checking());
        QCOMPARE(checked.count(), 1);
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("Image4"))->isEnabled());
        QCOMPARE(f.session->login().loggedIn, rightDatabasePassword);
        QCOMPARE(w.isVisible(), !rightDatabasePassword);
        if (rightDatabasePassword) {
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QVERIFY(f.messages.shown.isEmpty());
        } else {
            // Exactly one message is expected. The waiting login must give up after the failed
            // check; going on with empty lists would add "请选择帐套！".
            QCOMPARE(f.messages.shown,
                (QList<Shown> { { QStringLiteral("初始化错误"),
                    QStringLiteral("数据库连接失败,请重新安装本系统或恢复数据库！"),
                    MessageIcon::Error } }));
            QVERIFY(!f.conn().isOpen());
        }
        // The worker's own end, delivered later, changes nothing.
        QTest::qWait(50);
        // The waiting login has already completed the check and emitted the signal. When the
        // worker's end arrives through the event loop, it must not emit it a second time.
        QCOMPARE(checked.count(), 1);
    }

    // Leaving before the check finished ends the window without a message.
    void leavingDuringTheDatabaseCheck()
    {
        create();
        // The wrong password makes the check fail, which would normally bring up a message. The
        // empty list at the end thus shows that leaving suppresses it; with the right password it
        // would prove nothing.
        f.session->installSettings().password = QStringLiteral("other");
        {
            // The window lives in an inner block so that it is destroyed before the final checks,
            // which then also cover anything its destruction might report.
            Tfrmlogin w(*f.session);
            w.show();
            QVERIFY(w.checking());
            w.findChild<QPushButton *>(QStringLiteral("Image5"))->click();
            QCOMPARE(w.result(), Tfrmlogin::LeftResult);
            // Leaving sets the result at once, but the check may still be running, so its end is
            // awaited with the event loop active.
            QTRY_VERIFY(!w.checking());
        }
        QVERIFY(f.messages.shown.isEmpty());
        QVERIFY(!f.conn().isOpen());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
