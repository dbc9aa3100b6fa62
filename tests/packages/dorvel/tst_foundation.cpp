/*
 * Tests the package's shared functions: rights of a window's operations, the reading of post
 * errors, saving and loading grid layouts, running a query in one of several modes, and moving the
 * focus to the field in error. They work through process-wide state, namely the package globals,
 * the DMMain() connection and the current message recorder, so each test sets what it relies on
 * before the call. Most tests are tables of rows, and the recorder is compared as a whole, so an
 * unexpected box fails a test just as a missing one does.
 */
#include "common/ini/inifile.h"
#include "tests/packages/dorvel/dorvelfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace dorvel;
using namespace Qt::StringLiterals;
using Shown = kvx::RecordingMessages::Shown;

// Lets the enum travel in a QVariant, which is how test columns and QFETCH carry their values.
Q_DECLARE_METATYPE(dorvel::TPostError)

namespace {

const QString Error = QStringLiteral("错误");

// Compares caption, text and icon together, so a box with the right text but another icon is a
// failure.
Shown errorBox(const QString &text)
{
    return Shown { Error, text, kvx::MessageIcon::Error };
}

// The package's rights as a host sets them.
void setRights(const QStringList &rights, int count)
{
    // List and count are set separately, so that a row can make the count shorter or longer than
    // the list.
    globals().gstrsystemright = rights;
    globals().Gintlen = count;
}

} // namespace

class TstFoundation : public QObject
{
    Q_OBJECT

private slots:
    void moduleRightWithoutDatabase();
    void moduleRight_data();
    void moduleRight();
    void postErrorText_data();
    void postErrorText();
    void postErrorFromEngine_data();
    void postErrorFromEngine();
    void saveGridWritesLayout();
    void saveGridResetsRemovedKeys();
    void loadGridAppliesWidthsOnly();
    void adoQueryOpen_data();
    void adoQueryOpen();
    void errFou_data();
    void errFou();
};

void TstFoundation::moduleRightWithoutDatabase()
{
    // An operation outside the five never reaches the database: the connection points
    // nowhere and stays closed, and no box appears.
    dorvel::test::RecordedMessages recorded;
    // Settings that cannot lead to a connection: an attempt to reach the database could not
    // succeed unnoticed.
    DMMain().setConnectionSettings({ QStringLiteral("/nonexistent"), 1, QStringLiteral("none"),
        QStringLiteral("nobody"), QString() });
    setRights({}, 0);
    // Allowed although the rights list is empty: operations outside the five are not subject to
    // rights at all. The blanks in the next call show that trimming does not turn a name into one
    // of the five.
    QCOMPARE(GetModuleRight(QStringLiteral("TFrmOrder"), QStringLiteral("打印")), 1);
    QCOMPARE(GetModuleRight(QStringLiteral("TFrmOrder"), QStringLiteral(" 审核 ")), 1);
    QVERIFY(!DMMain().isOpen());
    QVERIFY(recorded.boxes.shown.isEmpty());
}

// An entry of the rights is a module code followed by a two-digit flag. The rows that expect 1
// pair 添加 with 01, 修改 with 02, 删除 with 03, 查询 with 04 and 导出 with 05, so "010202" allows 修改 in
// module 0102. A window may belong to several modules, and a right in one of them is enough.
void TstFoundation::moduleRight_data()
{
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");

    // Modules of TFrmOrder: 0101 and 0102 (and "0103 " with a trailing blank).
    const QString order = QStringLiteral("TFrmOrder");
    QTest::newRow("flag of the operation")
        << order << QStringLiteral("添加") << QStringList { u"010101"_s } << 1 << 1;
    QTest::newRow("other flag refused")
        << order << QStringLiteral("修改") << QStringList { u"010101"_s } << 1 << 0;
    // Module 0101 grants only 添加, so the answer has to come from 0102. The next row has the same
    // list with a count of 1, which hides the second entry and turns the answer to 0.
    QTest::newRow("second module of the window")
        << order << QStringLiteral("修改") << QStringList { u"010101"_s, u"010202"_s } << 2 << 1;
    QTest::newRow("entries past Gintlen unread")
        << order << QStringLiteral("修改") << QStringList { u"010101"_s, u"010202"_s } << 1 << 0;
    QTest::newRow("Gintlen 0 refuses everything")
        << order << QStringLiteral("添加") << QStringList { u"010101"_s, u"010201"_s } << 0 << 0;
    // The count is 9 for a list of one entry, so the search must also stop at the end of the list.
    QTest::newRow("Gintlen beyond the list")
        << order << QStringLiteral("导出") << QStringList { u"010105"_s } << 9 << 1;
    QTest::newRow("operation name trimmed")
        << order << QStringLiteral(" 删除 ") << QStringList { u"010203"_s } << 1 << 1;
    // The module is stored as "0103 ". Joined untrimmed with the flag it would give "0103 04" and
    // never equal "010304".
    QTest::newRow("module code trimmed")
        << order << QStringLiteral("查询") << QStringList { u"010304"_s } << 1 << 1;
    QTest::newRow("window without modules") << QStringLiteral("TFrmNone") << QStringLiteral("添加")
                                            << QStringList { u"010101"_s } << 1 << 0;
    // Taken as part of the statement, this name would match every module and find the right
    // 010101. As a plain value it matches none.
    QTest::newRow("quote in the instance name is a value")
        << QStringLiteral("TFrm' or '1'='1") << QStringLiteral("添加")
        << QStringList { u"010101"_s } << 1 << 0;
}

void TstFoundation::moduleRight()
{
    QFETCH(QString, instance);
    QFETCH(QString, operation);
    QFETCH(QStringList, rights);
    QFETCH(int, count);
    QFETCH(int, expected);

    DORVEL_OPEN_DATABASE(db);
    QString why;
    QVERIFY2(db.exec({ QStringLiteral("insert into \"XT_VP_MoudleForm\" values "
                                      "('0101','TFrmOrder'),('0102','TFrmOrder'),"
                                      "('0103 ','TFrmOrder'),('0201','TFrmOther')") },
                 &why),
        qPrintable(why));
    dorvel::test::RecordedMessages recorded;
    setRights(rights, count);
    QCOMPARE(GetModuleRight(instance, operation), expected);
    // The answer is in the return value alone; a refusal shows no box either.
    QCOMPARE(recorded.boxes.shown, QList<Shown>());
}

// The rows fix the order in which the text is examined: empty row first, then the primary key,
// then the field names, and the general message when nothing fits.
void TstFoundation::postErrorText_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<TPostError>("kind");
    QTest::addColumn<QString>("blamed");
    QTest::addColumn<QString>("message");

    const QStringList fields { u"A"_s, u"B"_s, u"数量"_s };
    // Both key names given to GetPostError() appear in the message, each in its own brackets and
    // joined by a comma.
    const QString duplicate = QStringLiteral("已经存在此编码，请输入新的编码...(《A》,《B》,重复)");
    QTest::newRow("empty row") << fields << QStringLiteral("Empty row cannot be inserted.")
                               << TPostError::EmptyRow << QStringLiteral("空行")
                               << QStringLiteral("不能加入空行!");
    // Both patterns occur in this text, and the empty row has to win.
    QTest::newRow("empty row wins over primary")
        << fields << QStringLiteral("PRIMARY: Empty row cannot be inserted") << TPostError::EmptyRow
        << QStringLiteral("空行") << QStringLiteral("不能加入空行!");
    QTest::newRow("PRIMARY lists the keys")
        << fields << QStringLiteral("Violation of PRIMARY KEY constraint 'PK_T'.")
        << TPostError::DuplicateKey << QStringLiteral("主关键字") << duplicate;
    QTest::newRow("primary in any case")
        << fields << QStringLiteral("duplicate Primary value") << TPostError::DuplicateKey
        << QStringLiteral("主关键字") << duplicate;
    QTest::newRow("Chinese key text")
        << fields << QStringLiteral("违反了主关键字约束") << TPostError::DuplicateKey
        << QStringLiteral("主关键字") << duplicate;
    QTest::newRow("names a field")
        << fields << QStringLiteral("数量 is out of range") << TPostError::Field
        << QStringLiteral("数量") << QStringLiteral("《数量》提交错误");
    // B stands first in the text but A first in the field list, so A is blamed: the list decides,
    // not the position in the text.
    QTest::newRow("first field in field order")
        << fields << QStringLiteral("B and A are wrong") << TPostError::Field << QStringLiteral("A")
        << QStringLiteral("《A》提交错误");
    // An empty string is found in any text, so without a special case the first field would be
    // blamed for every error.
    QTest::newRow("an empty field name matches nothing")
        << QStringList { u""_s, u"Z"_s } << QStringLiteral("nothing known") << TPostError::Other
        << QStringLiteral("未知错误") << QStringLiteral("数据提交错误，请检查填写内容，重新提交！");
    // The other package's empty-row texts mean nothing here.
    QTest::newRow("Chinese empty-row text of the other build")
        << fields << QStringLiteral("无法插入空行。") << TPostError::Other
        << QStringLiteral("未知错误") << QStringLiteral("数据提交错误，请检查填写内容，重新提交！");
    QTest::newRow("nothing matches")
        << fields << QStringLiteral("disk full") << TPostError::Other << QStringLiteral("未知错误")
        << QStringLiteral("数据提交错误，请检查填写内容，重新提交！");
}

void TstFoundation::postErrorText()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, errorText);
    QFETCH(TPostError, kind);
    QFETCH(QString, blamed);
    QFETCH(QString, message);

    dorvel::test::RecordedMessages recorded;
    // A marker that each row expects to be replaced, so the output argument is set for the unknown
    // errors too.
    QString field = QStringLiteral("before");
    QCOMPARE(GetPostError(fields, errorText, { u"A"_s, u"B"_s }, field), kind);
    QCOMPARE(field, blamed);
    QCOMPARE(recorded.boxes.shown, QList<Shown> { errorBox(message) });
}

// Here the errors come from PostgreSQL itself, as against the texts written out in
// postErrorText_data().
void TstFoundation::postErrorFromEngine_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<TPostError>("kind");
    QTest::addColumn<QString>("blamed");

    // PostgreSQL says "duplicate key value violates unique constraint": no "primary" in
    // it, so the kind of error decides.
    QTest::newRow("duplicate key") << QStringLiteral("insert into posted values ('0001', 'x', 1)")
                                   << TPostError::DuplicateKey << QStringLiteral("主关键字");
    // The refusal also names the table, which is the name of an earlier field.
    QTest::newRow("missing value blames its column")
        << QStringLiteral("insert into posted values ('0002', 'x', null)") << TPostError::Field
        << QStringLiteral("数量");
    // Eleven characters for a varchar(10) column. The server names the type in its message but not
    // the column, so no field can be blamed.
    QTest::newRow("too long for the column")
        << QStringLiteral("insert into posted values ('00000000001', 'x', 1)") << TPostError::Other
        << QStringLiteral("未知错误");
}

void TstFoundation::postErrorFromEngine()
{
    QFETCH(QString, statement);
    QFETCH(TPostError, kind);
    QFETCH(QString, blamed);

    DORVEL_OPEN_DATABASE(db);
    QString why;
    // One column has the same name as the table and stands before 数量. The row with code 0001 is
    // there for the duplicate to collide with.
    QVERIFY2(db.exec({ QStringLiteral("create table posted (\"单号\" varchar(10) primary key, "
                                      "\"posted\" text, \"数量\" integer not null)"),
                         QStringLiteral("insert into posted values ('0001', 'x', 1)") },
                 &why),
        qPrintable(why));
    QSqlQuery q(DMMain().adoConnMain());
    QVERIFY(!q.exec(statement));
    // A second query, because running another statement on q would replace the error that is to be
    // read from it. It returns no rows and is only there for its record, the field names in column
    // order.
    QSqlQuery shape(DMMain().adoConnMain());
    QVERIFY(shape.exec(QStringLiteral("select * from posted where false")));

    dorvel::test::RecordedMessages recorded;
    QString field;
    QCOMPARE(GetPostError(shape.record(), q.lastError(), { u"单号"_s }, field), kind);
    QCOMPARE(field, blamed);
    QCOMPARE(recorded.boxes.shown.size(), 1);
}

// A key's value reads shown/width/position/, with positions counted from 1 as the user sees the
// columns. Moving the third column to the front gives 金额 position 1 and pushes 单号 from 1 to 2,
// hence "1/120/1/" and "1/80/2/".
void TstFoundation::saveGridWritesLayout()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.ini"));
    QStandardItemModel model(1, 3);
    QTableView view;
    view.setModel(&model);
    QHeaderView *header = view.horizontalHeader();
    header->resizeSection(0, 80);
    header->resizeSection(1, 60);
    header->resizeSection(2, 120);
    header->setSectionHidden(1, true);
    header->moveSection(2, 0); // the third field is shown first

    SaveGrid(file, QStringLiteral("订单_Edt"), { u"单号"_s, u"日期"_s, u"金额"_s }, &view);

    // Read back through a new object, so what is checked is what reached the disk.
    const kvx::IniFile ini(file);
    const QString section = QStringLiteral("订单_Edt");
    QCOMPARE(ini.readString(section, QStringLiteral("单号")), QStringLiteral("1/80/2/"));
    // Only the first part is compared for the hidden column; its width and position are left open
    // here.
    QCOMPARE(
        ini.readString(section, QStringLiteral("日期")).section(u'/', 0, 0), QStringLiteral("0"));
    QCOMPARE(ini.readString(section, QStringLiteral("金额")), QStringLiteral("1/120/1/"));
}

void TstFoundation::saveGridResetsRemovedKeys()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.ini"));
    const QString section = QStringLiteral("lines_Edt");
    {
        // The block ends this object before SaveGrid() works on the same file.
        kvx::IniFile ini(file);
        QVERIFY(ini.writeString(section, QStringLiteral("code"), QStringLiteral("1/70/1/")));
        QVERIFY(ini.writeString(section, QStringLiteral("note"), QStringLiteral("1/90/2/")));
        QVERIFY(ini.writeString(section, QStringLiteral("qty"), QStringLiteral("1/50/3/")));
        QVERIFY(ini.writeString(
            QStringLiteral("other"), QStringLiteral("note"), QStringLiteral("1/90/2/")));
    }
    // "note" is no longer a column of the view.
    QStandardItemModel model(0, 2);
    QTableView view;
    view.setModel(&model);
    view.horizontalHeader()->resizeSection(0, 75);
    view.horizontalHeader()->resizeSection(1, 55);
    // Only code and qty are passed, while the section still holds note from an earlier layout.
    SaveGrid(file, section, { u"code"_s, u"qty"_s }, &view);

    const kvx::IniFile ini(file);
    QCOMPARE(ini.readString(section, QStringLiteral("code")), QStringLiteral("1/75/1/"));
    QCOMPARE(ini.readString(section, QStringLiteral("qty")), QStringLiteral("1/55/2/"));
    // A key without a column is not deleted but reset to hidden, width 100 and position 0.
    // Meanwhile qty moves up from position 3 to 2.
    QCOMPARE(ini.readString(section, QStringLiteral("note")), QStringLiteral("0/100/0/"));
    // The same key in another section keeps its value, so the reset stays within the section being
    // saved.
    QCOMPARE(
        ini.readString(QStringLiteral("other"), QStringLiteral("note")), QStringLiteral("1/90/2/"));
}

void TstFoundation::loadGridAppliesWidthsOnly()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.ini"));
    {
        kvx::IniFile ini(file);
        // Stored as hidden and at position 3. Loading must take over the width 77 and ignore the
        // other two parts, as the last two checks show.
        QVERIFY(
            ini.writeString(QStringLiteral("g"), QStringLiteral("a"), QStringLiteral("0/77/3/")));
        QVERIFY(ini.writeString(QStringLiteral("g"), QStringLiteral("b"), QStringLiteral("1//1/")));
    }
    QStandardItemModel model(0, 3);
    QTableView view;
    view.setModel(&model);
    QHeaderView *header = view.horizontalHeader();
    // A known starting width, different from the stored 77, so that an untouched column can be
    // told from a changed one.
    for (int i = 0; i < 3; ++i)
        header->resizeSection(i, 40);

    LoadGrid(file, QStringLiteral("g"), { u"a"_s, u"b"_s, u"c"_s }, &view);

    QCOMPARE(header->sectionSize(0), 77);
    QCOMPARE(header->sectionSize(1), 40); // empty width: left as it was
    QCOMPARE(header->sectionSize(2), 40); // no key
    QVERIFY(!header->isSectionHidden(0));
    QCOMPARE(header->visualIndex(0), 0);
}

// The columns after the statement are the return value, whether the query ends up on the package
// connection, and the rows in probe afterwards. The table starts with one row, so 2 means that the
// insert ran there.
void TstFoundation::adoQueryOpen_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("onPackageConnection");
    QTest::addColumn<int>("packageRows");
    QTest::addColumn<QString>("message");

    const QString insert = QStringLiteral("insert into probe values (2)");
    QTest::newRow("mode 1 runs on the package connection")
        << QStringLiteral("1") << insert << true << true << 2 << QString();
    // The table side exists only on the query's own connection, so this row could not succeed on
    // the package connection.
    QTest::newRow("mode 0 stays on the query's connection")
        << QStringLiteral("0") << QStringLiteral("select count(*) from side") << true << false << 1
        << QString();
    // Returns true although the statement was not run; the row count of 1 is what gives that away.
    QTest::newRow("other modes run nothing")
        << QStringLiteral("2") << insert << true << false << 1 << QString();
    // The mode is looked at in two ways: "01" has the numeric value 1, which moves the query to
    // the package connection, but it is not the text "1", so the statement is not run.
    QTest::newRow("a mode reading as 1 switches but runs nothing")
        << QStringLiteral("01") << insert << true << true << 1 << QString();
    // The query has changed connection even though the statement failed. A duplicate key has a
    // message of its own, other failures share the general one.
    QTest::newRow("duplicate key")
        << QStringLiteral("1") << QStringLiteral("insert into probe values (1)") << false << true
        << 1 << QStringLiteral("主键重复！");
    QTest::newRow("other failure")
        << QStringLiteral("1") << QStringLiteral("insert into nowhere values (1)") << false << true
        << 1 << QStringLiteral("数据表操作失败！");
}

void TstFoundation::adoQueryOpen()
{
    QFETCH(QString, mode);
    QFETCH(QString, sql);
    QFETCH(bool, ok);
    QFETCH(bool, onPackageConnection);
    QFETCH(int, packageRows);
    QFETCH(QString, message);

    DORVEL_OPEN_DATABASE(db);
    QVERIFY(db.exec({ QStringLiteral("create table probe (id integer primary key)"),
        QStringLiteral("insert into probe values (1)") }));
    {
        // An in-memory SQLite database as the query's first connection. Being a different engine,
        // it lets the driver type tell later which connection the query is on.
        QSqlDatabase side
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
        side.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(side.open());
        QSqlQuery query(side);
        QVERIFY(query.exec(QStringLiteral("create table side (id integer)")));
        QVERIFY(query.exec(QStringLiteral("insert into side values (7)")));

        dorvel::test::RecordedMessages recorded;
        QCOMPARE(DMMain().AdoQueryOpen(sql, query, mode), ok);
        QCOMPARE(query.driver()->dbmsType() == QSqlDriver::PostgreSQL, onPackageConnection);
        if (message.isEmpty())
            QCOMPARE(recorded.boxes.shown, QList<Shown>());
        else
            QCOMPARE(recorded.boxes.shown, QList<Shown> { errorBox(message) });
        // The call leaves the query before its first record, so the caller still has to step onto
        // it. The count is 1 for the single row holding 7.
        if (mode == u"0")
            QVERIFY(query.next() && query.value(0).toInt() == 1);
    }
    // Qt wants no query or database object left on a connection that is removed, which is why side
    // and query live in the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("side"));
    // Counted with a fresh query on the package connection, independent of where the tested one
    // ended up.
    QSqlQuery count(DMMain().adoConnMain());
    QVERIFY(count.exec(QStringLiteral("select count(*) from probe")) && count.next());
    QCOMPARE(count.value(0).toInt(), packageRows);
}

// The control is bound to 数量 in every row, so the 单价 row asks for a field that no control has. An
// empty last column means that the focus must stay on the start edit.
void TstFoundation::errFou_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("focused"); // object name of the focus widget; empty: unmoved

    QTest::newRow("edit of the field") << u"edit"_s << u"数量"_s << 1 << true << u"control"_s;
    QTest::newRow("combo box") << u"combo"_s << u"数量"_s << 1 << true << u"control"_s;
    QTest::newRow("memo") << u"memo"_s << u"数量"_s << 1 << true << u"control"_s;
    QTest::newRow("other field") << u"edit"_s << u"单价"_s << 1 << true << QString();
    QTest::newRow("other mode") << u"edit"_s << u"数量"_s << 0 << true << QString();
    QTest::newRow("disabled") << u"edit"_s << u"数量"_s << 1 << false << QString();
    // Bound to the right field and enabled, yet passed over: a button is not a control in which a
    // value could be corrected.
    QTest::newRow("button is left alone") << u"button"_s << u"数量"_s << 1 << true << QString();
    QTest::newRow("code/name pair shown") << u"pair"_s << u"数量"_s << 1 << true << u"control"_s;
    // A hidden widget cannot take the focus, so it goes to the name edit that stands in its place.
    QTest::newRow("code/name pair hidden passes to its name edit")
        << u"hiddenpair"_s << u"数量"_s << 1 << true << u"name"_s;
}

void TstFoundation::errFou()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(int, mode);
    QFETCH(bool, enabled);
    QFETCH(QString, focused);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // Holds the focus before the call, which makes "unmoved" something that can be checked.
    auto *start = new QLineEdit(&window);
    start->setObjectName(u"start"_s);
    auto *name = new QLineEdit(&window);
    name->setObjectName(u"name"_s);
    QWidget *control = nullptr;
    if (kind == u"edit")
        control = new QLineEdit(&window);
    else if (kind == u"combo")
        control = new QComboBox(&window);
    else if (kind == u"memo")
        control = new QPlainTextEdit(&window);
    else if (kind == u"button")
        control = new QPushButton(&window);
    else {
        // Both pair kinds are built alike: a plain line edit that names its partner through a
        // property. They differ only in the hide() further down.
        control = new QLineEdit(&window);
        // Stored as a QObject pointer, not as QLineEdit, since the type held in a QVariant matters
        // to the code that reads it.
        control->setProperty(NameEditProperty, QVariant::fromValue<QObject *>(name));
    }
    control->setObjectName(u"control"_s);
    // Gives all the kinds, the button included, the same readiness to take focus, so a skipped
    // button is not due to its focus policy.
    control->setFocusPolicy(Qt::StrongFocus);
    SetDataField(control, u"数量"_s);
    control->setEnabled(enabled);
    for (QWidget *w : { static_cast<QWidget *>(start), control, static_cast<QWidget *>(name) })
        layout->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);
    // The focus widget of the application is only meaningful once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (kind == u"hiddenpair")
        control->hide();
    start->setFocus();
    // Retried for a while, as a focus change may arrive through the event loop. The call under
    // test must not start before it has settled.
    QTRY_COMPARE(QApplication::focusWidget(), start);

    // The result is 1 when the focus was sent somewhere, also when it went to the name edit in
    // place of the hidden control, and 0 otherwise.
    QCOMPARE(GetErrFouIn(&window, field, mode), focused.isEmpty() ? 0 : 1);
    QTRY_COMPARE(
        QApplication::focusWidget()->objectName(), focused.isEmpty() ? u"start"_s : focused);
}

QTEST_MAIN(TstFoundation)
#include "tst_foundation.moc"
