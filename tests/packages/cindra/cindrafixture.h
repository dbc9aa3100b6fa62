#pragma once

#include "common/ui/recordingmessages.h"

#include <Cindra/foundation.h>

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace cindra::test {

// A program folder of its own holding the package's database file, made with
// password and opened as the package connection. Closed again at the end.
class PackageFile
{
public:
    ~PackageFile()
    {
        DMMain().close();
        SetFileDatabaseSettings({});
    }

    QString folder() const { return m_dir.path(); }

    // Creates the file (with password) and points the package at it with the password
    // the deployment gives (typed); false with the reason when that fails.
    bool create(const QString &password, const QString &typed, QString *why)
    {
        *why = CreateDatabaseFile(folder(), password);
        if (!why->isEmpty())
            return false;
        point(typed);
        return true;
    }

    void point(const QString &typed)
    {
        TFileDatabaseSettings settings;
        settings.programFolder = folder();
        settings.password = typed;
        SetFileDatabaseSettings(settings);
    }

    // Runs statements on the package connection; false on the first failure.
    bool exec(const QStringList &statements, QString *why = nullptr)
    {
        QSqlQuery q(DMMain().adoConnMain());
        for (const QString &sql : statements) {
            if (!q.exec(sql)) {
                if (why)
                    *why = q.lastError().text();
                return false;
            }
        }
        return true;
    }

    // The package's schema script (one statement at a time, as the engine takes them).
    bool applySchema(QString *why)
    {
        QFile script(qEnvironmentVariable("KVX_SOURCE_DIR")
            + QStringLiteral("/packages/cindra/sql/cindra-schema.sql"));
        if (!script.open(QIODevice::ReadOnly)) {
            *why = script.errorString();
            return false;
        }
        QStringList statements;
        const QStringList parts = QString::fromUtf8(script.readAll()).split(u';');
        for (const QString &part : parts) {
            QStringList lines;
            for (const QString &line : part.split(u'\n'))
                if (!line.trimmed().startsWith(QStringLiteral("--")))
                    lines << line;
            if (!lines.join(u'\n').trimmed().isEmpty())
                statements << lines.join(u'\n');
        }
        return !statements.isEmpty() && exec(statements, why);
    }

    // The first value of a statement's first row.
    QVariant value(const QString &sql)
    {
        QSqlQuery q(DMMain().adoConnMain());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

private:
    QTemporaryDir m_dir;
};

// The package's message boxes and its requests to end the host, recorded for the
// test's lifetime.
struct Recorded
{
    Recorded()
    {
        setMessages(&boxes);
        SetTerminateHook([this] { ++terminations; });
    }
    ~Recorded()
    {
        setMessages(nullptr);
        SetTerminateHook({});
    }
    kvx::RecordingMessages boxes;
    int terminations = 0;
};

} // namespace cindra::test

// Opens a package file with the default password or fails the test.
#define CINDRA_OPEN_FILE(file)                                                                     \
    cindra::test::PackageFile file;                                                                \
    {                                                                                              \
        QString why_;                                                                              \
        if (!file.create(QStringLiteral("vormuck"), QStringLiteral("vormuck"), &why_))             \
            QFAIL(qPrintable(why_));                                                               \
        if (!cindra::DMMain().adoConnMain().isOpen())                                              \
            QFAIL(qPrintable(cindra::DMMain().lastOpenError().text()));                            \
    }
