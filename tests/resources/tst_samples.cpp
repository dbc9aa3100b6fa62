/*
 * Tests the shipped pictures and the sample bill templates, from the files installed on disk to
 * bills filled, saved and rendered. Tests that need a database start with an empty SQLite program
 * folder and call LoadSamples, which returns the data tables in the order of sampleTemplates(), so
 * one index picks a template and its table. The window tests go through SampleDesk: they open a
 * fill window, drive it with mouse and input-method events, save, read the database back and open
 * another window to see what it offers next.
 */
#include "desk/deskwindows.h"
#include "desk/tfrmmain.h"
#include "desk/tilepanel.h"
#include "resources/sampletemplates.h"
#include "resources/shippedresources.h"
#include "templates/designer/elementview.h"
#include "templates/designer/tcustomdesignreport.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmycombobox.h"
#include "templates/file/templateregistry.h"
#include "templates/print/printrenderer.h"
#include "tests/app/appfixture.h"
#include "workspace/billfill.h"
#include "workspace/billnumbers.h"
#include "workspace/billrecord.h"
#include "workspace/windows/tfrm_modelspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QTest>

#include <QToolButton>
#include <functional>

using namespace kvx;

namespace {

// Reports a fixed screen size and accepts a mode change without making one, so the main window can
// open without touching the real display.
class SameDisplay : public DisplayModeService
{
public:
    QSize currentSize() override { return QSize(1280, 1024); }
    bool setSize(const QSize &) override { return true; }
};

// The customers a new folder's 客户资料 starts with: name, account, bank.
const QList<QStringList> kCustomers {
    { QStringLiteral("华东机电设备有限公司"), QStringLiteral("6222020200112233445"),
        QStringLiteral("中国工商银行上海分行") },
    { QStringLiteral("北京远航物流有限公司"), QStringLiteral("110060149018800012345"),
        QStringLiteral("交通银行北京分行") },
    { QStringLiteral("广州南方纸业有限公司"), QStringLiteral("3602000109200123456"),
        QStringLiteral("中国银行广州分行") },
};

// Takes its list by value, so the caller's order stays. Sorting both sides of a comparison leaves
// the order open but still shows a missing or doubled entry.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

QStringList customerNames()
{
    QStringList names;
    for (const QStringList &c : kCustomers)
        names << c[0];
    return names;
}

// A new program folder with the samples loaded into account set 1.
struct SampleDesk
{
    test::AppFixture f;
    // Data table names by sample index, empty until create() has succeeded.
    QStringList tables;

    // Has to succeed before the other methods are used. On a failed load the reason goes to why
    // and tables stays empty.
    bool create(QString *why)
    {
        if (!f.create(db::Engine::SQLite, why))
            return false;
        f.session->login().accountSetNumber = QStringLiteral("1");
        const Result<QStringList> loaded = LoadSamples(*f.session, DefaultAccountSet(*f.session));
        if (!loaded.ok()) {
            *why = loaded.error();
            return false;
        }
        tables = loaded.value();
        return true;
    }

    // The sample index goes unchecked into both lists, so it must be below
    // sampleTemplates().size().
    WorkspaceRequest fill(int sample) const
    {
        WorkspaceRequest r;
        r.mode = WorkspaceRequest::Fill;
        r.displayName = sampleTemplates()[sample].modelName;
        r.tableName = tables[sample];
        return r;
    }

    // Values are bound to the ? marks through params. Table and column names can't be bound, so
    // callers put them into the text with f.id().
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return f.scalar(sql, params);
    }
    // Counts the customers of all account sets, as the query has no condition.
    int customers()
    {
        return scalar(
            QStringLiteral("select count(*) from %1").arg(f.id(QStringLiteral("客户资料"))))
            .toInt();
    }
};

// Searches the model of this one window; a test that opens another window has to look its elements
// up again.
TMyComboBox *comboNamed(TFrm_ModelSpace &w, const QString &caption)
{
    return w.surface()->model().findExact<TMyComboBox>(caption);
}

// The element holds the value, the view is the widget that takes the events; the helpers below
// send to the view and check the element.
QWidget *viewOf(TFrm_ModelSpace &w, TMyElement *e)
{
    return w.surface()->viewOf(e);
}

// Drops the list down with a click on the box and clicks the item, as an operator does.
bool chooseInList(TFrm_ModelSpace &w, TMyComboBox *box, const QString &item)
{
    // The cast gives null both for a missing view and for a view of another kind, so either ends
    // as false.
    auto *view = qobject_cast<TMyComboBoxView *>(viewOf(w, box));
    if (!view)
        return false;
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
    QListWidget *list = view->dropDownList();
    // The list may take a moment to show, and a click sent before that would be lost.
    if (!list || !QTest::qWaitFor([&] { return list->isVisible(); }))
        return false;
    const QList<QListWidgetItem *> found = list->findItems(item, Qt::MatchExactly);
    // No match means the item isn't offered, two would leave open which one was chosen; both count
    // as failure.
    if (found.size() != 1)
        return false;
    // An item further down lies outside the visible part and the click would miss it. Its
    // rectangle is in viewport coordinates, so the click goes to the viewport and not to the list.
    list->scrollToItem(found.first());
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    // True also when the box held this text before the click, so a caller who wants to see a
    // change must pick another item.
    return box->text() == item;
}

// Focuses the element's view and types the text through the input method (the way
// Chinese text arrives).
bool typeInto(TFrm_ModelSpace &w, TMyElement *e, const QString &text)
{
    QWidget *view = viewOf(w, e);
    if (!view)
        return false;
    view->setFocus(Qt::TabFocusReason);
    // Focus arrives only in an active window, which is why the tests call setActiveWindow before
    // typing.
    if (!QTest::qWaitFor([&] { return view->hasFocus(); }))
        return false;
    QInputMethodEvent typed;
    // The text is committed in one piece without a preedit stage, and sendEvent returns after the
    // view has handled it, so the value can be checked at once.
    typed.setCommitString(text);
    QApplication::sendEvent(view, &typed);
    return e->valueText() == text;
}

// Counts up from first and pads with zeros to its width: "00000098" with count 3 gives 00000098,
// 00000099, 00000100. A number that outgrows the width is not cut.
QStringList billNumberRun(const QString &first, int count)
{
    QStringList run;
    for (int i = 0; i < count; ++i)
        run << QString::number(first.toLongLong() + i).rightJustified(first.size(), u'0');
    return run;
}

} // namespace

// The class has no fields: a test creates its folder, session and windows locally, so it can run
// alone or in any order.
class TestSamples : public QObject
{
    Q_OBJECT

private slots:
    void shippedPictures()
    {
        QTemporaryDir dir;
        const Paths paths(dir.path());
        QVERIFY(InstallShippedResources(paths).ok());
        for (const QString &f : { QStringLiteral("image/bom/no.bmp"),
                 QStringLiteral("image/pjlb/no.bmp"), QStringLiteral("image/main/banner.bmp"),
                 QStringLiteral("image/系统管理/PJ45.bmp"), QStringLiteral("image/bom/8.bmp"),
                 QStringLiteral("image/bom/81.bmp"), QStringLiteral("skins/mxskin22.skn") })
            QVERIFY2(QFileInfo(paths.file(f)).size() > 0, qPrintable(f));
        // A picture that can't be decoded has height 0, so this also shows that the banner is
        // readable and not merely present.
        QCOMPARE(QImage(paths.file(QStringLiteral("image/main/banner.bmp"))).height(), 129);
        // Files already there are kept.
        QFile own(paths.fallbackPicture());
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("mine");
        // Closing writes the buffered bytes out; the size is read from the disk below.
        own.close();
        QVERIFY(InstallShippedResources(paths).ok());
        // "mine" is 4 bytes, so another size means the second install wrote over the file.
        QCOMPARE(QFileInfo(paths.fallbackPicture()).size(), 4);
    }

    // A sample's file that cannot be written fails the load and takes back what it
    // registered, rather than leaving a template without its file.
    void unwritableSampleFileFailsTheLoad()
    {
        test::AppFixture f;
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        Session &s = *f.session;
        const auto count = [&f](const QString &table) {
            return f.scalar(QStringLiteral("select count(*) from %1").arg(f.id(table))).toInt();
        };
        // The tables whose row counts must be the same before and after the failed load. They are
        // counted first, since a new folder may already have rows in them.
        const QStringList tables { QStringLiteral("T_Models"), QStringLiteral("tb_pjzl"),
            QStringLiteral("tb_bomlink"), QStringLiteral("tb_ticketno") };
        QList<int> before;
        for (const QString &t : tables)
            before << count(t);
        // A folder where the last file belongs: refused even for root. The first
        // sample is registered and written before it.
        const QString blocked
            = s.paths().modelDir() + QLatin1Char('/') + sampleTemplates().last().file;
        // The subfolder keeps the blocking folder from being empty, so removing it as an empty
        // folder fails as well.
        QVERIFY(QDir().mkpath(blocked + QStringLiteral("/keep")));

        const Result<QStringList> loaded = LoadSamples(s, DefaultAccountSet(s));
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.error().contains(blocked), qPrintable(loaded.error()));
        for (int i = 0; i < tables.size(); ++i)
            QVERIFY2(count(tables[i]) == before[i], qPrintable(tables[i]));
        // t1 is the data table the first sample gets in a load that succeeds; it must not remain
        // either.
        QVERIFY(!s.connection().hasTable(QStringLiteral("t1")));
    }

    void sampleLayout_data()
    {
        QTest::addColumn<int>("sample");
        // The row carries the index and not the template, so that the test can build its own copy;
        // the model name labels the row in the output.
        for (int i = 0; i < sampleTemplates().size(); ++i)
            QTest::newRow(qPrintable(sampleTemplates()[i].modelName)) << i;
    }
    // Every field of a sample lies on its form and no two fields cover each other, so
    // that a filled sample prints each value in its own box.
    void sampleLayout()
    {
        QFETCH(int, sample);
        const std::unique_ptr<SurfaceModel> s = sampleTemplates()[sample].build();
        const QRect form(0, 0, s->width(), s->height());
        QVERIFY(!s->elements().isEmpty());
        for (const TMyElement *e : s->elements()) {
            QVERIFY2(form.contains(e->bounds()), qPrintable(e->compCaption()));
            // Boxes that merely touch pass: QRect(0, 0, 10, 10) covers x 0 to 9 and doesn't
            // intersect a box starting at x 10.
            for (const TMyElement *other : s->elements())
                QVERIFY2(e == other || !e->bounds().intersects(other->bounds()),
                    qPrintable(e->compCaption() + QStringLiteral(" / ") + other->compCaption()));
        }
    }

    // The samples load into a new folder, show as tiles and fill, save and render as bills.
    void samplesFillAndRender()
    {
        test::AppFixture f;
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        Session &s = *f.session;
        const int accountSet = DefaultAccountSet(s);
        QCOMPARE(accountSet, 1);
        s.login().accountSetNumber = QStringLiteral("1");
        const Result<QStringList> tables = LoadSamples(s, accountSet);
        QVERIFY2(tables.ok(), qPrintable(tables.error()));
        // Pins the order too: the first sample is t1, which the rest of this test opens and fills.
        QCOMPARE(tables.value(), (QStringList { QStringLiteral("t1"), QStringLiteral("t2") }));
        QCOMPARE(
            f.scalar(
                 QStringLiteral("select count(*) from %1").arg(f.id(QStringLiteral("tb_bomlink"))))
                .toInt(),
            3);

        {
            // The block ends the main window before the bill is filled. The display and the
            // functions are declared before the window and so outlive it.
            SameDisplay display;
            DeskWindows functions(s);
            Tfrmmain w(s, display, &functions);
            w.show();
            const QList<TileButton *> &tiles = w.panel()->tiles();
            QCOMPARE(tiles.size(), 2);
            // Thumbnails of the drawn forms: a third of 760 x 340 and 720 x 280, capped.
            QCOMPARE(tiles[0]->geometry(), QRect(35, 40, 215, 80));
            // A third of 760 x 340 is 253 x 113 and of 720 x 280 is 240 x 93, so both tiles end at
            // the cap of 215 x 80. The second starts at 35 + 215 + 35 = 285.
            QCOMPARE(tiles[1]->geometry(), QRect(285, 40, 215, 80));
            QCOMPARE(w.shortcutButtons().size(), 3);
            QCOMPARE(w.shortcutButtons()[2]->text(), QStringLiteral("设置"));
            w.close();
        }

        // Messages go to the fixture's list, which has to be empty at the end of the test.
        DbElementLookup lookup(s.connection(), QStringLiteral("1"), false, &f.messages);
        SurfaceModel surface;
        QVERIFY(OpenBillTemplate(s, QStringLiteral("t1"), surface, lookup).ok());
        InitNewBill(surface, BillSettings());
        // 金额栏 gets no value here; the cells checked below have to follow from the other fields.
        // The same digits go into 金额 and 英文金额 and come out in two wordings.
        QVERIFY(FillBill(surface,
            { { QStringLiteral("票据号码"), QStringLiteral("00012345") },
                { QStringLiteral("收款人"), QStringLiteral("华东机电设备有限公司") },
                { QStringLiteral("金额"), QStringLiteral("12345.60") },
                { QStringLiteral("英文金额"), QStringLiteral("12345.60") } },
            &s.connection())
                    .ok());
        const Result<qint64> id
            = SaveBillRecord(s, QStringLiteral("t1"), 0, surface, BillSaveOptions());
        QVERIFY2(id.ok(), qPrintable(id.error()));
        QCOMPARE(id.value(), 1);

        const report::Report page = PrintRenderer::buildReport(surface, PrintRenderOptions());
        // The compact form has no space after a colon, which the "text":"..." patterns below rely
        // on.
        const QString json = QString::fromUtf8(
            QJsonDocument(page.page(0).toJson()).toJson(QJsonDocument::Compact));
        // The amount in both wordings and spread over the place-value cells.
        for (const QString &text : { QStringLiteral("\"text\":\"壹万贰仟叁佰肆拾伍元陆角整\""),
                 QStringLiteral("\"text\":\"SAY TWELVE THOUSAND THREE HUNDRED AND FORTY-FIVE AND "
                                "SIXTY CENTS\""),
                 QStringLiteral("\"text\":\"华东机电设备有限公司\""),
                 QStringLiteral("\"text\":\"￥\"") })
            QVERIFY2(json.contains(text), qPrintable(text));
        QStringList cells;
        // A std::function, since the lambda has to call itself by name to go down into the
        // children.
        std::function<void(const QJsonArray &)> collect = [&](const QJsonArray &objects) {
            for (const QJsonValue &v : objects) {
                const QJsonObject o = v.toObject();
                if (o.value(QStringLiteral("name")).toString() == QStringLiteral("金额栏")
                    && o.contains(QStringLiteral("text")))
                    cells << o.value(QStringLiteral("text")).toString();
                // An object without children yields an empty array, which ends the recursion.
                collect(o.value(QStringLiteral("children")).toArray());
            }
        };
        collect(page.page(0).toJson());
        // 12345.60 fills the last cells as ￥, 12345 and 60 without a point. Only the end is
        // compared, as other cells may come before it.
        QVERIFY2(cells.join(QString()).endsWith(QStringLiteral("￥1234560")),
            qPrintable(cells.join(QLatin1Char('|'))));
        QVERIFY(f.messages.shown.isEmpty());
    }

    // On the voucher the payee name is the main drop-down over 客户资料: its list holds
    // the customers and choosing one fills account and bank; a new payee typed with
    // its account and bank becomes one customer, offered by the next bill.
    void voucherPayeeIsLinkedToCustomers()
    {
        SampleDesk d;
        QString why;
        QVERIFY2(d.create(&why), qPrintable(why));
        const QString payeeCaption = QStringLiteral("收款人");
        const QString accountCaption = QStringLiteral("收款账号");
        const QString bankCaption = QStringLiteral("收款银行");
        {
            // Sample 0 is the voucher. The block closes this window before the next one opens, so
            // that the next reads the customers anew.
            TFrm_ModelSpace w(*d.f.session, d.fill(0));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QApplication::setActiveWindow(&w);
            TMyComboBox *payee = comboNamed(w, payeeCaption);
            TMyComboBox *account = comboNamed(w, accountCaption);
            TMyComboBox *bank = comboNamed(w, bankCaption);
            QVERIFY(payee && account && bank);
            QCOMPARE(sorted(payee->items()), sorted(customerNames()));
            QVERIFY(chooseInList(w, payee, kCustomers[1][0]));
            // Only the name was chosen; account and bank must come from the same customer.
            QCOMPARE(account->text(), kCustomers[1][1]);
            QCOMPARE(bank->text(), kCustomers[1][2]);
            // A stored customer is not stored again.
            w.button(QStringLiteral("保存(&S)"))->click();
            QCOMPARE(d.f.messages.texts(), QStringList { QStringLiteral("保存完毕") });
            QCOMPARE(d.customers(), int(kCustomers.size()));
            // Needs no condition, as this table holds just the one bill saved above.
            QCOMPARE(d.scalar(QStringLiteral("select %1 from %2")
                                  .arg(d.f.id(bankCaption), d.f.id(d.tables[0])))
                         .toString(),
                kCustomers[1][2]);
        }

        const QStringList fresh { QStringLiteral("杭州新禾贸易有限公司"),
            QStringLiteral("9558801202100456789"), QStringLiteral("中国建设银行杭州分行") };
        // Without this the message of the first save would still be in the list compared below.
        d.f.messages.clear();
        {
            TFrm_ModelSpace w(*d.f.session, d.fill(0));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QApplication::setActiveWindow(&w);
            // The box is on without a click, so the save below is expected to store the new payee.
            QVERIFY(w.button(QStringLiteral("保存客户资料"))->isChecked());
            QVERIFY(typeInto(w, comboNamed(w, payeeCaption), fresh[0]));
            QVERIFY(typeInto(w, comboNamed(w, accountCaption), fresh[1]));
            QVERIFY(typeInto(w, comboNamed(w, bankCaption), fresh[2]));
            // Found by caption alone, so this field needn't be a combo box.
            QVERIFY(typeInto(w, w.surface()->model().findByCaption(QStringLiteral("用途")),
                QStringLiteral("货款")));
            w.button(QStringLiteral("保存(&S)"))->click();
            QCOMPARE(d.f.messages.texts(), QStringList { QStringLiteral("保存完毕") });
        }
        QCOMPARE(d.customers(), int(kCustomers.size()) + 1);
        const QString where
            = QStringLiteral(" from %1 where %2 = ?")
                  .arg(d.f.id(QStringLiteral("客户资料")), d.f.id(QStringLiteral("客户名称")));
        // Exactly one row, so the single-value queries that follow can't pick between two
        // customers.
        QCOMPARE(d.scalar(QStringLiteral("select count(*)") + where, { fresh[0] }).toInt(), 1);
        QCOMPARE(d.scalar(QStringLiteral("select %1").arg(d.f.id(QStringLiteral("账号"))) + where,
                      { fresh[0] })
                     .toString(),
            fresh[1]);
        QCOMPARE(
            d.scalar(QStringLiteral("select %1").arg(d.f.id(QStringLiteral("开户银行"))) + where,
                 { fresh[0] })
                .toString(),
            fresh[2]);
        // The new customer belongs to account set 1, the one SampleDesk logs in to.
        QCOMPARE(
            d.scalar(QStringLiteral("select %1").arg(d.f.id(QStringLiteral("帐套编号"))) + where,
                 { fresh[0] })
                .toInt(),
            1);

        // Declared after d and so destroyed before the session it works on.
        TFrm_ModelSpace w(*d.f.session, d.fill(0));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        QVERIFY(chooseInList(w, comboNamed(w, payeeCaption), fresh[0]));
        QCOMPARE(comboNamed(w, accountCaption)->text(), fresh[1]);
        QCOMPARE(comboNamed(w, bankCaption)->text(), fresh[2]);
    }

    void sampleBillNumbers_data()
    {
        QTest::addColumn<int>("sample");
        for (int i = 0; i < sampleTemplates().size(); ++i)
            QTest::newRow(qPrintable(sampleTemplates()[i].modelName)) << i;
    }
    // Each sample's bill-number drop-down offers its own registered run, its payee
    // drop-down the customers; saving consumes the chosen number.
    void sampleBillNumbers()
    {
        QFETCH(int, sample);
        SampleDesk d;
        QString why;
        QVERIFY2(d.create(&why), qPrintable(why));
        const QString table = d.tables[sample];
        const QStringList run = billNumberRun(sampleTemplates()[sample].firstBillNumber, 10);
        // The fourth of ten numbers, so that a save which simply took the first or last one would
        // show.
        const QString chosen = run[3];
        {
            TFrm_ModelSpace w(*d.f.session, d.fill(sample));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QApplication::setActiveWindow(&w);
            TMyComboBox *number = comboNamed(w, QStringLiteral("票据号码"));
            TMyComboBox *payee = comboNamed(w, QStringLiteral("收款人"));
            QVERIFY(number && payee);
            // Compared unsorted: the numbers must be offered in ascending order, while the order
            // of the payees is left open.
            QCOMPARE(number->items(), run);
            QCOMPARE(sorted(payee->items()), sorted(customerNames()));
            QVERIFY(chooseInList(w, number, chosen));
            QVERIFY(chooseInList(w, payee, kCustomers[0][0]));
            w.button(QStringLiteral("保存(&S)"))->click();
            QCOMPARE(d.f.messages.texts(), QStringList { QStringLiteral("保存完毕") });
        }
        QCOMPARE(d.scalar(QStringLiteral("select %1 from %2")
                              .arg(d.f.id(QStringLiteral("票据号码")), d.f.id(table)))
                     .toString(),
            chosen);
        QStringList left = run;
        // Nine numbers remain with a gap at the fourth place; both the database and a newly opened
        // window must give this list.
        left.removeOne(chosen);
        const db::DbResult<QStringList> unused = UnusedBillNumbers(d.f.conn(), table);
        QVERIFY(unused.ok());
        QCOMPARE(unused.value, left);

        TFrm_ModelSpace w(*d.f.session, d.fill(sample));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(comboNamed(w, QStringLiteral("票据号码"))->items(), left);
    }
};

// Creates the QApplication that the windows in these tests need.
QTEST_MAIN(TestSamples)
#include "tst_samples.moc"
