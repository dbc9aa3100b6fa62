// The example host's notes window on the offscreen platform: its colour edits show the
// table's rows, the help button moves to the chosen note, and the statement runner
// clears the kinds.

#include "noteschema.h"
#include "tests/packages/cindra/cindrafixture.h"
#include "tfrmnote.h"

#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace cindra;
using namespace Qt::StringLiterals;

class TstNotes : public QObject
{
    Q_OBJECT

private slots:
    void showsBindsHelpsAndClears();
};

void TstNotes::showsBindsHelpsAndClears()
{
    CINDRA_OPEN_FILE(file);
    QCOMPARE(notes::EnsureNoteSchema(), QString());
    QCOMPARE(notes::EnsureNoteSchema(), QString()); // a second start keeps what is there
    QVERIFY(file.exec({ u"insert into \"TNote\" values ('001', '买菜', '家庭'), "
                        "('002', '周报', '工作'), ('010', '体检', '家庭')"_s }));
    cindra::test::Recorded recorded;

    notes::TFrmNote window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.EdtCode()->text(), u"001"_s);
    QCOMPARE(window.EdtName()->text(), u"买菜"_s);
    QCOMPARE(window.CmbKind()->currentText(), u"家庭"_s);

    // typed "00": the help offers 001 and 002; choosing the second shows that note
    window.EdtFind()->setText(u"00"_s);
    int offered = -1;
    QTimer::singleShot(0, [&] {
        QPointer<TTHelpBas> help = THelpBas();
        if (!help)
            return;
        offered = help->DBGrdCode()->model()->rowCount();
        help->DBGrdCode()->setCurrentIndex(help->DBGrdCode()->model()->index(1, 0));
        help->Choose();
    });
    window.SBFind()->click();
    QCOMPARE(offered, 2);
    QCOMPARE(window.EdtFind()->text(), u"002"_s);
    QCOMPARE(window.EdtName()->text(), u"周报"_s);
    QCOMPARE(window.CmbKind()->currentText(), u"工作"_s);

    QVERIFY(window.ClearKinds());
    QCOMPARE(window.CmbKind()->currentText(), QString());
    QCOMPARE(window.EdtName()->text(), u"周报"_s);
    QCOMPARE(file.value(u"select count(*) from \"TNote\" where \"类别\" <> ''"_s).toInt(), 0);
    QVERIFY2(recorded.boxes.shown.isEmpty(), qPrintable(recorded.boxes.texts().join(u'\n')));
    QVERIFY(!window.CommFun()->isVisible());
}

QTEST_MAIN(TstNotes)
#include "tst_notes.moc"
