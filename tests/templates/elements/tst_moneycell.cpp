/*
 * Checks the money cell, a grid that shows an amount with one digit per column between a high and
 * a low place. Amounts get in by two ways: spreadAmount fills the columns from a text, while
 * keyPress changes the cell at the current column and the amount is formed again from the digits.
 * Both end in digits() and saveMoneyNum(), which the tests compare. Typed amounts also go on to
 * the edits named in CommitCtl and its second counterpart. Typing needs writeread switched off
 * first, and each accepted key is followed by keyReleased, which moves the cursor.
 */
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"

#include <QTest>

using namespace kvx;

namespace {

// Digit row as one text, "_" for an empty cell, so a table row reads like the grid.
QString row(const TMyMoneyCell &cell)
{
    QString out;
    for (const QString &d : cell.digits())
        out += d.isEmpty() ? QStringLiteral("_") : d;
    return out;
}

// An empty hi or lo leaves the bound of a new cell, 千万 or 分, as it is. Bounds are passed on
// unchecked, so a test can also ask for inverted ones.
TMyMoneyCell *newCell(SurfaceModel &s, const QString &hi = QString(), const QString &lo = QString())
{
    auto *cell = static_cast<TMyMoneyCell *>(s.createElement(ElementKind::MoneyCell));
    if (!lo.isEmpty())
        cell->setLoMoney(lo);
    if (!hi.isEmpty())
        cell->setHiMoney(hi);
    return cell;
}

} // namespace

// Each test starts with an empty SurfaceModel, so generated names and captions such as
// MyMoneyCell1 are predictable.
class TestMoneyCell : public QObject
{
    Q_OBJECT

private slots:
    void creationDefaults();
    void bounds_data();
    void bounds();
    void unknownPlaceNamesIgnored();
    void gridLayout_data();
    void gridLayout();
    void spread_data();
    void spread();
    void typing_data();
    void typing();
    void typingPushesToCommitEdits();
    void typingKeepsOutOfWriteread();
};

void TestMoneyCell::creationDefaults()
{
    SurfaceModel s;
    TMyMoneyCell *cell = newCell(s);
    QCOMPARE(cell->name(), u"MyMoneyCell1"_qs);
    QCOMPARE(cell->compCaption(), u"金额框1"_qs);
    QCOMPARE(cell->bounds().size(), QSize(144, 40));
    QCOMPARE(cell->fontColor(), colors::clBlue);

    // Own properties in stream order with the values of a new cell.
    const QList<QPair<QString, QVariant>> expected = {
        { u"Lock"_qs, false },
        { u"PrintEnabled"_qs, true },
        { u"CompCaption"_qs, u"金额框1"_qs },
        { u"PrintTitle"_qs, false },
        { u"CommitCtl"_qs, QString() },
        { u"_CommitCtl"_qs, QString() },
        { u"MoneyStyle"_qs, u"￥"_qs },
        { u"MaxMoney"_qs, 0.0 },
        { u"SaveToTable"_qs, true },
        { u"JustPrint"_qs, false },
        { u"HiMoney"_qs, u"千万"_qs },
        { u"LoMoney"_qs, u"分"_qs },
        { u"IsUseFormula"_qs, false },
        { u"StrFormula"_qs, QString() },
        { u"HiddenFirstRow"_qs, false },
        { u"SaveTabOrder"_qs, 0 },
        { u"writeread"_qs, true },
        { u"SaveMoneyNum"_qs, QString() },
    };
    QList<QPair<QString, QVariant>> own;
    // The list is compared with its order, so adding, moving or renaming an own property fails
    // here even if every value is right.
    for (const PropertyDef &d : cell->propertyTable())
        if (!d.isInherited())
            own.append({ d.name, d.get(*cell) });
    QCOMPARE(own, expected);

    // Grid properties the stream carries follow the layout.
    QCOMPARE(cell->value(u"ColCount").toInt(), 10);
    QCOMPARE(cell->value(u"RowCount").toInt(), 2);
    QCOMPARE(cell->value(u"DefaultColWidth").toInt(), 13);
    QCOMPARE(cell->value(u"DefaultRowHeight").toInt(), 19);
    QCOMPARE(cell->value(u"FixedColor").toInt(), colors::clWhite);
    QCOMPARE(cell->value(u"ScrollBars").toString(), u"ssNone"_qs);
}

void TestMoneyCell::bounds_data()
{
    QTest::addColumn<QString>("hi");
    QTest::addColumn<QString>("lo");
    QTest::addColumn<int>("highPlace");
    QTest::addColumn<int>("lowPlace");
    QTest::addColumn<QString>("titles");

    // Places are numbered from 1 for 百亿 to 13 for 分, so a cell has low - high + 1 columns, here 13
    // - 4 + 1 = 10. A title is only the first character of its place name: 千万 shows 千.
    QTest::newRow("defaults") << QString() << QString() << 4 << 13 << u"千百十万千百十元角分"_qs;
    QTest::newRow("all thirteen") << u"百亿"_qs << u"分"_qs << 1 << 13
                                  << u"百十亿千百十万千百十元角分"_qs;
    QTest::newRow("万 to 分") << u"万"_qs << u"分"_qs << 7 << 13 << u"万千百十元角分"_qs;
    QTest::newRow("千万 to 元") << u"千万"_qs << u"元"_qs << 4 << 11 << u"千百十万千百十元"_qs;
    QTest::newRow("亿 to 分") << u"亿"_qs << u"分"_qs << 3 << 13 << u"亿千百十万千百十元角分"_qs;
    QTest::newRow("one place") << u"角"_qs << u"角"_qs << 12 << 12 << u"角"_qs;
    // High below low while the operator is still changing them: no column, no crash.
    QTest::newRow("inverted bounds") << u"分"_qs << u"元"_qs << 13 << 11 << QString();
}

void TestMoneyCell::bounds()
{
    QFETCH(QString, hi);
    QFETCH(QString, lo);
    QFETCH(int, highPlace);
    QFETCH(int, lowPlace);
    QFETCH(QString, titles);

    SurfaceModel s;
    TMyMoneyCell *cell = newCell(s, hi, lo);
    QCOMPARE(cell->highPlace(), highPlace);
    QCOMPARE(cell->lowPlace(), lowPlace);
    QCOMPARE(cell->titles().join(QString()), titles);
    QCOMPARE(cell->columnCount(), int(titles.size()));
    QCOMPARE(cell->digits().size(), titles.size());
    QCOMPARE(cell->value(u"ColCount").toInt(), int(titles.size()));
    // Neither spreading nor typing may change the number of digit cells. With inverted bounds
    // there is no column at all, and both calls must still cope.
    cell->spreadAmount(u"1.00"_qs);
    cell->setWriteread(false);
    cell->keyPress(u'1');
    QCOMPARE(cell->digits().size(), titles.size());
}

void TestMoneyCell::unknownPlaceNamesIgnored()
{
    SurfaceModel s;
    TMyMoneyCell *cell = newCell(s, u"万"_qs, u"元"_qs);
    // An unknown name is no error: setValue reports ok and the old bound stays. Matching is exact,
    // so a leading blank or another form of a character is enough to miss. 万 to 元 keeps its five
    // columns.
    for (const QString &bad : { QString(), u"千萬"_qs, u"十万亿"_qs, u" 万"_qs, u"yuan"_qs }) {
        QVERIFY(cell->setValue(u"HiMoney", bad).ok());
        QVERIFY(cell->setValue(u"LoMoney", bad).ok());
        QCOMPARE(cell->hiMoney(), u"万"_qs);
        QCOMPARE(cell->loMoney(), u"元"_qs);
        QCOMPARE(cell->columnCount(), 5);
    }
}

void TestMoneyCell::gridLayout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("hi");
    QTest::addColumn<bool>("hiddenFirstRow");
    QTest::addColumn<QVector<int>>("columns");
    QTest::addColumn<QVector<int>>("rows");
    QTest::addColumn<int>("defaultColWidth");
    QTest::addColumn<int>("defaultRowHeight");

    // 144 / 10 - 1 = 13; 144 - 14 x 10 = 4 pixels left widen the first four columns.
    QTest::newRow("default") << QSize(144, 40) << QString() << false
                             << QVector<int> { 14, 14, 14, 14, 13, 13, 13, 13, 13, 13 }
                             << QVector<int> { 19, 19 } << 13 << 19;
    // 144 / 13 = 11, less 1 gives 10; 144 - 11 x 13 = 1 pixel is left and widens the first column
    // only.
    QTest::newRow("thirteen columns")
        << QSize(144, 40) << u"百亿"_qs << false
        << QVector<int> { 11, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10 }
        << QVector<int> { 19, 19 } << 10 << 19;
    // 180 / 11 - 1 = 15, and the 4 pixels left go to the first four columns. The hidden title row
    // gets height 0 and the digit row the full 30, while the default height is still worked out
    // for two rows: 30 / 2 - 1 = 14.
    QTest::newRow("hidden title row") << QSize(180, 30) << u"亿"_qs << true
                                      << QVector<int> { 16, 16, 16, 16, 15, 15, 15, 15, 15, 15, 15 }
                                      << QVector<int> { 0, 30 } << 15 << 14;
    // 41 / 2 - 1 = 19, and the one pixel left goes to the title row.
    QTest::newRow("odd height") << QSize(144, 41) << QString() << false
                                << QVector<int> { 14, 14, 14, 14, 13, 13, 13, 13, 13, 13 }
                                << QVector<int> { 20, 19 } << 13 << 19;
}

void TestMoneyCell::gridLayout()
{
    QFETCH(QSize, size);
    QFETCH(QString, hi);
    QFETCH(bool, hiddenFirstRow);
    QFETCH(QVector<int>, columns);
    QFETCH(QVector<int>, rows);
    QFETCH(int, defaultColWidth);
    QFETCH(int, defaultRowHeight);

    SurfaceModel s;
    TMyMoneyCell *cell = newCell(s, hi);
    // Size and hidden row are set after creation, so the widths and heights must follow later
    // changes too.
    cell->setBounds(QRect(QPoint(5, 5), size));
    cell->setHiddenFirstRow(hiddenFirstRow);
    QCOMPARE(cell->columnWidths(), columns);
    QCOMPARE(cell->rowHeights(), rows);
    QCOMPARE(cell->defaultColWidth(), defaultColWidth);
    QCOMPARE(cell->defaultRowHeight(), defaultRowHeight);
}

void TestMoneyCell::spread_data()
{
    QTest::addColumn<QString>("hi");
    QTest::addColumn<QString>("lo");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("saveMoneyNum");

    // 1234.50 gives six digits for the last six of ten columns. The saved amount is the shortest
    // form, without the trailing zero.
    QTest::newRow("1234.50 default bounds")
        << QString() << QString() << u"1234.50"_qs << u"____123450"_qs << u"1234.5"_qs;
    QTest::newRow("below one") << QString() << QString() << u".50"_qs << u"________50"_qs
                               << u"0.5"_qs;
    // An amount of zero still fills 角 and 分 and saves "0", whereas an empty or blank text clears
    // the cells and the saved amount.
    QTest::newRow("zero") << QString() << QString() << u".00"_qs << u"________00"_qs << u"0"_qs;
    QTest::newRow("empty text") << QString() << QString() << QString() << u"__________"_qs
                                << QString();
    QTest::newRow("blank text") << QString() << QString() << u"  "_qs << u"__________"_qs
                                << QString();
    // 万 to 分 has seven columns, so the leading 1 of 123456.00 has no cell. The saved amount keeps
    // it, so the digits alone do not tell the full amount.
    QTest::newRow("high digits not shown")
        << u"万"_qs << u"分"_qs << u"123456.00"_qs << u"2345600"_qs << u"123456"_qs;
    // 123450 has six digits, so two of the eight columns stay empty. The other six run from 十万 to
    // 元 and read 001234.
    QTest::newRow("low bound 元 still reserves the decimals")
        << u"千万"_qs << u"元"_qs << u"1234.50"_qs << u"__001234"_qs << u"1234.5"_qs;
    QTest::newRow("column 0 filled")
        << QString() << QString() << u"12345678.90"_qs << u"1234567890"_qs << u"12345678.9"_qs;
    QTest::newRow("largest amount") << u"百亿"_qs << u"分"_qs << u"99999999999.99"_qs
                                    << u"9999999999999"_qs << u"99999999999.99"_qs;
    // Callers outside the edit may pass other decimal forms of the same amount.
    QTest::newRow("one decimal") << QString() << QString() << u"1234.5"_qs << u"____123450"_qs
                                 << u"1234.5"_qs;
    QTest::newRow("leading zero") << QString() << QString() << u"0.05"_qs << u"________05"_qs
                                  << u"0.05"_qs;
    // Unreadable text is treated as zero, not as empty: 角 and 分 show 00 and "0" is saved.
    QTest::newRow("not a number counts 0")
        << QString() << QString() << u"abc"_qs << u"________00"_qs << u"0"_qs;
    // The ten columns take the last ten of the digits 12345678901200, and the saved amount stays
    // whole.
    QTest::newRow("beyond 百亿 keeps the lower places")
        << QString() << QString() << u"123456789012.00"_qs << u"5678901200"_qs
        << u"123456789012"_qs;
}

void TestMoneyCell::spread()
{
    QFETCH(QString, hi);
    QFETCH(QString, lo);
    QFETCH(QString, amount);
    QFETCH(QString, digits);
    QFETCH(QString, saveMoneyNum);

    SurfaceModel s;
    TMyMoneyCell *cell = newCell(s, hi, lo);
    cell->spreadAmount(u"88888888888.88"_qs); // every cell filled before
    // Digits left over from the filled row would show up wherever the new amount expects an empty
    // cell.
    cell->spreadAmount(amount);
    QCOMPARE(row(*cell), digits);
    QCOMPARE(cell->saveMoneyNum(), saveMoneyNum);
    // Titles never change with the amount.
    QCOMPARE(cell->titles().size(), digits.size());
}

void TestMoneyCell::typing_data()
{
    // A limit of 0 means no limit, as the rows with 0.0 accept 2000.
    QTest::addColumn<double>("maxMoney");
    QTest::addColumn<QString>("keys"); // pairs of column letter (a = 0) and key, "<" backspace
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("saveMoneyNum");

    // Default bounds: columns a..j are 千万 百万 十万 万 千 百 十 元 角 分.
    QTest::newRow("one digit into 千")
        << 0.0 << u"e2"_qs << u"y"_qs << u"____2_____"_qs << u"2000"_qs;
    QTest::newRow("over MaxMoney refused")
        << 1000.0 << u"e2"_qs << u"n"_qs << u"__________"_qs << QString();
    // The limit itself is allowed; only an amount above it is refused.
    QTest::newRow("at MaxMoney accepted")
        << 1000.0 << u"e1"_qs << u"y"_qs << u"____1_____"_qs << u"1000"_qs;
    // The 5 in 元 is already there, so a 2 in 千 would make 2005, over 1000. The check is on the
    // whole new amount, and a refusal leaves the digits as they were.
    QTest::newRow("refused key keeps the earlier amount")
        << 1000.0 << u"h5e2"_qs << u"yn"_qs << u"_______5__"_qs << u"5"_qs;
    QTest::newRow("fraction places")
        << 0.0 << u"i5j6"_qs << u"yy"_qs << u"________56"_qs << u"0.56"_qs;
    QTest::newRow("non-digits refused")
        << 0.0 << u"haj.h-"_qs << u"nnn"_qs << u"__________"_qs << QString();
    // 1 and 2 make 12; emptying the 十 cell leaves 2, with no zero put in its place.
    QTest::newRow("backspace empties the cell")
        << 0.0 << u"g1h2g<"_qs << u"yyy"_qs << u"_______2__"_qs << u"2"_qs;
    QTest::newRow("digit replaces the cell")
        << 0.0 << u"h3h7"_qs << u"yy"_qs << u"_______7__"_qs << u"7"_qs;
    // The row looks untouched again, but the saved amount is "0" and not empty as in a cell that
    // never took a key.
    QTest::newRow("back to zero") << 0.0 << u"h3h<"_qs << u"yy"_qs << u"__________"_qs << u"0"_qs;
}

void TestMoneyCell::typing()
{
    QFETCH(double, maxMoney);
    QFETCH(QString, keys);
    QFETCH(QString, accepted);
    QFETCH(QString, digits);
    QFETCH(QString, saveMoneyNum);

    SurfaceModel s;
    TMyMoneyCell *cell = newCell(s);
    // With writeread left true, as in a new cell, every key would be refused.
    cell->setWriteread(false);
    cell->setMaxMoney(maxMoney);
    QString got;
    for (qsizetype i = 0; i + 1 < keys.size(); i += 2) {
        // "e2" sets column 'e' - 'a' = 4 and presses 2. Setting the column for each pair makes the
        // cursor move of the previous keyReleased irrelevant.
        cell->setCurrentColumn(keys.at(i).unicode() - u'a');
        const QChar key = keys.at(i + 1) == u'<' ? QChar(u'\b') : keys.at(i + 1);
        got += cell->keyPress(key) ? u'y' : u'n';
        cell->keyReleased();
    }
    QCOMPARE(got, accepted);
    QCOMPARE(row(*cell), digits);
    QCOMPARE(cell->saveMoneyNum(), saveMoneyNum);
}

void TestMoneyCell::typingPushesToCommitEdits()
{
    SurfaceModel s;
    auto *plain = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    auto *words = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    words->setIsBigWrite(true);
    TMyMoneyCell *cell = newCell(s);
    cell->setWriteread(false);
    // Targets are linked by caption, not by pointer, so the edits must have their captions before
    // this.
    cell->setCommitCtl(plain->compCaption());
    cell->setCommitCtl2(words->compCaption());

    // 1234.5 typed cell by cell from 千: the cursor moves right as each key goes up.
    cell->setCurrentColumn(4);
    for (QChar k : u"12345"_qs) {
        QVERIFY(cell->keyPress(k));
        cell->keyReleased();
    }
    // Five keys starting at column 4 fill columns 4 to 8 and leave the cursor on 9, still empty.
    QCOMPARE(cell->currentColumn(), 9);
    QCOMPARE(plain->text(), u"￥1,234.50"_qs);
    QCOMPARE(words->text(), u"壹仟贰佰叁拾肆元伍角整"_qs);

    // The new currency sign reaches the edit with the next accepted key, which puts 6 into 分 and
    // makes 1234.56.
    cell->setMoneyStyle(u"$"_qs);
    QVERIFY(cell->keyPress(u'6'));
    cell->keyReleased();
    QCOMPARE(cell->currentColumn(), 9); // the last column keeps the cursor
    QCOMPARE(plain->text(), u"$1,234.56"_qs);
    QCOMPARE(words->text(), u"壹仟贰佰叁拾肆元伍角陆分"_qs);

    // A refused key reaches no edit.
    cell->setMaxMoney(2000);
    cell->setCurrentColumn(4);
    // 9 in 千 would make 9234.56, over the limit of 2000. The present 1234.56 lies below it, so the
    // key alone causes the refusal.
    QVERIFY(!cell->keyPress(u'9'));
    QCOMPARE(plain->text(), u"$1,234.56"_qs);

    // A name without an edit is cleared at its first use; a money cell is no target.
    TMyMoneyCell *other = newCell(s);
    cell->setCommitCtl(u"没有这个"_qs);
    cell->setCommitCtl2(other->compCaption());
    cell->setCurrentColumn(9);
    // The key itself is accepted although both targets fail. The plain edit is no longer linked
    // and keeps its earlier text, while the cell has moved on to 1234.50.
    QVERIFY(cell->keyPress(u'0'));
    QCOMPARE(cell->commitCtl(), QString());
    QCOMPARE(cell->commitCtl2(), QString());
    QCOMPARE(plain->text(), u"$1,234.56"_qs);
}

void TestMoneyCell::typingKeepsOutOfWriteread()
{
    SurfaceModel s;
    TMyMoneyCell *cell = newCell(s);
    cell->spreadAmount(u"12.00"_qs);
    // A digit, a backspace and a letter are refused alike, and the release after a refused key
    // must not move the cursor.
    for (QChar k : { QChar(u'1'), QChar(u'\b'), QChar(u'x') }) {
        cell->setCurrentColumn(7);
        QVERIFY(!cell->keyPress(k));
        cell->keyReleased();
        QCOMPARE(cell->currentColumn(), 7);
    }
    // The spread amount is untouched, so writeread blocks typing but not spreadAmount.
    QCOMPARE(row(*cell), u"______1200"_qs);
}

QTEST_GUILESS_MAIN(TestMoneyCell)
#include "tst_moneycell.moc"
