/*
 * Drives the two-page assignment window with real clicks and checks it against the database. Page
 * 1 gives modules to a user, page 2 gives users to a module, and both work on the same UserModule
 * table. Each test creates the schema, opens the window, picks an owner in the combo box and moves
 * entries between a source and a destination list. It then compares the lists on screen with the
 * rows read back by SQL. The failure tests change the database behind an open window to make a
 * move fail.
 */
#include "tests/packages/dorvel/dorvelfixture.h"

#include "common/ui/recordingmessages.h"

#include <Dorvel/foundation/packagemessages.h>
#include <Dorvel/tconfigbas.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

using namespace dorvel;
using namespace Qt::StringLiterals;

namespace {

// Mixed-case names: they only work quoted. User u1 starts with module m2.
const QStringList schema = {
    uR"(CREATE TABLE "SysUser" ("UserNo" varchar(10) PRIMARY KEY, "UserName" varchar(20)))"_s,
    uR"(CREATE TABLE "SysModule" ("ModNo" varchar(10) PRIMARY KEY, "ModName" varchar(20)))"_s,
    uR"(CREATE TABLE "UserModule" ("UserNo" varchar(10) REFERENCES "SysUser",
        "ModNo" varchar(10) REFERENCES "SysModule", PRIMARY KEY ("UserNo", "ModNo")))"_s,
    uR"(INSERT INTO "SysUser" VALUES ('u1', 'Alice'), ('u2', 'Bob'))"_s,
    uR"(INSERT INTO "SysModule" VALUES ('m1', '录入'), ('m2', '审核'), ('m3', '打印'))"_s,
    uR"(INSERT INTO "UserModule" VALUES ('u1', 'm2'))"_s,
};

// Positional: three table names, two captions, then the code and name columns of the two listed
// tables. The captions come back inside longer texts, so "用户" is seen as the label "用户:" and the
// tab "用户配置".
TConfigNames names()
{
    return { u"SysUser"_s, u"SysModule"_s, u"UserModule"_s, u"用户"_s, u"模块"_s, u"UserNo"_s,
        u"UserName"_s, u"ModNo"_s, u"ModName"_s };
}

// Sorted copy of the texts, so a comparison ignores the order on screen; expected lists must
// therefore be written in sorted order.
QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    out.sort();
    return out;
}

// The assignment as stored, "user/module" sorted.
QStringList stored()
{
    QSqlQuery q(DMMain().adoConnMain());
    QStringList out;
    // On a failed query the error text is the only element, so the comparison in the test fails
    // and prints the reason.
    if (!q.exec(uR"(SELECT "UserNo" || '/' || "ModNo" FROM "UserModule" ORDER BY 1)"_s))
        return { q.lastError().text() };
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// An entry reads code, space, colon, name. The codes come first, so m1, m2, m3 is also the order
// that entries() returns.
const QString m1 = u"m1 :录入"_s, m2 = u"m2 :审核"_s, m3 = u"m3 :打印"_s;

} // namespace

class TstTConfigBas : public QObject
{
    Q_OBJECT

private slots:
    void showsTheFirstPage();
    void userPage_data();
    void userPage();
    void itemPageSavedAndReadBack();
    void failedSaveKeepsTheOldAssignment_data();
    void failedSaveKeepsTheOldAssignment();
};

void TstTConfigBas::showsTheFirstPage()
{
    DORVEL_OPEN_DATABASE(db);
    // The tables and rows go in before the window, whose combo boxes and lists are filled from
    // them by the time it is shown.
    QVERIFY(db.exec(schema));
    TTConfigBas w(names());
    w.show();
    QCOMPARE(w.PageControl1->currentIndex(), 0);
    // The empty entry plus two users: index 0 is no owner, 1 is u1 and 2 is u2. The data rows
    // below use the same indexes.
    QCOMPARE(w.ComboBox1->count(), 3);
    QCOMPARE(w.ComboBox1->currentText(), QString());
    QCOMPARE(w.ComboBox1->itemText(1), u"u1 :Alice"_s);
    QCOMPARE(entries(w.LBxSrc1), (QStringList { m1, m2, m3 }));
    QCOMPARE(w.LBxDst1->count(), 0);
    QCOMPARE(w.FirstLabl1->text(), u"用户:"_s);
    QCOMPARE(w.SecondLabl1->text(), u"模块:"_s);
    QCOMPARE(w.PageControl1->tabText(0), u"用户配置"_s);
    QCOMPARE(w.PageControl1->tabText(1), u"模块配置"_s);
    QCOMPARE(w.BBtnExit->text(), u"关闭(&E)"_s);

    w.ComboBox1->setCurrentIndex(1);
    QCOMPARE(w.UserCode(), u"u1"_s);
    QCOMPARE(entries(w.LBxDst1), QStringList { m2 });
    // Never listed on both sides.
    QCOMPARE(entries(w.LBxSrc1), (QStringList { m1, m3 }));
}

void TstTConfigBas::userPage_data()
{
    QTest::addColumn<int>("owner"); // index in ComboBox1, 0 = the empty entry
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("selected"); // row of the list the move takes from, -1 none
    QTest::addColumn<QStringList>("assigned");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<int>("selectedAfter"); // current row of that list afterwards
    QTest::addColumn<QStringList>("rows");

    // The rows as the schema leaves them, expected wherever a click must write nothing.
    const QStringList before = { u"u1/m2"_s };
    // Available for u1 at the start: m1, m3 (in the table's order).
    QTest::newRow("> with nothing selected only selects the first")
        << 1 << u"BtnInclude1"_s << -1 << QStringList { m2 } << QStringList { m1, m3 } << 0
        << before;
    // Row 0 of m1, m3 is m1. Once it has moved, m3 slides up into row 0 and is the current one.
    QTest::newRow("> the first available")
        << 1 << u"BtnInclude1"_s << 0 << QStringList { m1, m2 } << QStringList { m3 } << 0
        << QStringList { u"u1/m1"_s, u"u1/m2"_s };
    // Row 1 is m3. After the move only row 0 is left, so the current row has to step back from 1
    // to 0.
    QTest::newRow("> the last available: selection moves to the one before")
        << 1 << u"BtnInclude1"_s << 1 << QStringList { m2, m3 } << QStringList { m1 } << 0
        << QStringList { u"u1/m2"_s, u"u1/m3"_s };
    QTest::newRow("< the only assigned") << 1 << u"BtnExclude1"_s << 0 << QStringList {}
                                         << QStringList { m1, m2, m3 } << -1 << QStringList {};
    QTest::newRow(">> every available")
        << 1 << u"BtnIncAll1"_s << -1 << QStringList { m1, m2, m3 } << QStringList {} << -1
        << QStringList { u"u1/m1"_s, u"u1/m2"_s, u"u1/m3"_s };
    QTest::newRow("<< every assigned") << 1 << u"BtnExAll1"_s << -1 << QStringList {}
                                       << QStringList { m1, m2, m3 } << -1 << QStringList {};
    // u1 keeps m2 while u2 gets all three, which shows that a move touches only the chosen owner's
    // rows.
    QTest::newRow(">> for a user holding nothing")
        << 2 << u"BtnIncAll1"_s << -1 << QStringList { m1, m2, m3 } << QStringList {} << -1
        << QStringList { u"u1/m2"_s, u"u2/m1"_s, u"u2/m2"_s, u"u2/m3"_s };
    // With the empty entry chosen the destination list is empty, so asking for row 0 there selects
    // nothing; in the source list it selects m1, and still nothing may be stored.
    for (const QString &button :
        { u"BtnInclude1"_s, u"BtnExclude1"_s, u"BtnIncAll1"_s, u"BtnExAll1"_s })
        QTest::addRow("no owner: %s changes nothing", qPrintable(button))
            << 0 << button << 0 << QStringList {} << QStringList { m1, m2, m3 } << -1 << before;
}

void TstTConfigBas::userPage()
{
    QFETCH(int, owner);
    QFETCH(QString, button);
    QFETCH(int, selected);
    QFETCH(QStringList, assigned);
    QFETCH(QStringList, available);
    QFETCH(int, selectedAfter);
    QFETCH(QStringList, rows);
    DORVEL_OPEN_DATABASE(db);
    QVERIFY(db.exec(schema));
    // Created before the window, so that boxes shown during the test are recorded here and can be
    // checked at the end.
    dorvel::test::RecordedMessages boxes;
    TTConfigBas w(names());
    w.show();
    w.ComboBox1->setCurrentIndex(owner);
    // The move buttons take from opposite lists: the two exclude buttons from the assigned list,
    // the others from the available one.
    QListWidget *from = button.startsWith(u"BtnExclude"_s) ? w.LBxDst1 : w.LBxSrc1;
    if (selected >= 0)
        from->setCurrentRow(selected);
    else
        from->setCurrentRow(-1);

    auto *b = w.findChild<QPushButton *>(button);
    QVERIFY(b);
    b->click();
    QCOMPARE(entries(w.LBxDst1), assigned);
    QCOMPARE(entries(w.LBxSrc1), available);
    // -1 leaves the row unchecked; apart from the cases without an owner, the list is empty then.
    if (selectedAfter >= 0)
        QCOMPARE(from->currentRow(), selectedAfter);
    // Read straight after the click, with no save step between: a move is written to the table at
    // once.
    QCOMPARE(stored(), rows);
    QVERIFY(boxes.boxes.shown.isEmpty());
}

// Page 2 gives an item to users; a new window reads the assignment back on page 1.
void TstTConfigBas::itemPageSavedAndReadBack()
{
    DORVEL_OPEN_DATABASE(db);
    QVERIFY(db.exec(schema));
    {
        // The scope destroys this window before the table is read and the second window opens, so
        // what the second one shows can only come from the database.
        TTConfigBas w(names());
        w.show();
        w.PageControl1->setCurrentIndex(1);
        QCOMPARE(w.ComboBox2->currentText(), QString());
        QCOMPARE(entries(w.LBxSrc2), (QStringList { u"u1 :Alice"_s, u"u2 :Bob"_s }));
        // Index 0 is the empty entry, so the third module has index 3. The schema gives m3 to
        // nobody, and both users start as available.
        w.ComboBox2->setCurrentIndex(3); // m3
        QCOMPARE(w.ItemCode(), u"m3"_s);
        w.LBxSrc2->setCurrentRow(1); // Bob
        w.BtnInclude2->click();
        QCOMPARE(entries(w.LBxDst2), QStringList { u"u2 :Bob"_s });
        QCOMPARE(entries(w.LBxSrc2), QStringList { u"u1 :Alice"_s });

        // A double click moves out of the list it is on.
        emit w.LBxSrc2->itemDoubleClicked(w.LBxSrc2->item(0));
        QCOMPARE(entries(w.LBxDst2), (QStringList { u"u1 :Alice"_s, u"u2 :Bob"_s }));
        w.BtnExclude2->click(); // nothing selected yet: only the first gets selected
        QCOMPARE(w.LBxDst2->count(), 2);
        w.BtnExclude2->click();
        QCOMPARE(w.LBxDst2->count(), 1);
    }
    // u1/m2 is the schema's own row. u2/m3 surviving shows that the second click removed Alice:
    // she stood first in the list although Bob was moved first.
    QCOMPARE(stored(), (QStringList { u"u1/m2"_s, u"u2/m3"_s }));

    TTConfigBas again(names());
    again.show();
    again.ComboBox1->setCurrentIndex(2); // Bob
    QCOMPARE(entries(again.LBxDst1), QStringList { m3 });
    QCOMPARE(entries(again.LBxSrc1), (QStringList { m1, m2 }));
}

void TstTConfigBas::failedSaveKeepsTheOldAssignment_data()
{
    QTest::addColumn<QString>("setup"); // run after the window has listed the page
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("assigned");

    // The existing row holds m2, so the check can be added. The click then tries m1 and m3 for u1;
    // m3 is refused, and m1 must not stay behind either.
    QTest::newRow(">> with one refused: none saved")
        << uR"(ALTER TABLE "UserModule" ADD CHECK ("ModNo" <> 'm3'))"_s << u"BtnIncAll1"_s
        << u"数据表操作失败！"_s << QStringList { u"u1/m2"_s } << QStringList { m2 };
    // The window still offers m1 as available when the insert meets the existing key. Afterwards
    // it lists m1 as assigned, so a failed move reads the lists again.
    QTest::newRow("> of an entry assigned meanwhile")
        << uR"(INSERT INTO "UserModule" VALUES ('u1', 'm1'))"_s << u"BtnInclude1"_s
        << u"主键重复！"_s << QStringList { u"u1/m1"_s, u"u1/m2"_s } << QStringList { m1, m2 };
    // The setup gives u1 a second module, and the trigger refuses to delete that one, m3. Deleting
    // m2 alone would succeed, so both rows remaining shows that the removal is all or nothing.
    QTest::newRow("<< with one refused: none removed")
        << uR"(CREATE FUNCTION keep_m2() RETURNS trigger LANGUAGE plpgsql AS $$
               BEGIN IF OLD."ModNo" = 'm3' THEN RAISE EXCEPTION 'kept'; END IF; RETURN OLD; END $$;
               INSERT INTO "UserModule" VALUES ('u1', 'm3');
               CREATE TRIGGER keep BEFORE DELETE ON "UserModule" FOR EACH ROW
               EXECUTE FUNCTION keep_m2())"_s
        << u"BtnExAll1"_s << u"数据表操作失败！"_s << QStringList { u"u1/m2"_s, u"u1/m3"_s }
        << QStringList { m2, m3 };
}

void TstTConfigBas::failedSaveKeepsTheOldAssignment()
{
    QFETCH(QString, setup);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, assigned);
    DORVEL_OPEN_DATABASE(db);
    QVERIFY(db.exec(schema));
    dorvel::test::RecordedMessages boxes;
    TTConfigBas w(names());
    w.show();
    w.ComboBox1->setCurrentIndex(1);
    // The setup for this button adds a row the window must know before it can remove it, hence the
    // refresh. In the other cases the window must not notice the change, so the setup runs last.
    if (button == u"BtnExAll1"_s) {
        QVERIFY(db.exec({ setup }));
        w.RefreshPage1();
    } else {
        // Row 0 is m1, the entry that the primary key case then assigns from outside.
        w.LBxSrc1->setCurrentRow(0);
        QVERIFY(db.exec({ setup }));
    }
    w.findChild<QPushButton *>(button)->click();
    // Exactly one box, even where the move covers several entries.
    QCOMPARE(boxes.boxes.texts(), QStringList { message });
    QCOMPARE(stored(), rows);
    // The lists must agree with the table again after the failure, not with the move that was
    // attempted.
    QCOMPARE(entries(w.LBxDst1), assigned);
}

QTEST_MAIN(TstTConfigBas)
#include "tst_tconfigbas.moc"
