#include "common/ui/qt/qtmessages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace kvx;

class TestQtMessages : public QObject
{
    Q_OBJECT
private slots:
    void boxIsWideEnoughForItsCaption_data();
    void boxIsWideEnoughForItsCaption();
};

void TestQtMessages::boxIsWideEnoughForItsCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("saved") << QStringLiteral("提示") << QStringLiteral("保存完毕");
    QTest::newRow("error") << QStringLiteral("错误") << QStringLiteral("失败");
    QTest::newRow("long caption") << QStringLiteral("Karvex2009-简易版 提示 Karvex2009-简易版 提示")
                                  << QStringLiteral("好");
    QTest::newRow("long text") << QStringLiteral("提示")
                               << QStringLiteral("请您先到系统管理中设置一台打印机!").repeated(6);
}

// A title bar keeps its icon and three buttons (about a title-bar height square each)
// beside the caption: a box with a short text is still wide enough for the caption in
// full, and a long text still fits on the screen.
void TestQtMessages::boxIsWideEnoughForItsCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QWidget parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QtMessages messages(&parent);

    QString title;
    int width = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        title = box->windowTitle();
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    messages.information(text, caption);

    QCOMPARE(title, caption);
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    constexpr int TitleBarSquares = 4 * 30;
    QVERIFY2(width >= fm.horizontalAdvance(caption) + TitleBarSquares,
        qPrintable(QString::number(width)));
    QVERIFY(width <= parent.screen()->availableGeometry().width());
}

QTEST_MAIN(TestQtMessages)
#include "tst_qtmessages.moc"
