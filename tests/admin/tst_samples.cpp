/*
 * Checks the material a new installation starts with: the shipped pictures and the sample
 * templates. The samples are first checked as bare layouts without a database, then taken the
 * whole way: loaded into a new database, shown as tiles in the main window, filled as a bill,
 * saved and rendered to a report. The last test is one chain in which each step uses what the step
 * before left behind, so an early failure ends it.
 */
#include "admin/admindesk.h"
#include "app/tfrmmain.h"
#include "app/tilepanel.h"
#include "resources/sampletemplates.h"
#include "resources/shippedresources.h"
#include "templates/elements/elementlookup.h"
#include "templates/elements/surfacemodel.h"
#include "templates/file/templateregistry.h"
#include "templates/print/printrenderer.h"
#include "tests/app/appfixture.h"
#include "workspace/billfill.h"
#include "workspace/billrecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <QToolButton>

using namespace kvx;

namespace {

// Reports a fixed screen and accepts a change of size without making one, so the main window can
// be opened without touching the real display.
class SameDisplay : public DisplayModeService
{
public:
    QSize currentSize() override { return QSize(1280, 1024); }
    bool setSize(const QSize &) override { return true; }
};

} // namespace

class TestSamples : public QObject
{
    Q_OBJECT

private slots:
    void shippedPictures()
    {
        QTemporaryDir dir;
        const Paths paths(dir.path());
        QVERIFY(InstallShippedResources(paths).ok());
        // QFileInfo gives size 0 for a file that doesn't exist, so this one check covers both
        // missing and empty files.
        for (const QString &f : { QStringLiteral("image/bom/no.bmp"), QStringLiteral("image/pjlb/no.bmp"),
                 QStringLiteral("image/main/banner.bmp"), QStringLiteral("image/系统管理/PJ45.bmp"),
                 QStringLiteral("image/bom/8.bmp"), QStringLiteral("image/bom/81.bmp"), QStringLiteral("skins/mxskin22.skn") })
            QVERIFY2(QFileInfo(paths.file(f)).size() > 0, qPrintable(f));
        QCOMPARE(QImage(paths.file(QStringLiteral("image/main/banner.bmp"))).height(), 129);
        // Files already there are kept.
        QFile own(paths.fallbackPicture());
        // Replaces the installed picture with four bytes; the second installation must leave it at
        // size 4.
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("mine");
        own.close();
        QVERIFY(InstallShippedResources(paths).ok());
        QCOMPARE(QFileInfo(paths.fallbackPicture()).size(), 4);
    }

    void sampleLayout_data()
    {
        // The row carries only the index. The surface is built inside the test, which then owns
        // it.
        QTest::addColumn<int>("sample");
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
        // Each pair is met twice and an element is not compared with itself. Fields may touch: one
        // covering pixels 0 to 99 and the next starting at 100 don't intersect.
        for (const TMyElement *e : s->elements()) {
            QVERIFY2(form.contains(e->bounds()), qPrintable(e->compCaption()));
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
        // No login window runs here, so the account set is put in by hand before the samples are
        // loaded.
        s.login().accountSetNumber = QStringLiteral("1");
        const Result<QStringList> tables = LoadSamples(s, accountSet);
        QVERIFY2(tables.ok(), qPrintable(tables.error()));
        QCOMPARE(tables.value(), (QStringList { QStringLiteral("t1"), QStringLiteral("t2") }));
        QCOMPARE(f.scalar(QStringLiteral("select count(*) from %1").arg(f.id(QStringLiteral("tb_bomlink")))).toInt(), 3);

        {
            // The block ends the window's life before the bill part begins. Locals are destroyed
            // in reverse order, so the window goes before the functions and the display it was
            // given.
            SameDisplay display;
            AdminDeskFunctions functions(s);
            Tfrmmain w(s, display, &functions);
            w.show();
            const QList<TileButton *> &tiles = w.panel()->tiles();
            QCOMPARE(tiles.size(), 2);
            // Thumbnails of the drawn forms: a third of 760 x 340 and 720 x 280, capped.
            QCOMPARE(tiles[0]->geometry(), QRect(35, 40, 215, 80));
            // A third of 720 x 280 is 240 x 93, capped to 215 x 80 like the first tile. The first
            // ends at 35 + 215 = 250, and a gap of 35 puts this one at 285.
            QCOMPARE(tiles[1]->geometry(), QRect(285, 40, 215, 80));
            QCOMPARE(w.shortcutButtons().size(), 3);
            QCOMPARE(w.shortcutButtons()[2]->text(), QStringLiteral("设置"));
            w.close();
        }

        // The lookup gets the recording messages, so the check at the end of the test would notice
        // anything it reported.
        DbElementLookup lookup(s.connection(), QStringLiteral("1"), false, &f.messages);
        SurfaceModel surface;
        // The order matters: the template is opened into the surface, then prepared as a new bill,
        // and only then filled, so that preparing cannot undo the filled values.
        QVERIFY(OpenBillTemplate(s, QStringLiteral("t1"), surface, lookup).ok());
        InitNewBill(surface, BillSettings());
        QVERIFY(FillBill(surface,
            { { QStringLiteral("票据号码"), QStringLiteral("00012345") },
                { QStringLiteral("收款人"), QStringLiteral("华东机电设备有限公司") },
                { QStringLiteral("金额"), QStringLiteral("12345.60") },
                { QStringLiteral("英文金额"), QStringLiteral("12345.60") } },
            &s.connection())
                    .ok());
        const Result<qint64> id = SaveBillRecord(s, QStringLiteral("t1"), 0, surface, BillSaveOptions());
        QVERIFY2(id.ok(), qPrintable(id.error()));
        QCOMPARE(id.value(), 1);

        const report::Report page = PrintRenderer::buildReport(surface, PrintRenderOptions());
        const QString json = QString::fromUtf8(QJsonDocument(page.page(0).toJson()).toJson(QJsonDocument::Compact));
        // The amount in both wordings and spread over the place-value cells.
        for (const QString &text : { QStringLiteral("\"text\":\"壹万贰仟叁佰肆拾伍元陆角整\""),
                 QStringLiteral("\"text\":\"SAY TWELVE THOUSAND THREE HUNDRED AND FORTY-FIVE AND SIXTY CENTS\""),
                 QStringLiteral("\"text\":\"华东机电设备有限公司\""), QStringLiteral("\"text\":\"￥\"") })
            QVERIFY2(json.contains(text), qPrintable(text));
        // Gathers the texts of the cells named 金额栏 in the order they stand in the report. Objects
        // can nest, so the function calls itself for the children; a std::function is used because
        // a lambda held by auto cannot name itself.
        QStringList cells;
        std::function<void(const QJsonArray &)> collect = [&](const QJsonArray &objects) {
            for (const QJsonValue &v : objects) {
                const QJsonObject o = v.toObject();
                if (o.value(QStringLiteral("name")).toString() == QStringLiteral("金额栏") && o.contains(QStringLiteral("text")))
                    cells << o.value(QStringLiteral("text")).toString();
                collect(o.value(QStringLiteral("children")).toArray());
            }
        };
        collect(page.page(0).toJson());
        // 12345.60 becomes the digits 1234560, one after another down to the last cell, with ￥
        // right before the first digit. Only the end is compared, since cells to the left of the
        // sign may carry text as well.
        QVERIFY2(cells.join(QString()).endsWith(QStringLiteral("￥1234560")), qPrintable(cells.join(QLatin1Char('|'))));
        QVERIFY(f.messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestSamples)
#include "tst_samples.moc"
