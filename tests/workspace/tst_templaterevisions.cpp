/*
 * Checks how template layouts are numbered, kept, viewed, restored and recorded on printed bills.
 * A test registers a template in a fresh fixture and saves changes through the Designer helper;
 * each changed save keeps the layout it replaces and raises the current number by one.
 * TemplateRevisions then reads numbers and files back from the same session, and captionsOf()
 * turns a file into a list of captions to compare. The later tests add the revisions dialog, the
 * question asked before a reprint and the revision column in the template's own table.
 */
#include "app/schema.h"
#include "app/upgrades.h"
#include "common/report/report.h"
#include "records/billquery.h"
#include "records/listcolumns.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmylabel.h"
#include "templates/file/templatefile.h"
#include "templates/print/reportoutput.h"
#include "tests/workspace/billfixture.h"
#include "workspace/billrecord.h"
#include "workspace/billtable.h"
#include "workspace/printjournal.h"
#include "workspace/templaterevisions.h"
#include "workspace/windows/tfrm_revisions.h"
#include "workspace/workspacemodel.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <optional>

using namespace kvx;
using namespace kvx::test;

namespace {

// Prints without a printer: print() calls notifyPrinted() on the report and succeeds, so whatever
// waits for that notice still runs. preview() succeeds without the notice.
class FakeOutput : public ReportOutput
{
public:
    Status print(const report::Report &report, const report::RenderOptions &) override
    {
        report.notifyPrinted();
        return Status::success();
    }
    Status preview(const report::Report &, const report::RenderOptions &, QWidget *) override
    {
        return Status::success();
    }
};

QString revisionOf(AppFixture &f, const QString &table, qint64 id)
{
    // Table and column names cannot be bound as parameters, so they are put into the text through
    // f.id(); only the row id is bound. NULL comes back as a word, to keep "no revision recorded"
    // apart from a number.
    const QVariant v
        = f.scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                       .arg(f.id(BillRevisionColumn()), f.id(table), f.id(QStringLiteral("ID"))),
            { id });
    return v.isNull() ? QStringLiteral("NULL") : v.toString();
}

// A registered template with one stored edit, "收款人".
QString registerCheque(AppFixture &f, const QString &name = QStringLiteral("支票"))
{
    SurfaceModel s;
    s.setSize(400, 200);
    s.setModelName(name);
    s.setModelIdx(1);
    addElement<TMyEdit>(s, QStringLiteral("收款人"));
    // Returns the name of the template's table, which the tests use as its key. A failure is only
    // warned about here, and the caller sees it in the value it gets.
    const db::DbResult<QString> t = RegisterNewTemplate(f.conn(), s, 1);
    if (!t.ok())
        qWarning("%s", qPrintable(t.error.text()));
    return t.value;
}

// The designer's state for one template: loaded, changed and saved as an operator does.
struct Designer
{
    // The model is built on this surface, so it is declared first and destroyed last. Tests also
    // read it directly to see what the model left on it.
    SurfaceModel surface;
    // Optional because the model needs a session and a request, which are known only in open().
    // saveWithLabel() uses it unchecked, so open() must have succeeded first.
    std::optional<WorkspaceModel> model;

    bool open(Session &session, const QString &table)
    {
        WorkspaceRequest r;
        r.mode = WorkspaceRequest::Design;
        r.tableName = table;
        model.emplace(session, surface, r);
        // The stored template has to be on the surface before designing begins; if it cannot be
        // loaded, designing is not started.
        if (!model->loadTemplate())
            return false;
        model->beginDesign();
        return true;
    }
    // A layout change: one more label.
    bool saveWithLabel(const QString &caption)
    {
        // The label goes straight onto the surface and stays there, so layouts build up: after 一
        // and 二 the saved file holds 收款人, 一, 二.
        addElement<TMyLabel>(surface, caption, false);
        model->templateChanged();
        return model->saveTemplate();
    }
};

QStringList captionsOf(const QByteArray &file)
{
    SurfaceModel s;
    // An unreadable file gives a marker instead of an empty list, so it cannot pass for a layout
    // without elements and the failed comparison shows the cause.
    if (!TemplateFile::read(s, TemplateSections::parse(file)).ok())
        return { QStringLiteral("<unreadable>") };
    QStringList out;
    for (const TMyElement *e : s.elements())
        out << e->compCaption();
    return out;
}

} // namespace

class TestTemplateRevisions : public QObject
{
    Q_OBJECT

private slots:
    // engineRows() supplies the rows for this test, and KVX_APP_FIXTURE(f) must come before any
    // other use of the fixture.
    void savesKeepTheReplacedLayouts_data() { engineRows(); }
    void savesKeepTheReplacedLayouts()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        // Set before the saves, because each save records the operator's name, which is checked at
        // the end.
        f.session->login().operatorCode = QStringLiteral("3");
        f.session->login().operatorName = QStringLiteral("王会计");
        const QString table = registerCheque(f);
        QVERIFY(!table.isEmpty());
        TemplateRevisions revisions(*f.session);
        // A template just made has its first layout and nothing kept.
        QCOMPARE(revisions.current(table).value, 1);
        QVERIFY(revisions.list(table).value.isEmpty());

        Designer d;
        QVERIFY(d.open(*f.session, table));
        QList<QByteArray> replaced;
        for (const QString &label :
            { QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三") }) {
            const db::DbResult<int> now = revisions.current(table);
            // Read before the save, while this layout is still the current one. The rounds see
            // current numbers 1, 2 and 3, so replaced.at(n - 1) holds revision n, and the third
            // save makes the current number 4.
            replaced << revisions.file(table, now.value).value;
            QVERIFY(d.saveWithLabel(label));
        }
        QCOMPARE(revisions.current(table).value, 4);
        const db::DbResult<QList<TemplateRevision>> kept = revisions.list(table);
        QVERIFY2(kept.ok(), qPrintable(kept.error.text()));
        QList<int> numbers;
        for (const TemplateRevision &r : kept.value)
            numbers << r.number;
        // list() gives only the replaced layouts, newest first; the current 4 is not among them,
        // though file() can read it too.
        QCOMPARE(numbers, (QList<int> { 3, 2, 1 }));
        // The whole files are compared, so a kept layout must be byte for byte what was current
        // before it was replaced.
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(revisions.file(table, n).value, replaced.at(n - 1));
        QCOMPARE(
            captionsOf(revisions.file(table, 1).value), QStringList { QStringLiteral("收款人") });
        QCOMPARE(captionsOf(revisions.file(table, 4).value),
            (QStringList { QStringLiteral("收款人"), QStringLiteral("一"), QStringLiteral("二"),
                QStringLiteral("三") }));
        // Each layout names the save that made it; the first one's is not known.
        const QList<TemplateRevision> layouts = revisions.layouts(table).value;
        // Unlike list(), layouts() includes the current one: three kept and one current make four.
        QCOMPARE(layouts.size(), 4);
        QCOMPARE(layouts.first().number, 4);
        QCOMPARE(layouts.first().operatorName, QStringLiteral("王会计"));
        QVERIFY(layouts.first().time.isValid());
        QVERIFY(!layouts.last().time.isValid());

        // A save that changes nothing makes no revision.
        d.model->templateChanged();
        QVERIFY(d.model->saveTemplate());
        QCOMPARE(revisions.current(table).value, 4);
        // A number never kept is an error, not an empty file.
        QVERIFY(!revisions.file(table, 9).ok());
    }

    void aNewTemplateKeepsNothing_data() { engineRows(); }
    void aNewTemplateKeepsNothing()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        SurfaceModel s;
        s.setModelName(QStringLiteral("新票"));
        addElement<TMyEdit>(s, QStringLiteral("金额"));
        WorkspaceRequest r;
        r.mode = WorkspaceRequest::NewTemplate;
        r.accountSet = QStringLiteral("1");
        WorkspaceModel m(*f.session, s, r);
        m.beginDesign();
        QVERIFY(m.saveTemplate());
        TemplateRevisions revisions(*f.session);
        // The request named no table; the model has one after the first save. The layout counts as
        // revision 1 although the revisions table is still empty, since a row is written there
        // only when a layout is replaced.
        QCOMPARE(revisions.current(m.tableName()).value, 1);
        QCOMPARE(rowCount(f, schema::modelRevisionsTable()), 0);
        // The next save keeps the first layout.
        addElement<TMyLabel>(s, QStringLiteral("说明"), false);
        QVERIFY(m.saveTemplate());
        QCOMPARE(revisions.current(m.tableName()).value, 2);
        QCOMPARE(captionsOf(revisions.file(m.tableName(), 1).value),
            QStringList { QStringLiteral("金额") });
    }

    // Restoring is a save: the layout it replaces is kept, so nothing is lost; the
    // template keeps its present name.
    void restoreMakesANewRevision_data() { engineRows(); }
    void restoreMakesANewRevision()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        const QString table = registerCheque(f);
        Designer d;
        QVERIFY(d.open(*f.session, table));
        QVERIFY(d.saveWithLabel(QStringLiteral("一")));
        QVERIFY(d.saveWithLabel(QStringLiteral("二")));
        d.surface.setModelName(QStringLiteral("新支票"));
        QVERIFY(d.model->saveTemplate());
        TemplateRevisions revisions(*f.session);
        // Read rather than written as a fixed number, so the test does not depend on whether
        // renaming alone counts as a new revision.
        const int before = revisions.current(table).value;
        const QByteArray replaced = revisions.file(table, before).value;

        // Revision 1 had only 收款人. Restoring it puts that layout under a new number, before + 1,
        // and leaves the number before with the file it had.
        QVERIFY(d.model->restoreRevision(1));
        QCOMPARE(revisions.current(table).value, before + 1);
        QCOMPARE(revisions.file(table, before).value, replaced);
        QCOMPARE(captionsOf(revisions.file(table, before + 1).value),
            QStringList { QStringLiteral("收款人") });
        // The open surface must show the restored layout too, not only the registry.
        QCOMPARE(captionsOf(TemplateFile::toSections(d.surface).serialize()),
            QStringList { QStringLiteral("收款人") });
        // Revision 1 was saved under the name 支票, so this fails if a restore brings the old name
        // back with the layout.
        QCOMPARE(d.surface.modelName(), QStringLiteral("新支票"));
        // A restore leaves nothing unsaved in the designer.
        QVERIFY(d.model->templateSaved());

        // A number never kept restores nothing.
        QVERIFY(!d.model->restoreRevision(42));
        QCOMPARE(revisions.current(table).value, before + 1);
    }

    // A kept revision opened to look at: its layout, and no save reaches the registry.
    void viewingARevisionSavesNothing()
    {
        AppFixture f;
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        const QString table = registerCheque(f);
        Designer d;
        QVERIFY(d.open(*f.session, table));
        QVERIFY(d.saveWithLabel(QStringLiteral("一")));

        // The viewer gets a surface of its own, so its changes cannot reach the designer's.
        // Setting r.revision is what makes the model view-only, even before the template is
        // loaded.
        SurfaceModel s;
        WorkspaceRequest r;
        r.mode = WorkspaceRequest::Design;
        r.tableName = table;
        r.revision = 1;
        WorkspaceModel viewer(*f.session, s, r);
        QVERIFY(viewer.viewOnly());
        QVERIFY(viewer.loadTemplate());
        viewer.beginDesign();
        QCOMPARE(captionsOf(TemplateFile::toSections(s).serialize()),
            QStringList { QStringLiteral("收款人") });
        addElement<TMyLabel>(s, QStringLiteral("乱改"), false);
        viewer.templateChanged();
        // Saving is refused despite the reported change, and closing is still allowed, so a viewer
        // is not held up by changes it cannot keep.
        QVERIFY(!viewer.saveTemplate());
        QVERIFY(!viewer.saveAsAllowed());
        QVERIFY(viewer.confirmClose());
        // Still 2, the first layout and the one save, and its file lacks the label added in the
        // viewer.
        QCOMPARE(TemplateRevisions(*f.session).current(table).value, 2);
        QCOMPARE(captionsOf(TemplateRevisions(*f.session).file(table, 2).value),
            (QStringList { QStringLiteral("收款人"), QStringLiteral("一") }));
    }

    // "模板版本": the layouts newest first, the current marked; "恢复" asks first and
    // is not offered for the current layout; "查看" hands over the selected number.
    void revisionsDialog()
    {
        AppFixture f;
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        const QString table = registerCheque(f);
        Designer d;
        QVERIFY(d.open(*f.session, table));
        QVERIFY(d.saveWithLabel(QStringLiteral("一")));
        QVERIFY(d.saveWithLabel(QStringLiteral("二")));

        QList<int> viewed;
        // The dialog is given one function for viewing and one for restoring. Restoring goes
        // through the designer's model, so its surface changes together with the registry.
        Tfrm_revisions dialog(
            *f.session, table, [&](int n) { viewed << n; },
            [&](int n) { return d.model->restoreRevision(n); });
        QCOMPARE(dialog.windowTitle(), QStringLiteral("模板版本"));
        QCOMPARE(dialog.grid()->rowCount(), 3);
        QCOMPARE(dialog.grid()->item(0, 0)->text(), QStringLiteral("3 (当前)"));
        QCOMPARE(dialog.grid()->item(2, 0)->text(), QStringLiteral("1"));
        auto *restore = dialog.findChild<QPushButton *>(QStringLiteral("恢复"));
        // The dialog opens on the current layout, for which a restore makes no sense, so the
        // button is off until another row is selected.
        QVERIFY(restore && !restore->isEnabled());

        dialog.selectNumber(1);
        dialog.findChild<QPushButton *>(QStringLiteral("查看"))->click();
        QCOMPARE(viewed, QList<int> { 1 });
        QVERIFY(restore->isEnabled());
        f.messages.clear();
        // No must leave the number at 3. The question names both numbers: 1 is to be restored and
        // the current layout will be kept as 3.
        f.messages.enqueue(Answer::No);
        restore->click();
        QCOMPARE(f.messages.lastText(),
            QStringLiteral("是否将第1版恢复为当前版式？当前版式将保留为第3版。"));
        QCOMPARE(TemplateRevisions(*f.session).current(table).value, 3);
        f.messages.enqueue(Answer::Yes);
        // After Yes the restored layout is number 4. The grid has to be filled again, and the
        // selection moves to the new current row.
        restore->click();
        QCOMPARE(TemplateRevisions(*f.session).current(table).value, 4);
        QCOMPARE(dialog.grid()->rowCount(), 4);
        QCOMPARE(dialog.currentNumber(), 4);
    }

    // A bill printed on an older layout: the workspace asks which layout to print with.
    // Yes shows the old one and the print records it; No the current one.
    void reprintAsksForTheFirstLayout_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("printedWith"); // "old", "current", "none"
        QTest::addColumn<QList<Answer>>("answers"); // empty: the default answer
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("oldLayout");
        const QList<Answer> none;
        // The default depends on the state: with state 0 an unanswered question counts as Yes and
        // gives the old layout, with state 1 it counts as No and gives the current one.
        QTest::newRow("reprint copy, default Yes") << 0 << "old" << none << true << true;
        QTest::newRow("reprint copy, No")
            << 0 << "old" << QList<Answer> { Answer::No } << true << false;
        QTest::newRow("printed bill, default No") << 1 << "old" << none << true << false;
        QTest::newRow("printed bill, Yes")
            << 1 << "old" << QList<Answer> { Answer::Yes } << true << true;
        // Nothing is asked when the bill's recorded revision is already the current one, or when
        // none is recorded.
        QTest::newRow("printed on the current layout") << 0 << "current" << none << false << false;
        QTest::newRow("printed before revisions") << 0 << "none" << none << false << false;
    }
    void reprintAsksForTheFirstLayout()
    {
        QFETCH(int, state);
        QFETCH(QString, printedWith);
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, asked);
        QFETCH(bool, oldLayout);
        AppFixture f;
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        const QString table = registerCheque(f);
        Designer d;
        QVERIFY(d.open(*f.session, table));
        QVERIFY(d.saveWithLabel(QStringLiteral("新标签")));
        // The template has two layouts here, as registered and with 新标签 added, so "old" is 1 and
        // "current" is 2. The empty QVariant stores NULL.
        const QVariant printed = printedWith == QLatin1String("old") ? QVariant(1)
            : printedWith == QLatin1String("current")                ? QVariant(2)
                                                                     : QVariant();
        QVERIFY(insertRow(f, table,
            { QStringLiteral("StateIdx"), BillRevisionColumn(), QStringLiteral("收款人") },
            { state, printed, QStringLiteral("甲公司") }));
        // The row was just inserted into a new table, so the highest ID is its own.
        const qint64 id = f.scalar(QStringLiteral("select max(%1) from %2")
                                       .arg(f.id(QStringLiteral("ID")), f.id(table)))
                              .toLongLong();

        f.messages.clear();
        // Queued before the model is used, since the question comes up while the bill is being
        // opened, not when it is printed.
        for (Answer a : answers)
            f.messages.enqueue(a);
        SurfaceModel s;
        WorkspaceRequest r;
        r.mode = WorkspaceRequest::Fill;
        r.tableName = table;
        r.recordId = int(id);
        WorkspaceModel m(*f.session, s, r);
        QVERIFY(m.loadTemplate());
        m.beginFill();
        const QString question = QStringLiteral("该票据打印时使用的是第1版模板，模板现在是第2版。\n"
                                                "是否按原来的版式打印？（选“否”按当前版式）");
        QCOMPARE(f.messages.texts().contains(question), asked);
        // 0 means that the bill prints with the current layout; only a chosen older layout is
        // given by its number.
        QCOMPARE(m.printRevision(), oldLayout ? 1 : 0);
        // 新标签 exists only in layout 2, so its absence proves that the old layout is on the
        // surface. The bill's own data must be filled in with either layout.
        QCOMPARE(s.findExact<TMyLabel>(QStringLiteral("新标签")) == nullptr, oldLayout);
        QCOMPARE(s.findExact<TMyEdit>(QStringLiteral("收款人"))->text(), QStringLiteral("甲公司"));

        FakeOutput output;
        f.messages.enqueue(Answer::Yes); // "printed already, again?"
        QCOMPARE(m.print(output), PrintFlow::Outcome::Printed);
        // The print writes the layout it used into the bill: a bill without a revision, or an old
        // one answered with No, now has 2, and one printed on the old layout keeps 1.
        QCOMPARE(revisionOf(f, table, id), oldLayout ? QStringLiteral("1") : QStringLiteral("2"));
        // The copy "重新套打" made carries its original's revision: journalled as a copy.
        const auto rows = PrintJournal::read(*f.session, {});
        QVERIFY(rows.ok() && !rows.value.isEmpty());
        const PrintJournalEntry &e = rows.value.first().entry;
        // A recorded revision makes the print a copy even with state 0. Only the row with state 0
        // and no revision is journalled as a first print of the bill.
        const bool copy = state == 1 || printedWith != QLatin1String("none");
        QCOMPARE(
            int(e.kind), int(copy ? PrintJournalEntry::Kind::Copy : PrintJournalEntry::Kind::Bill));
        QCOMPARE(e.revision, oldLayout ? 1 : 2);
    }

    // The revision column: every template table has it (a new one when made, an older
    // one through the start-up upgrade), template saves keep it, and it is nobody's
    // field.
    void revisionColumnOnEveryTemplateTable_data() { engineRows(); }
    void revisionColumnOnEveryTemplateTable()
    {
        AppFixture f;
        KVX_APP_FIXTURE(f);
        db::Connection &c = f.conn();
        const QString fresh = registerCheque(f);
        QVERIFY(!c.resolveColumn(fresh, BillRevisionColumn()).isEmpty());

        // An older database: a template table without the column, no revision table.
        const QString old = registerCheque(f, QStringLiteral("旧支票"));
        // Removing the column and the revisions table puts the database into the state the
        // start-up upgrade has to mend.
        QVERIFY(!c.dialect().dropColumn(c, old, BillRevisionColumn()).isError());
        QVERIFY(!c.dialect().dropTable(c, schema::modelRevisionsTable()).isError());
        // Inserted before the upgrade, as the first row of the table and so with ID 1. It shows
        // that existing rows survive and get NULL, not a made-up number.
        QVERIFY(insertRow(f, old, { QStringLiteral("收款人") }, { QStringLiteral("乙") }));
        QVERIFY(RunStartupUpgrades(*f.session));
        QVERIFY(!c.resolveColumn(old, BillRevisionColumn()).isEmpty());
        QVERIFY(c.hasTable(schema::modelRevisionsTable()));
        QCOMPARE(revisionOf(f, old, 1), QStringLiteral("NULL"));
        // Repeated, the upgrade finds nothing to do.
        QVERIFY(RunStartupUpgrades(*f.session));
        QVERIFY(f.messages.shown.isEmpty());

        // A template save keeps the column and what it holds.
        QVERIFY(f.exec(
            QStringLiteral("update %1 set %2 = 1").arg(f.id(old), f.id(BillRevisionColumn()))));
        Designer d;
        QVERIFY(d.open(*f.session, old));
        QVERIFY(d.saveWithLabel(QStringLiteral("一")));
        QCOMPARE(revisionOf(f, old, 1), QStringLiteral("1"));

        // No list, chooser, query or element takes it.
        const QStringList cols = tableColumns(f, old);
        // The table must really have the column, or the checks that nobody shows it would prove
        // nothing.
        QVERIFY(cols.contains(BillRevisionColumn()));
        // The second LoadColumns() call asks for the column by name and still must not get it, so
        // leaving it out is not just a default.
        for (const QStringList &shown : { LoadColumns(cols, {}),
                 LoadColumns(cols, { BillRevisionColumn(), QStringLiteral("收款人") }),
                 ChooserColumns(cols), QueryColumns(c, old).value })
            QVERIFY2(!shown.contains(BillRevisionColumn()), qPrintable(shown.join(u',')));
        QVERIFY(IsReservedColumnName(BillRevisionColumn()));
        // An element that takes the reserved name as its caption makes the save fail, which keeps
        // a field from sharing the column with the revision number.
        addElement<TMyEdit>(d.surface, BillRevisionColumn());
        QVERIFY(!d.model->saveTemplate());
    }
};

QTEST_MAIN(TestTemplateRevisions)
#include "tst_templaterevisions.moc"
