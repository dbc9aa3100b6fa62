/*
 * Runs FillBill over a table of caption and value pairs, checking whether the value is taken and
 * where the amount ends up. Each row gets a new surface on which the edit for the amount in words
 * feeds the amount cells, and the cells pass the amount on to a second edit. One typed value can
 * therefore show in several places. A refused value must leave the cells, that second edit and the
 * digit box empty.
 */
#include "tests/workspace/billfixture.h"

#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "workspace/billfill.h"

#include <QtTest>

using namespace kvx;
using namespace kvx::test;

// The fill behind "kvxctl bill new": typing into amount cells and digit-only boxes.
class TestBillFill : public QObject
{
    Q_OBJECT

private slots:
    void fillTypesAsAnOperatorWould_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("cells"); // the cell's amount afterwards
        QTest::addColumn<QString>("mirror"); // the edit the cells pass the amount to
        QTest::newRow("cells take an amount")
            << QStringLiteral("金额栏") << QStringLiteral("56.7") << true << QStringLiteral("56.7")
            << QStringLiteral("￥56.70");
        QTest::newRow("over the cells' limit") << QStringLiteral("金额栏") << QStringLiteral("5000")
                                               << false << QString() << QString();
        // The limit set in the test is 1000 and it is inclusive: 1,000 passes while 5000 in the
        // row before is refused. The comma is dropped in the cells and comes back in the edit.
        QTest::newRow("cells take a grouped amount")
            << QStringLiteral("金额栏") << QStringLiteral("1,000") << true << QStringLiteral("1000")
            << QStringLiteral("￥1,000.00");
        QTest::newRow("cells take full-width digits")
            << QStringLiteral("金额栏") << QStringLiteral("５６．７") << true
            << QStringLiteral("56.7") << QStringLiteral("￥56.70");
        QTest::newRow("no negative amount in the cells")
            << QStringLiteral("金额栏") << QStringLiteral("-5") << false << QString() << QString();
        QTest::newRow("no decimals beyond the cells")
            << QStringLiteral("金额栏") << QStringLiteral("5.678") << false << QString()
            << QString();
        QTest::newRow("words take a grouped amount")
            << QStringLiteral("金额大写") << QStringLiteral("1,000") << true
            << QStringLiteral("1000") << QStringLiteral("￥1,000.00");
        // U+3000 is the full-width blank; it and the plain blank at the end are gone when 123
        // reaches the cells.
        QTest::newRow("words take full-width digits and blanks")
            << QStringLiteral("金额大写") << QStringLiteral("\u3000１２３ ") << true
            << QStringLiteral("123") << QStringLiteral("￥123.00");
        QTest::newRow("words refuse what is no number")
            << QStringLiteral("金额大写") << QStringLiteral("abc") << false << QString()
            << QString();
        QTest::newRow("digits box")
            << QStringLiteral("数量") << QStringLiteral("12") << true << QString() << QString();
        // One wrong character refuses the whole value: the leading 12 must not stay in the box.
        QTest::newRow("letter in a digits box")
            << QStringLiteral("数量") << QStringLiteral("12x") << false << QString() << QString();
    }
    void fillTypesAsAnOperatorWould()
    {
        QFETCH(QString, caption);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        SurfaceModel s;
        auto *cells = addElement<TMyMoneyCell>(s, QStringLiteral("金额栏"));
        cells->setMaxMoney(1000);
        cells->setWriteread(false); // the cells take typing
        cells->setMoneyStyle(QStringLiteral("￥"));
        auto *mirror = addElement<TMyEdit>(s, QStringLiteral("小写"));
        // The link goes by caption, so this text must equal the caption of the edit added above.
        cells->setCommitCtl(QStringLiteral("小写"));
        auto *count = addElement<TMyEdit>(s, QStringLiteral("数量"));
        count->setOnlyNum(true);
        // The amount in words feeds the same cells.
        auto *words = addElement<TMyEdit>(s, QStringLiteral("金额大写"));
        words->setIsBigWrite(true);
        words->setAutoChangeMoneyCell(true);
        words->setCommitMoneyCell(QStringLiteral("金额栏"));
        const Status st = FillBill(s, { { caption, value } });
        // A wrong outcome ends the row here and prints the fill's own error.
        QVERIFY2(st.ok() == accepted, qPrintable(st.error()));
        QTEST(cells->saveMoneyNum(), "cells");
        QTEST(mirror->text(), "mirror");
        // This groups as (accepted && caption matches) ? value : empty, so an accepted amount must
        // leave this box empty too.
        QCOMPARE(count->text(), accepted && caption == QStringLiteral("数量") ? value : QString());
    }
};

QTEST_MAIN(TestBillFill)
#include "tst_billfill.moc"
