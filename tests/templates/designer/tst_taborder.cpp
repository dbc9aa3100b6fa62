#include "designfixture.h"

#include "templates/designer/taborderdialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace kvx;
using kvx::test::Designer;

namespace {
// Runs `answer` on the modal dialog as soon as it is up.
void whenModal(std::function<void(QWidget *)> answer)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(w);
        }
    });
    timer->start();
}
} // namespace

class TestTabOrder : public QObject
{
    Q_OBJECT
private slots:
    void listsOnlyTabElementsInTabOrder();
    void moveStopsAtTheEnds_data();
    void moveStopsAtTheEnds();
    void dialogAppliesTheOrder();
    void closeChangesNothing();
    void newAndDeletedElementsKeepPositionsConsecutive();
};

void TestTabOrder::listsOnlyTabElementsInTabOrder()
{
    Designer d;
    for (const char16_t *c : {u"TMyEdit", u"TMyLabel", u"TMyComboBox", u"TMyDatePicker", u"TMyCheckBox",
                              u"TMyLine", u"TMyMoneyCell", u"TMyPic", u"TMyNumCode", u"TMyCodeBar", u"TMyRect"})
        d.place(QString::fromUtf16(c), QPoint(10, 10));
    TabOrderModel m(*d.surface);
    QCOMPARE(m.captions(), kvx::test::strs({u"编辑1", u"下拉框1", u"选定1", u"金额框1", u"号码框1"}));
    // the list follows the tab positions, not the creation order
    d.model().findByName(QStringLiteral("MyEdit1"))->setTabOrder(4);
    d.model().findByName(QStringLiteral("MyNumCode1"))->setTabOrder(0);
    QCOMPARE(TabOrderModel(*d.surface).captions(),
             kvx::test::strs({u"号码框1", u"下拉框1", u"选定1", u"金额框1", u"编辑1"}));
}

void TestTabOrder::moveStopsAtTheEnds_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("newRow");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("up") << true << 1 << 0 << kvx::test::strs({u"编辑2", u"编辑1", u"编辑3"});
    QTest::newRow("not above the first") << true << 0 << 0 << kvx::test::strs({u"编辑1", u"编辑2", u"编辑3"});
    QTest::newRow("down") << false << 1 << 2 << kvx::test::strs({u"编辑1", u"编辑3", u"编辑2"});
    QTest::newRow("not below the last") << false << 2 << 2 << kvx::test::strs({u"编辑1", u"编辑2", u"编辑3"});
}

void TestTabOrder::moveStopsAtTheEnds()
{
    QFETCH(bool, up);
    QFETCH(int, row);
    QFETCH(int, newRow);
    QFETCH(QStringList, order);
    Designer d;
    for (int i = 0; i < 3; ++i)
        d.place(QStringLiteral("TMyEdit"), QPoint(10, 10 + 30 * i));
    TabOrderModel m(*d.surface);
    QCOMPARE(up ? m.moveUp(row) : m.moveDown(row), newRow);
    QCOMPARE(m.captions(), order);
}

void TestTabOrder::dialogAppliesTheOrder()
{
    Designer d;
    TMyElement *a = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    TMyElement *b = d.place(QStringLiteral("TMyComboBox"), QPoint(10, 40));
    TMyElement *c = d.place(QStringLiteral("TMyCheckBox"), QPoint(10, 70));
    QStringList seenBefore, seenAfter;
    int selected = -1;
    whenModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TFrmTabOrder *>(w);
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), QStringLiteral("设置TabOrder"));
        QListWidget *list = dlg->list();
        for (int i = 0; i < list->count(); ++i)
            seenBefore << list->item(i)->text();
        auto *up = dlg->findChild<QToolButton *>(QStringLiteral("BtnUp"));
        QCOMPARE(up->toolTip(), QStringLiteral("设置TabOrder顺序在前"));
        QCOMPARE(dlg->findChild<QToolButton *>(QStringLiteral("BtnDown"))->toolTip(),
                 QStringLiteral("设置TabOrder顺序在后"));
        list->setCurrentRow(2);
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(up, Qt::LeftButton);
        selected = list->currentRow();
        for (int i = 0; i < list->count(); ++i)
            seenAfter << list->item(i)->text();
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("BtnApply")), Qt::LeftButton);
    });
    d.rightClick(d.area(), QPoint(300, 300));
    d.trigger(QStringLiteral("设置TabOrder"));
    QCOMPARE(seenBefore, kvx::test::strs({u"编辑1", u"下拉框1", u"选定1"}));
    QCOMPARE(seenAfter, kvx::test::strs({u"选定1", u"编辑1", u"下拉框1"}));
    QCOMPARE(selected, 0); // the moved caption stays selected
    QCOMPARE(c->tabOrder(), 0);
    QCOMPARE(c->saveTabOrder(), 0);
    QCOMPARE(a->tabOrder(), 1);
    QCOMPARE(a->saveTabOrder(), 1);
    QCOMPARE(b->tabOrder(), 2);
    QCOMPARE(b->saveTabOrder(), 2);
    QCOMPARE(d.messages.texts(), kvx::test::strs({u"设置成功!"}));
    QCOMPARE(d.messages.shown.first().caption, QStringLiteral("提示"));
    // applying is one step back
    d.surface->undoStack()->undo();
    QCOMPARE(c->tabOrder(), 2);
    QCOMPARE(c->saveTabOrder(), 0);
    QCOMPARE(a->tabOrder(), 0);
}

void TestTabOrder::closeChangesNothing()
{
    Designer d;
    TMyElement *a = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    TMyElement *b = d.place(QStringLiteral("TMyEdit"), QPoint(10, 40));
    whenModal([&](QWidget *w) {
        auto *dlg = qobject_cast<TFrmTabOrder *>(w);
        dlg->list()->setCurrentRow(1);
        QTest::mouseClick(dlg->findChild<QToolButton *>(QStringLiteral("BtnUp")), Qt::LeftButton);
        QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("BtnClose")), Qt::LeftButton);
    });
    d.surface->execTabOrderDialog();
    QCOMPARE(a->tabOrder(), 0);
    QCOMPARE(b->tabOrder(), 1);
    QVERIFY(d.messages.shown.isEmpty());
}

void TestTabOrder::newAndDeletedElementsKeepPositionsConsecutive()
{
    Designer d;
    TMyElement *a = d.place(QStringLiteral("TMyEdit"), QPoint(10, 10));
    TMyElement *b = d.place(QStringLiteral("TMyMoneyCell"), QPoint(10, 40));
    TMyElement *c = d.place(QStringLiteral("TMyNumCode"), QPoint(10, 100));
    QCOMPARE(QList<int>({a->tabOrder(), b->tabOrder(), c->tabOrder()}), QList<int>({0, 1, 2}));
    d.surface->deleteElement(b);
    QCOMPARE(QList<int>({a->tabOrder(), c->tabOrder()}), QList<int>({0, 1}));
    QCOMPARE(TabOrderModel(*d.surface).captions(), kvx::test::strs({u"编辑1", u"号码框1"}));
    // undo puts it back at its old place in the order
    d.surface->undoStack()->undo();
    TMyElement *back = d.model().findByName(QStringLiteral("MyMoneyCell1"));
    QCOMPARE(QList<int>({a->tabOrder(), back->tabOrder(), c->tabOrder()}), QList<int>({0, 1, 2}));
}

QTEST_MAIN(TestTabOrder)
#include "tst_taborder.moc"
