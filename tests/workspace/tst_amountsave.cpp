/*
 * Follows an amount typed into a cheque from the keyboard to the database row and the printed
 * page, and checks that the two agree. The cheque has an edit for the amount in words that passes
 * its value to a row of money cells. Bills are saved through SaveBillRecord, directly or as the
 * save step of a PrintFlow, and pages are inspected through the report objects instead of a real
 * printer. Each test runs once per engine row, with its own fixture and template.
 */
#include "tests/workspace/billfixture.h"

#include "common/report/reportobject.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmymoneycell.h"
#include "templates/file/templateregistry.h"
#include "templates/print/printrenderer.h"
#include "templates/print/reportoutput.h"
#include "workspace/billfill.h"
#include "workspace/billrecord.h"
#include "workspace/billtable.h"
#include "workspace/printflow.h"

#include <QtTest>

using namespace kvx;
using namespace kvx::test;

namespace {

// These captions do three jobs: they find the elements on the surface, name the columns in the
// bill table and name the text objects in the report. Each use has to match exactly.
const QString Words = QStringLiteral("金额大写");
const QString Cells = QStringLiteral("金额栏");

// A cheque's amount line: the words feed the cells.
void buildCheque(SurfaceModel &s)
{
    s.setSize(600, 300);
    s.setModelIdx(1);
    addElement<TMyEdit>(s, QStringLiteral("收款人"))->setBounds(QRect(20, 20, 200, 20));
    auto *words = addElement<TMyEdit>(s, Words);
    words->setBounds(QRect(20, 60, 300, 20));
    // Makes the edit print its amount as Chinese capitals, so 1000 appears as 壹仟元整, while the
    // table keeps the plain number.
    words->setIsBigWrite(true);
    words->setAutoChangeMoneyCell(true);
    auto *cells = addElement<TMyMoneyCell>(s, Cells);
    cells->setBounds(QRect(20, 100, 200, 40));
    cells->setMoneyStyle(QStringLiteral("￥"));
    // The link to the cells is made by caption, not by pointer, so it must be the caption the
    // cells were given above.
    words->setCommitMoneyCell(Cells);
}

// Plays one visit to the field: focus enters, the text changes, focus leaves. A second call
// replaces the earlier text, as retyping would.
void type(SurfaceModel &s, const QString &text)
{
    TMyEdit *words = s.findExact<TMyEdit>(Words);
    words->enter();
    words->textEdited(text);
    words->leave();
}

// The texts an element put on the page, in page order.
QStringList pageTexts(const report::Report &report, const QString &caption)
{
    // Looks only at the first page. An element may put several texts there, as the money cells do,
    // so a list is returned, and it is empty when the caption put none on the page.
    QStringList out;
    for (const auto &o : report.page(0).objects())
        if (const auto *t = report::objectAs<report::ReportText>(o.get()); t && t->name == caption)
            out << t->text;
    return out;
}

QStringList printedWords(SurfaceModel &s)
{
    return pageTexts(PrintRenderer::buildReport(s, PrintRenderOptions()), Words);
}

// The digit row of the printed cells (the title row comes first).
QStringList printedCells(SurfaceModel &s)
{
    const QStringList texts = pageTexts(PrintRenderer::buildReport(s, PrintRenderOptions()), Cells);
    // Title and digit rows hold the same number of texts, so the second half is the digits. With
    // ten cells there are 20 texts, and those from index 10 on are returned.
    return texts.mid(texts.size() / 2);
}

// Reads one column of one bill as text, straight from the table and not through the surface, so it
// shows what was really stored.
QString stored(AppFixture &f, const QString &table, const QString &column, qint64 id)
{
    return f
        .scalar(QStringLiteral("select %1 from %2 where %3=?")
                    .arg(f.id(column), f.id(table), f.id(QStringLiteral("ID"))),
            { id })
        .toString();
}

// Stands in for the printer and the preview window.
class FakeOutput : public ReportOutput
{
public:
    // Keeps a copy of the report for inspection and then calls notifyPrinted, as a finished print
    // job would. preview() leaves that call out, because showing a page is not printing it.
    Status print(const report::Report &report, const report::RenderOptions &) override
    {
        last = report;
        ++shown;
        report.notifyPrinted();
        return Status::success();
    }
    Status preview(const report::Report &report, const report::RenderOptions &, QWidget *) override
    {
        last = report;
        ++shown;
        return Status::success();
    }
    // Counts prints and previews together, so zero proves that no page reached either of them.
    int shown = 0;
    report::Report last;
};

// The message names the field and quotes the rejected text. The tests expect the same wording from
// saving, previewing and printing.
const QString AbcMessage = QStringLiteral("金额不正确: 金额大写 (abc)，不是有效的数字");

} // namespace

class TestAmountSave : public QObject
{
    Q_OBJECT

private slots:
    void amountThatIsNoNumberIsNotSaved_data() { engineRows(); }
    void amountThatIsNoNumberIsNotSaved()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        SurfaceModel s;
        buildCheque(s);
        const QString t = RegisterNewTemplate(f.conn(), s, 1).value;
        QVERIFY(!t.isEmpty());

        // A valid amount is typed first and then overwritten. The save must fail on the second
        // text and must not fall back on the 0.5 that the cells took earlier.
        type(s, QStringLiteral("0.5"));
        type(s, QStringLiteral("abc"));
        const Result<qint64> saved = SaveBillRecord(*f.session, t, 0, s, {});
        QVERIFY(!saved.ok());
        QCOMPARE(saved.error(), AbcMessage);
        // Exactly one message box is expected, with the same text that the result carries.
        QCOMPARE(f.messages.shown,
            (QList<RecordingMessages::Shown> {
                { QStringLiteral("错误"), AbcMessage, MessageIcon::Error } }));
        // The refusal has to come before the insert, so no half-filled row is left behind.
        QCOMPARE(rowCount(f, t), 0);
    }

    void storedAmountIsTheOnePrinted_data() { engineRows(); }
    void storedAmountIsTheOnePrinted()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        SurfaceModel s;
        buildCheque(s);
        const QString t = RegisterNewTemplate(f.conn(), s, 1).value;
        QVERIFY(!t.isEmpty());

        type(s, QStringLiteral("0.5"));
        // The thousands separator is accepted on input but not stored: 1,000 becomes 1000 in the
        // words column and ￥1000 in the cells column. The earlier 0.5 must leave no trace in
        // either.
        type(s, QStringLiteral("1,000"));
        const Result<qint64> id = SaveBillRecord(*f.session, t, 0, s, {});
        QVERIFY2(id.ok(), qPrintable(id.error()));
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(stored(f, t, Words, id.value()), QStringLiteral("1000"));
        QCOMPARE(stored(f, t, Cells, id.value()), QStringLiteral("￥1000"));

        const QStringList words { QStringLiteral("壹仟元整") };
        // Ten cells filled from the right: two decimals, the four digits of 1000, the currency
        // sign directly before the first digit, and three empty cells in front.
        const QStringList cells { QString(), QString(), QString(), QStringLiteral("￥"),
            QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("0") };
        QCOMPARE(printedWords(s), words);
        QCOMPARE(printedCells(s), cells);

        // Reprinted from the list: the bill loaded from its row prints the same.
        TemplateRegistry registry(f.conn());
        // A second surface is filled only from the stored template and the stored row, so nothing
        // typed into the first can leak into this print. The record is loaded after the template,
        // because its values need elements to go into.
        SurfaceModel back;
        TemplateReadOptions fill;
        fill.forFilling = true;
        QVERIFY(registry.load(t, back, fill).ok());
        back.setDesigning(false);
        const Result<bool> loaded = LoadBillRecord(f.conn(), t, id.value(), back);
        // Success alone is not enough: the call must also return true.
        QVERIFY(loaded.ok() && loaded.value());
        InitExistingBill(back, BillSettings());
        QCOMPARE(printedWords(back), words);
        QCOMPARE(printedCells(back), cells);
    }

    void savedBillIsNotPreviewedWithAnUnreadableAmount_data() { engineRows(); }
    void savedBillIsNotPreviewedWithAnUnreadableAmount()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        SurfaceModel s;
        buildCheque(s);
        const QString t = RegisterNewTemplate(f.conn(), s, 1).value;
        QVERIFY(!t.isEmpty());
        const db::Dialect &d = f.conn().dialect();
        // The flow needs a default printer scheme to work with. The flag goes through the dialect
        // because engines store booleans differently.
        QVERIFY(insertRow(f, QStringLiteral("tb_setprinter"),
            { QStringLiteral("打印机名称"), QStringLiteral("左右调整"), QStringLiteral("上下调整"),
                QStringLiteral("打印方向"), QStringLiteral("纸张类型"), QStringLiteral("对齐方式"),
                QStringLiteral("缺省") },
            { QStringLiteral("Office"), 0, 0, 1, 9, 0, d.toEngineValue(true) }));

        type(s, QStringLiteral("12"));
        // A failed save turns into -1, which the next check catches.
        const qint64 id = SaveBillRecord(*f.session, t, 0, s, {}).valueOr(-1);
        QVERIFY(id > 0);

        // Previewing a saved bill does not save it again; it is refused all the same.
        FakeOutput output;
        PrintFlow flow(*f.session, s, output);
        flow.setBill(t, int(id), true);
        // Lets the flow save through the same function the test uses. A failure passes its text on
        // unchanged, and the 64-bit id is narrowed to the int the flow works with.
        flow.setSaveStep([&](int recordId) -> Result<int> {
            const Result<qint64> r = SaveBillRecord(*f.session, t, recordId, s, {});
            if (!r.ok())
                return Result<int>::failure(r.error());
            return int(r.value());
        });
        // From here the row still holds 12 while the surface shows abc, which is the mismatch that
        // neither preview nor print may let out.
        type(s, QStringLiteral("abc"));
        QCOMPARE(flow.preview(), PrintFlow::Outcome::Failed);
        QCOMPARE(output.shown, 0);
        QCOMPARE(f.messages.lastText(), AbcMessage);
        QCOMPARE(f.messages.shown.last().caption, QStringLiteral("错误"));
        QCOMPARE(flow.print(), PrintFlow::Outcome::Failed);
        QCOMPARE(output.shown, 0);
        // Two refused attempts must leave both the stored amount and the bill's state as they
        // were.
        QCOMPARE(stored(f, t, Words, id), QStringLiteral("12"));
        QCOMPARE(stored(f, t, QStringLiteral("StateIdx"), id), QStringLiteral("0"));

        // Emptied so that the check after printing sees only messages raised by that print.
        f.messages.clear();
        // Full-width digits and a full-width comma count as the same amount as 1,000.
        type(s, QStringLiteral("１，０００"));
        QCOMPARE(flow.print(), PrintFlow::Outcome::Printed);
        QCOMPARE(output.shown, 1);
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
        QCOMPARE(pageTexts(output.last, Words), QStringList { QStringLiteral("壹仟元整") });
        // Printing went through the save step first: the row has moved from 12 to the 1000 that is
        // on the page.
        QCOMPARE(stored(f, t, Words, id), QStringLiteral("1000"));
    }
};

QTEST_GUILESS_MAIN(TestAmountSave)
#include "tst_amountsave.moc"
