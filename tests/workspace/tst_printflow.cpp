/*
 * Runs PrintFlow against a database session and a fake output, then compares the returned outcome
 * with the messages shown, the number of saves and the StateIdx of the bill row. Each case builds
 * a fresh Bench: the app fixture comes first, then setUp() clears the printer schemes, creates the
 * bill table and installs a save step, and the case adds the schemes it needs before it prints or
 * previews. The save step writes the row with state 0, and a printed bill ends at state 1. The
 * fake output keeps the last report, so the cases can measure positions and count frames after the
 * call.
 */
#include "app/localsettings.h"
#include "app/systemparameters.h"
#include "common/report/reportobject.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmyedit.h"
#include "templates/print/reportoutput.h"
#include "tests/app/appfixture.h"
#include "workspace/printflow.h"

#include <QTest>

using namespace kvx;

namespace {

// Stands in for the printer and the preview window.
class FakeOutput : public ReportOutput
{
public:
    // Counts the call and keeps the report before looking at printerWorks, so a failed print can
    // be examined too. On failure it returns ahead of notifyPrinted(), so the flow gets an error
    // status and no printed notice.
    Status print(const report::Report &report, const report::RenderOptions &) override
    {
        ++prints;
        last = report;
        if (!printerWorks)
            return Status::failure(QStringLiteral("打印机不可用"));
        report.notifyPrinted();
        return Status::success();
    }
    // Returns success whether or not anything was printed. notifyPrinted() is the one sign that
    // sets a print from the preview apart from a preview that was just closed.
    Status preview(const report::Report &report, const report::RenderOptions &, QWidget *) override
    {
        ++previews;
        last = report;
        if (printFromPreview)
            report.notifyPrinted();
        return Status::success();
    }

    bool printerWorks = true;
    bool printFromPreview = false;
    int prints = 0;
    int previews = 0;
    // Overwritten by each print or preview, so a case must read it before the next call.
    report::Report last;
};

// The save step set in setUp() captures this, so a Bench must stay where it is afterwards. Members
// are destroyed in reverse order, so the flow goes before the output, surface and session it was
// built from.
struct Bench
{
    test::AppFixture app;
    SurfaceModel surface;
    FakeOutput output;
    std::unique_ptr<PrintFlow> flow;
    // Null until setUp() has run. Cases change its text before printing, and the save step reads
    // the text at the moment of the save.
    TMyEdit *edit = nullptr;
    // Counts calls of the save step, updates and failed saves included.
    int saves = 0;

    QString table() const { return QStringLiteral("t7"); }

    // Needs the app fixture to exist already, because it works on its connection. It reports by
    // bool since QVERIFY ends in a plain return and cannot be used in a function with a result;
    // the caller wraps the call.
    bool setUp()
    {
        // every case sets up the schemes it prints with
        if (!app.removePrinterSchemes())
            return false;
        db::Connection &c = app.conn();
        // ID is a counter, so the save step can insert a row without it and get the new value
        // back.
        const QList<db::ColumnDef> cols { db::ColumnDef::of(
                                              QStringLiteral("ID"), db::ColumnType::Counter),
            db::ColumnDef::of(QStringLiteral("StateIdx"), db::ColumnType::Integer, 0, true, 0),
            db::ColumnDef::of(QStringLiteral("Reasons"), db::ColumnType::Text, 100),
            db::ColumnDef::of(QStringLiteral("Ext1"), db::ColumnType::Text, 50),
            db::ColumnDef::of(QStringLiteral("Ext2"), db::ColumnType::Text, 50),
            db::ColumnDef::of(QStringLiteral("收款人"), db::ColumnType::Text, 50) };
        if (!app.exec(c.dialect().createTableSql(table(), cols)))
            return false;
        // The height of 300 px enters the expected positions of the landscape cases: half of it
        // when centred, all of it at the bottom.
        surface.setSize(600, 300);
        surface.setModelIdx(1);
        edit = static_cast<TMyEdit *>(surface.createElement(ElementKind::Edit));
        // Left 100 and top 40 are the base of the expected text positions. The width of 120 px is
        // what forces the long text of the later cases down to a small font.
        edit->setBounds(QRect(100, 40, 120, 20));
        edit->setText(QStringLiteral("张三"));
        flow = std::make_unique<PrintFlow>(*app.session, surface, output);
        // Record id 0 means that the bill has no row yet, so the first save takes the insert path
        // below.
        flow->setBill(table(), 0, false);
        // the record save of the workspace: a new row, or state 0 again on the same row
        flow->setSaveStep([this](int id) -> Result<int> {
            ++saves;
            db::Connection &c = app.conn();
            const db::Dialect &d = c.dialect();
            // Setting the state back to 0 makes a reprint start as unprinted, so a state of 1
            // afterwards can only come from the new print. The unchanged id is returned so that
            // the flow stays on the same row.
            if (id > 0) {
                if (!app.exec(
                        QStringLiteral("update %1 set %2 = 0, %3 = ? where %4 = ?")
                            .arg(d.ident(table()), d.ident(QStringLiteral("StateIdx")),
                                d.ident(QStringLiteral("收款人")), d.ident(QStringLiteral("ID"))),
                        { edit->text(), id }))
                    return Result<int>::failure(QStringLiteral("update failed"));
                return id;
            }
            // Used for id 0. The new id goes back to the flow, which passes it in on the next
            // save; that keeps a second print from adding a second row.
            const db::DbResult<qint64> r = d.insertReturningId(c, table(),
                { QStringLiteral("StateIdx"), QStringLiteral("收款人") }, { 0, edit->text() },
                QStringLiteral("ID"));
            if (!r.ok())
                return Result<int>::failure(r.error.text());
            return int(r.value);
        });
        return true;
    }

    // A scheme row; returns its id.
    int addScheme(bool isDefault, int leftRight = 0, int upDown = 0, int direction = 1,
        int paper = 9, int align = 0)
    {
        const db::Dialect &d = app.conn().dialect();
        const db::DbResult<qint64> r = d.insertReturningId(app.conn(),
            QStringLiteral("tb_setprinter"),
            { QStringLiteral("打印机名称"), QStringLiteral("左右调整"), QStringLiteral("上下调整"),
                QStringLiteral("打印方向"), QStringLiteral("纸张类型"), QStringLiteral("对齐方式"),
                QStringLiteral("缺省") },
            { QStringLiteral("Office"), leftRight, upDown, direction, paper, align,
                d.toEngineValue(isDefault) },
            QStringLiteral("id"));
        // A failed insert gives -1, which is why callers test for an id above 0.
        return r.ok() ? int(r.value) : -1;
    }

    // Category code 1 is the number setUp() gives the surface through setModelIdx(). The scheme id
    // is stored as given, without a check that such a scheme exists; noScheme() uses this to point
    // at id 999.
    bool setCategoryScheme(int scheme)
    {
        const db::Dialect &d = app.conn().dialect();
        return app.exec(
            QStringLiteral("insert into %1 (%2, %3, %4) values (?, ?, ?)")
                .arg(d.ident(QStringLiteral("tb_pjzl")), d.ident(QStringLiteral("种类编码")),
                    d.ident(QStringLiteral("种类名称")), d.ident(QStringLiteral("打印方案"))),
            { 1, QStringLiteral("支票"), scheme });
    }

    // Counts the whole table, so both a second insert and a row that should have been removed show
    // up.
    QVariant rowCount()
    {
        return app.scalar(QStringLiteral("select count(*) from %1").arg(app.id(table())));
    }
    QVariant state(int id)
    {
        return app.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                              .arg(app.id(QStringLiteral("StateIdx")), app.id(table()),
                                  app.id(QStringLiteral("ID"))),
            { id });
    }
    // Where the edit's text object landed on the last page.
    QPointF editPosition() const
    {
        // Takes the first text object of page 0, which is the edit because setUp() creates no
        // other element. Needs a report with at least one page. Without a text object the result
        // is (0, 0), which matches none of the expected positions.
        for (const auto &o : output.last.page(0).objects())
            if (const auto *t = report::objectAs<report::ReportText>(o.get()))
                return t->geometry.topLeft();
        return {};
    }
};

// A macro, because QVERIFY has to return from the test function itself. The fixture line must stay
// ahead of setUp(). Cases that have an engine column use it; the others open SQLite themselves.
#define KVX_BENCH(b)                                                                               \
    KVX_APP_FIXTURE((b).app);                                                                      \
    QVERIFY((b).setUp())

// Compared as a whole, so a new wording in the flow needs the same change here.
const QString kNoScheme = QStringLiteral("请您先到系统管理中设置一台打印机!");

} // namespace

// Qt Test calls a _data slot once and then the slot of the same name once per row. Each run has
// its own Bench, so no rows, messages or counters carry over.
class TestPrintFlow : public QObject
{
    Q_OBJECT

private slots:
    void printSavesThenMarksPrinted_data()
    {
        QTest::addColumn<db::Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void printSavesThenMarksPrinted();
    void printFailureLeavesBillUnprinted_data()
    {
        QTest::addColumn<db::Engine>("engine");
        test::EngineFixture::addEngineRows();
    }
    void printFailureLeavesBillUnprinted();
    void noScheme_data();
    void noScheme();
    void preview_data();
    void preview();
    void schemeChoiceAndOffsets_data();
    void schemeChoiceAndOffsets();
    void checkBeforePrint_data();
    void checkBeforePrint();
    void previewFramesWhatTheCheckLists_data();
    void previewFramesWhatTheCheckLists();
};

void TestPrintFlow::printSavesThenMarksPrinted()
{
    Bench b;
    KVX_BENCH(b);
    QVERIFY(b.addScheme(true, 10, 0) > 0);
    // The shift set on the flow is added to the scheme's own adjustment; neither replaces the
    // other. Both vertical values are 0, so the top stays at the 40 of the edit.
    b.flow->setShiftsMm(5, 0);

    QCOMPARE(b.flow->print(), PrintFlow::Outcome::Printed);
    QCOMPARE(b.saves, 1);
    const int id = b.flow->recordId();
    QVERIFY(id > 0);
    QVERIFY(b.flow->printed());
    QVERIFY(b.flow->billSaved());
    QCOMPARE(b.state(id).toInt(), 1);
    QVERIFY(b.app.messages.shown.isEmpty());
    // Xs 10 mm (38 px) + MLeft 5 mm (19 px) + Left 100
    QCOMPARE(b.editPosition(), QPointF(157, 40));

    // printing the same bill again saves the same row (state 0) and marks it again
    QCOMPARE(b.flow->print(), PrintFlow::Outcome::Printed);
    QCOMPARE(b.flow->recordId(), id);
    QCOMPARE(b.rowCount().toInt(), 1);
    QCOMPARE(b.state(id).toInt(), 1);
}

void TestPrintFlow::printFailureLeavesBillUnprinted()
{
    Bench b;
    KVX_BENCH(b);
    QVERIFY(b.addScheme(true) > 0);
    // The scheme above lets the flow get as far as the output, so the failure comes from the
    // printer. The bill has been saved by then, and its row has to stay at state 0.
    b.output.printerWorks = false;
    QCOMPARE(b.flow->print(), PrintFlow::Outcome::Failed);
    QVERIFY(!b.flow->printed());
    QCOMPARE(b.state(b.flow->recordId()).toInt(), 0);
    // The text of the output's failure status reaches the user unchanged, under the error caption
    // and not the hint caption that noScheme() expects.
    QCOMPARE(b.app.messages.lastText(), QStringLiteral("打印机不可用"));
    QCOMPARE(b.app.messages.shown.last().caption, QStringLiteral("错误"));
}

void TestPrintFlow::noScheme_data()
{
    QTest::addColumn<db::Engine>("engine");
    QTest::addColumn<bool>("viaPreview");
    QTest::addColumn<bool>("otherDefault"); // a scheme exists but is not the default
    QTest::addColumn<bool>("missingCategoryScheme");

    QTest::newRow("print, no scheme at all") << db::Engine::SQLite << false << false << false;
    QTest::newRow("print, no default") << db::Engine::SQLite << false << true << false;
    // A scheme exists here but is not the default, and the category points to an id without a row.
    // The flow must not fall back on just any scheme it finds.
    QTest::newRow("print, category names a deleted scheme")
        << db::Engine::SQLite << false << true << true;
    QTest::newRow("preview, no scheme") << db::Engine::SQLite << true << false << false;
    QTest::newRow("preview, no scheme, postgresql")
        << db::Engine::PostgreSQL << true << false << false;
}

void TestPrintFlow::noScheme()
{
    QFETCH(bool, viaPreview);
    QFETCH(bool, otherDefault);
    QFETCH(bool, missingCategoryScheme);
    Bench b;
    KVX_BENCH(b);
    if (otherDefault)
        QVERIFY(b.addScheme(false) > 0);
    if (missingCategoryScheme)
        QVERIFY(b.setCategoryScheme(999));

    // The two paths differ in order: print() saves the bill before it looks for a scheme, while
    // preview() looks for the scheme first. The branches at the end check the effect on the table.
    const PrintFlow::Outcome out = viaPreview ? b.flow->preview() : b.flow->print();
    QCOMPARE(out, PrintFlow::Outcome::NoScheme);
    QCOMPARE(b.app.messages.shown.size(), 1);
    QCOMPARE(b.app.messages.shown.first().caption, QStringLiteral("提示"));
    QCOMPARE(b.app.messages.lastText(), kNoScheme);
    // Both counters only go up, so a sum of 0 proves that neither call was made.
    QCOMPARE(b.output.prints + b.output.previews, 0);
    QVERIFY(!b.flow->printed());
    if (viaPreview) {
        // nothing saved
        QCOMPARE(b.saves, 0);
        QCOMPARE(b.rowCount().toInt(), 0);
    } else {
        // saved first, left in the pre-issued list
        QCOMPARE(b.saves, 1);
        QCOMPARE(b.rowCount().toInt(), 1);
        QCOMPARE(b.state(b.flow->recordId()).toInt(), 0);
    }
}

void TestPrintFlow::preview_data()
{
    QTest::addColumn<db::Engine>("engine");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("printFromPreview");
    QTest::addColumn<int>("expectedRows");
    QTest::addColumn<int>("expectedState"); // of the kept row

    // The new-bill cases run on both engines because closing the preview has to take the saved row
    // out again.
    for (const db::Engine e : { db::Engine::SQLite, db::Engine::PostgreSQL }) {
        const char *tag = e == db::Engine::SQLite ? "sqlite" : "postgresql";
        // The state of -1 is a filler: with 0 expected rows the test takes the branch that does
        // not read it.
        QTest::newRow(
            qPrintable(QStringLiteral("%1: new bill closed unprinted").arg(QLatin1String(tag))))
            << e << false << false << 0 << -1;
        QTest::newRow(
            qPrintable(QStringLiteral("%1: new bill printed from preview").arg(QLatin1String(tag))))
            << e << false << true << 1 << 1;
    }
    QTest::newRow("saved bill closed unprinted") << db::Engine::SQLite << true << false << 1 << 0;
    QTest::newRow("saved bill printed from preview")
        << db::Engine::SQLite << true << true << 1 << 1;
}

void TestPrintFlow::preview()
{
    QFETCH(bool, existing);
    QFETCH(bool, printFromPreview);
    QFETCH(int, expectedRows);
    QFETCH(int, expectedState);
    Bench b;
    KVX_BENCH(b);
    QVERIFY(b.addScheme(true) > 0);
    int id = 0;
    if (existing) {
        // a bill saved earlier in this window, back in state 0
        QCOMPARE(b.flow->print(), PrintFlow::Outcome::Printed);
        // Changes the row behind the flow's back, so the flow still remembers its earlier print.
        // No where clause is needed with a single row in the table.
        QVERIFY(b.app.exec(QStringLiteral("update %1 set %2 = 0")
                               .arg(b.app.id(b.table()), b.app.id(QStringLiteral("StateIdx")))));
        id = b.flow->recordId();
        QVERIFY(id > 0);
    }
    // Drops the save made by the preparing print, so that the count below covers the preview
    // alone.
    b.saves = 0;
    b.output.printFromPreview = printFromPreview;

    const PrintFlow::Outcome out = b.flow->preview();
    QCOMPARE(out, printFromPreview ? PrintFlow::Outcome::Printed : PrintFlow::Outcome::NotPrinted);
    QCOMPARE(b.output.previews, 1);
    // A new bill is saved once for the preview, while a bill that has a row is previewed without
    // another save.
    QCOMPARE(b.saves, existing ? 0 : 1);
    QCOMPARE(b.rowCount().toInt(), expectedRows);
    // For the existing bill closed unprinted this must be false although the preparing print
    // succeeded, so preview() has to clear the earlier result.
    QCOMPARE(b.flow->printed(), printFromPreview);
    // The row made for the preview is gone and the id is back to 0. If the old id were kept, the
    // next save would update a row that no longer exists.
    if (expectedRows == 0) {
        QCOMPARE(b.flow->recordId(), 0);
        QVERIFY(!b.flow->billSaved());
        // the next save makes a new row
        b.output.printFromPreview = false;
        QCOMPARE(b.flow->print(), PrintFlow::Outcome::Printed);
        QCOMPARE(b.rowCount().toInt(), 1);
        QVERIFY(b.flow->recordId() > 0);
    } else {
        QVERIFY(b.flow->billSaved());
        QCOMPARE(b.state(b.flow->recordId()).toInt(), expectedState);
        // The same id shows that the row was kept, not deleted and inserted again.
        if (existing)
            QCOMPARE(b.flow->recordId(), id);
    }
}

void TestPrintFlow::schemeChoiceAndOffsets_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("upDown");
    QTest::addColumn<bool>("viaCategory");
    QTest::addColumn<int>("expectedY"); // of the background box (Ys + MTop)

    // landscape A4 centred, bill 300 px high: 105 mm less 150 px, on top of 上下调整
    QTest::newRow("landscape centred")
        << 0 << 1 << 4 << false << MmToPixels(109) - 150 + MmToPixels(2);
    // Takes the same alignment and adjustment as the row above, but on a portrait page just the 4
    // mm and the 2 mm count.
    QTest::newRow("portrait ignores the alignment")
        << 1 << 1 << 4 << false << MmToPixels(4) + MmToPixels(2);
    // The landscape page is 210 mm high; taking off the 300 px of the bill puts its lower edge at
    // the paper's edge, before the 2 mm shift is added.
    QTest::newRow("landscape bottom")
        << 0 << 2 << 0 << false << MmToPixels(210) - 300 + MmToPixels(2);
    QTest::newRow("category's own scheme") << 1 << 0 << 7 << true << MmToPixels(7) + MmToPixels(2);
}

void TestPrintFlow::schemeChoiceAndOffsets()
{
    QFETCH(int, direction);
    QFETCH(int, align);
    QFETCH(int, upDown);
    QFETCH(bool, viaCategory);
    QFETCH(int, expectedY);

    Bench b;
    // There is no engine column in this case, so the database is opened directly, and it must be
    // open before setUp().
    if (QString why; !b.app.create(db::Engine::SQLite, &why))
        QFAIL(qPrintable(why));
    QVERIFY(b.setUp());
    if (viaCategory) {
        QVERIFY(b.addScheme(true, 0, 99) > 0); // the default would shift far down
        // Not the default, so it can be chosen only through the category. With the default scheme
        // the box would land at 99 mm plus 2 mm instead of 7 mm plus 2 mm.
        const int own = b.addScheme(false, 0, upDown, direction, 9, align);
        QVERIFY(b.setCategoryScheme(own));
    } else {
        QVERIFY(b.addScheme(true, 0, upDown, direction, 9, align) > 0);
    }
    // This is the MmToPixels(2) term found in every expected value.
    b.flow->setShiftsMm(0, 2);
    QCOMPARE(b.flow->print(), PrintFlow::Outcome::Printed);
    QCOMPARE(b.output.last.orientation(),
        direction == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Relies on the background box being the first object on the page. The edit keeps its own top
    // of 40 px below that box.
    QCOMPARE(b.output.last.page(0).objects().front()->geometry.y(), double(expectedY));
    QCOMPARE(b.editPosition().y(), double(expectedY + 40));
}

// The 120 px edit holds 36 single-byte characters only at 5 pt.
const QString kShrinksTo5pt(36, u'x');

// Counts the shapes on the first page that are marked for the screen only. A report without pages
// gives 0, so page(0) is not touched.
int frames(const report::Report &report)
{
    int n = 0;
    if (report.pageCount() == 0)
        return 0;
    for (const auto &o : report.page(0).objects())
        if (o->screenOnly && o->kind() == report::ObjectKind::Shape)
            ++n;
    return n;
}

void TestPrintFlow::checkBeforePrint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minFontSize"); // conf.ini; 0 leaves it unset (6)
    QTest::addColumn<int>("answer"); // Answer queued for the question
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("printed");

    // The queued No is a trap: if a question came up against expectation, it would cancel the
    // print and the case would fail.
    QTest::newRow("a readable text prints without a question")
        << QStringLiteral("张三") << 0 << int(Answer::No) << false << true;
    QTest::newRow("below 6 pt, No cancels")
        << kShrinksTo5pt << 0 << int(Answer::No) << true << false;
    QTest::newRow("below 6 pt, Yes prints")
        << kShrinksTo5pt << 0 << int(Answer::Yes) << true << true;
    // The text still shrinks to 5 pt, but 5 is not below 4, so it is not listed and the queued No
    // stays unused.
    QTest::newRow("5 pt is readable at a setting of 4")
        << kShrinksTo5pt << 4 << int(Answer::No) << false << true;
    QTest::newRow("a setting of 72 lists every text")
        << QStringLiteral("张三") << 72 << int(Answer::No) << true << false;
}

void TestPrintFlow::checkBeforePrint()
{
    QFETCH(QString, text);
    QFETCH(int, minFontSize);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, printed);
    Bench b;
    if (QString why; !b.app.create(db::Engine::SQLite, &why))
        QFAIL(qPrintable(why));
    QVERIFY(b.setUp());
    QVERIFY(b.addScheme(true) > 0);
    // The flow was already built in setUp(), so this value takes effect only if it is read later,
    // at the time of the check.
    if (minFontSize > 0)
        QVERIFY(LocalSettings(b.app.session->paths()).setMinFontSize(minFontSize));
    b.edit->setText(text);
    // Must be queued before print(), which asks its question during the call.
    b.app.messages.enqueue(Answer(answer));

    const PrintFlow::Outcome out = b.flow->print();
    QCOMPARE(out, printed ? PrintFlow::Outcome::Printed : PrintFlow::Outcome::Cancelled);
    QCOMPARE(b.output.prints, printed ? 1 : 0);
    QCOMPARE(b.app.messages.shown.size(), asked ? 1 : 0);
    if (asked) {
        const RecordingMessages::Shown &q = b.app.messages.shown.first();
        QCOMPARE(q.icon, MessageIcon::Question);
        // The question has to name the element by its caption, followed by a full-width colon and
        // the reason.
        QVERIFY2(q.text.contains(b.edit->compCaption() + QStringLiteral("：")
                     + QStringLiteral("文字过小或放不下")),
            qPrintable(q.text));
    }
    // Saved either way; marked only when printed.
    QCOMPARE(b.saves, 1);
    // The save comes before the question, so a No leaves a row with state 0 and does not remove
    // it.
    QCOMPARE(b.state(b.flow->recordId()).toInt(), printed ? 1 : 0);
    QCOMPARE(b.flow->printed(), printed);
    if (!printed)
        QCOMPARE(b.flow->statusText(), QStringLiteral("未打印：已取消"));
}

void TestPrintFlow::previewFramesWhatTheCheckLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("frames");
    QTest::newRow("readable") << QStringLiteral("张三") << 0;
    QTest::newRow("below the readable size") << kShrinksTo5pt << 1;
}

void TestPrintFlow::previewFramesWhatTheCheckLists()
{
    QFETCH(QString, text);
    QFETCH(int, frames);
    Bench b;
    if (QString why; !b.app.create(db::Engine::SQLite, &why))
        QFAIL(qPrintable(why));
    QVERIFY(b.setUp());
    QVERIFY(b.addScheme(true) > 0);
    b.edit->setText(text);

    // A preview is no print: no question, the frame instead.
    QCOMPARE(b.flow->preview(), PrintFlow::Outcome::NotPrinted);
    // No answer has been queued at this point, so the preview has to get along without asking.
    QVERIFY(b.app.messages.shown.isEmpty());
    // The leading :: is needed because the fetched column is a local variable that hides the
    // function of the same name.
    QCOMPARE(::frames(b.output.last), frames);
    // The print itself carries none.
    b.app.messages.enqueue(Answer::Yes);
    // The Yes was queued after the preview and is there for the long text; the readable text
    // leaves it unused. This print replaces the stored report, so the count below is of the
    // printed page.
    QCOMPARE(b.flow->print(), PrintFlow::Outcome::Printed);
    QCOMPARE(::frames(b.output.last), 0);
}

// The .moc include below is needed because the class with Q_OBJECT is defined in a .cpp.
QTEST_MAIN(TestPrintFlow)
#include "tst_printflow.moc"
