// The code-help window, its query window base and the help button, on a throw-away
// PostgreSQL database: the conditions, narrowing and sorting, the memory file, the
// on-demand rows, and the button writing the chosen value into its edits.

#include "tests/packages/dorvel/dorvelfixture.h"

#include "common/ini/inifile.h"
#include "common/ui/recordingmessages.h"

#include <Dorvel/foundation/datalinkunit.h>
#include <Dorvel/foundation/globalparaunit.h>
#include <Dorvel/foundation/thelpbas.h>
#include <Dorvel/foundation/thelpbasmodel.h>
#include <Dorvel/foundation/tqeybas.h>
#include <Dorvel/tsbhelpnew.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using dorvel::THelpRowsModel;
using dorvel::THelpWhere;
using dorvel::TSBHelpNew;
using dorvel::TTHelpBas;
using dorvel::TTQeyBas;

namespace {

// Help 1 lists goods with a mnemonic, help 2 the same codes without one.
const QStringList goodsSchema = {
    QStringLiteral("CREATE TABLE hv_goods (\"编码\" varchar(10), \"名称\" varchar(20), "
                   "\"助记码\" varchar(10), \"数量\" integer)"),
    QStringLiteral(
        "INSERT INTO hv_goods VALUES ('A001','苹果','PG',5), ('A002','苹果汁','PGZ',12), "
        "('B001','香蕉','XJ',7), ('B002',NULL,NULL,20), ('C001','梨','LI',3)"),
    QStringLiteral("INSERT INTO \"XT_VC_Code\" (\"编码编号\", \"查询语句\") VALUES "
                   "(1, 'select \"编码\", \"名称\", \"助记码\", \"数量\" from hv_goods'), "
                   "(2, 'select \"编码\", \"名称\", \"数量\" from hv_goods'), "
                   "(3, 'select \"编码\", \"名称\" from no_such_view')"),
};

// Only rows already fetched count in rowCount(), so every page is pulled in before the loop.
// Without that a result longer than one page would come back cut short. The help statements and
// the paging test put the code in column 0, which is the column collected here.
QStringList allCodes(THelpRowsModel *model)
{
    while (model->canFetchMore())
        model->fetchMore();
    QStringList codes;
    for (int r = 0; r < model->rowCount(); ++r)
        codes.append(model->text(r, 0));
    return codes;
}

// Takes the list by value, so the caller's copy keeps its order. A statement without an order by
// promises no row order, and sorting lets the checks compare against a list written in code order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A query window that hands back one condition as soon as it is shown.
class OneConditionQuery : public TTQeyBas
{
    Q_OBJECT
public:
    // Q_INVOKABLE lets an instance be built from the meta-object alone, which is all that
    // openWindow() hands to Prepare() for this class. A plain constructor cannot be reached that
    // way.
    Q_INVOKABLE explicit OneConditionQuery(QWidget *parent = nullptr)
        : TTQeyBas(parent)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        TTQeyBas::showEvent(event);
        // The zero timer lets showEvent() return first and runs the body from the event loop, once
        // the window is really up. With this as context object the call is dropped if the window
        // is destroyed before it fires.
        QTimer::singleShot(0, this, [this] {
            // The condition starts with " and " because it is added to a where clause that already
            // exists, such as the " where 1=1" that openWindow() passes. It would not be valid SQL
            // by itself.
            slCondition = { QStringLiteral(" and \"编码\" like 'B%'") };
            OKExit();
        });
    }
};

} // namespace

// The slots share one temporary directory. The memory file is removed before each run, while the
// grid file stays for the whole test. Slots that need tables open the database themselves and
// create the schema before any window, because a help number only means something once its row is
// in "XT_VC_Code".
class TstTHelpBas : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString memoryFile() const { return m_dir.filePath(QStringLiteral("memory.ini")); }
    QString gridFile() const { return m_dir.filePath(QStringLiteral("grid.ini")); }

    // A shown window over help number, all rows.
    std::unique_ptr<TTHelpBas> openWindow(int help = 1, const QMetaObject *cls = nullptr)
    {
        // The caller owns the window and gets null when Prepare() fails, with the reason printed
        // as a warning, so each caller checks the pointer before using it.
        auto w = std::make_unique<TTHelpBas>();
        QString error;
        // The start condition " where 1=1" holds for any row and gives later conditions a where to
        // be joined to. When cls is null the plain TTQeyBas is passed, and the window then keeps
        // its long query button disabled, as longQueryTakesCondition() checks.
        if (!w->Prepare({ QStringLiteral(" where 1=1"), {} }, 0, gridFile(), memoryFile(),
                QStringLiteral("hv_goods"), QString(), QString(), nullptr,
                cls ? cls : &TTQeyBas::staticMetaObject, dorvel::DMMain().adoConnMain(), help,
                &error)) {
            qWarning("%s", qPrintable(error));
            return nullptr;
        }
        w->show();
        return w;
    }

    // Fills one of the two condition rows: 0 is the upper one, any other number the lower. The
    // sign is an index into the operator list: 0 equal, 1 not equal, 2 greater, 3 less, 4 not
    // greater, 5 not less, 6 contains, 7 begins with. It is set after the field because operators
    // are remembered per field.
    static void setRow(TTHelpBas &w, int row, const QString &field, int sign, const QString &value)
    {
        QComboBox *f = row == 0 ? w.CbxField() : w.CbxField1();
        // findText() gives -1 for a field the help does not show, which leaves the box with
        // nothing selected instead of reporting an error, so callers must use a field name from
        // the help statement they opened.
        f->setCurrentIndex(f->findText(field));
        (row == 0 ? w.CbxSign() : w.CbxSign1())->setCurrentIndex(sign);
        (row == 0 ? w.EdtValue() : w.EdtValue1())->setText(value);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so a window
    // starts without remembered fields, operators or history. A missing file only makes remove()
    // return false, which does not matter here.
    void init() { QFile::remove(memoryFile()); }

    void rowCondition_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("sign");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("params");
        const QStringList plain = { QStringLiteral("编码"), QStringLiteral("名称") };
        // The blanks around the mnemonic name are deliberate input: the field must still be
        // recognised as the mnemonic, yet the SQL has to quote the name exactly as listed, blanks
        // included.
        const QStringList mnemonic = { QStringLiteral("编码"), QStringLiteral(" 助记码 ") };
        QTest::newRow("等于") << plain << u"编码"_s << 0 << u"A1"_s << u"\"编码\"=?"_s
                              << QVariantList { u"A1"_s };
        QTest::newRow("不等于") << plain << u"编码"_s << 1 << u"A1"_s << u"\"编码\"<>?"_s
                                << QVariantList { u"A1"_s };
        QTest::newRow("不小于") << plain << u"名称"_s << 5 << u"x"_s << u"\"名称\" >= ?"_s
                                << QVariantList { u"x"_s };
        // The two like operators differ only in the bound value: contains turns A into %A%, begins
        // with turns it into A%. The statement text is the same for both.
        QTest::newRow("包含") << plain << u"编码"_s << 6 << u"A"_s << u"\"编码\" like ?"_s
                              << QVariantList { u"%A%"_s };
        QTest::newRow("类似") << plain << u"编码"_s << 7 << u"A"_s << u"\"编码\" like ?"_s
                              << QVariantList { u"A%"_s };
        // An index outside the operator list falls back to equality instead of being refused.
        QTest::newRow("unknown operator")
            << plain << u"编码"_s << 42 << u"A"_s << u"\"编码\"=?"_s << QVariantList { u"A"_s };
        // The value travels as a bound parameter, so its quotes do not appear in the statement
        // text and it is compared as one plain string.
        QTest::newRow("quote in value stays a value")
            << plain << u"编码"_s << 0 << u"a' or '1'='1"_s << u"\"编码\"=?"_s
            << QVariantList { u"a' or '1'='1"_s };
        // When a mnemonic field is listed, a second condition is joined with or. It is a prefix
        // match even though the chosen operator is equality, so PG gives the parameters PG and
        // PG%, in the order of the question marks.
        QTest::newRow("mnemonic added")
            << mnemonic << u"编码"_s << 0 << u"PG"_s << u"\"编码\"=? or \" 助记码 \" like ?"_s
            << QVariantList { u"PG"_s, u"PG%"_s };
        // With an empty value the mnemonic part is left out; as a bare % it would match any row
        // that has a mnemonic at all.
        QTest::newRow("no mnemonic for empty value")
            << mnemonic << u"编码"_s << 6 << u""_s << u"\"编码\" like ?"_s
            << QVariantList { u"%%"_s };
    }
    void rowCondition()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, field);
        QFETCH(int, sign);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(QVariantList, params);
        THelpWhere c;
        QVERIFY(dorvel::HelpRowCondition(fields, field, sign, value, c));
        QCOMPARE(c.text, text);
        QCOMPARE(c.params, params);
    }

    // A field name becomes part of the statement text, since an identifier cannot be bound like a
    // value. Only a name found in the field list is accepted; otherwise the call returns false and
    // leaves the caller's condition as it was.
    void rowConditionRefusesUnknownField()
    {
        THelpWhere c { QStringLiteral("kept"), {} };
        QVERIFY(!dorvel::HelpRowCondition({ QStringLiteral("编码") },
            QStringLiteral("编码\" or 1=1 --"), 0, QStringLiteral("x"), c));
        QCOMPARE(c.text, QStringLiteral("kept"));
    }

    void stripCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("outText");
        QTest::addColumn<QVariantList>("outParams");
        // The code is cut out of the bound value, so A0% becomes % and the text keeps its
        // placeholder. The next row does the same for a code written directly into the text.
        QTest::newRow("bound code")
            << u" where \"编码\" like ?"_s << QVariantList { u"A0%"_s } << u"A0"_s
            << u" where \"编码\" like ?"_s << QVariantList { u"%"_s };
        QTest::newRow("code in text") << u" where x like'A0%'"_s << QVariantList {} << u"A0"_s
                                      << u" where x like'%'"_s << QVariantList {};
        // A condition without the where keyword is given " Where 1=1", so that further conditions
        // can be appended with and.
        QTest::newRow("no where keyword")
            << u""_s << QVariantList {} << u""_s << u" Where 1=1"_s << QVariantList {};
    }
    void stripCode()
    {
        QFETCH(QString, text);
        QFETCH(QVariantList, params);
        QFETCH(QString, code);
        QFETCH(QString, outText);
        QFETCH(QVariantList, outParams);
        const THelpWhere out = dorvel::HelpStripCode({ text, params }, code);
        QCOMPARE(out.text, outText);
        QCOMPARE(out.params, outParams);
    }

    void query_data()
    {
        QTest::addColumn<int>("help");
        QTest::addColumn<QString>("field1");
        QTest::addColumn<int>("sign1");
        QTest::addColumn<QString>("value1");
        QTest::addColumn<QString>("field2");
        QTest::addColumn<int>("sign2");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<bool>("useAnd");
        QTest::addColumn<QStringList>("codes");
        // The lower row with an empty value matches nothing. Joined with 与 it empties the whole
        // result; joined with 或 it leaves just what the upper row finds, which is why the
        // single-condition cases below use 或.
        QTest::newRow("与 with empty second: nothing")
            << 2 << u"编码"_s << 7 << u"A"_s << u"编码"_s << 7 << u""_s << true << QStringList {};
        QTest::newRow("或 with empty second: the first")
            << 2 << u"编码"_s << 7 << u"A"_s << u"编码"_s << 7 << u""_s << false
            << QStringList { u"A001"_s, u"A002"_s };
        // The value becomes %%, which matches any string but not NULL, so B002 with its NULL name
        // is missing from the result.
        QTest::newRow("包含 empty: every non-null")
            << 2 << u"名称"_s << 6 << u""_s << u"编码"_s << 7 << u""_s << false
            << QStringList { u"A001"_s, u"A002"_s, u"B001"_s, u"C001"_s };
        QTest::newRow("包含 inside") << 2 << u"名称"_s << 6 << u"果"_s << u"编码"_s << 7 << u""_s
                                     << false << QStringList { u"A001"_s, u"A002"_s };
        // Shows that the comparison is numeric: 12 and 20 are above 10. Compared as text, the 5 of
        // A001 would pass too.
        QTest::newRow("大于 on a number") << 2 << u"数量"_s << 2 << u"10"_s << u"编码"_s << 7
                                          << u""_s << false << QStringList { u"A002"_s, u"B002"_s };
        // The code condition drops A001, and the quantity condition drops A002 with 12 and B002
        // with 20, leaving 7 and 3.
        QTest::newRow("不等于 与 小于") << 2 << u"编码"_s << 1 << u"A001"_s << u"数量"_s << 3
                                        << u"10"_s << true << QStringList { u"B001"_s, u"C001"_s };
        QTest::newRow("等于 或 等于") << 2 << u"编码"_s << 0 << u"A001"_s << u"编码"_s << 0
                                      << u"C001"_s << false << QStringList { u"A001"_s, u"C001"_s };
        // No code begins with PG, but help 1 has the mnemonic column, where PG and PGZ do. The
        // last row asks the same of help 2, which lacks that column, and finds nothing.
        QTest::newRow("mnemonic prefix found")
            << 1 << u"编码"_s << 7 << u"PG"_s << u"编码"_s << 7 << u""_s << false
            << QStringList { u"A001"_s, u"A002"_s };
        QTest::newRow("no mnemonic field")
            << 2 << u"编码"_s << 7 << u"PG"_s << u"编码"_s << 7 << u""_s << false << QStringList {};
    }
    void query()
    {
        QFETCH(int, help);
        QFETCH(QString, field1);
        QFETCH(int, sign1);
        QFETCH(QString, value1);
        QFETCH(QString, field2);
        QFETCH(int, sign2);
        QFETCH(QString, value2);
        QFETCH(bool, useAnd);
        QFETCH(QStringList, codes);
        DORVEL_OPEN_DATABASE(db);
        QVERIFY(db.exec(goodsSchema));
        auto w = openWindow(help);
        QVERIFY(w);
        setRow(*w, 0, field1, sign1, value1);
        setRow(*w, 1, field2, sign2, value2);
        (useAnd ? w->RBtnAnd() : w->RBtnOr())->setChecked(true);
        QVERIFY(w->Query());
        QCOMPARE(sorted(allCodes(w->AQeyCode())), codes);
    }

    // 过滤 narrows what 查询 found; 查询 starts over; a title click sorts the rows of
    // the last 查询, without the filters, up and then down.
    void narrowAndSort()
    {
        DORVEL_OPEN_DATABASE(db);
        QVERIFY(db.exec(goodsSchema));
        auto w = openWindow(2);
        QVERIFY(w);
        // Quantities 5, 12, 7 and 20 pass; C001 with 3 stays out until the next full query.
        setRow(*w, 0, QStringLiteral("数量"), 2, QStringLiteral("4")); // 大于 4
        QVERIFY(w->Query());
        QCOMPARE(sorted(allCodes(w->AQeyCode())),
            (QStringList { u"A001"_s, u"A002"_s, u"B001"_s, u"B002"_s }));
        setRow(*w, 0, QStringLiteral("编码"), 6, QStringLiteral("0")); // 包含 0
        // All four remaining codes contain a 0, so it is this limit that removes B002 with its 20.
        setRow(*w, 1, QStringLiteral("数量"), 4, QStringLiteral("12")); // 不大于 12
        w->RBtnAnd()->setChecked(true);
        QVERIFY(w->Filter());
        QCOMPARE(
            sorted(allCodes(w->AQeyCode())), (QStringList { u"A001"_s, u"A002"_s, u"B001"_s }));
        setRow(*w, 0, QStringLiteral("编码"), 7, QStringLiteral("A"));
        setRow(*w, 1, QStringLiteral("编码"), 7, QString());
        // The lower row is empty now, so the switch to 或 is needed; with 与 left on, the filter
        // would find nothing.
        w->RBtnOr()->setChecked(true);
        QVERIFY(w->Filter());
        QCOMPARE(sorted(allCodes(w->AQeyCode())), (QStringList { u"A001"_s, u"A002"_s }));

        // Sorted by 数量, the filters gone; the direction flag is shared, so find it.
        w->TitleClick(2);
        QStringList first = allCodes(w->AQeyCode());
        w->TitleClick(2);
        QStringList second = allCodes(w->AQeyCode());
        if (first.first() != u"A001")
            std::swap(first, second);
        // B001 and B002 are back because the filters no longer apply, while C001 is still missing
        // because the query for more than 4 does. Ascending quantities are 5, 7, 12, 20.
        QCOMPARE(first, (QStringList { u"A001"_s, u"B001"_s, u"A002"_s, u"B002"_s }));
        QCOMPARE(second, (QStringList { u"B002"_s, u"A002"_s, u"B001"_s, u"A001"_s }));

        setRow(*w, 0, QStringLiteral("编码"), 7, QStringLiteral("C"));
        QVERIFY(w->Query());
        QCOMPARE(allCodes(w->AQeyCode()), QStringList { u"C001"_s });
        // C001 has quantity 3, so finding it shows that the earlier query condition was replaced,
        // not narrowed. The filter must be back to its empty default too, or it would carry over
        // into later narrowing.
        QCOMPARE(w->strFilter, THelpWhere());
    }

    void failingQueryReachesUser()
    {
        DORVEL_OPEN_DATABASE(db);
        QVERIFY(db.exec(goodsSchema));
        // Set up before the window so that message boxes are recorded in a list that the test can
        // count.
        dorvel::test::RecordedMessages boxes;
        auto w = openWindow(2);
        QVERIFY(w);
        // The table goes away only after the window has opened, so Prepare() succeeds and the
        // failure happens in Query() itself.
        QVERIFY(db.exec({ QStringLiteral("DROP TABLE hv_goods") }));
        QVERIFY(!w->Query());
        QCOMPARE(boxes.boxes.shown.size(), 1);
        // the title click swallows its error and keeps the rows
        const int rows = w->AQeyCode()->rowCount();
        w->TitleClick(0);
        QCOMPARE(w->AQeyCode()->rowCount(), rows);
        QCOMPARE(boxes.boxes.shown.size(), 1);
    }

    void longQueryTakesCondition()
    {
        DORVEL_OPEN_DATABASE(db);
        QVERIFY(db.exec(goodsSchema));
        auto plain = openWindow(2);
        QVERIFY(plain);
        QVERIFY(!plain->BBtnLongQuery()->isEnabled());
        auto w = openWindow(2, &OneConditionQuery::staticMetaObject);
        QVERIFY(w);
        QVERIFY(w->BBtnLongQuery()->isEnabled());
        // LongQuery() opens the OneConditionQuery window, which accepts itself from its zero
        // timer, so no user input is needed. Its condition on codes starting with B then selects
        // B001 and B002.
        QVERIFY(w->LongQuery());
        QCOMPARE(sorted(allCodes(w->AQeyCode())), (QStringList { u"B001"_s, u"B002"_s }));
    }

    // Operators per field, 与/或, the fields shown, the last ten values and the column
    // widths, written on closing and offered again by the next window.
    void memoryWrittenAndRead()
    {
        DORVEL_OPEN_DATABASE(db);
        QVERIFY(db.exec(goodsSchema));
        {
            // The inner scope destroys the first window before the file is read and before the
            // second one opens, so what the second shows can only come from what was saved.
            auto w = openWindow(2);
            QVERIFY(w);
            // Without a memory file the window starts with begins with as operator and 或 as the
            // link between the rows.
            QCOMPARE(w->CbxSign()->currentIndex(), 7);
            QVERIFY(w->RBtnOr()->isChecked());
            setRow(*w, 0, QStringLiteral("名称"), 6, QString());
            // Eleven values go into a history that holds ten, so v1, the oldest, must drop out.
            for (int i = 1; i <= 11; ++i) {
                w->EdtValue()->setText(QStringLiteral("v%1").arg(i));
                w->ValueEnter(0);
            }
            w->EdtValue()->setText(QStringLiteral("v5")); // known: no move
            w->ValueEnter(0);
            setRow(*w, 1, QStringLiteral("数量"), 3, QString());
            w->RBtnAnd()->setChecked(true);
            w->DBGrdCode()->setColumnWidth(1, 123);
            w->Exit();
        }
        const kvx::IniFile ini(memoryFile());
        const QString s = QStringLiteral("hv_goods");
        // UP and DOWN hold the field index of the upper and lower row. Help 2 lists 编码, 名称, 数量, so
        // 名称 is 1 and 数量 is 2. ANDOR is 0 when 与 is chosen.
        QCOMPARE(ini.readString(s, QStringLiteral("UP")), QStringLiteral("1"));
        QCOMPARE(ini.readString(s, QStringLiteral("DOWN")), QStringLiteral("2"));
        QCOMPARE(ini.readString(s, QStringLiteral("ANDOR")), QStringLiteral("0"));
        // The operator is stored under the row prefix followed by the field name, which lets each
        // field keep its own operator in each row.
        QCOMPARE(ini.readString(s, QStringLiteral("UP名称")), QStringLiteral("6"));
        QCOMPARE(ini.readString(s, QStringLiteral("DOWN数量")), QStringLiteral("3"));
        QStringList history;
        for (int i = 0; i < 10; ++i)
            history.append(ini.readString(s + QStringLiteral("名称"), QString::number(i)));
        // Newest first, in a section named after the view and the field, with keys 0 to 9. v5 was
        // entered again after v11 and still stands between v6 and v4, since a known value keeps
        // its place.
        QCOMPARE(history,
            (QStringList { u"v11"_s, u"v10"_s, u"v9"_s, u"v8"_s, u"v7"_s, u"v6"_s, u"v5"_s, u"v4"_s,
                u"v3"_s, u"v2"_s }));

        auto again = openWindow(2);
        QVERIFY(again);
        QCOMPARE(again->CbxField()->currentText(), QStringLiteral("名称"));
        QCOMPARE(again->CbxSign()->currentIndex(), 6);
        QCOMPARE(again->CbxField1()->currentText(), QStringLiteral("数量"));
        QCOMPARE(again->CbxSign1()->currentIndex(), 3);
        QVERIFY(again->RBtnAnd()->isChecked());
        QCOMPARE(again->DBGrdCode()->columnWidth(1), 123);
        QCOMPARE(again->strAndOr, QStringLiteral("and"));
        // The history suggests the values that begin with the typed text.
        again->EdtValue()->setText(QStringLiteral("v1"));
        // setText() does not count as typing in Qt and emits no textEdited signal, so the handler
        // is called directly. Of the saved values only v11 and v10 begin with v1, because v1
        // itself has dropped out.
        again->ValueTyped(0);
        QStringList offered;
        for (int i = 0; i < again->LBxTrue()->count(); ++i)
            offered.append(again->LBxTrue()->item(i)->text());
        QCOMPARE(offered, (QStringList { u"v11"_s, u"v10"_s }));
        QVERIFY(again->LBxTrue()->isVisible());
    }

    // A view larger than a screen is read a page at a time.
    void rowsOnDemand()
    {
        DORVEL_OPEN_DATABASE(db);
        // Padding to six digits makes text order equal number order, so with the order by the last
        // code is 000250.
        QVERIFY(db.exec({ QStringLiteral("CREATE TABLE hv_many AS SELECT lpad(g::text, 6, '0') "
                                         "AS code FROM generate_series(1, 250) g") }));
        THelpRowsModel model;
        model.setConnection(dorvel::DMMain().adoConnMain());
        QVERIFY(model.open(QStringLiteral("select code from hv_many order by code"), {}));
        QCOMPARE(model.rowCount(), THelpRowsModel::PageRows);
        QCOMPARE(model.pageReads(), 1);
        const QStringList codes = allCodes(&model);
        QCOMPARE(codes.size(), 250);
        QCOMPARE(codes.last(), QStringLiteral("000250"));
        // One read came from open() and two from the fetchMore() calls in allCodes(). The count
        // depends on the page size: a change to PageRows that makes 250 rows need more or fewer
        // reads breaks this check.
        QCOMPARE(model.pageReads(), 3);
        QVERIFY(!model.canFetchMore());
        QVERIFY(!model.open(QStringLiteral("select nothing from nowhere"), {}));
        QCOMPARE(model.rowCount(), 250); // the old rows stay
    }

    // The button opens the help on the typed code and writes the chosen field back, or
    // leaves the edit alone when the help is cancelled.
    void buttonFillsPair_data()
    {
        QTest::addColumn<bool>("isNewEdt");
        QTest::addColumn<int>("selectIndex");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("codeText");
        QTest::addColumn<QString>("nameText");
        // With isNewEdt true the typed text is taken from the code edit and the result goes back
        // there; with false both happen in the name edit. selectIndex picks the column of the
        // chosen row, so 0 gives the code and 1 the name.
        QTest::newRow("code edit takes the code")
            << true << 0 << u"B0"_s << true << u"B001"_s << u""_s;
        QTest::newRow("code edit takes the name")
            << true << 1 << u"C"_s << true << u"梨"_s << u""_s;
        QTest::newRow("only edit") << false << 0 << u"A002"_s << true << u""_s << u"A002"_s;
        QTest::newRow("cancel keeps the code") << true << 3 << u"B0"_s << false << u"B0"_s << u""_s;
        QTest::newRow("cancel keeps the only edit")
            << false << 0 << u"A"_s << false << u""_s << u"A"_s;
    }
    void buttonFillsPair()
    {
        QFETCH(bool, isNewEdt);
        QFETCH(int, selectIndex);
        QFETCH(QString, typed);
        QFETCH(bool, choose);
        QFETCH(QString, codeText);
        QFETCH(QString, nameText);
        DORVEL_OPEN_DATABASE(db);
        QVERIFY(db.exec(goodsSchema));
        // The button opens its help window itself, so the file paths cannot be passed in as
        // openWindow() does. The globals point it at the temporary files instead.
        dorvel::globals().gstrIniMemoryName = memoryFile();
        dorvel::globals().gstriniHelpName = gridFile();
        QWidget host;
        QLineEdit code(&host);
        QLineEdit name(&host);
        TSBHelpNew button(&host);
        button.setIsNewEdt(isNewEdt);
        button.setControlDBEdt(&code);
        button.setControlEdt(&name);
        (isNewEdt ? code : name).setText(typed);
        button.setConnection(dorvel::TDMMain::connectionName());
        button.setViewName(QStringLiteral("hv_goods"));
        button.setFieldName(QStringLiteral("编码"));
        button.setintNum(2);
        button.setSelectIndex(selectIndex);
        int clicks = 0;
        connect(&button, &TSBHelpNew::helpClicked, this, [&] { ++clicks; });
        host.show();
        QStringList offered;
        // click() does not return until the help is closed, so the code that operates the help has
        // to be queued beforehand and runs in the event loop while the help is open. If no help
        // window exists then, the lambda returns early and offered stays empty, which the check
        // after the click reports.
        QTimer::singleShot(0, this, [&] {
            TTHelpBas *w = dorvel::THelpBas();
            if (!w)
                return;
            offered = allCodes(w->AQeyCode());
            // Choose() works on the current row of the grid, so one is selected first.
            w->DBGrdCode()->setCurrentIndex(w->AQeyCode()->index(0, 0));
            choose ? w->Choose() : w->Exit();
        });
        button.click();
        // The signal comes once per click, after a cancel as well as after a choice.
        QCOMPARE(clicks, 1);
        QVERIFY(!offered.isEmpty());
        for (const QString &c : std::as_const(offered))
            QVERIFY2(c.startsWith(typed), qPrintable(c));
        QCOMPARE(code.text(), codeText);
        QCOMPARE(name.text(), nameText);
        // The result list has its full length in both outcomes, so its size does not tell whether
        // something was chosen. A first entry of -1 marks the cancel.
        QCOMPARE(button.aryHelpResult.size(), TSBHelpNew::HelpResultHigh + 1);
        if (!choose)
            QCOMPARE(button.aryHelpResult.first(), QStringLiteral("-1"));
    }

    // With no connection set, the click ends before any window opens or signal is sent, so no
    // timer is needed here to close the help.
    void buttonWithoutConnectionDoesNothing()
    {
        QLineEdit name;
        TSBHelpNew button;
        button.setControlEdt(&name);
        button.setFieldName(QStringLiteral("编码"));
        int clicks = 0;
        connect(&button, &TSBHelpNew::helpClicked, this, [&] { ++clicks; });
        button.click();
        QCOMPARE(clicks, 0);
        QVERIFY(!dorvel::THelpBas());
    }

    // Four different setup mistakes lead to the same message: an empty field, a help number with
    // no row, a statement that cannot run, and a field that the statement does not return.
    void failingHelpStatement_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<int>("help");
        QTest::newRow("no field name") << u""_s << 2;
        QTest::newRow("unknown help number") << u"编码"_s << 99;
        QTest::newRow("statement on a missing view") << u"编码"_s << 3;
        QTest::newRow("field not in the view") << u"没有"_s << 2;
    }
    void failingHelpStatement()
    {
        QFETCH(QString, fieldName);
        QFETCH(int, help);
        DORVEL_OPEN_DATABASE(db);
        QVERIFY(db.exec(goodsSchema));
        dorvel::test::RecordedMessages boxes;
        QLineEdit name;
        name.setText(QStringLiteral("A"));
        TSBHelpNew button;
        button.setControlEdt(&name);
        button.setConnection(dorvel::TDMMain::connectionName());
        button.setFieldName(fieldName);
        button.setintNum(help);
        int clicks = 0;
        connect(&button, &TSBHelpNew::helpClicked, this, [&] { ++clicks; });
        button.click();
        // Comparing the whole list also proves that exactly one box appeared.
        QCOMPARE(boxes.boxes.texts(), QStringList { QStringLiteral("控件属性设置不正确") });
        QCOMPARE(name.text(), QStringLiteral("A"));
        // Unlike the click without a connection, a failed help still sends the signal, and the
        // typed text is left alone.
        QCOMPARE(clicks, 1);
    }
};

// The widgets need the QApplication that QTEST_MAIN creates. The moc file is included below
// because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TstTHelpBas)
#include "tst_thelpbas.moc"
