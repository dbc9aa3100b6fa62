#pragma once

#include "common/core/result.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace kvx {

class Session;

// One file of the backup list.
struct BackupEntry
{
    QString name; // 数据库名: the file name
    QString path; // 所在路径: folder and file name
};

// "系统备份" and "系统恢复" without their windows. A backup is one SQLite file holding
// the whole database, whatever engine the installation runs on, so it can be restored
// on either. Copies of a live SQLite database are taken through SQLite's online backup,
// a snapshot of one read transaction, so other seats may keep writing meanwhile.
class DatabaseBackup
{
public:
    explicit DatabaseBackup(Session &session);

    // Bytes copied so far and the size of the whole copy (rows on PostgreSQL).
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // The stages of a restore, reported as each begins.
    enum class RestoreStep {
        Staging, // the chosen file copied beside the live one
        SafetyCopy, // the current database copied to bak/
        Replacing, // the copy about to take the live database's place
        Restored,
    };
    using StepHook = std::function<void(RestoreStep)>;

    struct RestoreOutcome
    {
        enum class State { Restored, Refused, SafetyCopyFailed, CopyFailed };
        State state = State::CopyFailed;
        QString message; // what the operator is told
        QString detail; // the file or engine reason behind it
        QString safetyCopy; // the copy of the previous database, once made
        bool ok() const { return state == State::Restored; }
    };

    static QString questionBackup() { return QStringLiteral("是否要备份当前系统数据库?"); }
    static QString questionRestore() { return QStringLiteral("是否要恢复当前系统数据库?"); }
    static QString statusCopying() { return QStringLiteral("正在备份当前系统数据库，请稍等..."); }
    static QString statusCopied() { return QStringLiteral("备份系统数据库成功！"); }
    static QString statusCopyFailed() { return QStringLiteral("备份系统数据库失败！"); }
    static QString backupDone(const QString &file)
    {
        return QStringLiteral("当前系统数据库备份完毕！\n当前系统数据库备份的路径在") + file;
    }
    static QString backupFailed(const QString &reason)
    {
        return QStringLiteral("当前系统数据库备份失败，没有生成备份文件！\n") + reason;
    }
    static QString restoreDone() { return QStringLiteral("数据库恢复成功!请关闭系统重新进入!"); }
    static QString restoreFailed()
    {
        return QStringLiteral("数据库恢复失败,请查看该数据库是否正在打开!");
    }

    // Chooser filter (the product's "*.mdb|*.mdb" in Qt's spelling) and list pattern.
    static QString fileFilter() { return QStringLiteral("*.mdb (*.mdb)"); }
    static QString listPattern() { return QStringLiteral("*.mdb"); }
    // The chosen name, with ".mdb" appended unless it contains ".mdb" anywhere.
    static QString withExtension(const QString &chosen);

    QString folder() const; // bak/
    // Every "*.mdb" of the backup folder, by name.
    QList<BackupEntry> list() const;
    // bak/ + local time "yyyy-MM-dd-hh-mm-ss" + ".mdb"; a second restore within the same
    // second uses the same name and replaces the first one's copy.
    QString safetyCopyName() const;
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // Copies the current database to file (replacing it), through a temporary file in
    // its folder that becomes file only after it has passed the integrity check and holds
    // the program's tables. The backup folder is made when missing.
    Status backup(const QString &file, const Progress &progress = {});

    // An SQLite database of this program whose stored password hash accepts the
    // configured database password; the refusal is a message for the operator.
    Status checkBackupFile(const QString &file);

    // The current database copied to safetyCopyName(); the copy's path.
    Result<QString> makeSafetyCopy(const Progress &progress = {});

    // A checked backup copied beside the live database and checked there; the copy's
    // path. The live file itself is refused. The text of a failure is the detail
    // (restoreFailed() is the operator's message).
    Result<QString> stage(const QString &file, const Progress &progress = {});
    // Removes a staged copy that will not be used.
    void discard(const QString &staged);
    // Closes the session's connection and puts the staged copy in place of the live
    // database (on PostgreSQL: its tables and rows in one transaction). A failure leaves
    // the previous database in place and opens the session's connection on it again.
    Status replaceDatabase(
        const QString &staged, const Progress &progress = {}, const StepHook &step = {});

    // The whole restore: the check, the staged copy, the safety copy, the replacement.
    RestoreOutcome restore(
        const QString &file, const Progress &progress = {}, const StepHook &step = {});

private:
    Status copyLive(const QString &file, const Progress &progress);

    Session &m_session;
    std::function<QDateTime()> m_now;
};

} // namespace kvx
