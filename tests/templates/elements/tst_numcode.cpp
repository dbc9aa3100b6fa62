/*
 * Checks the NumCode element, a single row of cells that hold one character each. Each test makes
 * its own SurfaceModel, takes a box from it through newBox, drives it with setters, property names
 * or key presses, and looks at the resulting cells or grid sizes. Three ways of filling are
 * covered: placing text right-aligned, setting StrNum, which refuses some text, and typing from
 * the left. A data function supplies the rows for the test whose name it extends with _data.
 */
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmynumcode.h"

#include <QTest>

using namespace kvx;

namespace {

// Joins the cells from left to right and shows an empty one as "_", so gaps and alignment can be
// compared in one string: 12 placed in six cells reads ____12.
QString row(const TMyNumCode &box)
{
    QString out;
    for (const QString &c : box.cells())
        out += c.isEmpty() ? QStringLiteral("_") : c;
    return out;
}

// The cast is not checked at run time, so it relies on the NumCode kind being built as a
// TMyNumCode.
TMyNumCode *newBox(SurfaceModel &s)
{
    return static_cast<TMyNumCode *>(s.createElement(ElementKind::NumCode));
}

} // namespace

class TestNumCode : public QObject
{
    Q_OBJECT

private slots:
    void creationDefaults();
    void numBits_data();
    void numBits();
    void placeDigits_data();
    void placeDigits();
    void strNum_data();
    void strNum();
    void typing_data();
    void typing();
    void gridLayout();
};

void TestNumCode::creationDefaults()
{
    SurfaceModel s;
    TMyNumCode *box = newBox(s);
    QCOMPARE(box->compCaption(), u"号码框1"_qs);
    QCOMPARE(box->bounds().size(), QSize(144, 18));
    QCOMPARE(box->fontColor(), colors::clBlue);

    // Lists are compared position by position, so this pins the order of the table as well as the
    // names and start values.
    const QList<QPair<QString, QVariant>> expected = {
        { u"Lock"_qs, false },
        { u"PrintEnabled"_qs, true },
        { u"CompCaption"_qs, u"号码框1"_qs },
        { u"SaveToTable"_qs, true },
        { u"JustPrint"_qs, false },
        { u"NumBits"_qs, 6 },
        { u"NumFieldName"_qs, QString() },
        { u"StrNum"_qs, QString() },
        { u"SaveTabOrder"_qs, 0 },
        { u"SaveNum"_qs, QString() },
    };
    QList<QPair<QString, QVariant>> own;
    for (const PropertyDef &d : box->propertyTable())
        if (!d.isInherited())
            own.append({ d.name, d.get(*box) });
    QCOMPARE(own, expected);
    QCOMPARE(row(*box), u"______"_qs);
}

void TestNumCode::numBits_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("cells");
    QTest::newRow("eight") << 8 << 8;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("zero is six") << 0 << 6;
    QTest::newRow("negative is six") << -3 << 6;
    QTest::newRow("twenty") << 20 << 20;
    // The printed page holds no more than 20 cells per box.
    QTest::newRow("above twenty") << 25 << 20;
}

void TestNumCode::numBits()
{
    QFETCH(int, bits);
    QFETCH(int, cells);
    SurfaceModel s;
    TMyNumCode *box = newBox(s);
    // The write reports success even when the number is adjusted: 25 is accepted and gives 20
    // cells, 0 is accepted and gives 6.
    QVERIFY(box->setValue(u"NumBits", bits).ok());
    QCOMPARE(box->numBits(), cells);
    QCOMPARE(box->cells().size(), cells);
    QCOMPARE(box->value(u"ColCount").toInt(), cells);
    QCOMPARE(box->columnWidths().size(), cells);
}

void TestNumCode::placeDigits_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cells");
    QTest::newRow("right-aligned") << 8 << u"1234"_qs << u"____1234"_qs;
    QTest::newRow("exactly full") << 4 << u"1234"_qs << u"1234"_qs;
    QTest::newRow("longer keeps the last digits") << 4 << u"123456"_qs << u"3456"_qs;
    QTest::newRow("trimmed first") << 6 << u" 12 "_qs << u"____12"_qs;
    QTest::newRow("empty clears") << 6 << QString() << u"______"_qs;
    QTest::newRow("dot is a character") << 6 << u"12.5"_qs << u"__12.5"_qs;
    QTest::newRow("leading zeros kept") << 10 << u"0000012345"_qs << u"0000012345"_qs;
}

void TestNumCode::placeDigits()
{
    QFETCH(int, bits);
    QFETCH(QString, text);
    QFETCH(QString, cells);
    SurfaceModel s;
    TMyNumCode *box = newBox(s);
    box->setNumBits(bits);
    // Twenty nines fill even the widest box, so a digit left behind by the second call would show
    // up in the row.
    box->placeDigits(u"99999999999999999999"_qs); // earlier content goes first
    box->placeDigits(text);
    QCOMPARE(row(*box), cells);
    QCOMPARE(box->valueText(), QString(cells).remove(u'_'));
}

void TestNumCode::strNum_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("cells");
    QTest::newRow("digits") << u"1234"_qs << true << u"____1234"_qs;
    QTest::newRow("with dot") << u"1.5"_qs << true << u"_____1.5"_qs;
    QTest::newRow("empty clears") << QString() << true << u"________"_qs;
    // A refused value leaves the earlier 777 standing, which reads _____777 in eight cells.
    QTest::newRow("letter ignored") << u"12a4"_qs << false << u"_____777"_qs;
    // Unlike placeDigits, which trims its text, StrNum refuses a leading blank.
    QTest::newRow("blank ignored") << u" 12"_qs << false << u"_____777"_qs;
    QTest::newRow("sign ignored") << u"-12"_qs << false << u"_____777"_qs;
}

void TestNumCode::strNum()
{
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    QFETCH(QString, cells);
    SurfaceModel s;
    TMyNumCode *box = newBox(s);
    box->setNumBits(8);
    box->setStrNum(u"777"_qs);
    // The property write succeeds for refused text too; only strNum and the cells tell whether it
    // was taken.
    QVERIFY(box->setValue(u"StrNum", value).ok());
    QCOMPARE(box->strNum(), accepted ? value : u"777"_qs);
    QCOMPARE(row(*box), cells);
}

void TestNumCode::typing_data()
{
    QTest::addColumn<QString>("keys"); // typed from column 0, "<" backspace
    // One y or n for each key, in typing order.
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<int>("cursor");
    QTest::newRow("digits move right") << u"123"_qs << u"yyy"_qs << u"123___"_qs << 3;
    // The letter and the dot are refused and leave the cursor in column 1, so the 2 lands beside
    // the 1. StrNum, by contrast, takes a dot.
    QTest::newRow("refused keys stay") << u"1a.2"_qs << u"ynny"_qs << u"12____"_qs << 2;
    // The 1 fills column 0, the backspace empties column 1 and still moves right, and the 3 lands
    // in column 2.
    QTest::newRow("backspace empties and moves") << u"1<3"_qs << u"yyy"_qs << u"1_3___"_qs << 3;
    // The 6 fills column 5 and the cursor stays there, so the 7 is accepted and replaces it.
    QTest::newRow("stops at the last cell") << u"1234567"_qs << u"yyyyyyy"_qs << u"123457"_qs << 5;
}

void TestNumCode::typing()
{
    QFETCH(QString, keys);
    QFETCH(QString, accepted);
    QFETCH(QString, cells);
    QFETCH(int, cursor);
    SurfaceModel s;
    TMyNumCode *box = newBox(s);
    QString got;
    for (QChar k : keys) {
        got += box->keyPress(k == u'<' ? QChar(u'\b') : k) ? u'y' : u'n';
        box->keyReleased();
    }
    QCOMPARE(got, accepted);
    QCOMPARE(row(*box), cells);
    QCOMPARE(box->saveNum(), QString(cells).remove(u'_'));
    QCOMPARE(box->currentColumn(), cursor);
}

void TestNumCode::gridLayout()
{
    SurfaceModel s;
    TMyNumCode *box = newBox(s);
    box->setNumBits(10);
    // 144 / 10 - 1 = 13, the 4 pixels left widen the first four cells.
    QCOMPARE(box->columnWidths(), (QVector<int> { 14, 14, 14, 14, 13, 13, 13, 13, 13, 13 }));
    QCOMPARE(box->rowHeights(), QVector<int> { 17 });
    QCOMPARE(box->value(u"DefaultColWidth").toInt(), 13);
    QCOMPARE(box->value(u"DefaultRowHeight").toInt(), 17);
    QCOMPARE(box->value(u"RowCount").toInt(), 1);
}

// No window is needed, so the GUI-less main is enough. The moc output is included below because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestNumCode)
#include "tst_numcode.moc"
