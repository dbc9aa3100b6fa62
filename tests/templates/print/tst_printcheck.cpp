/*
 * Checks the warnings PrintCheck gives ahead of a print: elements whose box leaves the printable
 * area, and texts that must shrink below a readable size or do not fit at all. Elements are placed
 * on a SurfaceModel in 96 per inch pixels, PrintCheck::run reads them together with the print
 * options and an area in millimetres, and the tests compare the kinds of the entries it returns.
 * Two more tests cover the area taken from a page layout and the JSON form of an entry.
 */
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmyedit.h"
#include "templates/print/printcheck.h"

#include <QJsonObject>
#include <QTest>

using namespace kvx;

namespace {

// Millimetres as whole page pixels (96 per inch).
int px(double mm)
{
    return qRound(mm * 96.0 / 25.4);
}

QRect boxMm(double x, double y, double w, double h)
{
    return QRect(px(x), px(y), px(w), px(h));
}

// Sets a known font size and a tag of 0 so that fitting starts from pointSize. The cast is
// unchecked and relies on createElement() making a T for T::Kind.
template <typename T> T *add(SurfaceModel &s, const QRect &box, int pointSize = 12)
{
    auto *e = static_cast<T *>(s.createElement(T::Kind));
    e->setBounds(box);
    ElementFont font = e->font();
    font.setPointSize(pointSize);
    e->setFont(font);
    e->setTag(0); // the font's size is the nominal one
    return e;
}

QStringList kinds(const QList<PrintCheck::Entry> &entries)
{
    QStringList out;
    for (const PrintCheck::Entry &e : entries)
        out << e.kind;
    return out;
}

// A4 less 5 mm on every side.
const QRectF Area(5, 5, 200, 287);

} // namespace

class TestPrintCheck : public QObject
{
    Q_OBJECT

private slots:
    void boxesAgainstThePrintableArea_data()
    {
        // Area runs from 5 to 205 mm across and from 5 to 292 mm down; the rows are judged against
        // these edges after rounding to whole pixels.
        QTest::addColumn<QRect>("box");
        QTest::addColumn<int>("offsetX"); // scheme offset, pixels
        QTest::addColumn<bool>("outside");
        QTest::newRow("inside") << boxMm(10, 10, 50, 8) << 0 << false;
        // Rounding keeps this inside: x is 19 px (5.03 mm) and the width 755 px, so the right edge
        // is at 774 px or 204.79 mm, short of 205. The bottom edge is at 1103 px or 291.84 mm,
        // short of 292.
        QTest::newRow("just inside every edge") << boxMm(5.1, 5.1, 199.7, 286.7) << 0 << false;
        QTest::newRow("past the left edge") << boxMm(3, 10, 50, 8) << 0 << true;
        QTest::newRow("past the top edge") << boxMm(10, 2, 50, 8) << 0 << true;
        QTest::newRow("past the right edge") << boxMm(160, 10, 50, 8) << 0 << true;
        QTest::newRow("past the bottom edge") << boxMm(10, 288, 50, 8) << 0 << true;
        // Unshifted, the right edge is at 567 + 189 = 756 px, about 200 mm, which is inside. The
        // 38 px offset moves it to 794 px, about 210 mm, past the 205 mm edge.
        QTest::newRow("pushed out by the scheme's offset")
            << boxMm(150, 10, 50, 8) << px(10) << true;
    }
    void boxesAgainstThePrintableArea()
    {
        QFETCH(QRect, box);
        QFETCH(int, offsetX);
        QFETCH(bool, outside);
        SurfaceModel s;
        TMyEdit *edit = add<TMyEdit>(s, box);
        edit->setText(QStringLiteral("ab"));
        PrintRenderOptions options;
        options.offsetX = offsetX;
        const QList<PrintCheck::Entry> entries = PrintCheck::run(s, options, Area);
        QCOMPARE(
            kinds(entries), outside ? QStringList { QStringLiteral("outside") } : QStringList());
        // Only the outside rows have an entry to read; first() must not be called on the empty
        // list of the others.
        if (outside) {
            QCOMPARE(entries.first().name, edit->name());
            QCOMPARE(entries.first().caption, edit->compCaption());
            const QRectF mm = entries.first().boxMm;
            // The reported box includes the scheme's offset and is converted from pixels without
            // further rounding, hence the tiny tolerance.
            QVERIFY2(qAbs(mm.x() - (box.x() + offsetX) * 25.4 / 96) < 1e-9,
                qPrintable(QString::number(mm.x())));
            QVERIFY(qAbs(mm.width() - box.width() * 25.4 / 96) < 1e-9);
        }
    }

    void notPrintingElementsAreLeftOut()
    {
        SurfaceModel s;
        // The box starts at 0, 0 and so lies outside Area; it is the switched-off printing alone
        // that keeps it from being reported.
        add<TMyEdit>(s, boxMm(0, 0, 50, 8))->setPrintEnabled(false);
        QVERIFY(PrintCheck::run(s, PrintRenderOptions(), Area).isEmpty());
    }

    // A 120 px box holds 15 single-byte characters at 12 pt, 30 at 6 pt, 36 at 5 pt.
    void textsAgainstTheFittingRule_data()
    {
        QTest::addColumn<bool>("combo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<double>("minPoints");
        QTest::addColumn<bool>("overflow");
        const QString thirty(30, u'x');
        QTest::newRow("fits at its size") << false << QString(15, u'x') << false << 6.0 << false;
        QTest::newRow("shrinks to exactly 6 pt") << false << thirty << false << 6.0 << false;
        QTest::newRow("shrinks below 6 pt") << false << QString(36, u'x') << false << 6.0 << true;
        // 18 characters count as 36 bytes, which need 5 pt, below the 6 pt minimum.
        QTest::newRow("a Chinese character counts two")
            << false << QString(18, u'中') << false << 6.0 << true;
        QTest::newRow("does not fit even at the smallest size")
            << false << QString(200, u'x') << false << 6.0 << true;
        // The same 30 characters that pass at a minimum of 6 are reported here, because the 6 pt
        // they need is below 8.
        QTest::newRow("a higher readable size") << false << thirty << false << 8.0 << true;
        QTest::newRow("wrapping takes more lines")
            << false << QString(200, u'x') << true << 6.0 << false;
        QTest::newRow("combo box shrinks below 6 pt")
            << true << QString(36, u'x') << false << 6.0 << true;
        QTest::newRow("empty") << false << QString() << false << 6.0 << false;
    }
    void textsAgainstTheFittingRule()
    {
        QFETCH(bool, combo);
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        QFETCH(double, minPoints);
        QFETCH(bool, overflow);
        SurfaceModel s;
        // The box ends at 196 px, about 52 mm, well within Area, so an "outside" entry cannot mix
        // with the text result.
        const QRect box(px(20), px(20), 120, 24);
        TMyElement *e = nullptr;
        if (combo) {
            auto *c = add<TMyComboBox>(s, box);
            c->setText(text);
            c->setWordWrapType(wrap);
            e = c;
        } else {
            auto *edit = add<TMyEdit>(s, box);
            edit->setText(text);
            edit->setWordWrapType(wrap);
            e = edit;
        }
        const QList<PrintCheck::Entry> entries
            = PrintCheck::run(s, PrintRenderOptions(), Area, minPoints);
        QCOMPARE(
            kinds(entries), overflow ? QStringList { QStringLiteral("overflow") } : QStringList());
        // The check leaves the font for the print to fit.
        QCOMPARE(e->font().pointSize(), 12);
        QCOMPARE(e->tag(), 0);
    }

    void printableAreaOfALayout_data()
    {
        QTest::addColumn<QMarginsF>("minimum");
        QTest::addColumn<QRectF>("area");
        QTest::newRow("full page") << QMarginsF() << QRectF(0, 0, 210, 297);
        QTest::newRow("a printer's margins") << QMarginsF(4, 5, 6, 7) << QRectF(4, 5, 200, 285);
    }
    void printableAreaOfALayout()
    {
        QFETCH(QMarginsF, minimum);
        QFETCH(QRectF, area);
        // The minimum is passed as the margins too, so the layout is valid with margins equal to
        // what the printer demands. For 4, 5, 6, 7 mm on A4 that leaves 210 - 4 - 6 = 200 by 297 -
        // 5 - 7 = 285.
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, minimum,
            QPageLayout::Millimeter, minimum);
        const QRectF got = PrintCheck::printableAreaMm(layout);
        QVERIFY2(qAbs(got.x() - area.x()) < 0.01 && qAbs(got.y() - area.y()) < 0.01
                && qAbs(got.width() - area.width()) < 0.01
                && qAbs(got.height() - area.height()) < 0.01,
            qPrintable(QStringLiteral("%1 %2 %3 %4")
                           .arg(got.x())
                           .arg(got.y())
                           .arg(got.width())
                           .arg(got.height())));
    }

    void jsonNamesEveryPart()
    {
        // The four sides of the box differ, so an x or height taken from the wrong side would
        // show.
        const QJsonObject o
            = PrintCheck::toJson({ { QStringLiteral("MyEdit1"), QStringLiteral("金额"),
                                     QStringLiteral("overflow"), QRectF(1, 2, 3, 4) } })
                  .first()
                  .toObject();
        QCOMPARE(o.value(QStringLiteral("name")).toString(), QStringLiteral("MyEdit1"));
        QCOMPARE(o.value(QStringLiteral("caption")).toString(), QStringLiteral("金额"));
        QCOMPARE(o.value(QStringLiteral("kind")).toString(), QStringLiteral("overflow"));
        QCOMPARE(o.value(QStringLiteral("x")).toDouble(), 1.0);
        QCOMPARE(o.value(QStringLiteral("height")).toDouble(), 4.0);
    }
};

QTEST_MAIN(TestPrintCheck)
#include "tst_printcheck.moc"
