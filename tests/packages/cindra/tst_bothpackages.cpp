// Dorvel and Cindra in one program: the places where the Cindra build of the shared
// foundation differs, each case run against both packages, and the two packages
// living side by side without sharing anything.

#include "tests/packages/cindra/cindrafixture.h"
#include "tests/packages/dorvel/dorvelfixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Travels through the data tables as a column and selects the branch taken by IN_PACKAGE or by a
// plain if.
enum class Package { Dorvel, Cindra };

// Runs the statements with the names of the package's namespace.
#define IN_PACKAGE(package, ...)                                                                   \
    do {                                                                                           \
        if ((package) == Package::Dorvel) {                                                        \
            using namespace dorvel;                                                                \
            __VA_ARGS__                                                                            \
        } else {                                                                                   \
            using namespace cindra;                                                                \
            __VA_ARGS__                                                                            \
        }                                                                                          \
    } while (false)

// One row per package: "<case> / dorvel" and "<case> / cindra".
template <typename D, typename C> void bothRows(const char *name, D dorvelValue, C cindraValue)
{
    // Fits tables with exactly two columns, the package and one value. The value's type must be
    // the one given to addColumn(), since Qt Test checks each streamed value against its column.
    QTest::addRow("%s / dorvel", name) << Package::Dorvel << dorvelValue;
    QTest::addRow("%s / cindra", name) << Package::Cindra << cindraValue;
}

} // namespace

// Lets Package be stored in a QVariant, which addColumn() and QFETCH rely on. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Package)

class TstBothPackages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once per row of the slot with the same name and the ending _data. The
    // last two slots have no such partner and run once.
    void postErrorEmptyRowTexts_data();
    void postErrorEmptyRowTexts();
    void postErrorFromEngine_data();
    void postErrorFromEngine();
    void moduleRightInstanceName_data();
    void moduleRightInstanceName();
    void errFouAnswers_data();
    void errFouAnswers();
    void baseFormParkingEdit_data();
    void baseFormParkingEdit();
    void noSharedState();
    void bothDataModulesAtOnce();
};

// The packages differ in which texts they take for an empty row. Of these cases Dorvel accepts
// only the first, while Cindra also accepts both Chinese texts and the English one about a
// non-null column. A duplicate key is blamed alike.
void TstBothPackages::postErrorEmptyRowTexts_data()
{
    QTest::addColumn<Package>("package");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<QString>("blamed");
    QTest::addColumn<QString>("message");

    const QString emptyRow = u"不能加入空行!"_s;
    const QString other = u"数据提交错误，请检查填写内容，重新提交！"_s;
    struct Case
    {
        const char *name;
        QString text;
        QString dorvelBlamed;
        QString cindraBlamed;
    };
    const Case cases[] = {
        { "engine's empty row", u"x: Empty row cannot be inserted"_s, u"空行"_s, u"空行"_s },
        { "null into a non-null column (zh)", u"错误: 非空列不能更新为 Null"_s, u"未知错误"_s,
            u"空行"_s },
        { "no empty row (zh)", u"无法插入空行。"_s, u"未知错误"_s, u"空行"_s },
        { "null into a non-null column", u"Non-nullable column cannot be updated to Null"_s,
            u"未知错误"_s, u"空行"_s },
        { "duplicate key", u"Violation of PRIMARY KEY"_s, u"主关键字"_s, u"主关键字"_s },
    };
    // Derives the message from the blamed value, so the table needs no column for it. For the null
    // update in Chinese, Dorvel's 未知错误 leads to the general text and Cindra's 空行 to the empty-row
    // text. What remains is the duplicate key, whose message names the key field 编码 passed by the
    // test.
    const auto messageFor = [&](const QString &blamed) {
        if (blamed == u"空行"_s)
            return emptyRow;
        if (blamed == u"未知错误"_s)
            return other;
        return u"已经存在此编码，请输入新的编码...(《编码》,重复)"_s;
    };
    // Each case becomes two rows, so the five cases run ten times.
    for (const Case &c : cases) {
        QTest::addRow("%s / dorvel", c.name)
            << Package::Dorvel << c.text << c.dorvelBlamed << messageFor(c.dorvelBlamed);
        QTest::addRow("%s / cindra", c.name)
            << Package::Cindra << c.text << c.cindraBlamed << messageFor(c.cindraBlamed);
    }
}

void TstBothPackages::postErrorEmptyRowTexts()
{
    QFETCH(Package, package);
    QFETCH(QString, errorText);
    QFETCH(QString, blamed);
    QFETCH(QString, message);

    kvx::RecordingMessages boxes;
    QString field;
    // The same statements compile once against each namespace, and the variadic macro lets them
    // contain commas. The recorder is a local object, so the routing is reset to null before it
    // goes out of scope.
    IN_PACKAGE(package, {
        setMessages(&boxes);
        GetPostError({ u"编码"_s, u"数量"_s }, errorText, { u"编码"_s }, field);
        setMessages(nullptr);
    });
    QCOMPARE(field, blamed);
    // Comparing the whole list also proves that one box was shown and no more.
    QCOMPARE(boxes.texts(), QStringList { message });
}

void TstBothPackages::postErrorFromEngine_data()
{
    QTest::addColumn<Package>("package");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("blamed");

    struct Case
    {
        const char *name;
        QString insert;
        QString blamed;
    };
    // The first insert repeats the key '1' that the setup has already stored. The second names
    // only 编码, so the non-null column 名称 stays without a value and is itself the blamed name. Both
    // packages must agree, hence a single blamed column.
    const Case cases[] = {
        { "duplicate key", u"insert into \"N\" values ('1', 'b')"_s, u"主关键字"_s },
        { "missing value", u"insert into \"N\" (\"编码\") values ('2')"_s, u"名称"_s },
    };
    for (const Case &c : cases) {
        QTest::addRow("%s / dorvel", c.name) << Package::Dorvel << c.insert << c.blamed;
        QTest::addRow("%s / cindra", c.name) << Package::Cindra << c.insert << c.blamed;
    }
}

void TstBothPackages::postErrorFromEngine()
{
    // The engine's own error, each package on its own engine.
    QFETCH(Package, package);
    QFETCH(QString, insert);
    QFETCH(QString, blamed);

    // Has to run before the tested insert: its row '1' is what makes the duplicate a duplicate.
    const QStringList table { u"create table \"N\" (\"编码\" varchar(10) primary key, "
                              "\"名称\" varchar(10) not null)"_s,
        u"insert into \"N\" values ('1', 'a')"_s };
    kvx::RecordingMessages boxes;
    QString field;
    if (package == Package::Dorvel) {
        // The macro declares db in this branch, so the database lives just as long as the branch
        // needs it.
        DORVEL_OPEN_DATABASE(db);
        QVERIFY(db.exec(table));
        QSqlQuery q(dorvel::DMMain().adoConnMain());
        QVERIFY(!q.exec(insert));
        dorvel::setMessages(&boxes);
        // This overload takes the table's columns as the driver reports them and the error still
        // held by the failed query. Running q again before this call would replace that error.
        dorvel::GetPostError(q.driver()->record(u"N"_s), q.lastError(), { u"编码"_s }, field);
        dorvel::setMessages(nullptr);
    } else {
        CINDRA_OPEN_FILE(file);
        QVERIFY(file.exec(table));
        QSqlQuery q(cindra::DMMain().adoConnMain());
        // The insert must fail, otherwise lastError() would hold nothing to interpret.
        QVERIFY(!q.exec(insert));
        cindra::setMessages(&boxes);
        cindra::GetPostError(q.driver()->record(u"N"_s), q.lastError(), { u"编码"_s }, field);
        cindra::setMessages(nullptr);
    }
    QCOMPARE(field, blamed);
    // Only the number of boxes is checked here, not their wording.
    QCOMPARE(boxes.shown.size(), 1);
}

void TstBothPackages::moduleRightInstanceName_data()
{
    QTest::addColumn<Package>("package");
    QTest::addColumn<QString>("instance");
    QTest::addColumn<int>("expected");

    struct Case
    {
        const char *name;
        QString instance;
        int dorvel;
        int cindra;
    };
    // Dorvel grants the right to the exact window name alone. Cindra also accepts surrounding
    // blanks, a suffix such as _2, a three-digit copy number, or both as in TFrmOrder020_2. The
    // middle digit decides: 010 and 020 count as copy numbers, 005 does not, so that name stays
    // unknown and yields 0.
    const Case cases[] = {
        { "own name", u"TFrmOrder"_s, 1, 1 },
        { "padded", u" TFrmOrder "_s, 0, 1 },
        { "copy suffix _1", u"TFrmOrder_1"_s, 0, 1 },
        { "copy number x1x", u"TFrmOrder010"_s, 0, 1 },
        { "copy number x2x after _n", u"TFrmOrder020_2"_s, 0, 1 },
        { "_n only", u"TFrmOrder_2"_s, 0, 1 },
        { "x0x is no copy number", u"TFrmOrder005"_s, 0, 0 },
        { "other window", u"TFrmOther"_s, 0, 0 },
    };
    for (const Case &c : cases) {
        QTest::addRow("%s / dorvel", c.name) << Package::Dorvel << c.instance << c.dorvel;
        QTest::addRow("%s / cindra", c.name) << Package::Cindra << c.instance << c.cindra;
    }
}

void TstBothPackages::moduleRightInstanceName()
{
    QFETCH(Package, package);
    QFETCH(QString, instance);
    QFETCH(int, expected);

    const QString rows = u"insert into \"XT_VP_MoudleForm\" values ('0101', 'TFrmOrder'), "
                         "('0201', 'TFrmOther')"_s;
    // The granted right begins with 0101, the code stored for TFrmOrder. Nothing in the list
    // begins with 0201, so TFrmOther gets 0 although its row exists.
    const QStringList rights { u"010102"_s };
    kvx::RecordingMessages boxes;
    // Neither of the expected answers, so a result that was never set can't pass.
    int result = -1;
    if (package == Package::Dorvel) {
        DORVEL_OPEN_DATABASE(db);
        QVERIFY(db.exec({ rows }));
        dorvel::globals().gstrsystemright = rights;
        dorvel::globals().Gintlen = 1;
        dorvel::setMessages(&boxes);
        result = dorvel::GetModuleRight(instance, u"修改"_s);
        dorvel::setMessages(nullptr);
    } else {
        CINDRA_OPEN_FILE(file);
        QString why;
        // A new package file has no tables, so the schema script must run before the rows can be
        // inserted.
        QVERIFY2(file.applySchema(&why), qPrintable(why));
        QVERIFY(file.exec({ rows }));
        cindra::globals().gstrsystemright = rights;
        cindra::globals().Gintlen = 1;
        cindra::setMessages(&boxes);
        result = cindra::GetModuleRight(instance, u"修改"_s);
        cindra::setMessages(nullptr);
    }
    QCOMPARE(result, expected);
    // A refused right is told through the result alone, and no box may appear even when the answer
    // is 0.
    QVERIFY(boxes.shown.isEmpty());
}

// There is no column for expected values because both packages must answer alike.
void TstBothPackages::errFouAnswers_data()
{
    QTest::addColumn<Package>("package");
    QTest::newRow("dorvel") << Package::Dorvel;
    QTest::newRow("cindra") << Package::Cindra;
}

void TstBothPackages::errFouAnswers()
{
    QFETCH(Package, package);
    QWidget window;
    // Both edits belong to the window and are deleted with it.
    auto *edit = new QLineEdit(&window);
    auto *button = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    // A widget gets keyboard focus only in an active window, so the focus checks would be
    // unreliable without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on the other edit, so finding it on edit at the end proves that GetErrFou moved
    // it.
    button->setFocus();
    // The answer is 1 only when the name matches the edit's data field and the last argument is 1.
    // A 0 there, or the other name 单价, gives 0.
    IN_PACKAGE(package, {
        SetDataField(edit, u"数量"_s);
        QCOMPARE(GetErrFou(edit, u"数量"_s, 0), 0);
        QCOMPARE(GetErrFou(edit, u"单价"_s, 1), 0);
        QCOMPARE(GetErrFou(edit, u"数量"_s, 1), 1);
    });
    // Focus changes can arrive through the event loop, so the check is repeated until it holds or
    // times out.
    QTRY_VERIFY(edit->hasFocus());
}

void TstBothPackages::baseFormParkingEdit_data()
{
    QTest::addColumn<Package>("package");
    QTest::addColumn<bool>("parks");
    // Only Cindra's base form has this edit.
    bothRows("zero-width EdtSetFoust", false, true);
}

void TstBothPackages::baseFormParkingEdit()
{
    QFETCH(Package, package);
    QFETCH(bool, parks);
    QLineEdit *park = nullptr;
    QString className;
    // The window lives only inside this block, so its width and class name are read here. The
    // width check is skipped for the package without the edit.
    IN_PACKAGE(package, {
        TTBas window;
        park = window.findChild<QLineEdit *>(u"EdtSetFoust"_s);
        className = QString::fromLatin1(window.metaObject()->className());
        if (park)
            QCOMPARE(park->width(), 0);
        QVERIFY(window.findChild<QLineEdit *>(u"BaseClass"_s));
    });
    // The window is gone by now and park may dangle, so it is compared with null and never
    // dereferenced.
    QCOMPARE(park != nullptr, parks);
    QCOMPARE(className, package == Package::Dorvel ? u"dorvel::TTBas"_s : u"cindra::TTBas"_s);
}

void TstBothPackages::noSharedState()
{
    // Globals, message routing and connection names are the package's own.
    dorvel::globals().gstrOperaterCode = u"D01"_s;
    dorvel::globals().gstrAccDay = u"10"_s;
    // Emptied on purpose, so that Cindra has to fall back on its own default day in the date check
    // below.
    cindra::globals().gstrAccDay = QString();
    QCOMPARE(cindra::globals().gstrOperaterCode, QString());
    // With day 10 set, 20 March already belongs to the next period and gives 202404. Cindra falls
    // back to day 25, which the 20th has not passed, and gives 202403.
    QCOMPARE(dorvel::datetostrdate(QDate(2024, 3, 20)), u"202404"_s);
    QCOMPARE(cindra::datetostrdate(QDate(2024, 3, 20)), u"202403"_s);
    // The fallback is also written back into the global, so the conversion changes state and does
    // not just read it.
    QCOMPARE(cindra::globals().gstrAccDay, u"25"_s);
    QCOMPARE(dorvel::globals().gstrAccDay, u"10"_s);
    // Globals outlive the slot, so Dorvel's are reset to keep D01 and day 10 out of later cases.
    dorvel::globals() = dorvel::TGlobals();

    kvx::RecordingMessages dorvelBoxes;
    kvx::RecordingMessages cindraBoxes;
    // Both recorders are attached at the same time. With shared routing the second call would win
    // and collect all three messages.
    dorvel::setMessages(&dorvelBoxes);
    cindra::setMessages(&cindraBoxes);
    QString field;
    dorvel::GetPostError({}, u"x"_s, {}, field);
    cindra::GetPostError({}, u"无法插入空行。"_s, {}, field);
    cindra::GetPostError({}, u"y"_s, {}, field);
    dorvel::setMessages(nullptr);
    cindra::setMessages(nullptr);
    QCOMPARE(dorvelBoxes.texts(), QStringList { u"数据提交错误，请检查填写内容，重新提交！"_s });
    QCOMPARE(cindraBoxes.texts(),
        (QStringList { u"不能加入空行!"_s, u"数据提交错误，请检查填写内容，重新提交！"_s }));

    // Qt looks connections up by name, and adding one under a name in use replaces the earlier
    // one, so the names must differ.
    QCOMPARE(dorvel::TDMMain::connectionName(), u"dorvel.adoConnMain"_s);
    QCOMPARE(cindra::TDMMain::connectionName(), u"cindra.adoConnMain"_s);
}

void TstBothPackages::bothDataModulesAtOnce()
{
    DORVEL_OPEN_DATABASE(db);
    // Both connections stay open together from here, on two different engines.
    CINDRA_OPEN_FILE(file);
    QVERIFY(file.exec({ u"create table \"T\" (\"id\" integer primary key)"_s }));
    QVERIFY(db.exec({ u"create table \"T\" (\"id\" integer primary key)"_s }));

    dorvel::test::RecordedMessages dorvelBoxes;
    cindra::test::Recorded cindraBoxes;
    // Default-constructed queries that AdoQueryOpen() fills in. The driver checks below show which
    // connection each ended up on.
    QSqlQuery dq;
    QSqlQuery cq;
    // The tables share a name but get different rows, 1 and 2 here and 7 for Cindra, so a mix-up
    // would show in the row count.
    QVERIFY(dorvel::DMMain().AdoQueryOpen(u"insert into \"T\" values (1), (2)"_s, dq, u"1"_s));
    QVERIFY(cindra::DMMain().AdoQueryOpen(u"insert into \"T\" values (7)"_s, cq, u"1"_s));
    QCOMPARE(dq.driver()->dbmsType(), QSqlDriver::PostgreSQL);
    QCOMPARE(cq.driver()->dbmsType(), QSqlDriver::SQLite);
    // both report a duplicate key the same way, each in its own boxes
    QVERIFY(!dorvel::DMMain().AdoQueryOpen(u"insert into \"T\" values (1)"_s, dq, u"1"_s));
    QVERIFY(!cindra::DMMain().AdoQueryOpen(u"insert into \"T\" values (7)"_s, cq, u"1"_s));
    QCOMPARE(dorvelBoxes.boxes.texts(), QStringList { u"主键重复！"_s });
    QCOMPARE(cindraBoxes.boxes.texts(), QStringList { u"主键重复！"_s });

    // One row means that neither Dorvel's two rows nor the refused duplicate reached Cindra's
    // table.
    QCOMPARE(file.value(u"select count(*) from \"T\""_s).toInt(), 1);
    // closing one package's connection leaves the other's open
    dorvel::DMMain().close();
    QVERIFY(cindra::DMMain().isOpen());
    QVERIFY(!dorvel::DMMain().isOpen());
    // Reading again shows that the remaining connection still works, beyond merely reporting
    // itself open.
    QCOMPARE(file.value(u"select count(*) from \"T\""_s).toInt(), 1);
}

// The form and focus cases need a QApplication, which this macro creates.
QTEST_MAIN(TstBothPackages)
#include "tst_bothpackages.moc"
