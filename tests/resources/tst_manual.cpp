#include "desk/manualhelp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace kvx;

namespace {

// The manual as the build made it: pages with the pictures of the windows.
QString builtManual()
{
    return qEnvironmentVariable("KVX_MANUAL_DIR");
}

QString sourceManual()
{
    return qEnvironmentVariable("KVX_SOURCE_DIR") + QStringLiteral("/resources/manual");
}

QString readPage(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QStringList attributeValues(const QString &html, const QString &attribute)
{
    QStringList values;
    const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*\"([^\"]*)\"").arg(attribute),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = re.globalMatch(html); it.hasNext();)
        values << it.next().captured(1);
    return values;
}

QSet<QString> idsOf(const QString &html)
{
    const QStringList ids = attributeValues(html, QStringLiteral("id"));
    return QSet<QString>(ids.begin(), ids.end());
}

// Empty when the target (a page, a page#anchor or #anchor of `page`) exists in `folder`.
QString missingTarget(const QString &folder, const QString &page, const QString &target)
{
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? target : target.left(hash);
    const QString anchor = hash < 0 ? QString() : target.mid(hash + 1);
    const QString path = QDir(folder).filePath(file.isEmpty() ? page : file);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("%1: %2 does not exist").arg(page, target);
    if (!anchor.isEmpty() && !idsOf(readPage(path)).contains(anchor))
        return QStringLiteral("%1: %2 has no id \"%3\"").arg(page, file, anchor);
    return QString();
}

} // namespace

class TestManual : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (builtManual().isEmpty())
            QSKIP("KVX_MANUAL_DIR is not set (the test runs from ctest after the build)");
        QVERIFY2(QFileInfo(QDir(builtManual()).filePath(QStringLiteral("index.html"))).isFile(),
            qPrintable(builtManual()));
    }

    void page_data()
    {
        QTest::addColumn<QString>("page");
        const QStringList pages
            = QDir(builtManual()).entryList({ QStringLiteral("*.html") }, QDir::Files, QDir::Name);
        for (const QString &p : pages)
            QTest::newRow(qPrintable(p)) << p;
    }

    // Every link and picture of a page is there after the build, and the page needs
    // nothing from outside the folder to be read.
    void page()
    {
        QFETCH(QString, page);
        const QString html = readPage(QDir(builtManual()).filePath(page));
        QVERIFY(!html.isEmpty());
        QVERIFY2(html.contains(QStringLiteral("<meta charset=\"utf-8\">")), "no charset");
        QVERIFY2(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive), "a script");
        QStringList targets = attributeValues(html, QStringLiteral("href"));
        targets += attributeValues(html, QStringLiteral("src"));
        QVERIFY(!targets.isEmpty());
        for (const QString &t : targets) {
            QVERIFY2(!t.contains(QStringLiteral("://")) && !t.startsWith(QStringLiteral("//"))
                    && !t.startsWith(QLatin1Char('/')),
                qPrintable(page + QStringLiteral(": leaves the folder: ") + t));
            const QString missing = missingTarget(builtManual(), page, t);
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
        }
        // Ids are unique within the page, so that an anchor names one place.
        const QStringList ids = attributeValues(html, QStringLiteral("id"));
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    }

    // Every page is reachable from the index, every source page came into the build and
    // every picture the build made is shown somewhere.
    void complete()
    {
        const QDir built(builtManual());
        const QStringList sources = QDir(sourceManual()).entryList(QDir::Files, QDir::Name);
        QVERIFY(!sources.isEmpty());
        for (const QString &s : sources)
            QVERIFY2(built.exists(s), qPrintable(s));

        const QString index = readPage(built.filePath(QStringLiteral("index.html")));
        QSet<QString> linked;
        for (const QString &h : attributeValues(index, QStringLiteral("href")))
            linked << h.section(QLatin1Char('#'), 0, 0);
        QSet<QString> shown;
        for (const QString &p : built.entryList({ QStringLiteral("*.html") }, QDir::Files)) {
            if (p != QStringLiteral("index.html"))
                QVERIFY2(
                    linked.contains(p), qPrintable(p + QStringLiteral(" is not in the index")));
            for (const QString &s :
                attributeValues(readPage(built.filePath(p)), QStringLiteral("src")))
                shown << QDir::cleanPath(s);
        }
        const QStringList pictures
            = QDir(built.filePath(QStringLiteral("images"))).entryList({ QStringLiteral("*.png") });
        QVERIFY(!pictures.isEmpty());
        for (const QString &png : pictures)
            QVERIFY2(shown.contains(QStringLiteral("images/") + png),
                qPrintable(png + QStringLiteral(" is shown on no page")));
    }

    // A picture is a real grab of a window, not an empty file.
    void pictures()
    {
        const QDir images(QDir(builtManual()).filePath(QStringLiteral("images")));
        for (const QString &png : images.entryList({ QStringLiteral("*.png") })) {
            const QImage img(images.filePath(png));
            QVERIFY2(!img.isNull(), qPrintable(png));
            QVERIFY2(img.width() > 100 && img.height() > 50, qPrintable(png));
        }
    }

    // Every page the F1 table names, with its anchor, is in the manual.
    void helpTable()
    {
        QSet<QString> windows;
        for (const ManualPageEntry &e : ManualHelp::pages()) {
            QVERIFY2(!windows.contains(e.window), qPrintable(e.window + QStringLiteral(" twice")));
            windows << e.window;
            const QString missing
                = missingTarget(builtManual(), QStringLiteral("index.html"), e.page);
            QVERIFY2(missing.isEmpty(), qPrintable(e.window + QStringLiteral(" -> ") + missing));
        }
    }
};

QTEST_MAIN(TestManual)
#include "tst_manual.moc"
