// The input-components package's copy of the code-help window and query base, on its
// database file: where it differs from the document-form copy.

#include "tests/packages/cindra/cindrafixture.h"

#include <Cindra/foundation/thelpbas.h>
#include <Cindra/foundation/thelpbasmodel.h>
#include <Cindra/foundation/tqeybas.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TstTHelpCindra : public QObject
{
    Q_OBJECT

private:
    // Shared by all slots: the tables are created once in initTestCase, while the ini files in its
    // folder can outlive the window that wrote them.
    cindra::test::PackageFile m_file;

    // Returns null after a warning when Prepare refuses, so a caller must check the result before
    // using it. The number 7 passed to Prepare matches the THelpCode row inserted in initTestCase.
    std::unique_ptr<cindra::TTHelpBas> openWindow()
    {
        auto w = std::make_unique<cindra::TTHelpBas>();
        QString error;
        if (!w->Prepare({ u" where 1=1"_s, {} }, 0, m_file.folder() + u"/grid.ini"_s,
                m_file.folder() + u"/memory.ini"_s, u"hv_goods"_s, QString(), QString(), nullptr,
                &cindra::TTQeyBas::staticMetaObject, cindra::DMMain().adoConnMain(), 7, &error)) {
            qWarning("%s", qPrintable(error));
            return nullptr;
        }
        w->show();
        return w;
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(m_file.create(u"vormuck"_s, u"vormuck"_s, &why), qPrintable(why));
        QVERIFY2(m_file.applySchema(&why), qPrintable(why));
        // Three goods are enough to tell a match from a miss: two codes begin with A and one with
        // B.
        QVERIFY2(
            m_file.exec({ u"CREATE TABLE hv_goods (\"编码\" varchar(10), \"名称\" varchar(20))"_s,
                            u"INSERT INTO hv_goods VALUES ('A001','苹果'), ('A002','梨'), "
                            "('B001','香蕉')"_s,
                            u"INSERT INTO \"THelpCode\" VALUES (7, 'select \"编码\", "
                            "\"名称\" from hv_goods')"_s },
                &why),
            qPrintable(why));
    }

    // The help statement comes from THelpCode; the layout has no 高级查询 to press.
    void helpFromItsOwnTable()
    {
        auto w = openWindow();
        QVERIFY(w);
        QCOMPARE(w->strSelect, u"select \"编码\", \"名称\" from hv_goods"_s);
        QVERIFY(!w->BBtnLongQuery()->isVisible());
        QVERIFY(w->BBtnHelp()->isHidden());
        QVERIFY(!w->findChild<QWidget *>(u"LabQuenor"_s));
    }

    // Several rows chosen at once: their first columns, in selection order.
    void chosenRows()
    {
        auto w = openWindow();
        QVERIFY(w);
        QItemSelectionModel *sel = w->DBGrdCode()->selectionModel();
        const auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        // This makes row 2 the current row. The select() call below carries no Clear flag, so it
        // adds row 0 and leaves row 2 chosen.
        w->DBGrdCode()->setCurrentIndex(w->AQeyCode()->index(2, 0));
        sel->select(w->AQeyCode()->index(0, 0), flags);
        w->Choose();
        // aryResult follows the current row alone, even with two rows chosen; GetMultiSelInfo
        // reports both.
        QCOMPARE(w->aryResult, w->AQeyCode()->rowTexts(2));
        QStringList values;
        QCOMPARE(w->GetMultiSelInfo(values), 2);
        // Sorting makes the comparison independent of the order in which the selection is
        // reported.
        values.sort();
        QCOMPARE(values, (QStringList { w->AQeyCode()->text(0, 0), w->AQeyCode()->text(2, 0) }));
    }

    // No suggestions while typing; Enter in the second value edit neither queries nor
    // remembers; the column settings are written before a re-query.
    void typingAndEnter()
    {
        const QString grid = m_file.folder() + u"/grid.ini"_s;
        // An earlier slot may have left this file behind. Without the removal, the exists() checks
        // below would say nothing about this window.
        QFile::remove(grid);
        auto w = openWindow();
        QVERIFY(w);
        const auto before = w->statement();
        w->EdtValue1()->setText(u"A"_s);
        w->ValueTyped(1);
        QVERIFY(!w->LBxTrue()->isVisible());
        // Index 1 belongs to EdtValue1 and index 0 to EdtValue. Only the second call may change
        // the result and write the grid file.
        w->ValueEnter(1);
        QCOMPARE(w->statement(), before);
        QVERIFY(!QFile::exists(grid));
        w->EdtValue()->setText(u"A"_s);
        w->ValueEnter(0);
        QVERIFY(QFile::exists(grid));
        // A001 and A002 match, B001 does not.
        QCOMPARE(w->AQeyCode()->rowCount(), 2); // the codes like A
    }

    void queryBase()
    {
        cindra::TTQeyBas q;
        QVERIFY(!q.BBtnOk());
        QVERIFY(q.SBSave() && q.SBExit() && q.SBHelp());
        QCOMPARE(q.SBSave()->text(), u"查询"_s);
        QCOMPARE(q.SBSave()->toolTip(), u"CTRL+S"_s);
        QVERIFY(q.SBHelp()->isHidden());
        // The value is trimmed and, with the blur box still checked, gets a trailing %, so " A0 "
        // becomes 'A0%'. The blank value that follows adds no condition, and unchecking the box
        // gives a Like without %.
        q.GetSqlFind(u"编码"_s, u" A0 "_s);
        q.GetSqlFind(u"名称"_s, u"  "_s);
        q.ChBxBlur()->setChecked(false);
        q.GetSqlFind(u"名称"_s, u"梨"_s);
        QCOMPARE(q.strFind, u" And 编码 Like 'A0%' And 名称 Like '梨'"_s);
    }
};

QTEST_MAIN(TstTHelpCindra)
#include "tst_thelpcindra.moc"
