/*
 * Checks how a section of an ini file decides which template elements print, and how the two lists
 * of the dialog edit that section. ApplyPrintItems() reads the section, adds keys for captions
 * that have none, and sets the print flag of the elements. PrintItemsModel loads the same section
 * into a printed and a not printed list and writes it back on apply(). The model cases call
 * ApplyPrintItems() first, so that each caption has its key before the lists are read.
 */
#include "common/ini/inifile.h"
#include "common/ui/recordingmessages.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "workspace/printitems.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvx;

namespace {

// A template with one element of every kind; the combo box is the bill number.
struct Template
{
    SurfaceModel surface;
    QTemporaryDir dir;
    // Must stay below dir, since members are initialised in order and the path comes from the
    // temporary directory. It is also destroyed before that directory is removed.
    IniFile ini { dir.filePath(QStringLiteral("Ini/t3.ini")) };
    QMap<QString, TMyElement *> byCaption;

    Template()
    {
        // Relies on the kinds being numbered from 0 without gaps.
        for (int k = 0; k < ElementKindCount; ++k) {
            TMyElement *e = surface.createElement(ElementKind(k));
            byCaption.insert(e->compCaption(), e);
        }
        // The first combo box is filed under its caption word plus 1. It is taken out before it
        // becomes the bill number, because that changes its caption, and then filed again under
        // the new one.
        auto *combo = static_cast<TMyComboBox *>(
            byCaption.take(TMyElement::captionWord(ElementKind::ComboBox) + u'1'));
        combo->setIsTicketNo(true);
        byCaption.insert(combo->compCaption(), combo);
    }
    TMyElement *of(ElementKind kind) const
    {
        // There is one element per kind, so the first hit is the one. Callers use the result
        // without a null check, which holds as long as the constructor covers every kind.
        for (TMyElement *e : surface.elements())
            if (e->kind() == kind)
                return e;
        return nullptr;
    }
};

} // namespace

class TestPrintItems : public QObject
{
    Q_OBJECT

private slots:
    void captionListHoldsTheDataKinds();
    void applyWithoutSection();
    void applyFollowsTheSection_data();
    void applyFollowsTheSection();
    void dialogListsAndMessages();
    void everythingToNotPrinted();
};

void TestPrintItems::captionListHoldsTheDataKinds()
{
    Template t;
    const QStringList list = printitems::captionList(t.surface);
    QStringList expected;
    // The four kinds left out are named here instead of asking isDataKind(). The comparison below
    // also covers the order, which is that of the surface.
    for (TMyElement *e : t.surface.elements())
        if (e->kind() != ElementKind::Line && e->kind() != ElementKind::Rect
            && e->kind() != ElementKind::Pic && e->kind() != ElementKind::CodeBar)
            expected << e->compCaption();
    QCOMPARE(list, expected);
    QVERIFY(list.contains(printitems::TicketNoCaption));
}

void TestPrintItems::applyWithoutSection()
{
    Template t;
    // Switched on by hand, so that finding it still on afterwards shows that shapes are passed
    // over. The rectangle is left as created and has to stay off.
    t.of(ElementKind::Line)->setPrintEnabled(true);
    const QStringList captions = printitems::captionList(t.surface);
    const PrintItemsApplied a = ApplyPrintItems(t.surface, t.ini, captions);
    QVERIFY(a.iniWritten);
    // A caption without a key gets one: y for ordinary elements and n for the bill number.
    for (const QString &c : captions)
        QCOMPARE(t.ini.readString(printitems::Section, c),
            c == printitems::TicketNoCaption ? QStringLiteral("n") : QStringLiteral("y"));
    for (TMyElement *e : t.surface.elements()) {
        if (!printitems::isDataKind(e->kind()))
            continue;
        const bool ticket = e->compCaption() == printitems::TicketNoCaption;
        QCOMPARE(e->printEnabled(), !ticket);
        QVERIFY(!a.hidden.contains(e)); // the bill number stays visible without printing
    }
    // shapes, pictures and bar codes keep the template's choice
    QVERIFY(t.of(ElementKind::Line)->printEnabled());
    QVERIFY(!t.of(ElementKind::Rect)->printEnabled());
    QVERIFY(t.of(ElementKind::CodeBar)->printEnabled());
}

void TestPrintItems::applyFollowsTheSection_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("prints");
    QTest::newRow("y") << QStringLiteral("y") << true;
    QTest::newRow("n") << QStringLiteral("n") << false;
    // Fails on the capital letter: the value reads back as Y without its blank, and that is not y.
    QTest::newRow("anything else") << QStringLiteral("Y ") << false;
}

void TestPrintItems::applyFollowsTheSection()
{
    QFETCH(QString, value);
    QFETCH(bool, prints);
    Template t;
    TMyElement *edit = t.of(ElementKind::Edit);
    QVERIFY(t.ini.writeString(printitems::Section, edit->compCaption(), value));
    // No element of the template has this caption.
    QVERIFY(t.ini.writeString(printitems::Section, QStringLiteral("旧元素"), QStringLiteral("y")));
    QVERIFY(
        t.ini.writeString(printitems::Section, printitems::TicketNoCaption, QStringLiteral("y")));
    const PrintItemsApplied a
        = ApplyPrintItems(t.surface, t.ini, printitems::captionList(t.surface));
    QCOMPARE(edit->printEnabled(), prints);
    QCOMPARE(a.hidden.contains(edit), !prints);
    QCOMPARE(t.ini.readString(printitems::Section, edit->compCaption()), value.trimmed());
    // a key whose element is gone is kept and changes nothing; the bill number prints on "y"
    QCOMPARE(t.ini.readString(printitems::Section, QStringLiteral("旧元素")), QStringLiteral("y"));
    QVERIFY(t.surface.findByCaption(printitems::TicketNoCaption)->printEnabled());
    // keys were added for the others
    QCOMPARE(t.ini.readString(printitems::Section, t.of(ElementKind::Label)->compCaption()),
        QStringLiteral("y"));
}

void TestPrintItems::dialogListsAndMessages()
{
    Template t;
    const QStringList captions = printitems::captionList(t.surface);
    const QString label = t.of(ElementKind::Label)->compCaption();
    const QString edit = t.of(ElementKind::Edit)->compCaption();
    // The order of these three writes matters: the left list follows the section, so it must start
    // with edit and then label, skipping the key between them that has no element.
    QVERIFY(t.ini.writeString(printitems::Section, edit, QStringLiteral("y")));
    QVERIFY(t.ini.writeString(printitems::Section, QStringLiteral("旧元素"), QStringLiteral("y")));
    QVERIFY(t.ini.writeString(printitems::Section, label, QStringLiteral("y")));
    ApplyPrintItems(t.surface, t.ini, captions);

    RecordingMessages messages;
    PrintItemsModel m(t.ini, captions, messages);
    // left: section order, only captions of the template
    QCOMPARE(m.printed().mid(0, 2), (QStringList { edit, label }));
    QVERIFY(!m.printed().contains(QStringLiteral("旧元素")));
    // The bill number had no key, so ApplyPrintItems() gave it n; the other captions have y.
    QCOMPARE(m.notPrinted(), QStringList { printitems::TicketNoCaption });

    // An index of -1 stands for no selection. Each call returns false and shows its own hint,
    // checked below in the order of the calls.
    QVERIFY(!m.moveToPrinted(-1));
    QVERIFY(!m.moveToNotPrinted(-1));
    // Index 0 is edit, which goes to the end of the right list. The next move takes index 0 of
    // that list, the bill number, back to the left.
    QVERIFY(m.moveToNotPrinted(0));
    QCOMPARE(m.notPrinted(), (QStringList { printitems::TicketNoCaption, edit }));
    QVERIFY(m.moveToPrinted(0));
    QCOMPARE(messages.texts(),
        (QStringList { QStringLiteral("请选择右边列表的一个打印项目名称后在删除"),
            QStringLiteral("请选择左边列表的一个打印项目名称后在添加") }));
    for (const auto &s : messages.shown)
        QCOMPARE(s.caption, QStringLiteral("提示"));

    m.allPrinted();
    // The result has the order of the template's captions, not the section order the list started
    // with.
    QCOMPARE(m.printed(), captions);
    QVERIFY(m.notPrinted().isEmpty());
    // a right item the left list already holds stays put
    m.moveToNotPrinted(m.printed().indexOf(edit));
    m.allPrinted();
    QVERIFY(m.apply());
    for (const QString &c : captions)
        QCOMPARE(t.ini.readString(printitems::Section, c), QStringLiteral("y"));
    // Unlike ApplyPrintItems(), which keeps such a key, apply() removes it.
    QVERIFY(!t.ini.valueExists(printitems::Section, QStringLiteral("旧元素")));
}

void TestPrintItems::everythingToNotPrinted()
{
    Template t;
    const QStringList captions = printitems::captionList(t.surface);
    ApplyPrintItems(t.surface, t.ini, captions);
    RecordingMessages messages;
    PrintItemsModel m(t.ini, captions, messages);
    m.allNotPrinted();
    QVERIFY(m.printed().isEmpty());
    // The items must be written out as not printed. If their keys were just dropped, the next
    // ApplyPrintItems() would add them again with y.
    QVERIFY(m.apply());

    const PrintItemsApplied a = ApplyPrintItems(t.surface, t.ini, captions);
    for (TMyElement *e : t.surface.elements()) {
        if (!printitems::isDataKind(e->kind()))
            continue;
        QVERIFY(!e->printEnabled());
        // Elements that do not print are hidden as well, except the bill number, which stays in
        // view.
        QCOMPARE(a.hidden.contains(e), e->compCaption() != printitems::TicketNoCaption);
    }
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(TestPrintItems)
#include "tst_printitems.moc"
