/*
 * Runs kvxctl's template render and printers commands and checks their output against a template
 * and a print scheme made for the test. Before each test function or data row, init() builds a
 * folder, adds a scheme row and writes a template with one edit and one date picker; file and
 * scheme carry the path and the row id to the tests. The render tests then read back JSON objects
 * or the PDF's page size, while the others check exit codes and printer lists.
 */
#include "app/systemparameters.h"
#include "common/report/printerpapers.h"
#include "templates/elements/surfacemodel.h"
#include "templates/elements/tmydatepicker.h"
#include "templates/elements/tmyedit.h"
#include "templates/elements/tmylabel.h"
#include "templates/file/templatefile.h"
#include "tests/app/appfixture.h"
#include "tests/support/kvxctlrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

using namespace kvx;

namespace {

using Run = test::KvxctlRun;
using test::runKvxctl;

// Parses output with one JSON object a line. Blank pieces are skipped because a closing newline
// leaves an empty one after the split; a line that is not a JSON object stays in the list as an
// empty object.
QList<QJsonObject> objectLines(const QByteArray &out)
{
    QList<QJsonObject> list;
    for (const QByteArray &line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            list << QJsonDocument::fromJson(line).object();
    return list;
}

// Returns the first object with that name, or an empty one. Nothing is reported here: a missing
// element shows up when the caller compares its kind, which then reads as an empty string.
QJsonObject named(const QList<QJsonObject> &list, const QString &name)
{
    for (const QJsonObject &o : list)
        if (o.value(QStringLiteral("name")).toString() == name)
            return o;
    return {};
}

} // namespace

class TestPrintCommand : public QObject
{
    Q_OBJECT

private:
    test::AppFixture f;
    QString file;
    int scheme = 0;

private slots:
    void init()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        // kvxctl is a process of its own and gets only the folder's path, so the settings must be
        // on disk before it runs.
        QVERIFY(f.session->installSettings().save(f.session->paths()).ok());
        const db::Dialect &d = f.conn().dialect();
        // Values follow the order of the names: offsets of 10 and 5 mm, paper of 225 by 80 mm.
        // schemesOfAFolder() shows how the codes read: direction 1 is 纵向, paper 0 is 自定义,
        // alignment 0 is 居上.
        const db::DbResult<qint64> r = d.insertReturningId(f.conn(),
            QStringLiteral("tb_setprinter"),
            { QStringLiteral("打印机名称"), QStringLiteral("左右调整"), QStringLiteral("上下调整"),
                QStringLiteral("打印方向"), QStringLiteral("纸张类型"), QStringLiteral("纸张宽度"),
                QStringLiteral("纸张长度"), QStringLiteral("对齐方式"), QStringLiteral("缺省") },
            { QStringLiteral("Office"), 10, 5, 1, 0, 225, 80, 0, d.toEngineValue(true) },
            QStringLiteral("id"));
        QVERIFY2(r.ok(), qPrintable(r.error.text()));
        scheme = int(r.value);

        SurfaceModel s;
        s.setSize(850, 300);
        // This left margin is added to x but not to y, so the expected x values below carry + 4.
        s.setMLeft(4);
        auto *edit = static_cast<TMyEdit *>(s.createElement(ElementKind::Edit));
        QVERIFY(s.renameCaption(edit, QStringLiteral("收款人")).ok());
        edit->setBounds(QRect(100, 40, 100, 20));
        edit->setText(QStringLiteral("12345678901234567890")); // shrinks to 7 points
        auto *date = static_cast<TMyDatePicker *>(s.createElement(ElementKind::DatePicker));
        QVERIFY(s.renameCaption(date, QStringLiteral("日期")).ok());
        date->setBounds(QRect(300, 60, 260, 24));
        file = f.home->filePath(QStringLiteral("凭证.mf"));
        QVERIFY(TemplateFile::write(s, file).ok());
    }

    void objectsAtTheirPlaces_data()
    {
        QTest::addColumn<bool>("withScheme");
        QTest::addColumn<bool>("array");
        QTest::newRow("no scheme, one object a line") << false << false;
        QTest::newRow("no scheme, as an array") << false << true;
        QTest::newRow("scheme offsets") << true << false;
    }

    void objectsAtTheirPlaces()
    {
        QFETCH(bool, withScheme);
        QFETCH(bool, array);
        QStringList args { QStringLiteral("template"), QStringLiteral("render"), file,
            QStringLiteral("--objects") };
        if (array)
            args << QStringLiteral("--array");
        if (withScheme)
            args << QStringLiteral("--scheme") << QString::number(scheme)
                 << QStringLiteral("--home") << f.session->paths().home();
        const Run r = runKvxctl(args);
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QList<QJsonObject> list;
        if (array) {
            for (const QJsonValue &v : QJsonDocument::fromJson(r.out).array())
                list << v.toObject();
        } else {
            list = objectLines(r.out);
        }
        // Scheme offsets are in millimetres, the objects' places in pixels. Without a scheme both
        // are 0, so the edit at (100, 40) is expected at x 104, y 40.
        const int xs = withScheme ? MmToPixels(10) : 0;
        const int ys = withScheme ? MmToPixels(5) : 0;

        // the background picture first, at the offsets alone
        QVERIFY(!list.isEmpty());
        QCOMPARE(list.first().value(QStringLiteral("kind")).toString(), QStringLiteral("picture"));
        QCOMPARE(list.first().value(QStringLiteral("x")).toDouble(), double(xs + 4));
        QCOMPARE(list.first().value(QStringLiteral("y")).toDouble(), double(ys));

        const QJsonObject edit = named(list, QStringLiteral("收款人"));
        QCOMPARE(edit.value(QStringLiteral("kind")).toString(), QStringLiteral("text"));
        QCOMPARE(edit.value(QStringLiteral("x")).toDouble(), double(xs + 100 + 4));
        QCOMPARE(edit.value(QStringLiteral("y")).toDouble(), double(ys + 40));
        QCOMPARE(edit.value(QStringLiteral("width")).toDouble(), 100.0);
        QCOMPARE(edit.value(QStringLiteral("height")).toDouble(), 20.0);
        // Only the font size gives way: the text stays whole and the box keeps its 100 by 20.
        QCOMPARE(
            edit.value(QStringLiteral("text")).toString(), QStringLiteral("12345678901234567890"));
        QCOMPARE(edit.value(QStringLiteral("fontSize")).toDouble(), 7.0);
        QCOMPARE(edit.value(QStringLiteral("hAlign")).toString(), QStringLiteral("left"));

        // The date picker comes out as a box with nested objects. Only the box carries offset and
        // margin: without a scheme it lies at (304, 60), which puts the year text at (305, 61) on
        // the page.
        const QJsonObject date = named(list, QStringLiteral("日期"));
        QCOMPARE(date.value(QStringLiteral("kind")).toString(), QStringLiteral("box"));
        QCOMPARE(date.value(QStringLiteral("x")).toDouble(), double(xs + 300 + 4));
        QCOMPARE(date.value(QStringLiteral("y")).toDouble(), double(ys + 60));
        const QJsonArray children = date.value(QStringLiteral("children")).toArray();
        QVERIFY(children.size() >= 3);
        // children count from the box: the year text at left 1, top 1
        QCOMPARE(children.at(0).toObject().value(QStringLiteral("x")).toDouble(), 1.0);
        QCOMPARE(children.at(0).toObject().value(QStringLiteral("y")).toDouble(), 1.0);
        QCOMPARE(children.at(0).toObject().value(QStringLiteral("vAlign")).toString(),
            QStringLiteral("center"));
    }

    void pdfOfTheSchemesPaper()
    {
        const QString pdf = f.home->filePath(QStringLiteral("凭证.pdf"));
        const Run r = runKvxctl({ QStringLiteral("template"), QStringLiteral("render"), file,
            QStringLiteral("--pdf"), pdf, QStringLiteral("--scheme"), QString::number(scheme),
            QStringLiteral("--home"), f.session->paths().home() });
        QVERIFY2(r.exit == 0, qPrintable(r.err));
        QFile out(pdf);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot upset
        // the conversion before the search.
        const QString text = QString::fromLatin1(out.readAll());
        const auto m
            = QRegularExpression(QStringLiteral("/MediaBox \\[\\s*0 0 ([0-9.]+) ([0-9.]+)\\s*\\]"))
                  .match(text);
        QVERIFY(m.hasMatch());
        // MediaBox counts in points, 72 to the inch: 225 mm is about 637.8 and 80 mm about 226.8.
        // The 1.5 points leave room for rounding, while A4 at about 595 by 842 would fail.
        QVERIFY(qAbs(m.captured(1).toDouble() - 225 / 25.4 * 72) < 1.5);
        QVERIFY(qAbs(m.captured(2).toDouble() - 80 / 25.4 * 72) < 1.5);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("exit");
        // Exit code 2 stands for a command line that is wrong in itself, 1 for a well-formed one
        // that names a scheme the folder lacks.
        QTest::newRow("neither --pdf nor --objects") << QStringList() << 2;
        QTest::newRow("both") << QStringList { QStringLiteral("--objects"), QStringLiteral("--pdf"),
            QStringLiteral("x.pdf") }
                              << 2;
        QTest::newRow("scheme not a number") << QStringList { QStringLiteral("--objects"),
            QStringLiteral("--scheme"), QStringLiteral("a") }
                                             << 2;
        QTest::newRow("no such scheme") << QStringList { QStringLiteral("--objects"),
            QStringLiteral("--scheme"), QStringLiteral("999") }
                                        << 1;
    }

    void refusals()
    {
        QFETCH(QStringList, extra);
        QFETCH(int, exit);
        QStringList args { QStringLiteral("template"), QStringLiteral("render"), file };
        args << extra << QStringLiteral("--home") << f.session->paths().home();
        const Run r = runKvxctl(args);
        QCOMPARE(r.exit, exit);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
    }

    // The scheme a new folder prints with, as the command line shows it beside the one
    // this test added; and the printers a scheme can use, the PDF printer among them.
    void schemesOfAFolder()
    {
        const Run r = runKvxctl({ QStringLiteral("printers"), QStringLiteral("--schemes"),
            QStringLiteral("--home"), f.session->paths().home() });
        QCOMPARE(r.exit, 0);
        const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
        // Columns are id, printer, paper, direction, alignment, left-right and up-down offset, and
        // default mark. The whole list is compared, so the order and the number of schemes matter
        // too.
        QCOMPARE(lines,
            (QStringList { QStringLiteral("1\t%1\tA4\t纵向\t居下\t0\t0\t是")
                               .arg(report::PrinterPapers::defaultOrPdfPrinter()),
                QStringLiteral("%1\tOffice\t自定义\t纵向\t居上\t10\t5\t是").arg(scheme) }));

        const Run printers = runKvxctl({ QStringLiteral("printers") });
        QCOMPARE(printers.exit, 0);
        const QStringList names = QString::fromUtf8(printers.out).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!names.isEmpty());
        // Only the start is compared, because this line also carries the (default) mark when
        // defaultOrPdfPrinter() returns the PDF printer.
        QVERIFY(names.last().startsWith(report::PrinterPapers::pdfPrinter()));
        // filter() keeps the lines that contain the mark, so this also checks that exactly one
        // printer is marked.
        QCOMPARE(names.filter(QStringLiteral("\t(default)")),
            QStringList {
                report::PrinterPapers::defaultOrPdfPrinter() + QStringLiteral("\t(default)") });

        // Schemes are read from a folder, so --schemes without --home is a usage error, while the
        // plain printer list above needs no folder.
        QCOMPARE(runKvxctl({ QStringLiteral("printers"), QStringLiteral("--schemes") }).exit, 2);
    }
};

QTEST_MAIN(TestPrintCommand)
#include "tst_printcommand.moc"
