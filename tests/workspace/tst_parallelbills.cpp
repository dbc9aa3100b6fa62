/*
 * Checks that several kvxctl processes can add bills to one program folder at once without
 * disturbing each other. The test prepares the folder through an AppFixture, writes a template
 * with one field and has kvxctl import it, which prints the name of the table to fill. It then
 * starts six runs that each add a bill to that table and, once they have ended, compares their
 * printed ids, the table's row count and the files left in the folder.
 */
#include "tests/workspace/billfixture.h"

#include "templates/elements/tmyedit.h"
#include "templates/file/templatefile.h"

#include <QDirIterator>
#include <QProcess>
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
        // Hidden files are listed too, so a leftover whose name starts with a dot still shows up
        // in the comparison.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out.insert(QDir(folder).relativeFilePath(it.next()));
        return out;
    }

private slots:
    void parallelNewBillsMeetNoScratchFile()
    {
#ifndef KVXCTL_BINARY
        QSKIP("kvxctl is not part of this build");
#else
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
        QProcess import;
        import.start(QStringLiteral(KVXCTL_BINARY),
            { QStringLiteral("template"), QStringLiteral("import"), file,
                QStringLiteral("--category"), category, QStringLiteral("--home"), home });
        QVERIFY(import.waitForFinished(60000));
        QVERIFY2(import.exitCode() == 0, import.readAllStandardError().constData());
        const QString table = QString::fromUtf8(import.readAllStandardOutput()).trimmed();
        // Taken after the import, so that files the import adds are not put down to the bill runs.
        const QSet<QString> before = filesBelow(home);

        constexpr int runs = 6;
        std::vector<std::unique_ptr<QProcess>> bills;
        // start() does not wait for a process to end, so the runs can overlap; waiting inside this
        // loop would put them one after another.
        for (int i = 0; i < runs; ++i) {
            bills.push_back(std::make_unique<QProcess>());
            bills.back()->start(QStringLiteral(KVXCTL_BINARY),
                { QStringLiteral("bill"), QStringLiteral("new"), QStringLiteral("--table"), table,
                    QStringLiteral("摘要=第%1张").arg(i), QStringLiteral("--home"), home });
        }
        for (const auto &p : bills)
            QVERIFY(p->waitForFinished(60000));
        QSet<QString> ids;
        for (const auto &p : bills) {
            // exitCode() is only valid after a normal exit, so exitStatus() is asked first.
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                p->readAllStandardError().constData());
            ids.insert(QString::fromUtf8(p->readAllStandardOutput()).trimmed());
        }
        // The set drops duplicates: two runs printing the same id would leave five entries instead
        // of six.
        QCOMPARE(ids.size(), runs);
        QCOMPARE(rowCount(f, table), qint64(runs));
        // Whatever a run stages is its own and gone when it ends.
        QCOMPARE(filesBelow(home) - before, QSet<QString>());
#endif
    }
};

QTEST_GUILESS_MAIN(TestParallelBills)
#include "tst_parallelbills.moc"
