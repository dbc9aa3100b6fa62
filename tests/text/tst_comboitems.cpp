/*
 * Runs the condition parser and the query that fills a combo box against a small SQLite database
 * in a temporary folder. initTestCase opens the connection and fills two tables once; the later
 * slots only query them, so those rows decide each expected list. The condition tests compare the
 * generated SQL and its bound values. The refusal tests feed a bad text first to the parser and
 * then to the item query, which must stop on it too. The item tests compare the whole result as
 * one newline-separated string.
 */
#include "common/db/connection.h"
#include "text/comboitems.h"
#include "text/sqlcondition.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvx;

class TestComboItems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void condition_data();
    void condition();
    void refusedCondition_data();
    void refusedCondition();
    void items_data();
    void items();
    void unsafeNamesAreRefused();

private:
    // Declared before the connection, so it is destroyed after it: the database is let go before
    // the folder is removed.
    QTemporaryDir m_dir;
    db::Connection m_db;
};

// Qt Test calls this once, before the first test. If a check fails here, the remaining tests are
// not run, so none of them meets a half-filled database.
void TestComboItems::initTestCase()
{
    QVERIFY(m_dir.isValid());
    db::ConnectionSettings s;
    s.engine = db::Engine::SQLite;
    s.file = m_dir.filePath(QStringLiteral("combo.db"));
    QVERIFY(!m_db.open(s, true).isError());
    const QStringList setup = {
        QStringLiteral("create table 客户资料 (id integer primary key, 帐套编号 int, 客户名称 "
                       "varchar(50), 省 varchar(20), 类别 varchar(10), 金额 double)"),
        QStringLiteral("create table tb_ticketno (票据序号 varchar(50), 票据标志 int, 登记日期 "
                       "date, 票据模板名 varchar(20))"),
    };
    for (const QString &sql : setup)
        QVERIFY(!m_db.exec(sql).isError());
    // Each row serves a case below. 中国银行 occurs twice in set 1 to show that duplicates collapse, a
    // null and an empty name must both be left out, O'Brien carries a quote, and the single row of
    // set 2 must stay out of the lists of set 1. The id is not given, so SQLite assigns it.
    const QList<QVariantList> customers = {
        { 1, QStringLiteral("工商银行"), QStringLiteral("北京"), QStringLiteral("A"), 10.0 },
        { 1, QStringLiteral("中国银行"), QStringLiteral("上海"), QStringLiteral("B"), 20.0 },
        { 1, QStringLiteral("中国银行"), QStringLiteral("北京"), QStringLiteral("A"), 30.0 },
        { 1, QString(), QStringLiteral("北京"), QStringLiteral("A"), 40.0 },
        { 1, QStringLiteral(""), QStringLiteral("北京"), QStringLiteral("A"), 50.0 },
        { 1, QStringLiteral("O'Brien"), QStringLiteral("天津"), QStringLiteral("C"), 60.0 },
        { 2, QStringLiteral("建设银行"), QStringLiteral("北京"), QStringLiteral("A"), 70.0 },
    };
    // The values are bound to placeholders, so the quote in O'Brien needs no doubling here.
    for (const QVariantList &c : customers)
        QVERIFY(!m_db.exec(QStringLiteral("insert into 客户资料 (帐套编号,客户名称,省,类别,金额) "
                                          "values (?,?,?,?,?)"),
                         c)
                     .isError());
    // Of the three numbers under template t1, A0099 has the flag 1 and is expected to be left out;
    // B0001 belongs to t2.
    const QList<QVariantList> tickets = {
        { QStringLiteral("A0098"), 0, QStringLiteral("t1") },
        { QStringLiteral("A0099"), 1, QStringLiteral("t1") },
        { QStringLiteral("A0100"), 0, QStringLiteral("t1") },
        { QStringLiteral("B0001"), 0, QStringLiteral("t2") },
    };
    // The date is a constant in the statement, so three values are bound for four columns.
    for (const QVariantList &t : tickets)
        QVERIFY(!m_db.exec(QStringLiteral(
                               "insert into tb_ticketno (票据序号,票据标志,登记日期,票据模板名) "
                               "values (?,?,'2024-01-02',?)"),
                         t)
                     .isError());
}

void TestComboItems::condition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    // A literal leaves the SQL and becomes a placeholder, its value going to params without the
    // quotes. The column name is put in double quotes.
    QTest::newRow("text equal") << QStringLiteral("省='北京'") << QStringLiteral("\"省\" = ?")
                                << QVariantList { QStringLiteral("北京") };
    // Two quotes inside a literal stand for one, so the bound value is O'Brien.
    QTest::newRow("quote doubled")
        << QStringLiteral("客户名称 = 'O''Brien'") << QStringLiteral("\"客户名称\" = ?")
        << QVariantList { QStringLiteral("O'Brien") };
    // ID is replaced by the table's own spelling, id. Whole numbers are bound as 64-bit integers
    // and 50.5 as a double, and the keyword comes out in upper case.
    QTest::newRow("column case resolved")
        << QStringLiteral("ID>3 and 金额<=50.5") << QStringLiteral("\"id\" > ? AND \"金额\" <= ?")
        << QVariantList { 3LL, 50.5 };
    // Both spellings of "not equal" come out as <>, while the parentheses and the order of the
    // terms are kept.
    QTest::newRow("or, not, parentheses, !=")
        << QStringLiteral("not (省 != '北京' or 类别<>'A')")
        << QStringLiteral("NOT (\"省\" <> ? OR \"类别\" <> ?)")
        << QVariantList { QStringLiteral("北京"), QStringLiteral("A") };
    // The AND inside BETWEEN belongs to the range and does not end the term. The minus sign is
    // part of the bound value -1, and the five values stand in the order of their placeholders.
    QTest::newRow("like, in, between, null")
        << QStringLiteral("客户名称 like '%银行%' AND 类别 not in ('B','C') and 金额 between -1 "
                          "and 40 and 省 is not null")
        << QStringLiteral("\"客户名称\" LIKE ? AND \"类别\" NOT IN (?, ?) AND \"金额\" BETWEEN ? "
                          "AND ? AND \"省\" IS NOT NULL")
        << QVariantList { QStringLiteral("%银行%"), QStringLiteral("B"), QStringLiteral("C"), -1LL,
               40LL };
    // Brackets around a name turn into double quotes, and the bare word yes is bound as a boolean.
    QTest::newRow("bracketed name and yes")
        << QStringLiteral("[类别] = yes") << QStringLiteral("\"类别\" = ?")
        << QVariantList { true };
    QTest::newRow("semicolon inside a literal is text")
        << QStringLiteral("省='a;drop table x--'") << QStringLiteral("\"省\" = ?")
        << QVariantList { QStringLiteral("a;drop table x--") };
}

void TestComboItems::condition()
{
    QFETCH(QString, text);
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    // The parser learns which columns exist through this callback, which asks the connection about
    // 客户资料. That is how ID becomes id, and how an unknown name can be refused.
    const auto resolve = [this](const QString &name) {
        return m_db.resolveColumn(QStringLiteral("客户资料"), name);
    };
    const Result<BoundCondition> c = ParseCondition(text, m_db.dialect(), resolve);
    // On failure this prints the parser's message and returns, so the result is only dereferenced
    // when there is one.
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QCOMPARE(c->sql, sql);
    QCOMPARE(c->params, params);
}

void TestComboItems::refusedCondition_data()
{
    QTest::addColumn<QString>("text");
    // Outside a literal a semicolon is refused, unlike the one between quotes in condition_data.
    QTest::newRow("second statement") << QStringLiteral("省='北京'; delete from 客户资料");
    QTest::newRow("line comment") << QStringLiteral("省='北京' -- x");
    QTest::newRow("block comment") << QStringLiteral("省='北京' /* x */");
    // IN takes a list of values, as in the accepted row with 'B','C', but no query.
    QTest::newRow("sub-query") << QStringLiteral("省 in (select 省 from 客户资料)");
    QTest::newRow("union") << QStringLiteral("省='a' union select 1");
    QTest::newRow("function") << QStringLiteral("length(省)>1");
    // The table has no column 城市, so the name cannot be resolved.
    QTest::newRow("unknown column") << QStringLiteral("城市='北京'");
    QTest::newRow("unterminated literal") << QStringLiteral("省='北京");
    QTest::newRow("unbalanced parenthesis") << QStringLiteral("(省='北京'");
    QTest::newRow("arithmetic") << QStringLiteral("金额*2>1");
    QTest::newRow("bare column") << QStringLiteral("省");
    QTest::newRow("dangling and") << QStringLiteral("省='a' and");
    // Names are written to the SQL in double quotes, so a double quote within the brackets would
    // end the name early.
    QTest::newRow("quoted name breaking out") << QStringLiteral("[省\"] = 1");
}

void TestComboItems::refusedCondition()
{
    QFETCH(QString, text);
    const auto resolve = [this](const QString &name) {
        return m_db.resolveColumn(QStringLiteral("客户资料"), name);
    };
    const Result<BoundCondition> c = ParseCondition(text, m_db.dialect(), resolve);
    QVERIFY(!c.ok());
    // The message must quote the whole condition, so that a reader can tell which filter was
    // turned down.
    QVERIFY(c.error().contains(text));
    // FillComboItems reports it instead of running or dropping the filter.
    const db::DbResult<QString> items = FillComboItems(m_db, { QStringLiteral("1"), false, {} },
        QStringLiteral("客户资料"), QStringLiteral("客户名称"), text, false);
    // A bad condition is reported with the same error kind as a bad table or field name, and no
    // items come with it.
    QCOMPARE(items.error.kind(), db::DbErrorKind::InvalidName);
    QVERIFY(items.value.isEmpty());
}

void TestComboItems::items_data()
{
    QTest::addColumn<QString>("accountSet");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<bool>("ticketNo");
    QTest::addColumn<QString>("expected");
    const QString t = QStringLiteral("客户资料");
    const QString name = QStringLiteral("客户名称");
    // Set 1 has six rows. The null and the empty name drop out and the two 中国银行 become one, which
    // leaves three names. They are ordered by code point: O, then 中 (4E2D), then 工 (5DE5). No
    // newline follows the last one.
    QTest::newRow("distinct, non-empty, ordered, own account set")
        << QStringLiteral("1") << false << t << name << QString() << false
        << QStringLiteral("O'Brien\n中国银行\n工商银行");
    QTest::newRow("other account set") << QStringLiteral("2") << false << t << name << QString()
                                       << false << QStringLiteral("建设银行");
    // With shared set, the account set no longer filters: set 2 also sees the names of set 1.
    QTest::newRow("shared master data")
        << QStringLiteral("2") << true << t << name << QString() << false
        << QStringLiteral("O'Brien\n中国银行\n工商银行\n建设银行");
    // The blanks around the condition do not matter. 建设银行 meets it too but belongs to set 2, so it
    // stays out.
    QTest::newRow("with conditions")
        << QStringLiteral("1") << false << t << name << QStringLiteral("  省='北京' and 类别='A' ")
        << false << QStringLiteral("中国银行\n工商银行");
    // AND binds tighter than OR, so the condition has to be grouped before it is joined to the
    // account set test. Ungrouped, one of its arms could let in rows of another set, such as 建设银行
    // in 北京.
    QTest::newRow("or in conditions stays inside the account set")
        << QStringLiteral("1") << false << t << name << QStringLiteral("省='北京' or 省='天津'")
        << false << QStringLiteral("O'Brien\n中国银行\n工商银行");
    // A condition of blanks only counts as no condition, not as a syntax error.
    QTest::newRow("blank conditions")
        << QStringLiteral("2") << false << t << name << QStringLiteral("   ") << false
        << QStringLiteral("建设银行");
    QTest::newRow("no row") << QStringLiteral("9") << false << t << name << QString() << false
                            << QString();
    // A missing table or field name gives an empty list and no error, since items() insists on
    // ok() for each row.
    QTest::newRow("no table") << QStringLiteral("1") << false << QString() << name << QString()
                              << false << QString();
    QTest::newRow("no field") << QStringLiteral("1") << false << t << QString() << QString()
                              << false << QString();
    // With ticketNo set, table and field may stay empty: the numbers come from tb_ticketno and are
    // narrowed by the template in the scope and by the flag.
    QTest::newRow("bill numbers of the template")
        << QStringLiteral("1") << false << QString() << QString() << QString() << true
        << QStringLiteral("A0098\nA0100");
}

void TestComboItems::items()
{
    QFETCH(QString, accountSet);
    QFETCH(bool, shared);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, conditions);
    QFETCH(bool, ticketNo);
    QFETCH(QString, expected);
    // The template is t1 in each row. It shows in the bill number row, where B0001 of t2 must not
    // appear.
    const ComboScope scope { accountSet, shared, QStringLiteral("t1") };
    const db::DbResult<QString> r = FillComboItems(m_db, scope, table, field, conditions, ticketNo);
    QVERIFY2(r.ok(), qPrintable(r.error.text()));
    QCOMPARE(r.value, expected);
}

void TestComboItems::unsafeNamesAreRefused()
{
    const ComboScope scope { QStringLiteral("1"), false, QStringLiteral("t1") };
    // The table name cannot be bound as a value, so a text that is no plain name has to be refused
    // before any SQL runs.
    const db::DbResult<QString> badTable
        = FillComboItems(m_db, scope, QStringLiteral("客户资料; drop table tb_ticketno"),
            QStringLiteral("客户名称"), QString(), false);
    QCOMPARE(badTable.error.kind(), db::DbErrorKind::InvalidName);
    const db::DbResult<QString> badField = FillComboItems(m_db, scope, QStringLiteral("客户资料"),
        QStringLiteral("客户名称\" from x --"), QString(), false);
    QCOMPARE(badField.error.kind(), db::DbErrorKind::InvalidName);
    // A template name with a quote is a value, not SQL.
    const ComboScope quoted { QStringLiteral("1"), false, QStringLiteral("t1' or '1'='1") };
    // Bound as a value, this text equals no template name, so the call succeeds with an empty
    // list. Pasted into the SQL, its '1'='1' would be true for each row.
    const db::DbResult<QString> tickets = FillComboItems(m_db, quoted, {}, {}, {}, true);
    QVERIFY(tickets.ok());
    QCOMPARE(tickets.value, QString());
    // The table named in the refused text still exists, so its drop statement was not run.
    QVERIFY(m_db.hasTable(QStringLiteral("tb_ticketno")));
}

QTEST_GUILESS_MAIN(TestComboItems)
#include "tst_comboitems.moc"
