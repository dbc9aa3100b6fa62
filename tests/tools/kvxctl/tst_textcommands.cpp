/*
 * Runs the amount-cn, amount-en and pinyin commands of kvxctl as separate processes and compares
 * stdout exactly, line end and blanks included. A single table gives each case its arguments,
 * expected output and exit code, and command() runs them all in one fixed environment. Many rows
 * pin down what counts as text, as an option or as a usage error.
 */
#include "tests/support/kvxctlrun.h"

#include <QTest>

// The text commands of kvxctl print exactly one UTF-8 line on stdout.
class TestKvxctlText : public QObject
{
    Q_OBJECT
private slots:
    void command_data();
    void command();
};

void TestKvxctlText::command_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("stdOut");
    QTest::addColumn<int>("exitCode");
    // The exit code defaults to 0, so only rows that expect a usage error name one.
    const auto row = [](const char *name, const QStringList &args, const QString &out,
                         int code = 0) { QTest::newRow(name) << args << out << code; };
    const auto s = [](const char16_t *t) { return QString::fromUtf16(t); };
    row("cn wording", { s(u"amount-cn"), s(u"1234.56") }, s(u"壹仟贰佰叁拾肆元伍角陆分\n"));
    row("cn empty result", { s(u"amount-cn"), s(u".00") }, s(u"\n"));
    row("cn empty input", { s(u"amount-cn"), QString() }, s(u"\n"));
    // Refused amounts are reported in the output: the line is -1 and the exit code stays 0. Only a
    // wrong number of arguments gives 2.
    row("cn negative is an input", { s(u"amount-cn"), s(u"-5") }, s(u"-1\n"));
    row("cn invalid", { s(u"amount-cn"), s(u"1.234") }, s(u"-1\n"));
    // Options the toolkit knows are the command's input too.
    row("cn toolkit option is an input", { s(u"amount-cn"), s(u"-reverse") }, s(u"-1\n"));
    // The default flags drop the dash from the text, while the flags value 100 further down keeps
    // it: A1-中 gives A1-Z.
    row("pinyin toolkit option is an input", { s(u"pinyin"), s(u"-platform") }, s(u"platform\n"));
    row("cn without argument", { s(u"amount-cn") }, QString(), 2);
    row("en trailing blanks kept", { s(u"amount-en"), s(u"0.5") }, s(u"Fifty Cents \n"));
    // The doubled blank is part of the expected wording, just like the trailing blank in the row
    // above, so neither may be trimmed.
    row("en double blank", { s(u"amount-en"), s(u"100") }, s(u"One Hundred  Only\n"));
    row("en cents", { s(u"amount-en"), s(u"1234.56") },
        s(u"One Thousand Two Hundred And Thirty-Four And Fifty-Six Cents\n"));
    row("en exponent", { s(u"amount-en"), s(u"1e3") }, s(u"One Thousand  Only\n"));
    row("en negative is an input", { s(u"amount-en"), s(u"-5") }, s(u"\n"));
    // 4294967296 is 2^32, one more than an unsigned 32-bit number can hold. The result is an empty
    // line with exit code 0, whereas text that is no number gives 2.
    row("en out of range", { s(u"amount-en"), s(u"4294967296") }, s(u"\n"));
    row("en not a number", { s(u"amount-en"), s(u"12abc") }, QString(), 2);
    row("en decimal comma refused", { s(u"amount-en"), s(u"1,5") }, QString(), 2);
    row("pinyin default flags", { s(u"pinyin"), s(u"中国银行") }, s(u"ZGYH\n"));
    row("pinyin syllables", { s(u"pinyin"), s(u"--flags"), s(u"1"), s(u"中国银行") },
        s(u"ZhongGuoYinHang\n"));
    row("pinyin drop-down flags", { s(u"pinyin"), s(u"--flags"), s(u"100"), s(u"A1-中") },
        s(u"A1-Z\n"));
    row("pinyin text with dash", { s(u"pinyin"), s(u"-行") }, s(u"H\n"));
    // With nothing after it, --flags is the text to convert and not an option.
    row("pinyin text is --flags", { s(u"pinyin"), s(u"--flags") }, s(u"flags\n"));
    row("pinyin negative flags", { s(u"pinyin"), s(u"--flags"), s(u"-1"), s(u"中") }, s(u"\n"));
    row("pinyin bad flags", { s(u"pinyin"), s(u"--flags"), s(u"x"), s(u"中") }, QString(), 2);
    row("pinyin too many arguments", { s(u"pinyin"), s(u"a"), s(u"b") }, QString(), 2);
}

void TestKvxctlText::command()
{
    KVX_SKIP_WITHOUT_KVXCTL();
    QFETCH(QStringList, args);
    QFETCH(QString, stdOut);
    // The changes go into a copy that is handed to the child process; the test's own environment
    // stays as it is.
    QFETCH(int, exitCode);
    // A plain C locale must not change how UTF-8 arguments are read.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    // Nor does a server without a runtime folder: success leaves stderr empty.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    kvx::test::KvxctlOptions options;
    options.environment = env;
    const kvx::test::KvxctlRun r = kvx::test::runKvxctl(args, options);
    QCOMPARE(r.exit, exitCode);
    QCOMPARE(r.outText(), stdOut);
    // Failing commands may write to stderr, and their wording is not checked here.
    if (exitCode == 0)
        QCOMPARE(r.err, QString());
}

QTEST_GUILESS_MAIN(TestKvxctlText)
#include "tst_textcommands.moc"
