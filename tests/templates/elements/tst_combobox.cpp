/*
 * Drives the drop-down element on an in-memory surface and reads what each action leaves in it and
 * in the elements tied to it. Most tests start from a fixture whose fake lookup serves rows from
 * hash tables; picking an item looks up the matching row, fills other drop-downs on the same
 * table, and passes text on to edits, amount cells and number boxes named by caption. The surface
 * needs its lookup before drop-downs get a table and field, since the lists come from it. One test
 * runs the same path against a real SQLite database, and the last one checks digit validation and
 * rotation of the bar-code element.
 */
#include "common/db/connection.h"
#include "common/ui/recordingmessages.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/linkedcombos.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycodebar.h"
#include "templates/elements/tmycombobox.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/elements/tmynumcode.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kvx;

namespace {
// Master data in memory: table -> rows of column -> value.
class FakeLookup : public ElementLookup
{
public:
    // A column absent from a row reads as an empty string. The "id" column must be present for
    // rowsByKey and fieldById to identify a row.
    QHash<QString, QList<QHash<QString, QString>>> tables;
    QStringList tickets;
    // Log of list queries, ticket queries and chooser captions, in call order. rowsByKey and
    // fieldById leave no entry.
    QStringList calls;
    // The id that chooseRow answers with. It stays nullopt, meaning no row picked, until a test
    // sets it.
    std::optional<QVariant> chosen;
    int chooserCalls = 0;

    // Gives distinct, non-empty values in row order: three customer rows with two equal names make
    // two items. The conditions are not applied to the rows, so a test can see them in the log but
    // not in the result.
    QStringList comboItems(
        const QString &table, const QString &field, const QString &conditions) override
    {
        // Logged as table.field|conditions; the bar stays at the end when there are no conditions.
        calls << table + u'.' + field + u'|' + conditions;
        QStringList out;
        for (const auto &row : tables.value(table))
            if (!row.value(field).isEmpty() && !out.contains(row.value(field)))
                out << row.value(field);
        return out;
    }
    QStringList ticketNumbers(const QString &fileName) override
    {
        calls << u"tickets "_qs + fileName;
        return tickets;
    }
    // Returns every matching row, in stored order. A match that lacks the wanted field is still
    // returned, with an empty value, which is how "row found, number empty" differs from "no row".
    // An unknown table gives a successful empty list.
    Result<QList<Match>> rowsByKey(const QString &table, const QString &field, const QString &key,
        const QString &value) override
    {
        QList<Match> out;
        for (const auto &row : tables.value(table))
            if (row.value(key) == value)
                out.append(Match { row.value(u"id"_qs), row.value(field) });
        return out;
    }
    // Ids are compared as text, so a number 3 and a string "3" find the same row. An unknown id is
    // a success with an empty string, not an error.
    Result<QString> fieldById(
        const QString &table, const QString &field, const QVariant &id) override
    {
        for (const auto &row : tables.value(table))
            if (row.value(u"id"_qs) == id.toString())
                return row.value(field);
        return QString();
    }
    // Ignores the table and columns asked for and hands back the prepared answer, counting the
    // call so that tests can tell one question from several.
    std::optional<QVariant> chooseRow(
        const QString &, const QString &, const QString &, const QString &caption) override
    {
        ++chooserCalls;
        calls << caption;
        return chosen;
    }
};

// The lookup is declared before the surface, which is given its address. Members are destroyed in
// reverse order, so the surface goes first and does not outlive the lookup it points to.
struct Fixture
{
    FakeLookup lookup;
    SurfaceModel surface;
    Fixture()
    {
        surface.setLookup(&lookup);
        surface.setMFileName(u"t7"_qs);
        // Row 1 has a unique name and a 编号. Rows 2 and 3 share a name but differ in account and
        // have no 编号, which provides the ambiguous case and the empty-number case.
        lookup.tables[u"客户资料"_qs] = {
            { { u"id"_qs, u"1"_qs }, { u"客户名称"_qs, u"中国银行"_qs }, { u"账号"_qs, u"111"_qs },
                { u"编号"_qs, u"42"_qs } },
            { { u"id"_qs, u"2"_qs }, { u"客户名称"_qs, u"工商银行"_qs },
                { u"账号"_qs, u"222"_qs } },
            { { u"id"_qs, u"3"_qs }, { u"客户名称"_qs, u"工商银行"_qs },
                { u"账号"_qs, u"333"_qs } },
        };
    }
    // The table must be set before the field, because setting the table clears the field name.
    TMyComboBox *combo(const QString &table, const QString &field)
    {
        auto *c = static_cast<TMyComboBox *>(surface.createElement(ElementKind::ComboBox));
        c->setTableName(table);
        c->setFieldName(field);
        return c;
    }
};
} // namespace

// Each test builds its own surface, and each row of a _data function runs its test afresh, so no
// element or logged call carries over.
class TestComboBox : public QObject
{
    Q_OBJECT
private slots:
    void ticketNumberSideEffects();
    void settersReload();
    void pinyinSearch_data();
    void pinyinSearch();
    void typingDigitsStopsDropping();
    void chooseFillsLinked();
    void chooserOncePerCall();
    void customerTableNeedsMainIndex();
    void leaveClearsLinked();
    void numberBoxFromRow();
    void numberBoxesWithoutLinkedFill_data();
    void numberBoxesWithoutLinkedFill();
    void commitToAmountCell_data();
    void commitToAmountCell();
    void linkedFillIntoAmountCell();
    void leaveClearsFilledValuesWithoutItems_data();
    void leaveClearsFilledValuesWithoutItems();
    void sqliteLookups();
    void codeBar();
};

// Ticket-number mode takes over caption, search and list at once, and keeps hold of them while it
// is on.
void TestComboBox::ticketNumberSideEffects()
{
    Fixture f;
    f.lookup.tickets = { u"0001"_qs, u"0002"_qs };
    // With no table or field, the items can come from nowhere but the ticket query.
    TMyComboBox *c = f.combo(QString(), QString());
    c->setIsFindByPy(true);
    QVERIFY(c->setValue(u"IsTicketNo", true).ok());
    QCOMPARE(c->compCaption(), u"票据号码"_qs);
    QVERIFY(!c->isFindByPy());
    QCOMPARE(c->items(), f.lookup.tickets);
    QVERIFY(f.lookup.calls.contains(u"tickets t7"_qs));
    // Turning the pinyin search back on has no effect while ticket mode is active.
    c->setIsFindByPy(true);
    QVERIFY(!c->isFindByPy());
    c->setCompCaption(u"别的"_qs); // a later caption is forced again
    QCOMPARE(c->compCaption(), u"票据号码"_qs);
    // Post-code mode and ticket mode exclude each other: switching one on switches the other off,
    // and the search stays off.
    c->setIsPostCode(true);
    QVERIFY(!c->isTicketNo());
    QVERIFY(!c->isFindByPy());
}

void TestComboBox::settersReload()
{
    Fixture f;
    TMyComboBox *c = f.combo(u"客户资料"_qs, u"客户名称"_qs);
    QCOMPARE(c->items(), (QStringList { u"中国银行"_qs, u"工商银行"_qs }));
    c->setText(u"中国银行"_qs);
    // New conditions empty the text and query the list again. The fake returns the same items
    // whatever the conditions, so the logged call is the evidence of the reload.
    c->setConditions(u"省='京'"_qs);
    QCOMPARE(c->text(), QString());
    QCOMPARE(f.lookup.calls.last(), u"客户资料.客户名称|省='京'"_qs);
    // The fixture has no rows for this table, so the list must end up empty rather than keep the
    // customer names.
    c->setTableName(u"币种"_qs);
    QCOMPARE(c->fieldName(), QString()); // cleared first
    QVERIFY(c->items().isEmpty());
    // without a lookup (a template read headless) stored items stay
    SurfaceModel bare;
    auto *d = static_cast<TMyComboBox *>(bare.createElement(ElementKind::ComboBox));
    d->setItems({ u"a"_qs });
    d->setFieldName(u"x"_qs);
    QCOMPARE(d->items(), QStringList { u"a"_qs });
}

// Search compares the typed letters with the pinyin initials of each item: ZGYH, GSYH and JSYH for
// the three banks. A match may start anywhere, so SYH finds the last two banks and YH finds all
// three.
void TestComboBox::pinyinSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("initials") << "ZG" << QStringList { u"中国银行"_qs };
    QTest::newRow("lower case") << "yh"
                                << QStringList { u"中国银行"_qs, u"工商银行"_qs, u"建设银行"_qs };
    QTest::newRow("inside the initials") << "SYH" << QStringList { u"工商银行"_qs, u"建设银行"_qs };
    QTest::newRow("no match restores the list")
        << "QQ" << QStringList { u"中国银行"_qs, u"工商银行"_qs, u"建设银行"_qs, u"A1-中"_qs };
    // "A1" is literally the start of the fourth item, so getting the full list back shows that
    // digits skip the search instead of matching plain text.
    QTest::newRow("digits do not search")
        << "A1" << QStringList { u"中国银行"_qs, u"工商银行"_qs, u"建设银行"_qs, u"A1-中"_qs };
}

void TestComboBox::pinyinSearch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, items);
    Fixture f;
    TMyComboBox *c = f.combo(QString(), QString());
    c->setItems({ u"中国银行"_qs, u"工商银行"_qs, u"建设银行"_qs, u"A1-中"_qs });
    c->setIsFindByPy(true);
    QVERIFY(c->autoDropDown());
    c->textEdited(typed);
    QCOMPARE(c->items(), items);
    // Replacing the items must not move the caret; it stays behind the last typed character so
    // that typing can go on.
    QCOMPARE(c->caretPosition(), int(typed.size()));
}

// A letter opens the list. A digit closes it and also switches autoDropDown off, so the effect
// outlasts that one key.
void TestComboBox::typingDigitsStopsDropping()
{
    Fixture f;
    TMyComboBox *c = f.combo(QString(), QString());
    c->setIsFindByPy(true);
    c->keyTyped(u'a');
    QVERIFY(c->droppedDown());
    c->keyTyped(u'5');
    QVERIFY(!c->droppedDown());
    QVERIFY(!c->autoDropDown());
}

// Follows one pick through the chain: the name selects row 1, the row's 账号 goes into the linked
// drop-down, and that one passes 111 on to its own edit.
void TestComboBox::chooseFillsLinked()
{
    Fixture f;
    TMyComboBox *name = f.combo(u"客户资料"_qs, u"客户名称"_qs);
    name->setIsMainIdx(true);
    TMyComboBox *account = f.combo(u"客户资料"_qs, u"账号"_qs);
    // Same table and field as the filled drop-down, so the switched-off Isliandong is the sole
    // reason it stays empty.
    TMyComboBox *notLinked = f.combo(u"客户资料"_qs, u"账号"_qs);
    notLinked->setIsliandong(false);
    auto *echo = static_cast<TMyEdit *>(f.surface.createElement(ElementKind::Edit));
    // Commit targets are found by caption, so the link is made with the caption the surface gave
    // the edit.
    account->setCommitCtl(echo->compCaption());
    auto *nameEcho = static_cast<TMyEdit *>(f.surface.createElement(ElementKind::Edit));
    name->setCommitCtl(nameEcho->compCaption());

    name->chooseItem(0);
    QCOMPARE(name->text(), u"中国银行"_qs);
    QCOMPARE(nameEcho->text(), u"中国银行"_qs);
    QCOMPARE(account->text(), u"111"_qs);
    QCOMPARE(echo->text(), u"111"_qs);
    QCOMPARE(notLinked->text(), QString());
    // One row matches the name, so there is nothing to ask the user.
    QCOMPARE(f.lookup.chooserCalls, 0);

    // typed text that is no item fills nothing
    name->textEdited(u"农业"_qs);
    // The old account remains while the user is still typing; clearing it is left to leave().
    QCOMPARE(account->text(), u"111"_qs);
}

void TestComboBox::chooserOncePerCall()
{
    Fixture f;
    // Row 3 gets a number of its own so that the chosen row can be recognised in both filled
    // fields.
    f.lookup.tables[u"客户资料"_qs][2][u"编号"_qs] = u"9"_qs;
    TMyComboBox *name = f.combo(u"客户资料"_qs, u"客户名称"_qs);
    name->setIsMainIdx(true);
    TMyComboBox *account = f.combo(u"客户资料"_qs, u"账号"_qs);
    TMyComboBox *code = f.combo(u"客户资料"_qs, u"编号"_qs);
    // Picks id 3. Both linked drop-downs must take their values from that row, 333 and 9, after a
    // single question; asking again for the second field would raise the counter to 2.
    f.lookup.chosen = QVariant(u"3"_qs);
    name->chooseItem(1); // 工商银行: two rows
    QCOMPARE(f.lookup.chooserCalls, 1);
    // The caption names 账号, the first linked field that needed the choice.
    QVERIFY(f.lookup.calls.contains(u"请选择一个账号"_qs));
    QCOMPARE(account->text(), u"333"_qs);
    QCOMPARE(code->text(), u"9"_qs);

    // other tables never ask
    f.lookup.tables[u"用途"_qs]
        = { { { u"id"_qs, u"1"_qs }, { u"名称"_qs, u"货款"_qs }, { u"码"_qs, u"A"_qs } },
              { { u"id"_qs, u"2"_qs }, { u"名称"_qs, u"货款"_qs }, { u"码"_qs, u"B"_qs } } };
    // This drop-down is not a main index and still fills its partner, unlike one on the customer
    // table. With two rows for 货款 the first one wins, giving A, and the counter stays at 1.
    TMyComboBox *purpose = f.combo(u"用途"_qs, u"名称"_qs);
    TMyComboBox *purposeCode = f.combo(u"用途"_qs, u"码"_qs);
    purpose->chooseItem(0);
    QCOMPARE(f.lookup.chooserCalls, 1);
    QCOMPARE(purposeCode->text(), u"A"_qs);
}

// On the customer table a drop-down fills the others just when it is marked as main index. Without
// the mark a pick changes its own text alone.
void TestComboBox::customerTableNeedsMainIndex()
{
    Fixture f;
    TMyComboBox *name = f.combo(u"客户资料"_qs, u"客户名称"_qs);
    TMyComboBox *account = f.combo(u"客户资料"_qs, u"账号"_qs);
    name->chooseItem(0);
    QCOMPARE(account->text(), QString());
}

// Leaving the main drop-down with a text that is no item clears what belongs to the earlier
// customer, including the edit behind the linked drop-down.
void TestComboBox::leaveClearsLinked()
{
    Fixture f;
    TMyComboBox *name = f.combo(u"客户资料"_qs, u"客户名称"_qs);
    name->setIsMainIdx(true);
    TMyComboBox *account = f.combo(u"客户资料"_qs, u"账号"_qs);
    TMyComboBox *free = f.combo(u"客户资料"_qs, u"账号"_qs);
    auto *echo = static_cast<TMyEdit *>(f.surface.createElement(ElementKind::Edit));
    account->setCommitCtl(echo->compCaption());
    name->chooseItem(0);
    // Overwrites whatever the pick put here with a text that is not in the list, to show that
    // manual input survives the clearing.
    free->setText(u"typed by hand"_qs);
    name->enter();
    QCOMPARE(name->color(), colors::FocusHighlight);
    name->leave(); // still an item: nothing cleared
    QCOMPARE(account->text(), u"111"_qs);
    // Editing makes the text a non-item, and the following leave() does the clearing. The earlier
    // leave() with a listed name changed nothing.
    name->textEdited(u"新客户"_qs);
    name->leave();
    QCOMPARE(name->color(), colors::clWhite);
    QCOMPARE(account->text(), QString());
    QCOMPARE(echo->text(), QString());
    QCOMPARE(free->text(), u"typed by hand"_qs); // not one of its items
}

void TestComboBox::numberBoxFromRow()
{
    Fixture f;
    TMyComboBox *name = f.combo(u"客户资料"_qs, u"客户名称"_qs);
    name->setIsMainIdx(true);
    auto *box = static_cast<TMyNumCode *>(f.surface.createElement(ElementKind::NumCode));
    // Names the column of the customer row that this box takes its digits from.
    QVERIFY(box->setValue(u"NumFieldName", u"编号"_qs).ok());
    name->setCommitNumCode(box->compCaption());
    name->chooseItem(0);
    QVERIFY(box->valueText().contains(u"42"_qs)
        || box->value(u"SaveNum").toString().contains(u"42"_qs));
    // right-aligned in the six cells
    QCOMPARE(box->cells(),
        QStringList({ QString(), QString(), QString(), QString(), u"4"_qs, u"2"_qs }));

    // A row whose number is empty empties the box; no row at all leaves it alone.
    name->chooseItem(1); // 工商银行: no 编号
    QCOMPARE(box->cells(),
        QStringList({ QString(), QString(), QString(), QString(), QString(), QString() }));
    box->placeDigits(u"77"_qs);
    name->setText(u"无此客户"_qs);
    // No customer has this name, so the fill finds no row and the 77 placed just before survives.
    FillNumberBoxes(f.surface, u"客户资料"_qs, box->compCaption(), u"客户名称"_qs, u"无此客户"_qs);
    QCOMPARE(box->valueText(), u"77"_qs);
}

// Filling a number box depends neither on Isliandong nor on the main-index mark, and each of the
// three commit slots works. What it needs is a selected item.
void TestComboBox::numberBoxesWithoutLinkedFill_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("mainIdx");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("slot"); // CommitNumCode, CommitNumCode2 or CommitNumCode3
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("pick"); // chosen from the list, or typed
    QTest::addColumn<QString>("shown");
    QTest::newRow("main drop-down, Isliandong off")
        << u"客户名称"_qs << true << false << 0 << u"中国银行"_qs << true << u"42"_qs;
    QTest::newRow("non-main customer drop-down")
        << u"账号"_qs << false << true << 1 << u"111"_qs << true << u"42"_qs;
    QTest::newRow("third box, nothing linked")
        << u"账号"_qs << false << false << 2 << u"111"_qs << true << u"42"_qs;
    // 111x is close to a listed account but is no item, so the box keeps its preset 77.
    QTest::newRow("typed, no item selected")
        << u"账号"_qs << false << false << 0 << u"111x"_qs << false << u"77"_qs;
}

void TestComboBox::numberBoxesWithoutLinkedFill()
{
    QFETCH(QString, field);
    QFETCH(bool, mainIdx);
    QFETCH(bool, linked);
    QFETCH(int, slot);
    QFETCH(QString, value);
    QFETCH(bool, pick);
    Fixture f;
    TMyComboBox *c = f.combo(u"客户资料"_qs, field);
    c->setIsMainIdx(mainIdx);
    c->setIsliandong(linked);
    auto *box = static_cast<TMyNumCode *>(f.surface.createElement(ElementKind::NumCode));
    QVERIFY(box->setValue(u"NumFieldName", u"编号"_qs).ok());
    // The preset makes a skipped fill visible: 77 means untouched, 42 means filled from row 1.
    box->placeDigits(u"77"_qs);
    const QString caption = box->compCaption();
    if (slot == 0)
        c->setCommitNumCode(caption);
    else if (slot == 1)
        c->setCommitNumCode2(caption);
    else
        c->setCommitNumCode3(caption);
    if (pick)
        c->chooseItem(int(c->items().indexOf(value)));
    else
        c->textEdited(value);
    QCOMPARE(c->text(), value);
    QTEST(box->valueText(), "shown");
}

// Text that reads as an amount is normalised, so .5 becomes 0.5. Anything else, including empty
// text, clears the cells instead of leaving the old amount.
void TestComboBox::commitToAmountCell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("amount"); // the cells' SaveMoneyNum
    QTest::newRow("amount") << u"1234.5"_qs << u"1234.5"_qs;
    QTest::newRow("below one") << u".5"_qs << u"0.5"_qs;
    QTest::newRow("not an amount") << u"货款"_qs << QString();
    QTest::newRow("emptied") << QString() << QString();
}

void TestComboBox::commitToAmountCell()
{
    QFETCH(QString, text);
    Fixture f;
    TMyComboBox *c = f.combo(QString(), QString());
    auto *cell = static_cast<TMyMoneyCell *>(f.surface.createElement(ElementKind::MoneyCell));
    // Start with an amount in the cells, so that an empty result proves they were cleared.
    cell->spreadAmount(u"99.00"_qs);
    c->setCommitCtl(cell->compCaption());
    c->textEdited(text);
    QCOMPARE(c->commitCtl(), cell->compCaption()); // a cell is a target: the link stays
    QTEST(cell->saveMoneyNum(), "amount");
    // An empty saved amount is not enough: each digit column must be blank as well.
    if (cell->saveMoneyNum().isEmpty())
        QCOMPARE(cell->digits(), QStringList(cell->columnCount(), QString()));

    // a caption of another kind is no target and the link is dropped
    auto *label = f.surface.createElement(ElementKind::Label);
    c->setCommitCtl(label->compCaption());
    c->textEdited(u"1"_qs);
    QCOMPARE(c->commitCtl(), QString());
}

// Runs the two steps together: the pick fills the linked drop-down, which then spreads its text
// over the amount cells.
void TestComboBox::linkedFillIntoAmountCell()
{
    Fixture f;
    f.lookup.tables[u"费用"_qs]
        = { { { u"id"_qs, u"1"_qs }, { u"名称"_qs, u"运费"_qs }, { u"金额"_qs, u"1234.5"_qs } },
              { { u"id"_qs, u"2"_qs }, { u"名称"_qs, u"杂费"_qs }, { u"金额"_qs, u"另议"_qs } } };
    TMyComboBox *name = f.combo(u"费用"_qs, u"名称"_qs);
    name->setIsMainIdx(true);
    TMyComboBox *amount = f.combo(u"费用"_qs, u"金额"_qs);
    auto *cell = static_cast<TMyMoneyCell *>(f.surface.createElement(ElementKind::MoneyCell));
    amount->setCommitCtl(cell->compCaption());

    name->chooseItem(int(name->items().indexOf(u"运费"_qs)));
    QCOMPARE(amount->text(), u"1234.5"_qs);
    QCOMPARE(cell->saveMoneyNum(), u"1234.5"_qs);
    // The last column is 0, as in 1234.50, although the saved amount keeps the shorter 1234.5.
    QCOMPARE(cell->digits().last(), u"0"_qs);
    // The linked drop-down accepts 另议 as text, but it is no amount, so the earlier 1234.5 must
    // disappear from the cells.
    name->chooseItem(int(name->items().indexOf(u"杂费"_qs)));
    QCOMPARE(amount->text(), u"另议"_qs);
    QCOMPARE(cell->saveMoneyNum(), QString());

    name->chooseItem(int(name->items().indexOf(u"运费"_qs)));
    QCOMPARE(cell->saveMoneyNum(), u"1234.5"_qs);
    name->textEdited(u"新费用"_qs);
    name->leave();
    QCOMPARE(amount->text(), QString());
    QCOMPARE(cell->saveMoneyNum(), QString());
    // Clearing the values keeps the commit link, so a later pick can fill the cells again.
    QCOMPARE(amount->commitCtl(), cell->compCaption());
}

// On leaving, a filled value must be cleared even if the list does not contain it, whereas one
// retyped by hand must stay. 555 is in neither the full nor the emptied list, so the list alone
// cannot decide.
void TestComboBox::leaveClearsFilledValuesWithoutItems_data()
{
    QTest::addColumn<bool>("emptyLists"); // as a bill opens: non-main customer lists are emptied
    QTest::addColumn<QString>("retyped"); // the account typed by hand after the fill
    QTest::addColumn<QString>("account");
    QTest::newRow("listed value") << false << QString() << QString();
    QTest::newRow("filled into an empty list") << true << QString() << QString();
    QTest::newRow("retyped by hand, empty list") << true << u"555"_qs << u"555"_qs;
    QTest::newRow("retyped by hand, full list") << false << u"555"_qs << u"555"_qs;
}

void TestComboBox::leaveClearsFilledValuesWithoutItems()
{
    QFETCH(bool, emptyLists);
    QFETCH(QString, retyped);
    Fixture f;
    TMyComboBox *name = f.combo(u"客户资料"_qs, u"客户名称"_qs);
    name->setIsMainIdx(true);
    TMyComboBox *account = f.combo(u"客户资料"_qs, u"账号"_qs);
    TMyComboBox *code = f.combo(u"客户资料"_qs, u"编号"_qs);
    auto *echo = static_cast<TMyEdit *>(f.surface.createElement(ElementKind::Edit));
    code->setCommitCtl(echo->compCaption());
    if (emptyLists) {
        // With empty lists, 111 and 42 still arrive from the row but are not items of the
        // drop-downs they land in.
        account->setItems({});
        code->setItems({});
    }
    name->chooseItem(0);
    QCOMPARE(account->text(), u"111"_qs);
    QCOMPARE(code->text(), u"42"_qs);
    QCOMPARE(echo->text(), u"42"_qs);
    // A manual edit after the fill makes the value the user's own, and leave() then keeps it.
    if (!retyped.isEmpty())
        account->textEdited(retyped);
    name->enter();
    name->textEdited(u"新客户"_qs);
    name->leave();
    QTEST(account->text(), "account");
    // The code was never retyped, so it and its edit are cleared in all four cases.
    QCOMPARE(code->text(), QString());
    QCOMPARE(echo->text(), QString());

    // a value the program put there from elsewhere (a stored bill) is not the fill's
    code->setText(u"43"_qs);
    name->textEdited(u"又一个"_qs);
    name->leave();
    QCOMPARE(code->text(), u"43"_qs);
}

void TestComboBox::sqliteLookups()
{
    // Declared before the connection, so the database is closed before the directory and its file
    // are removed.
    QTemporaryDir dir;
    db::Connection c;
    db::ConnectionSettings cs;
    cs.file = dir.filePath(u"m.db"_qs);
    QVERIFY(!c.open(cs, true).isError());
    QVERIFY(
        !c.exec(
              u"create table \"客户资料\" (id integer primary key, \"客户名称\" text, \"账号\" text, \"帐套编号\" integer)"_qs)
             .isError());
    // 工商银行 occurs in sets 1 and 2, the second time with a null account, which serves both the set
    // filter and the null check. The apostrophe in O'Brien tests how values reach the SQL.
    const QVariantList rows[]
        = { { u"中国银行"_qs, u"111"_qs, 1 }, { u"工商银行"_qs, u"222"_qs, 1 },
              { u"工商银行"_qs, QVariant(), 2 }, { u"O'Brien"_qs, u"444"_qs, 1 } };
    for (const QVariantList &r : rows)
        QVERIFY(
            !c.exec(
                  u"insert into \"客户资料\" (\"客户名称\", \"账号\", \"帐套编号\") values (?, ?, ?)"_qs,
                  r)
                 .isError());
    QVERIFY(
        !c.exec(
              u"create table tb_ticketno (id integer primary key, \"票据序号\" text, \"票据标志\" integer, \"票据模板名\" text)"_qs)
             .isError());
    QVERIFY(
        !c.exec(
              u"insert into tb_ticketno (\"票据序号\", \"票据标志\", \"票据模板名\") values ('N1', 0, 't7'), ('N2', 1, 't7'), ('N3', 0, 't8')"_qs)
             .isError());

    RecordingMessages msgs;
    DbElementLookup lookup(c, u"1"_qs, false, &msgs);
    // The names come back in character order, not in the order of insertion: O'Brien was inserted
    // last and is listed first.
    QCOMPARE(lookup.comboItems(u"客户资料"_qs, u"客户名称"_qs, QString()),
        (QStringList { u"O'Brien"_qs, u"中国银行"_qs, u"工商银行"_qs }));
    // N2 is left out for its 票据标志 of 1 and N3 for its other template, so N1 remains.
    QCOMPARE(lookup.ticketNumbers(u"t7"_qs), QStringList { u"N1"_qs });
    auto r = lookup.rowsByKey(u"客户资料"_qs, u"账号"_qs, u"客户名称"_qs, u"O'Brien"_qs);
    QVERIFY(r.ok());
    QCOMPARE(r->size(), 1);
    QCOMPARE(r->first().value, u"444"_qs);
    QCOMPARE(lookup.fieldById(u"客户资料"_qs, u"客户名称"_qs, r->first().id).valueOr(QString()),
        u"O'Brien"_qs);
    // the account set filter applies unless master data is shared
    QCOMPARE(
        lookup.rowsByKey(u"客户资料"_qs, u"账号"_qs, u"客户名称"_qs, u"工商银行"_qs)->size(), 1);
    DbElementLookup shared(c, u"1"_qs, true, &msgs);
    auto both = shared.rowsByKey(u"客户资料"_qs, u"账号"_qs, u"客户名称"_qs, u"工商银行"_qs);
    // The shared lookup also sees the row of set 2, so the same query yields two matches instead
    // of one.
    QCOMPARE(both->size(), 2);
    QCOMPARE(both->at(1).value, QString()); // null reads as empty
    QVERIFY(msgs.shown.isEmpty());
    // a table name smuggling a statement is refused and reported
    QVERIFY(
        !lookup
             .rowsByKey(u"客户资料; drop table tb_ticketno"_qs, u"账号"_qs, u"客户名称"_qs, u"x"_qs)
             .ok());
    QCOMPARE(msgs.lastText(), u"数据表操作失败！"_qs);
    QCOMPARE(msgs.shown.last().caption, u"错误"_qs);
    // The table still being there shows that the second statement in the name did not run.
    QVERIFY(c.hasTable(u"tb_ticketno"_qs));

    // end to end: choosing fills the linked drop-down from the database
    SurfaceModel s;
    s.setLookup(&lookup);
    auto *name = static_cast<TMyComboBox *>(s.createElement(ElementKind::ComboBox));
    name->setTableName(u"客户资料"_qs);
    name->setFieldName(u"客户名称"_qs);
    name->setIsMainIdx(true);
    auto *account = static_cast<TMyComboBox *>(s.createElement(ElementKind::ComboBox));
    account->setTableName(u"客户资料"_qs);
    account->setFieldName(u"账号"_qs);
    // The index is looked up by name because the database order differs from the order of
    // insertion.
    name->chooseItem(name->items().indexOf(u"中国银行"_qs));
    QCOMPARE(account->text(), u"111"_qs);
}

// A rejected text must leave the old one in place and raise exactly one message; an accepted one
// must draw without error and follow the chosen position.
void TestComboBox::codeBar()
{
    RecordingMessages msgs;
    SurfaceModel s;
    s.setMessages(&msgs);
    auto *b = static_cast<TMyCodeBar *>(s.createElement(ElementKind::CodeBar));
    QCOMPARE(b->codeTxt(), u"12345678"_qs);
    QVERIFY(!b->setValue(u"CodeTxt", u"12a4"_qs).ok());
    QCOMPARE(b->codeTxt(), u"12345678"_qs);
    QCOMPARE(msgs.shown.size(), 1);
    QCOMPARE(msgs.shown.first().caption, u"错误"_qs);
    QCOMPARE(msgs.shown.first().text, u"CodeTxt必须为数字"_qs);
    // Empty text passes the digit check.
    QVERIFY(b->setValue(u"CodeTxt", QString()).ok());
    QVERIFY(b->setValue(u"CodeTxt", u"6901234567892"_qs).ok());
    QVERIFY(b->setValue(u"CodeType", u"bcCodeEAN13"_qs).ok());
    b->setBounds(QRect(0, 0, 140, 60));
    const QImage upright = b->image();
    QCOMPARE(upright.size(), QSize(140, 60));
    QCOMPARE(b->drawError(), QString());
    QCOMPARE(b->barHeight(), 60);
    // Looks for a bar near the middle by comparing three neighbouring columns with the corner
    // pixel, so that the result does not hang on the exact column a bar starts at.
    QVERIFY(upright.pixel(70, 20) != upright.pixel(0, 0)
        || upright.pixel(71, 20) != upright.pixel(0, 0)
        || upright.pixel(72, 20) != upright.pixel(0, 0));
    QVERIFY(b->setValue(u"CodePos", u"cpLeft"_qs).ok());
    QCOMPARE(b->rotation(), 270);
    // Once turned, the bars extend along the width, so their height is 140 instead of 60 although
    // the bounds are unchanged.
    QCOMPARE(b->barHeight(), 140);
    QVERIFY(b->image() != upright);
    // Size, first and last name pin down both ends of the list, so an entry added or removed shows
    // up here.
    QCOMPARE(codeTypeNames().size(), 23);
    QCOMPARE(codeTypeNames().first(), u"bcCode_2_5_interleaved"_qs);
    QCOMPARE(codeTypeNames().last(), u"bcCodeEAN128C"_qs);
}

QTEST_MAIN(TestComboBox)
#include "tst_combobox.moc"
