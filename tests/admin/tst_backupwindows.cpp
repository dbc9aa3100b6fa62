/*
 * Drives the backup and the restore window by clicking their buttons, then compares the messages,
 * list rows, status text and database content left behind. Message answers and file choices are
 * queued before a click, because click() runs the whole operation and returns when it has ended.
 * What the window looks like in between is picked up by a zero timer set beforehand. A marker
 * value in the database tells whether it holds the content from before or after a change, so a
 * restore can be told from a database left alone.
 */
#include "admin/windows/tfrm_backup.h"
#include "admin/windows/tfrm_restore.h"
#include "app/passwordhash.h"
#include "tests/admin/backupfixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

using namespace kvx;
using Shown = RecordingMessages::Shown;

namespace {

// These texts are compared character for character with what the windows show. Punctuation counts:
// the two questions end in an ASCII question mark, while kCopied ends in a full-width exclamation
// mark.
const QString kAskBackup = QStringLiteral("是否要备份当前系统数据库?");
const QString kAskRestore = QStringLiteral("是否要恢复当前系统数据库?");
const QString kCopied = QStringLiteral("备份系统数据库成功！");
const QString kCopying = QStringLiteral("正在备份当前系统数据库，请稍等...");

Shown question(const QString &text)
{
    return { QStringLiteral("提示"), text, MessageIcon::Question };
}

// Flattens the list to one "name|path" string per row, so a single comparison covers the row
// count, the order and both columns.
QStringList rows(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1);
    return out;
}

// What the window looks like while its copy runs, seen from inside the copy: a zero
// timer fires only when the copy lets the window handle its events.
struct DuringCopy
{
    // Each start value is the opposite of what a running copy must show, so a timer that never
    // fired cannot pass for a good result.
    bool seen = false;
    bool actionEnabled = true;
    bool closeEnabled = true;
    bool waitCursor = false;
    QString status;

    // Call it just before the click. The window is the timer's context, so a pending timer is
    // dropped with the window. The lambda holds this object by pointer, so no events may be
    // handled after it is gone while the window lives.
    void watch(BackupWindow &w)
    {
        QTimer::singleShot(0, &w, [this, &w] {
            seen = true;
            actionEnabled = w.actionButton()->isEnabled();
            closeEnabled = w.closeButton()->isEnabled();
            const QCursor *c = QApplication::overrideCursor();
            waitCursor = c && c->shape() == Qt::WaitCursor;
            status = w.status()->currentMessage();
            // Closing the window under a running copy does nothing.
            w.reject();
        });
    }
};

} // namespace

class TestBackupWindows : public QObject
{
    Q_OBJECT

    test::BackupFixture f;
    RecordingFileDialogs dialogs;

    QString bakShown(const QString &name)
    {
        return QDir::toNativeSeparators(QFileInfo(f.bak(name)).absoluteFilePath());
    }

private slots:
    void init()
    {
        QString why;
        QVERIFY2(f.create(db::Engine::SQLite, &why), qPrintable(why));
        QVERIFY(f.addTables());
        // The session gets the address of this member, so a new value is assigned into it; that
        // also drops answers and records left by the previous case.
        dialogs = RecordingFileDialogs();
        f.session->setFileDialogs(&dialogs);
    }

    void backupWindow()
    {
        DatabaseBackup logic(*f.session);
        // One backup made without the window gives the list a row to show from the start.
        QVERIFY(logic.backup(f.bak(QStringLiteral("旧.mdb"))));
        Tfrm_backup w(*f.session);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("系统备份"));
        QCOMPARE(w.actionButton()->text(), QStringLiteral("备份"));
        QCOMPARE(w.closeButton()->text(), QStringLiteral("关闭"));
        QCOMPARE(w.list()->headerItem()->text(0), QStringLiteral("数据库名"));
        QCOMPARE(w.list()->headerItem()->text(1), QStringLiteral("所在路径"));
        QCOMPARE(rows(w.list()),
            QStringList { QStringLiteral("旧.mdb|") + bakShown(QStringLiteral("旧.mdb")) });

        // No to the question: no dialog. Cancel in the dialog: nothing either.
        f.messages.enqueue(Answer::No);
        w.actionButton()->click();
        QVERIFY(dialogs.asked.isEmpty());
        f.messages.enqueue(Answer::Yes);
        dialogs.answers.enqueue(QString());
        w.actionButton()->click();
        // Two questions but one dialog folder below: the first click ended at No, the second got
        // as far as the dialog.
        QCOMPARE(f.messages.shown, (QList<Shown> { question(kAskBackup), question(kAskBackup) }));
        QCOMPARE(dialogs.folders, QStringList { f.session->paths().bakDir() });
        QCOMPARE(dialogs.filters, QStringList { QStringLiteral("*.mdb (*.mdb)") });
        QCOMPARE(rows(w.list()).size(), 1);

        f.messages.clear();
        f.messages.enqueue(Answer::Yes);
        dialogs.answers.enqueue(f.bak(QStringLiteral("月底")));
        DuringCopy during;
        during.watch(w);
        w.actionButton()->click();
        QVERIFY(during.seen);
        QVERIFY(!during.actionEnabled);
        QVERIFY(!during.closeEnabled);
        QVERIFY(during.waitCursor);
        QCOMPARE(during.status, kCopying);
        // The timer called reject() in the middle of the copy, so a window still visible here
        // shows that the call was ignored.
        QVERIFY(w.isVisible());

        const QString made = bakShown(QStringLiteral("月底.mdb"));
        QCOMPARE(f.messages.shown,
            (QList<Shown> { question(kAskBackup),
                { QStringLiteral("备份"),
                    QStringLiteral("当前系统数据库备份完毕！\n当前系统数据库备份的路径在") + made,
                    MessageIcon::Information } }));
        QCOMPARE(w.status()->currentMessage(), kCopied);
        QCOMPARE(w.bar()->value(), 0);
        QVERIFY(w.actionButton()->isEnabled());
        QVERIFY(w.closeButton()->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(rows(w.list()),
            (QStringList { QStringLiteral("旧.mdb|") + bakShown(QStringLiteral("旧.mdb")),
                QStringLiteral("月底.mdb|") + made }));
        QCOMPARE(test::integrityOf(f.bak(QStringLiteral("月底.mdb"))), QStringLiteral("ok"));
    }

    // A backup that fails says so, and never with the success message.
    void backupWindowFailure()
    {
        Tfrm_backup w(*f.session);
        f.messages.enqueue(Answer::Yes);
        // The database file itself, named without its extension.
        dialogs.answers.enqueue(f.live().chopped(4));
        // The chopped extension is added again by the backup, so the target becomes the live file,
        // which is refused.
        w.actionButton()->click();
        QCOMPARE(f.messages.shown.size(), 2);
        const Shown failed = f.messages.shown.at(1);
        QCOMPARE(failed.caption, QStringLiteral("备份"));
        QCOMPARE(failed.icon, MessageIcon::Error);
        QVERIFY2(failed.text.startsWith(QStringLiteral("当前系统数据库备份失败")),
            qPrintable(failed.text));
        QCOMPARE(w.status()->currentMessage(), QStringLiteral("备份系统数据库失败！"));
        QVERIFY(w.actionButton()->isEnabled());
        QVERIFY(rows(w.list()).isEmpty());
        QCOMPARE(f.marker(), QStringLiteral("起初"));
    }

    // The restore window's answers for each kind of choice.
    void restoreWindow_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QList<Shown>>("messages");
        QTest::addColumn<bool>("quits");
        QTest::addColumn<QString>("marker"); // after the database is opened again
        QTest::addColumn<int>("safetyCopies");
        const Shown done { QStringLiteral("提示"),
            QStringLiteral("数据库恢复成功!请关闭系统重新进入!"), MessageIcon::Information };
        const Shown failed { QStringLiteral("提示"),
            QStringLiteral("数据库恢复失败,请查看该数据库是否正在打开!"),
            MessageIcon::Information };
        const Shown password { QStringLiteral("提示"),
            QStringLiteral("所选数据库的密码与当前系统的数据库密码不同，不能用来恢复！"),
            MessageIcon::Warning };
        // The good backup is made while the marker is 起初 and the database is then marked 现在, so 起初
        // after reopening means the backup was put in place.
        QTest::newRow("restored") << "good" << true << QList<Shown> { question(kAskRestore), done }
                                  << true << "起初" << 1;
        QTest::newRow("answered no")
            << "good" << false << QList<Shown> { question(kAskRestore) } << false << "现在" << 0;
        // The file dialog comes before the question here, so a cancelled dialog leaves no message
        // at all.
        QTest::newRow("cancelled") << "" << true << QList<Shown> {} << false << "现在" << 0;
        QTest::newRow("another password")
            << "password" << true << QList<Shown> { question(kAskRestore), password } << false
            << "现在" << 0;
        QTest::newRow("the live file")
            << "live" << true << QList<Shown> { question(kAskRestore), failed } << false << "现在"
            << 0;
    }
    void restoreWindow()
    {
        QFETCH(QString, choice);
        QFETCH(bool, confirm);
        QFETCH(QList<Shown>, messages);
        QFETCH(bool, quits);
        QFETCH(QString, marker);
        QFETCH(int, safetyCopies);
        DatabaseBackup logic(*f.session);
        const QString good = f.bak(QStringLiteral("good.mdb"));
        QVERIFY(logic.backup(good));
        QString file;
        if (choice == u"good") {
            file = good;
        } else if (choice == u"live") {
            file = f.live();
        } else if (choice == u"password") {
            file = f.bak(QStringLiteral("other.mdb"));
            QVERIFY(QFile::copy(good, file));
            // Changes only the password hash stored in the copy, so this file differs from the
            // good one in nothing but the password.
            db::Connection other;
            db::ConnectionSettings s;
            s.file = file;
            QVERIFY(!other.open(s).isError());
            QVERIFY(!other
                         .exec(QStringLiteral("update kvx_meta set value = ? where name = ?"),
                             { PasswordHash::hash(QStringLiteral("别的")),
                                 QStringLiteral("database_password") })
                         .isError());
        }
        QVERIFY(f.mark(QStringLiteral("现在")));
        // Counted just before the window opens: 1, or 2 for the password choice, which puts
        // other.mdb in the same folder. A successful restore then shows one more, the safety copy.
        const int listed = DatabaseBackup(*f.session).list().size();

        Tfrm_restore w(*f.session);
        bool quit = false;
        // The request to quit lands in this flag, so the test run goes on after a successful
        // restore.
        w.setQuit([&] { quit = true; });
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("系统恢复"));
        QCOMPARE(w.actionButton()->text(), QStringLiteral("恢复"));
        QCOMPARE(w.closeButton()->text(), QStringLiteral("关闭"));
        QCOMPARE(rows(w.list()).size(), listed);
        dialogs.answers.enqueue(file);
        f.messages.enqueue(confirm ? Answer::Yes : Answer::No);
        DuringCopy during;
        during.watch(w);
        w.actionButton()->click();

        QCOMPARE(dialogs.asked, QStringList { QStringLiteral("打开模板") });
        QCOMPARE(dialogs.folders, QStringList { f.session->paths().bakDir() });
        QCOMPARE(dialogs.filters, QStringList { QStringLiteral("*.mdb (*.mdb)") });
        QCOMPARE(f.messages.shown, messages);
        QCOMPARE(quit, quits);
        QCOMPARE(rows(w.list()).size(), listed + safetyCopies);
        // The other choices end before a copy runs, so the timer may not have fired and its values
        // mean nothing.
        if (safetyCopies) {
            QVERIFY(during.seen);
            QVERIFY(!during.actionEnabled && !during.closeEnabled && during.waitCursor);
            QCOMPARE(during.status, kCopying);
            QCOMPARE(w.status()->currentMessage(), kCopied);
        }
        QVERIFY(w.actionButton()->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(w.isVisible(), !quits);
        if (quits) {
            // A successful restore leaves the session's connection closed; the database has to be
            // opened again before marker() can read it.
            QVERIFY(!f.conn().isOpen());
            const ProductDatabase::Outcome o = ProductDatabase::open(*f.session, false);
            QVERIFY2(o.ok(), qPrintable(o.reason));
        } else {
            QVERIFY(f.conn().isOpen());
        }
        QCOMPARE(f.marker(), marker);
    }
};

// The windows need a full QApplication, which QTEST_MAIN creates. The .moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
