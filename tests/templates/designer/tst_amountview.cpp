/*
 * Drives a text box in amount mode through real clicks and keys, and checks that an unreadable
 * amount is marked in red only after the box loses focus. It then corrects the amount and expects
 * the mark to go and the text to turn into words.
 */
#include "tests/templates/designer/designfixture.h"

#include "templates/elements/tmyedit.h"

using namespace kvx;
using namespace kvx::test;

namespace {

void clickIn(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    QCoreApplication::processEvents();
}

// Pixels of the view drawn in a clear red (the text is blue, the box white).
int redPixels(QWidget *view)
{
    const QImage image = view->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds 1 for a match, since the condition converts to an int.
            n += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return n;
}

} // namespace

class TestAmountView : public QObject
{
    Q_OBJECT
private slots:
    void amountBoxWithoutAmountIsMarked()
    {
        Designer d;
        auto *words = static_cast<TMyEdit *>(d.place(QStringLiteral("TMyEdit"), QPoint(10, 10)));
        TMyElement *other = d.place(QStringLiteral("TMyEdit"), QPoint(10, 60));
        // The second box exists only to take the focus away.
        words->setIsBigWrite(true);
        d.surface->setDesignMode(false);
        QWidget *view = d.view(words);

        clickIn(view);
        // Polls, because focus may change only after further events.
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClicks(view, QStringLiteral("12a"));
        QCOMPARE(redPixels(view), 0); // not while the operator types
        clickIn(d.view(other));
        QTRY_VERIFY(!view->hasFocus());
        QVERIFY(words->amountInvalid());
        QVERIFY(redPixels(view) > 0);
        QVERIFY(!view->toolTip().isEmpty());

        clickIn(view);
        QTRY_VERIFY(view->hasFocus());
        // Removes the trailing "a" and leaves a readable amount.
        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(words->text(), QStringLiteral("12"));
        clickIn(d.view(other));
        QTRY_VERIFY(!view->hasFocus());
        QCOMPARE(words->text(), QStringLiteral("壹拾贰元整"));
        QCOMPARE(redPixels(view), 0);
        QVERIFY(view->toolTip().isEmpty());
    }
};

QTEST_MAIN(TestAmountView)
#include "tst_amountview.moc"
