#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kvx::test {

// Path of a file below tests/support/fixtures.
QString fixture(const QString &relativePath);

// Settings of the throw-away PostgreSQL cluster that ./test.sh starts
// (KVX_PG_HOST, KVX_PG_PORT, KVX_PG_USER, KVX_PG_DB); empty host when none runs.
struct PgServer
{
    QString host;
    int port = 5432;
    QString user;
    QString database;
    bool available() const { return !host.isEmpty(); }
};
PgServer pgServer();

} // namespace kvx::test
