/*
 * Checks where a TRuler puts its marks, how long they are and which carry numbers, at several
 * zooms and in both orientations. Each test sizes a ruler, two also set its scale, and then the
 * list from marks() is compared with positions worked out beforehand. No window is shown, so the
 * size has to be set by hand before marks() is called.
 */
#include "workspace/windows/ruler.h"

#include <QTest>

using namespace kvx;

class TestRuler : public QObject
{
    Q_OBJECT
private slots:
    void marksLieAtTheirMillimetres_data();
    void marksLieAtTheirMillimetres();
    void marksThinOutWhenZoomedOut_data();
    void marksThinOutWhenZoomedOut();
    void marksStopAtTheRulersEnd();
};

namespace {
// The result points into the list passed in, so that list must be kept in a variable for as long
// as the mark is used. Null means no mark at that millimetre.
const TRuler::Mark *markAt(const QList<TRuler::Mark> &marks, int mm)
{
    for (const TRuler::Mark &m : marks)
        if (m.mm == mm)
            return &m;
    return nullptr;
}
} // namespace

void TestRuler::marksLieAtTheirMillimetres_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("mm");
    QTest::addColumn<int>("at"); // ruler pixels: origin 50 + mm * 96 / 25.38 * zoom
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<int>("length"); // of a 24-pixel-high ruler
    // One millimetre is 96 / 25.38 = 3.78 pixels, so the mark lies at 53.78, rounded to 54.
    // Lengths grow from 4 to 8 at 5 mm and 12 at 10 mm.
    QTest::newRow("1 mm at 100 %") << int(Qt::Horizontal) << 1.0 << 1 << 54 << false << 4;
    QTest::newRow("5 mm at 100 %") << int(Qt::Horizontal) << 1.0 << 5 << 69 << false << 8;
    QTest::newRow("10 mm at 100 %") << int(Qt::Horizontal) << 1.0 << 10 << 88 << true << 12;
    // 25.4 mm to the inch would put it at 806
    QTest::newRow("200 mm at 100 %") << int(Qt::Horizontal) << 1.0 << 200 << 807 << true << 12;
    QTest::newRow("1 mm at 200 %") << int(Qt::Horizontal) << 2.0 << 1 << 58 << false << 4;
    QTest::newRow("10 mm at 200 %") << int(Qt::Horizontal) << 2.0 << 10 << 126 << true << 12;
    QTest::newRow("200 mm at 200 %") << int(Qt::Horizontal) << 2.0 << 200 << 1563 << true << 12;
    QTest::newRow("vertical, 10 mm at 200 %")
        << int(Qt::Vertical) << 2.0 << 10 << 126 << true << 12;
}

void TestRuler::marksLieAtTheirMillimetres()
{
    QFETCH(int, orientation);
    QFETCH(double, zoom);
    QFETCH(int, mm);
    QFETCH(int, at);
    QFETCH(bool, numbered);
    QFETCH(int, length);
    const auto o = Qt::Orientation(orientation);
    TRuler ruler(o, 50, 50);
    // 2000 pixels are long enough for the farthest row, 200 mm at 200 %, which lies at 1563.
    ruler.resize(o == Qt::Horizontal ? QSize(2000, 24) : QSize(24, 2000));
    ruler.setScale(zoom);
    QCOMPARE(ruler.pixelOfMm(mm), at);
    const QList<TRuler::Mark> marks = ruler.marks();
    const TRuler::Mark *m = markAt(marks, mm);
    QVERIFY(m);
    QCOMPARE(m->at, at);
    QCOMPARE(m->numbered, numbered);
    QCOMPARE(m->length, length);
    // a mark every millimetre from the surface's edge on
    QCOMPARE(marks.first().mm, 0);
    QCOMPARE(marks.first().at, 50);
    QCOMPARE(marks.at(1).mm, 1);
}

void TestRuler::marksThinOutWhenZoomedOut_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("markStep");
    QTest::addColumn<int>("numberStep");
    // At 75 % a millimetre takes 2.84 pixels and the marks thin out to every fifth; at 80 % it
    // takes 3.03 and each one is drawn.
    QTest::newRow("50 %") << 0.5 << 5 << 20;
    QTest::newRow("75 %") << 0.75 << 5 << 20;
    QTest::newRow("80 %") << 0.8 << 1 << 10;
    QTest::newRow("100 %") << 1.0 << 1 << 10;
    QTest::newRow("400 %") << 4.0 << 1 << 10;
}

void TestRuler::marksThinOutWhenZoomedOut()
{
    QFETCH(double, zoom);
    QFETCH(int, markStep);
    QFETCH(int, numberStep);
    TRuler ruler(Qt::Horizontal, 50, 50);
    ruler.resize(3000, 25);
    ruler.setScale(zoom);
    QCOMPARE(ruler.markStepMm(), markStep);
    QCOMPARE(ruler.numberStepMm(), numberStep);
    const QList<TRuler::Mark> marks = ruler.marks();
    // The loop below would pass without checking anything if there were fewer than two marks.
    QVERIFY(marks.size() > 2);
    for (qsizetype i = 1; i < marks.size(); ++i) {
        QCOMPARE(marks.at(i).mm - marks.at(i - 1).mm, markStep);
        // neither marks nor numbers run into each other
        QVERIFY(marks.at(i).at - marks.at(i - 1).at >= 2);
        QCOMPARE(marks.at(i).numbered, marks.at(i).mm % numberStep == 0);
    }
}

void TestRuler::marksStopAtTheRulersEnd()
{
    TRuler ruler(Qt::Vertical, 25, 50);
    ruler.resize(26, 50 + 100);
    // The zero point is at 50, the third argument. Mark 26 lies at 50 + 98.3, inside the 150
    // pixels, while 27 would lie at 152.
    const QList<TRuler::Mark> marks = ruler.marks();
    // 100 pixels hold 26 whole millimetres (26.4)
    QCOMPARE(marks.last().mm, 26);
    QVERIFY(marks.last().at < ruler.height());
}

QTEST_MAIN(TestRuler)
#include "tst_ruler.moc"
