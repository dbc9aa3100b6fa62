/*
 * Runs the account and category commands of kvxctl as separate processes and judges them by exit
 * code, standard output and standard error. init() makes a new program folder before each test and
 * each data row, so no test sees what another has added. home() points a command at that folder,
 * and list() reads the state back through the program itself. Two tests go on to import a
 * template, because that step depends on the default account set and on the categories.
 */
#include "common/db/connection.h"
#include "tests/support/kvxctlrun.h"
#include "tests/support/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kvx;

namespace {

using Run = test::KvxctlRun;
using test::runKvxctl;

} // namespace

// kvxctl account and category, each run as a process on a program folder of its own.
class TstAccountCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void accountAddAndList();
    void accountRefusals_data();
    void accountRefusals();
    void accountDefault();
    void categoryThenTemplateImport();
    void categoryRefusals_data();
    void categoryRefusals();

private:
    // Appends the folder after the command words, so each call works on the folder that init() has
    // just set up.
    QStringList home(const QStringList &command) const
    {
        return command + QStringList { u"--home"_qs, m_home };
    }
    QString list(const QString &what) const
    {
        const Run r = runKvxctl(home({ what, u"list"_qs }));
        // A failed call returns text starting with "failed: ", so it cannot pass for an empty
        // list, which is a valid answer for categories.
        return r.exit == 0 && r.err.isEmpty() ? r.outText() : u"failed: "_qs + r.err;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_home;
};

void TstAccountCommands::init()
{
    KVX_SKIP_WITHOUT_KVXCTL();
    // Child processes inherit the environment by default, so kvxctl needs no display. The test's
    // own application object already exists at this point and is not affected.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Assigning a new object destroys the one before it, and with it the previous test's folder.
    m_dir = std::make_unique<QTemporaryDir>();
    m_home = m_dir->filePath(u"home"_qs);
    // Without samples: no category, one account set.
    const Run init = runKvxctl({ u"init"_qs, u"--home"_qs, m_home });
    QVERIFY2(init.exit == 0, qPrintable(init.err));
}

void TstAccountCommands::accountAddAndList()
{
    // The columns are number, name, company and a 1 for the default set. A new folder starts with
    // one set, which is the default.
    QCOMPARE(list(u"account"_qs), u"1\t默认帐套\t本公司\t1\n"_qs);
    Run r = runKvxctl(home({ u"account"_qs, u"add"_qs, u"--name"_qs, u"分公司"_qs }));
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    QVERIFY(r.err.isEmpty());
    // add prints the number of the new set. The tests reuse it and do not assume its value.
    const QString second = r.outLine();
    r = runKvxctl(home({ u"account"_qs, u"add"_qs, u"--name"_qs, u"三公司"_qs, u"--company"_qs,
        u"三号公司"_qs, u"--default"_qs }));
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    const QString third = r.outLine();
    // Without --company the name serves as the company too. --default moves the mark: the first
    // set drops from 1 to 0, so only one set has it.
    QCOMPARE(list(u"account"_qs),
        u"1\t默认帐套\t本公司\t0\n"_qs + second + u"\t分公司\t分公司\t0\n"_qs + third
            + u"\t三公司\t三号公司\t1\n"_qs);
}

void TstAccountCommands::accountRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    // The exit code tells two kinds of refusal apart: 2 for a command line that is not well
    // formed, 1 for one that is understood but whose value is not accepted.
    const QStringList add { u"account"_qs, u"add"_qs };
    QTest::newRow("add without a name") << add << 2 << u"usage: kvxctl account"_qs;
    // Two blanks count as no name.
    QTest::newRow("add with an empty name")
        << add + QStringList { u"--name"_qs, u"  "_qs } << 1 << u"请输入帐套名称！"_qs;
    QTest::newRow("add with an empty company")
        << add + QStringList { u"--name"_qs, u"分公司"_qs, u"--company"_qs, QString() } << 1
        << u"请输入公司名称！"_qs;
    // 101 characters, one more than the limit named in the message.
    QTest::newRow("add with a name longer than the column")
        << add + QStringList { u"--name"_qs, QString(101, u'帐') } << 1
        << u"《帐套名称》最多 100 个字符"_qs;
    QTest::newRow("add with a stray argument")
        << add + QStringList { u"--name"_qs, u"分公司"_qs, u"extra"_qs } << 2
        << u"usage: kvxctl account"_qs;
    QTest::newRow("list with a stray argument") << QStringList { u"account"_qs, u"list"_qs,
        u"--all"_qs } << 2 << u"usage: kvxctl account"_qs;
    // 99 is a proper number without an account set, so the code is 1; in the next row 二 is no
    // number at all, so it is 2.
    QTest::newRow("default of a set that is not there") << QStringList { u"account"_qs,
        u"default"_qs, u"--number"_qs, u"99"_qs } << 1 << u"no account set with the number 99"_qs;
    QTest::newRow("default of no number") << QStringList { u"account"_qs, u"default"_qs,
        u"--number"_qs, u"二"_qs } << 2 << u"the account set must be a number, not 二"_qs;
}

// Refused input: a message on stderr, nothing on stdout, the account sets as they were.
void TstAccountCommands::accountRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, message);
    // Taken before the command so that the same listing afterwards proves nothing was added or
    // changed.
    const QString before = list(u"account"_qs);
    const Run r = runKvxctl(home(args));
    QCOMPARE(r.exit, exit);
    // add prints a number on success, so empty output means a caller cannot pick one up by
    // mistake.
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(list(u"account"_qs), before);
}

void TstAccountCommands::accountDefault()
{
    const Run add = runKvxctl(home({ u"account"_qs, u"add"_qs, u"--name"_qs, u"分公司"_qs }));
    QVERIFY2(add.exit == 0, qPrintable(add.err));
    const QString second = add.outLine();
    Run r = runKvxctl(home({ u"account"_qs, u"default"_qs, u"--number"_qs, second }));
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    // Changing the default prints nothing; the exit code alone reports success.
    QVERIFY(r.err.isEmpty() && r.out.isEmpty());
    QCOMPARE(
        list(u"account"_qs), u"1\t默认帐套\t本公司\t0\n"_qs + second + u"\t分公司\t分公司\t1\n"_qs);

    // A template imported without --account joins the default set.
    r = runKvxctl(home({ u"category"_qs, u"add"_qs, u"--name"_qs, u"支票"_qs }));
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    // Needs the category added just before, as an import without any is refused.
    r = runKvxctl(home({ u"template"_qs, u"import"_qs, test::fixture(u"templates/cheque.mf"_qs) }));
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    db::Connection c;
    db::ConnectionSettings settings;
    settings.file = m_home + u"/data/kvx2008.mdb"_qs;
    // Opened for reading only, so looking at the result cannot alter it.
    settings.readOnly = true;
    QVERIFY(!c.open(settings).isError());
    // The import prints the file name under which the template is stored. It serves as the key
    // here, and ModelSpace then gives the account set the template went to.
    const db::DbResult<QVariant> space
        = c.scalar(u"select ModelSpace from T_Models where FileName = ?"_qs, { r.outLine() });
    QVERIFY2(space.ok(), qPrintable(space.error.text()));
    QCOMPARE(space.value.toString(), second);
}

// A folder without samples has no category, so a template cannot be imported until
// one is added.
void TstAccountCommands::categoryThenTemplateImport()
{
    QCOMPARE(list(u"category"_qs), QString());
    // Kept in a variable because the same import is run twice: refused now, and accepted once a
    // category exists.
    const QStringList import { u"template"_qs, u"import"_qs,
        test::fixture(u"templates/cheque.mf"_qs) };
    Run r = runKvxctl(home(import));
    QCOMPARE(r.exit, 1);
    QVERIFY2(r.err.contains(u"请选择模板类别!"_qs), qPrintable(r.err));

    r = runKvxctl(home({ u"category"_qs, u"add"_qs, u"--name"_qs, u"支票"_qs }));
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    QVERIFY(r.err.isEmpty());
    const QString cheque = r.outLine();
    r = runKvxctl(home({ u"category"_qs, u"add"_qs, u"--name"_qs, u"汇票"_qs }));
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    const QString draft = r.outLine();
    // The last column counts up in the order of adding: 支票 gets 1 and 汇票 gets 2.
    QCOMPARE(list(u"category"_qs), cheque + u"\t支票\t1\n"_qs + draft + u"\t汇票\t2\n"_qs);

    // With two categories present, the import names the one it wants by its number.
    r = runKvxctl(home(import + QStringList { u"--category"_qs, draft }));
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    // Only the first letter of the printed name is checked, so the test does not depend on the
    // rest.
    QVERIFY(r.outLine().startsWith(u't'));
}

void TstAccountCommands::categoryRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    const QStringList add { u"category"_qs, u"add"_qs };
    QTest::newRow("add without a name") << add << 2 << u"usage: kvxctl category"_qs;
    QTest::newRow("add with an empty name")
        << add + QStringList { u"--name"_qs, QString() } << 1 << u"请输入种类名称！"_qs;
    // --picture comes without a value, so it is treated like any stray word: usage text and exit
    // code 2.
    QTest::newRow("add with a stray argument")
        << add + QStringList { u"--name"_qs, u"支票"_qs, u"--picture"_qs } << 2
        << u"usage: kvxctl category"_qs;
}

void TstAccountCommands::categoryRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, message);
    const Run r = runKvxctl(home(args));
    QCOMPARE(r.exit, exit);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // The folder starts without categories, so the list must still be empty; no listing from
    // before is needed to compare with.
    QCOMPARE(list(u"category"_qs), QString());
}

QTEST_MAIN(TstAccountCommands)
#include "tst_accountcommands.moc"
