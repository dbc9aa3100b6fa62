/*
 * Checks the general routines of the dorvel package with Qt Test, mostly from data tables: a slot
 * ending in _data fills rows, and the slot of the same name fetches one row per run, calls a
 * routine and compares the outcome. Routines that take a query get one on a private in-memory
 * SQLite connection, except in maxID, which goes through the main connection. Message boxes are
 * recorded and compared rather than answered by hand. Some routines read or change the shared
 * globals(), so their tests set the field they depend on before the call. File output goes to a
 * temporary folder that each test creates for itself.
 */
#include "common/ini/inifile.h"
#include "tests/packages/dorvel/dorvelfixture.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace dorvel;
using namespace Qt::StringLiterals;
using Shown = kvx::RecordingMessages::Shown;

namespace {

// An in-memory SQLite database for the routines that run on the caller's connection.
class SideDatabase
{
public:
    // The connection name is fixed, so only one instance may exist at a time. The in-memory data
    // lasts as long as the connection, which gives every data row an empty database to start from.
    SideDatabase()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name());
        db.setDatabaseName(u":memory:"_s);
        db.open();
    }
    // Qt wants no query or handle left on a connection when it is removed. The tests therefore
    // declare their QSqlQuery after the SideDatabase, so that it is destroyed first.
    ~SideDatabase() { QSqlDatabase::removeDatabase(name()); }
    static QString name() { return u"generallib-side"_s; }
    QSqlDatabase db() const { return QSqlDatabase::database(name()); }
    // Runs the statements in order and stops at the first failure. The warning carries the SQL and
    // the driver's text, because a QVERIFY around this call would only report false.
    bool exec(const QStringList &statements)
    {
        QSqlQuery q(db());
        for (const QString &sql : statements) {
            if (!q.exec(sql)) {
                qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
                return false;
            }
        }
        return true;
    }
};

// A file that cannot be opened yields a marker instead of an empty string, so a failed comparison
// tells a missing file from an empty one.
QString readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : u"<missing>"_s;
}

// Creates the parent folders first, so callers can name nested files directly. A failing QVERIFY
// returns from this helper only: the test is marked as failed, but its caller carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// Qt Test pairs each slot with its data slot by name, so both must be renamed together. There is
// no common init or cleanup slot; each test builds its own state.
class TstGeneralLib : public QObject
{
    Q_OBJECT

private slots:
    void maxCodeAddOne_data();
    void maxCodeAddOne();
    void maxID_data();
    void maxID();
    void newData_data();
    void newData();
    void countDateChange_data();
    void countDateChange();
    void accountingPeriods_data();
    void accountingPeriods();
    void exportName_data();
    void exportName();
    void exportContents_data();
    void exportContents();
    void sqlResult_data();
    void sqlResult();
    void fieldList_data();
    void fieldList();
    void arrayOfDistinct_data();
    void arrayOfDistinct();
    void menuState();
    void callException_data();
    void callException();
    void callErrorMessage_data();
    void callErrorMessage();
    void copyDirectoryTree();
    void toRecycle();
};

void TstGeneralLib::maxCodeAddOne_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("expected");

    // With no rows there is no maximum, and numbering starts at 1, padded to the four digits asked
    // for.
    QTest::newRow("empty table") << QStringList() << 4 << QString() << u"0001"_s;
    QTest::newRow("maximum plus one")
        << QStringList { u"0007"_s, u"0041"_s } << 4 << QString() << u"0042"_s;
    // The length sets the padding of the result, whatever the width of the stored codes: 41
    // becomes 42, then 000042.
    QTest::newRow("longer length") << QStringList { u"41"_s } << 6 << QString() << u"000042"_s;
    QTest::newRow("twelve digits")
        << QStringList { u"998"_s } << 12 << QString() << u"000000000999"_s;
    // The host's clause narrows the maximum; its value is bound.
    QTest::newRow("extra clause") << QStringList { u"0041"_s, u"0050"_s } << 4
                                  << u"where \"种类\" = ?"_s << u"0042"_s;
}

void TstGeneralLib::maxCodeAddOne()
{
    QFETCH(QStringList, codes);
    QFETCH(int, length);
    QFETCH(QString, extra);
    QFETCH(QString, expected);

    SideDatabase side;
    QVERIFY(side.exec({ u"create table \"单据\" (\"编码\" varchar(20), \"种类\" varchar(2))"_s }));
    for (const QString &code : codes) {
        QSqlQuery q(side.db());
        q.prepare(u"insert into \"单据\" values (?, ?)"_s);
        q.addBindValue(code);
        // Code 0050 gets the other kind, so the clause leaves 0041 as the maximum and 0042 as the
        // result; unfiltered it would be 0051. The quote inside both kinds would break a statement
        // that pasted the value in as text.
        q.addBindValue(code == u"0050" ? u"B'"_s : u"A'"_s);
        QVERIFY(q.exec());
    }
    dorvel::test::RecordedMessages recorded;
    QSqlQuery query(side.db());
    // The clause holds one placeholder, so a value is passed only when there is a clause.
    const QVariantList values = extra.isEmpty() ? QVariantList() : QVariantList { u"A'"_s };
    QCOMPARE(GetMaxCodeAddOne(u"单据"_s, u"编码"_s, extra, length, query, values), expected);
    QVERIFY(recorded.boxes.shown.isEmpty());
}

void TstGeneralLib::maxID_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");

    // A length of 0 means the width comes from the column's declared size, here 5.
    QTest::newRow("empty, declared size") << u"varchar(5)"_s << QStringList() << 0 << u"00001"_s;
    QTest::newRow("empty, given length") << u"varchar(5)"_s << QStringList() << 3 << u"001"_s;
    // The declared size of 1 wins over the requested length of 4, giving a single digit.
    QTest::newRow("empty, size one") << u"varchar(1)"_s << QStringList() << 4 << u"1"_s;
    QTest::newRow("rows, declared size")
        << u"varchar(5)"_s << QStringList { u"00041"_s, u"00007"_s } << 0 << u"00042"_s;
    // The blanks around the stored id do not count: 7 becomes 8, padded to the requested 3 digits
    // and not to the declared 8.
    QTest::newRow("rows, given length")
        << u"varchar(8)"_s << QStringList { u" 7 "_s } << 3 << u"008"_s;
}

void TstGeneralLib::maxID()
{
    QFETCH(QString, type);
    QFETCH(QStringList, ids);
    QFETCH(int, length);
    QFETCH(QString, expected);

    DORVEL_OPEN_DATABASE(db);
    QVERIFY(db.exec({ u"create table \"凭证\" (\"凭证号\" %1)"_s.arg(type) }));
    for (const QString &id : ids)
        QVERIFY(db.exec({ u"insert into \"凭证\" values ('%1')"_s.arg(id) }));
    // Unlike the other database tests, this one queries the main connection, so the table has to
    // be created there first.
    QSqlQuery query(DMMain().adoConnMain());
    QCOMPARE(GetMaxID(u"凭证号"_s, u"凭证"_s, length, query), expected);
}

void TstGeneralLib::newData_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("backwards");
    QTest::addColumn<QString>("expected");

    // The first six characters, 200301, are kept as a prefix; the rest is the number that moves.
    // Here 0005 becomes 0006, padded to the length of 4.
    QTest::newRow("up") << 4 << u"2003010005"_s << 0 << u"2003010006"_s;
    QTest::newRow("down") << 4 << u"2003010005"_s << 1 << u"2003010004"_s;
    // The argument only selects the direction and is not a step: -3 still takes 0001 down by one,
    // to 0000.
    QTest::newRow("any non-zero is down") << 4 << u"2003010001"_s << -3 << u"2003010000"_s;
    // The length applies to the number after the prefix: 9 becomes 10, is padded to 000010, and
    // the whole code grows from 7 to 12 characters.
    QTest::newRow("carry widens the padding") << 6 << u"2003019"_s << 0 << u"200301000010"_s;
}

void TstGeneralLib::newData()
{
    QFETCH(int, length);
    QFETCH(QString, code);
    QFETCH(int, backwards);
    QFETCH(QString, expected);
    QCOMPARE(GetNewData(length, code, backwards), expected);
}

void TstGeneralLib::countDateChange_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("expected");
    // Month 12 is followed by month 01 of the next year, so both parts of the period change.
    QTest::newRow("December rolls the year") << u"200212"_s << u"200301"_s;
    QTest::newRow("September") << u"200209"_s << u"200210"_s;
    // The month must keep its leading zero, or the period would shrink to five characters.
    QTest::newRow("two-digit month kept") << u"200201"_s << u"200202"_s;
    QTest::newRow("November") << u"199911"_s << u"199912"_s;
}

void TstGeneralLib::countDateChange()
{
    QFETCH(QString, period);
    QFETCH(QString, expected);
    QCOMPARE(CountDateChange(period), expected);
}

void TstGeneralLib::accountingPeriods_data()
{
    // Each row checks two results for one date. The period is the date's own month up to and
    // including the closing day and the next month after it; the opened day is the latest 25th
    // that is not after the date.
    QTest::addColumn<QString>("accDay");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("opened");

    // The two boundaries differ by a day: on the 25th the opened day is already the 25th of March,
    // while the period is still March.
    QTest::newRow("the 25th is still its month")
        << u"25"_s << QDate(2024, 3, 25) << u"202403"_s << QDate(2024, 3, 25);
    QTest::newRow("the 26th is the next month")
        << u"25"_s << QDate(2024, 3, 26) << u"202404"_s << QDate(2024, 3, 25);
    QTest::newRow("before the day")
        << u"25"_s << QDate(2024, 3, 24) << u"202403"_s << QDate(2024, 2, 25);
    QTest::newRow("December into January")
        << u"25"_s << QDate(2024, 12, 31) << u"202501"_s << QDate(2024, 12, 25);
    // Going back to the previous 25th crosses the year, although the period stays in January 2024.
    QTest::newRow("January before the day")
        << u"25"_s << QDate(2024, 1, 10) << u"202401"_s << QDate(2023, 12, 25);
    QTest::newRow("empty day means 25")
        << QString() << QDate(2024, 3, 26) << u"202404"_s << QDate(2024, 3, 25);
    // Another closing day moves the boundary; the opened day stays the 25th.
    QTest::newRow("closing on the 10th")
        << u"10"_s << QDate(2024, 3, 11) << u"202404"_s << QDate(2024, 3, 25);
}

void TstGeneralLib::accountingPeriods()
{
    QFETCH(QString, accDay);
    QFETCH(QDate, date);
    QFETCH(QString, period);
    QFETCH(QDate, opened);

    // The closing day is passed through shared state and not as an argument, so it is set for
    // every row; otherwise a value from the row before would leak in.
    globals().gstrAccDay = accDay;
    QCOMPARE(datetostrdate(date), period);
    QCOMPARE(datetoAccDay(date), opened);
    // An empty closing day is not just read as 25: after the calls the global itself holds 25. A
    // day that was given stays unchanged.
    QCOMPARE(globals().gstrAccDay, accDay.isEmpty() ? u"25"_s : accDay);
}

void TstGeneralLib::exportName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written"); // empty: refused

    QTest::newRow("xls refused") << u"out.xls"_s << 1 << QString();
    // The text after the first dot is tar.csv, which is not an accepted type, so the name is
    // refused although it ends in .csv.
    QTest::newRow("only the text after the first dot counts") << u"out.tar.csv"_s << 1 << QString();
    // An accepted extension in the chosen name takes precedence over the filter, which would have
    // given .doc here.
    QTest::newRow("csv kept whatever the filter") << u"out.csv"_s << 2 << u"out.csv"_s;
    // Without an extension the filter number decides: 1 gives csv, 2 gives doc and 3 gives txt.
    QTest::newRow("first filter") << u"out"_s << 1 << u"out.csv"_s;
    QTest::newRow("second filter") << u"out"_s << 2 << u"out.doc"_s;
    QTest::newRow("third filter") << u"out"_s << 3 << u"out.txt"_s;
    QTest::newRow("a dot in the folder is no extension") << u"a.b/out"_s << 3 << u"a.b/out.txt"_s;
}

void TstGeneralLib::exportName()
{
    QFETCH(QString, chosen);
    QFETCH(int, filter);
    QFETCH(QString, written);

    QTemporaryDir dir;
    // The folder with a dot in its name must exist before the last row can write into it.
    QDir().mkpath(dir.filePath(u"a.b"_s));
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(u"x"_s));
    dorvel::test::RecordedMessages recorded;
    const bool ok = DBGridSaveAs(model, { dir.filePath(chosen), filter }, u"0"_s);
    QCOMPARE(ok, !written.isEmpty());
    if (written.isEmpty()) {
        const Shown refused { u"错误"_s, u"不能输出此类型文件！"_s, kvx::MessageIcon::Error };
        QCOMPARE(recorded.boxes.shown, QList<Shown> { refused });
        // A refusal must come before any file is created, so the folder has to stay empty of
        // files.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    } else {
        // The notice names the path with the extension added, not the name as it was chosen.
        const Shown done { u"提示"_s, u"数据导出到"_s + dir.filePath(written) + u"成功!"_s,
            kvx::MessageIcon::Warning };
        QCOMPARE(recorded.boxes.shown, QList<Shown> { done });
        QVERIFY(QFileInfo::exists(dir.filePath(written)));
    }
}

void TstGeneralLib::exportContents_data()
{
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("expected");

    // The model: titles 编码/名称, rows (1, "a,b") and (2, ""). Values as they are.
    QTest::newRow("grid with header") << u"grid"_s << u"1"_s << u"编码,名称\n1,a,b\n2,\n"_s;
    // Leaving out the header still writes its line end, so the file starts with an empty line.
    QTest::newRow("grid without header") << u"grid"_s << u"0"_s << u"\n1,a,b\n2,\n"_s;
    // Here the titles come from the model's row 0 and not from its header labels, so 编码 and 名称 do
    // not appear.
    QTest::newRow("string grid, row 0 as header") << u"strings"_s << u"1"_s << u"1,a,b\n2,\n"_s;
    // Row 0 counts as the header even when it is not wanted: it is dropped, an empty line takes
    // its place, and only row 1 follows.
    QTest::newRow("string grid without header") << u"strings"_s << u"0"_s << u"\n2,\n"_s;
    // The limits of one row and one column leave just the top left cell.
    QTest::newRow("sheet, first rows and columns") << u"sheet"_s << QString() << u"1\n"_s;
}

void TstGeneralLib::exportContents()
{
    QFETCH(QString, routine);
    QFETCH(QString, flag);
    QFETCH(QString, expected);

    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({ u"编码"_s, u"名称"_s });
    model.setItem(0, 0, new QStandardItem(u"1"_s));
    model.setItem(0, 1, new QStandardItem(u"a,b"_s));
    // Cell (1, 1) is left without an item on purpose; it is the empty field after the comma in the
    // expected "2,".
    model.setItem(1, 0, new QStandardItem(u"2"_s));
    QTemporaryDir dir;
    // Filter 3 and a name without an extension make the routines write out.txt, the file opened
    // below.
    const TSaveDialog dialog { dir.filePath(u"out"_s), 3 };
    dorvel::test::RecordedMessages recorded;
    bool ok = false;
    if (routine == u"grid")
        ok = DBGridSaveAs(model, dialog, flag);
    else if (routine == u"strings")
        ok = StrGridSaveAs(model, dialog, flag);
    else
        ok = F1BookSaveAsOld(model, dialog, 1, 1);
    QVERIFY(ok);
    QFile written(dir.filePath(u"out.txt"_s));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // UTF-8 with its byte order mark
    // The byte order mark takes three bytes, which are skipped before the text is compared.
    QCOMPARE(QString::fromUtf8(bytes.mid(3)), expected);
}

void TstGeneralLib::sqlResult_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("expected");

    QTest::newRow("found") << u"001"_s << QString() << u"张三"_s;
    // A failed lookup hands back the key itself, so a caller cannot tell it from a name that
    // equals the key.
    QTest::newRow("not found gives the key") << u"009"_s << QString() << u"009"_s;
    QTest::newRow("quote in the key is a value") << u"O'Brien"_s << QString() << u"奥布莱恩"_s;
    // Row 001 exists, but its 在职 is 是 while the bound value is 否. Nothing matches, so the key
    // comes back instead of 张三.
    QTest::newRow("extra clause with its value") << u"001"_s << u"and \"在职\" = ?"_s << u"001"_s;
}

void TstGeneralLib::sqlResult()
{
    QFETCH(QString, key);
    QFETCH(QString, extra);
    QFETCH(QString, expected);

    SideDatabase side;
    QVERIFY(side.exec({ u"create table \"职员\" (\"编码\" text, \"姓名\" text, \"在职\" text)"_s,
        u"insert into \"职员\" values ('001', '张三', '是'), ('O''Brien', '奥布莱恩', '是')"_s }));
    QSqlQuery query(side.db());
    const QVariantList values = extra.isEmpty() ? QVariantList() : QVariantList { u"否"_s };
    QCOMPARE(GetSqlResult(u"姓名"_s, u"编码"_s, u"职员"_s, key, query, extra, values), expected);
}

void TstGeneralLib::fieldList_data()
{
    // The third number in a value is the column's position in the select list, counted from 1; 0
    // leaves the column out.
    QTest::addColumn<QStringList>("lines"); // key=value
    QTest::addColumn<QString>("expected");

    // 名称 has position 1 and 编码 position 2, so the result reverses the order in which they were
    // written.
    QTest::newRow("in position order") << QStringList { u"编码=1/80/2/"_s, u"名称=1/90/1/"_s,
        u"备注=0/100/0/"_s } << u"Select \"名称\",\"编码\""_s;
    QTest::newRow("no positions") << QStringList { u"编码=0/100/0/"_s } << u"Select *"_s;
    // Positions 1 and 3 are taken and 2 is not; the gap stays in the list as nothing between two
    // commas.
    QTest::newRow("a gap gives an empty name")
        << QStringList { u"a=1/80/1/"_s, u"b=1/80/3/"_s } << u"Select \"a\",,\"b\""_s;
}

void TstGeneralLib::fieldList()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString file = dir.filePath(u"grid.ini"_s);
    kvx::IniFile ini(file);
    // The line is split at its first equals sign only, so a value could itself contain one.
    for (const QString &line : lines)
        QVERIFY(ini.writeString(u"v"_s, line.section(u'=', 0, 0), line.section(u'=', 1)));
    QCOMPARE(GetField(file, u"v"_s), expected);
}

void TstGeneralLib::arrayOfDistinct_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("key");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<QStringList>>("left");

    const QStringList a { u"a"_s, u"1"_s };
    const QStringList b { u"b"_s, u"2"_s };
    // The first occurrence of each row stays in its place, so a, b, a, b shrinks to a, b, with the
    // key at index 1.
    QTest::newRow("repeats removed, key found")
        << QList<QStringList> { a, b, a, b } << b << 1 << QList<QStringList> { a, b };
    QTest::newRow("key of another width") << QList<QStringList> { a, b } << QStringList { u"b"_s }
                                          << 0 << QList<QStringList> { a, b };
    // A key that is not found gives 0, the same as a key in the first row, so 0 alone does not
    // prove a match. The rows keep their order and are not sorted.
    QTest::newRow("key not there") << QList<QStringList> { b, a } << QStringList { u"c"_s, u"3"_s }
                                   << 0 << QList<QStringList> { b, a };
    QTest::newRow("empty table") << QList<QStringList>() << a << 0 << QList<QStringList>();
}

void TstGeneralLib::arrayOfDistinct()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, key);
    QFETCH(int, index);
    QFETCH(QList<QStringList>, left);

    // The global table is both input and output: the routine removes repeats in place, which is
    // why it is compared again after the call.
    globals().garyInfo = rows;
    QCOMPARE(ArrayOfDistinct(key), index);
    QCOMPARE(globals().garyInfo, left);
}

void TstGeneralLib::menuState()
{
    SideDatabase side;
    // Operator 01 is granted mnuFile, mnuOpen and mnuDeep; mnuSave belongs to 02. The entry
    // mnuopen2 names no item in the menu built below.
    QVERIFY(side.exec({ u"create table \"菜单权限\" (\"职员编码\" text, \"菜单项\" text)"_s,
        u"insert into \"菜单权限\" values ('01', 'mnuFile'), ('01', 'mnuOpen'), "
        u"('01', 'mnuDeep'), ('02', 'mnuSave'), ('01', 'mnuopen2')"_s }));
    QMenuBar bar;
    QMenu *file = bar.addMenu(u"文件"_s);
    // Permissions are matched on object names, not on the visible titles, so every item needs one.
    file->setObjectName(u"mnuFile"_s);
    QAction *open = file->addAction(u"打开"_s);
    open->setObjectName(u"mnuOpen"_s);
    QAction *save = file->addAction(u"保存"_s);
    save->setObjectName(u"mnuSave"_s);
    QMenu *more = file->addMenu(u"更多"_s);
    more->setObjectName(u"mnuMore"_s);
    QAction *deep = more->addAction(u"三层"_s);
    deep->setObjectName(u"mnuDeep"_s);
    QMenu *fourth = more->addMenu(u"四层"_s);
    fourth->setObjectName(u"mnuFourth"_s);
    QAction *beyond = fourth->addAction(u"第四层"_s);
    beyond->setObjectName(u"mnuBeyond"_s);

    QSqlQuery query(side.db());
    SetMenuState(&bar, u"01"_s, u"菜单权限"_s, u"职员编码"_s, u"菜单项"_s, query);
    // Actions start out enabled, so the checks for true show that an item was not switched off,
    // and the checks for false show that the routine changed it.
    QVERIFY(file->menuAction()->isEnabled());
    QVERIFY(open->isEnabled());
    QVERIFY(!save->isEnabled()); // another operator's item
    // mnuMore is not listed and is disabled, yet mnuDeep inside it stays enabled: each item is
    // judged by its own entry, not by its parent's.
    QVERIFY(!more->menuAction()->isEnabled());
    QVERIFY(deep->isEnabled()); // third level
    QVERIFY(!fourth->menuAction()->isEnabled()); // third level, not listed
    QVERIFY(beyond->isEnabled()); // fourth level, not listed, left as it was
}

void TstGeneralLib::callException_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The result "0" means accepted and "-1" rejected. Text made only of blanks passes as well, so
    // this check does not enforce that something was entered.
    QTest::newRow("empty") << u"  "_s << u"0"_s;
    QTest::newRow("number with blanks") << u" 12.5 "_s << u"0"_s;
    QTest::newRow("negative exponent") << u"-1e3"_s << u"0"_s;
    QTest::newRow("text") << u"12a"_s << u"-1"_s;
}

void TstGeneralLib::callException()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    dorvel::test::RecordedMessages recorded;
    QCOMPARE(CallException(text), expected);
    // Accepted input must stay silent, and rejected input must show exactly one box.
    QCOMPARE(recorded.boxes.texts(),
        expected == u"0" ? QStringList() : QStringList { u"输入类型应该是数值型,请重新输入!"_s });
}

void TstGeneralLib::callErrorMessage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("boxes");
    // The text mentions the key violation first, but its box, 主键重复, comes second: the order
    // follows the routine's table of patterns, not the position in the text.
    QTest::newRow("two patterns, in the table's order")
        << u"Key violation. Master record missing."_s
        << QStringList { u"该代码已应用不能删除"_s, u"主键重复"_s };
    QTest::newRow("one") << u"Field 'X' must have a value"_s << QStringList { u"字段不能为空"_s };
    // Text that matches no pattern shows no box at all, so the caller gets no sign of such an
    // error from here.
    QTest::newRow("none") << u"disk full"_s << QStringList();
}

void TstGeneralLib::callErrorMessage()
{
    QFETCH(QString, text);
    QFETCH(QStringList, boxes);
    dorvel::test::RecordedMessages recorded;
    CallErrorMessage(text);
    QCOMPARE(recorded.boxes.texts(), boxes);
    for (const Shown &box : std::as_const(recorded.boxes.shown))
        QCOMPARE(box.icon, kvx::MessageIcon::Error);
}

void TstGeneralLib::copyDirectoryTree()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"源"_s);
    writeFile(source + u"/a.txt"_s, "a");
    writeFile(source + u"/子目录/b.txt"_s, "b");
    // Default directory listings leave out dot files, so this one checks that the copy includes
    // them.
    writeFile(source + u"/.hidden"_s, "h");

    const QString target = dir.filePath(u"目标"_s);
    QString copiedTo;
    // An empty string means success and any other string is the error. The path actually used
    // comes back through the pointer, since it may differ from the requested one.
    QCOMPARE(CopyDirectoryTree(source, target, &copiedTo), QString());
    QCOMPARE(copiedTo, target);
    QCOMPARE(readAll(target + u"/子目录/b.txt"_s), u"b"_s);
    QCOMPARE(readAll(target + u"/.hidden"_s), u"h"_s);

    // A second copy to the same name goes beside it.
    QCOMPARE(CopyDirectoryTree(source, target, &copiedTo), QString());
    // The existing target is neither merged into nor overwritten; the copy gets a numbered name,
    // and the caller learns it only through copiedTo.
    QCOMPARE(copiedTo, target + u" (2)"_s);
    QCOMPARE(readAll(copiedTo + u"/a.txt"_s), u"a"_s);

    // A missing source must be reported as an error text. The pointer may be left out when the
    // caller does not need the path.
    QVERIFY(!CopyDirectoryTree(dir.filePath(u"nowhere"_s), target).isEmpty());
}

void TstGeneralLib::toRecycle()
{
    QTemporaryDir dir;
    // The trash of this test's own desktop, not the user's.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // The desktop trash lives below XDG_DATA_HOME. Pointing it into the temporary folder also
    // keeps the trash and the file on the same file system.
    qputenv("XDG_DATA_HOME", dir.filePath(u"share"_s).toUtf8());
    QDir().mkpath(dir.filePath(u"share"_s));
    const QString file = dir.filePath(u"待删除.txt"_s);
    writeFile(file, "x");

    const QString error = ToRecycle(file);
    // Results are only collected here and checked after the environment is restored. A failing
    // QCOMPARE returns at once and would otherwise leave the changed variable in place for the
    // rest of the process.
    const QStringList trashed = QDir(dir.filePath(u"share/Trash/files"_s)).entryList(QDir::Files);
    const QString missing = ToRecycle(dir.filePath(u"nowhere"_s));
    // A null array means the variable was not set before, which differs from set but empty, so it
    // is removed again instead of being set to nothing.
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);

    QCOMPARE(error, QString());
    QVERIFY(!QFileInfo::exists(file));
    // The file must turn up in the trash under its own name, which shows that it was moved and not
    // simply deleted.
    QCOMPARE(trashed, QStringList { u"待删除.txt"_s });
    QVERIFY(!missing.isEmpty());
}

// The menu test needs widgets, so the generated main must create a QApplication, which QTEST_MAIN
// does when the target is built with Qt Widgets. The moc include below is required because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstGeneralLib)
#include "tst_generallib.moc"
