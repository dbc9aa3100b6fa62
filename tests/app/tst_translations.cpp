/*
 * Installs the Chinese catalogue into the running application, then builds Qt's own widgets and
 * compares the texts they show with the expected Chinese. initTestCase runs before the other
 * slots, so the translators are active before a widget is built. The widget tests reach inner
 * labels and views by the object names Qt gives them, so a Qt release that renames one fails at
 * the null check and not at the text.
 */
#include "app/translations.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace kvx;

class TestTranslations : public QObject
{
    Q_OBJECT
private:
    // Paths of the installed catalogues, filled once in initTestCase and read by the first test.
    QStringList m_installed;

private slots:
    void initTestCase() { m_installed = InstallChineseTranslations(*qApp); }

    void qtCatalogueIsInstalled()
    {
        QCOMPARE(m_installed.size(), 1);
        QCOMPARE(QFileInfo(m_installed.first()).fileName(), QStringLiteral("qtbase_zh_CN.qm"));
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().territory(), QLocale::China);
    }

    void messageBoxButtons_data()
    {
        // The button travels as an int and is cast back to the enum in the test.
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringLiteral("是(&Y)");
        QTest::newRow("no") << int(QMessageBox::No) << QStringLiteral("否(&N)");
        QTest::newRow("ok") << int(QMessageBox::Ok) << QStringLiteral("确定");
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringLiteral("取消");
    }
    // The buttons of the product's messages come from Qt's standard buttons.
    void messageBoxButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QMessageBox box;
        box.setStandardButtons(QMessageBox::StandardButton(button));
        QAbstractButton *b = box.button(QMessageBox::StandardButton(button));
        QVERIFY(b);
        QCOMPARE(b->text(), text);
    }

    void fileDialog()
    {
        QFileDialog dialog(nullptr, QStringLiteral("设置"));
        // A native dialog has no Qt child widgets, so findChild would return null for the label
        // and the button box.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QCOMPARE(lookIn->text(), QStringLiteral("查找范围："));
        auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("打开(&O)"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    }

    // The date element's drop-down is a QCalendarWidget: month and week days in Chinese.
    void calendar()
    {
        QCalendarWidget c;
        c.setSelectedDate(QDate(2026, 12, 14));
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        auto *month = c.findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(month);
        QCOMPARE(month->text(), QStringLiteral("十二月"));
        auto *days = c.findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        // The day names are row 0 of the view's model. Columns 1 and 2 must be Sunday and Monday,
        // so this also fixes Sunday as the first day of the week.
        QStringList header;
        for (int column = 0; column < days->model()->columnCount(); ++column)
            header << days->model()->index(0, column).data().toString();
        // the first column holds the week numbers
        QCOMPARE(header.mid(1, 2), QStringList({ QStringLiteral("周日"), QStringLiteral("周一") }));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
