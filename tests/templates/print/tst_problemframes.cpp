/*
 * Checks when red frames appear around edits whose text gets too small or which run off the paper.
 * Each test fills a SurfaceModel with edits, turns it into a report with
 * PrintRenderer::buildReport, draws page 0 at 96 dpi with ReportRenderer::renderPage and counts
 * red pixels in the image. At that resolution a surface pixel is an image pixel, so the box given
 * to an edit also tells where to look for its frame.
 */
#include "common/report/reportobject.h"
#include "common/report/reportrenderer.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyedit.h"
#include "templates/print/printrenderer.h"

#include <QImage>
#include <QTest>

using namespace kvx;
using namespace kvx::report;

namespace {

TMyEdit *addEdit(SurfaceModel &s, const QRect &box, const QString &text)
{
    // The cast is unchecked and relies on ElementKind::Edit yielding a TMyEdit.
    auto *e = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
    e->setBounds(box);
    ElementFont font = e->font();
    font.setPointSize(12);
    e->setFont(font);
    e->setTag(0);
    e->setText(text);
    return e;
}

bool isRed(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}

// Red pixels of the image in the band just around a box (inside the page).
int redAround(const QImage &img, const QRect &box)
{
    // The clip keeps pixel() inside the image when a box runs off the page: for the box covering x
    // 500 to 619, the band's right end is cut from 624 to 566. Pixels of the box itself are left
    // out of the count.
    const QRect outer = box.adjusted(-5, -5, 5, 5) & img.rect();
    int n = 0;
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!box.contains(x, y) && isRed(img.pixel(x, y)))
                ++n;
    return n;
}

int redAnywhere(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += isRed(img.pixel(x, y)) ? 1 : 0;
    return n;
}

const QRect GoodBox(60, 40, 120, 20);

} // namespace

class TestProblemFrames : public QObject
{
    Q_OBJECT

private slots:
    void framesOnScreenOnly_data()
    {
        QTest::addColumn<QRect>("badBox");
        QTest::addColumn<QString>("badText");
        QTest::addColumn<bool>("markProblems");
        QTest::addColumn<bool>("onScreen");
        QTest::addColumn<bool>("framed");
        // 36 single-byte characters fit the 120 px box only at 5 pt.
        const QRect below(60, 150, 120, 20);
        const QString shrinks(36, u'x');
        // Past the right edge of the 150 mm paper (567 px).
        const QRect outside(500, 100, 120, 20);
        const QString fits = QStringLiteral("ab");
        QTest::newRow("preview: below the readable size")
            << below << shrinks << true << true << true;
        QTest::newRow("preview: past the paper's edge") << outside << fits << true << true << true;
        // Same element as the first row. Together with the last row it shows that a frame needs
        // both markProblems and onScreen.
        QTest::newRow("a print of the preview's page")
            << below << shrinks << true << false << false;
        QTest::newRow("no marks asked") << below << shrinks << false << true << false;
    }
    void framesOnScreenOnly()
    {
        QFETCH(QRect, badBox);
        QFETCH(QString, badText);
        QFETCH(bool, markProblems);
        QFETCH(bool, onScreen);
        QFETCH(bool, framed);
        SurfaceModel s;
        s.setSize(560, 300);
        addEdit(s, GoodBox, QStringLiteral("ab"));
        addEdit(s, badBox, badText);
        PrintRenderOptions options;
        options.paperNumber = 0;
        options.paperWidthMm = 150;
        options.paperLengthMm = 100;
        options.orientation = 1;
        options.markProblems = markProblems;
        const Report report = PrintRenderer::buildReport(s, options);
        RenderOptions render;
        render.onScreen = onScreen;
        const QImage img = ReportRenderer::renderPage(report, 0, 96, render);
        QVERIFY(!img.isNull());

        QCOMPARE(redAround(img, GoodBox), 0);
        if (framed) {
            // A one-pixel line along the visible top and bottom of the box at x 500 gives about 67
            // pixels each on the 567 px page, so even a frame cut by the paper's edge exceeds 50.
            QVERIFY2(
                redAround(img, badBox) > 50, qPrintable(QString::number(redAround(img, badBox))));
            // Only frames are red.
            QCOMPARE(redAnywhere(img), redAround(img, badBox));
        } else {
            QCOMPARE(redAnywhere(img), 0);
        }
    }

    void readableSizeOfTheOptions()
    {
        // The frame follows the options' readable size: 5 pt passes at 4.
        SurfaceModel s;
        s.setSize(560, 300);
        const QRect box(60, 150, 120, 20);
        addEdit(s, box, QString(36, u'x'));
        PrintRenderOptions options;
        options.markProblems = true;
        // Box, text and switches match the first data row, which expects a frame; the limit now
        // lies under the 5 pt the text shrinks to.
        options.minPointSize = 4;
        RenderOptions render;
        render.onScreen = true;
        const QImage img
            = ReportRenderer::renderPage(PrintRenderer::buildReport(s, options), 0, 96, render);
        QCOMPARE(redAnywhere(img), 0);
    }
};

QTEST_MAIN(TestProblemFrames)
#include "tst_problemframes.moc"
