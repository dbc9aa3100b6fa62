/*
 * Tests accounting periods written as six characters, year then month, in a combo box and the pair
 * of arrows that steps it. The combo box stores a year and fills its list from it; the arrows read
 * the combo box's text, move it by one month and write it back. A date is turned into its period
 * with the closing day held in the package globals, so that day has to be set before the
 * conversion. No database is opened here.
 */
#include "tests/packages/dorvel/dorvelfixture.h"

#include "common/ui/recordingmessages.h"

#include <Dorvel/foundation/generallibunit.h>
#include <Dorvel/foundation/globalparaunit.h>
#include <Dorvel/foundation/packagemessages.h>
#include <Dorvel/tcomboboxnew.h>
#include <Dorvel/tupdownacount.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

using namespace dorvel;
using namespace Qt::StringLiterals;
using Shown = kvx::RecordingMessages::Shown;

class TstEditNewPeriods : public QObject
{
    Q_OBJECT

private slots:
    void accountDate_data();
    void accountDate();
    void stepping_data();
    void stepping();
    void steppingFromAccountingDay_data();
    void steppingFromAccountingDay();
};

void TstEditNewPeriods::accountDate_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("refused");

    QTest::newRow("four characters") << u"2003"_s << u"2003"_s << false;
    // A refused year falls back to 2002; it does not keep the 1999 set before it.
    QTest::newRow("two characters") << u"02"_s << u"2002"_s << true;
    QTest::newRow("five characters") << u"20031"_s << u"2002"_s << true;
    QTest::newRow("empty") << QString() << u"2002"_s << true;
}

// The list holds the twelve periods of the stored year; the text stays as it was.
void TstEditNewPeriods::accountDate()
{
    QFETCH(QString, year);
    QFETCH(QString, stored);
    QFETCH(bool, refused);
    dorvel::test::RecordedMessages boxes;
    TComboBoxNew combo;
    // A valid year first, so that a stored 2002 can only come from the refused call.
    combo.setAccountDate(u"1999"_s);
    combo.setEditText(u"199907"_s);
    combo.setAccountDate(year);
    QCOMPARE(combo.AccountDate(), stored);
    QList<Shown> expected;
    if (refused)
        expected << Shown { u"错误"_s, u"属性设置错误!"_s, kvx::MessageIcon::Error };
    QCOMPARE(boxes.boxes.shown, expected);

    combo.FillPeriods();
    QCOMPARE(combo.count(), 12);
    // Index i holds month i + 1. Index 0 ends in "01" and index 9 in "10", which covers the months
    // with and without a leading zero.
    QCOMPARE(combo.itemText(0), stored + u"01"_s);
    QCOMPARE(combo.itemText(9), stored + u"10"_s);
    QCOMPARE(combo.itemText(11), stored + u"12"_s);
    QCOMPARE(combo.currentText(), u"199907"_s);
}

void TstEditNewPeriods::stepping_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("stepped");

    QTest::newRow("January down to December of the year before")
        << u"200201"_s << false << u"200112"_s;
    QTest::newRow("December up to January of the next year") << u"200212"_s << true << u"200301"_s;
    QTest::newRow("turn of the century") << u"199912"_s << true << u"200001"_s;
    QTest::newRow("into the year 2000 from below") << u"200001"_s << false << u"199912"_s;
    QTest::newRow("other month down") << u"200210"_s << false << u"200209"_s;
    QTest::newRow("other month up") << u"200209"_s << true << u"200210"_s;
    QTest::newRow("December down stays in the year") << u"200212"_s << false << u"200211"_s;
    QTest::newRow("January up stays in the year") << u"200201"_s << true << u"200202"_s;
    // Four characters hold no month, so the text is left as it is.
    QTest::newRow("not a period is left alone") << u"2002"_s << true << u"2002"_s;
}

// The arrows step the combo box's text and write it back.
void TstEditNewPeriods::stepping()
{
    // Works on the text alone: the list is never filled, so the arrows must not depend on the
    // stepped period being an entry.
    QFETCH(QString, period);
    QFETCH(bool, up);
    QFETCH(QString, stepped);
    TComboBoxNew combo;
    TUpDownAcount arrows;
    arrows.setAccountCmBNew(&combo);
    combo.setEditText(period);
    (up ? arrows.UpButton() : arrows.DownButton())->click();
    QCOMPARE(combo.currentText(), stepped);

    // And back again.
    if (stepped != period) {
        (up ? arrows.DownButton() : arrows.UpButton())->click();
        // One step back must give the first period again, across a year's end too: 200201 goes
        // down to 200112 and up to 200201.
        QCOMPARE(combo.currentText(), period);
    }
}

// The closing day itself still belongs to its own month: with day 25, 2002-12-25 gives 200212 and
// 2002-12-26 gives 200301. An empty closing day counts as 25, so 2002-12-31 also gives 200301.
void TstEditNewPeriods::steppingFromAccountingDay_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("accDay");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("stepped");

    QTest::newRow("on the closing day: December, up")
        << QDate(2002, 12, 25) << u"25"_s << true << u"200212"_s << u"200301"_s;
    QTest::newRow("after the closing day: January, down")
        << QDate(2002, 12, 26) << u"25"_s << false << u"200301"_s << u"200212"_s;
    QTest::newRow("no closing day set means the 25th")
        << QDate(2002, 12, 31) << QString() << true << u"200301"_s << u"200302"_s;
    QTest::newRow("an earlier closing day")
        << QDate(2002, 12, 11) << u"10"_s << true << u"200301"_s << u"200302"_s;
}

// A picker set to the period a date falls in (days after the closing day belong to the
// next month) and stepped from there.
void TstEditNewPeriods::steppingFromAccountingDay()
{
    QFETCH(QDate, date);
    QFETCH(QString, accDay);
    QFETCH(bool, up);
    QFETCH(QString, period);
    QFETCH(QString, stepped);
    // This global outlives the row, which is why each row sets it, the one with the empty day
    // included.
    globals().gstrAccDay = accDay;
    TComboBoxNew combo;
    TUpDownAcount arrows;
    arrows.setAccountCmBNew(&combo);
    combo.setEditText(datetostrdate(date));
    QCOMPARE(combo.currentText(), period);
    // Goes through Click() with the button's value, where stepping() clicks the buttons
    // themselves.
    arrows.Click(up ? TUpDownAcount::btNext : TUpDownAcount::btPrev);
    QCOMPARE(combo.currentText(), stepped);
}

QTEST_MAIN(TstEditNewPeriods)
#include "tst_editnewperiods.moc"
