/*
 * Starts several kvxctl processes that write new bills into one SQLite program folder at once, and
 * checks that no run disturbs another. The test first builds the folder in its own process, then
 * imports a template through kvxctl, whose output line names the table the bills go into. After
 * that the runs are started together and collected one by one, and their ids, the row count and
 * the folder's files are compared with what six separate runs should leave.
 */
#include "tests/support/kvxctlrun.h"
#include "tests/workspace/billfixture.h"

#include "templates/elements/tmyedit.h"
#include "templates/file/templatefile.h"

#include <QDirIterator>
#include <QSet>
#include <QtTest>

#include <memory>
#include <vector>

using namespace kvx;
using namespace kvx::test;

// Runs of kvxctl on one program folder at the same time, as an office's scripts start them.
class TestParallelBills : public QObject
{
    Q_OBJECT

private:
    AppFixture f;

    // Every file below the folder, by its path relative to it.
    static QSet<QString> filesBelow(const QString &folder)
    {
        QSet<QString> out;
        // Hidden files count too, so a dot file left behind is noticed; folders themselves are not
        // listed.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out.insert(QDir(folder).relativeFilePath(it.next()));
        return out;
    }

private slots:
    void parallelNewBillsMeetNoScratchFile()
    {
        KVX_SKIP_WITHOUT_KVXCTL();
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        const QString home = f.session->paths().home();
        QVERIFY(f.session->installSettings().save(f.session->paths()).ok());
        QVERIFY(insertRow(f, QStringLiteral("tb_pjzl"), { QStringLiteral("种类名称") },
            { QStringLiteral("收据") }));
        const QString category
            = f.scalar(QStringLiteral("select max(%1) from %2")
                           .arg(f.id(QStringLiteral("种类编码")), f.id(QStringLiteral("tb_pjzl"))))
                  .toString();
        SurfaceModel s;
        addElement<TMyEdit>(s, QStringLiteral("摘要"));
        const QString file = f.home->filePath(QStringLiteral("收据.mf"));
        QVERIFY(TemplateFile::write(s, file).ok());
        const KvxctlRun import = runKvxctl({ QStringLiteral("template"), QStringLiteral("import"),
            file, QStringLiteral("--category"), category, QStringLiteral("--home"), home });
        QVERIFY2(import.exit == 0, qPrintable(import.err));
        const QString table = import.outLine();
        // Taken after the import, so the files the template itself brings do not count as
        // leftovers.
        const QSet<QString> before = filesBelow(home);

        constexpr int runs = 6;
        // All the processes are started here before the loop below collects the first, which is
        // what lets them overlap.
        std::vector<std::unique_ptr<QProcess>> bills;
        for (int i = 0; i < runs; ++i)
            bills.push_back(startKvxctl(
                { QStringLiteral("bill"), QStringLiteral("new"), QStringLiteral("--table"), table,
                    QStringLiteral("摘要=第%1张").arg(i), QStringLiteral("--home"), home }));
        QSet<QString> ids;
        for (const auto &p : bills) {
            const KvxctlRun r = finishKvxctl(*p);
            QVERIFY2(r.exit == 0, qPrintable(r.err));
            // A set drops duplicates, so two runs given the same id would leave fewer than six
            // entries.
            ids.insert(r.outLine());
        }
        QCOMPARE(ids.size(), runs);
        QCOMPARE(rowCount(f, table), qint64(runs));
        // Whatever a run stages is its own and gone when it ends.
        QCOMPARE(filesBelow(home) - before, QSet<QString>());
    }
};

QTEST_GUILESS_MAIN(TestParallelBills)
#include "tst_parallelbills.moc"
