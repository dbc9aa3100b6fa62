#pragma once

#include "app/paths.h"
#include "common/db/connection.h"

namespace kvx {

// The installation's database settings: Ini/kvxdesk.ini, section "database".
// Keys: engine (sqlite | postgresql), host, port, name, user, password. A missing
// key takes the product's default; the password defaults to the product's own.
class InstallSettings
{
public:
    static QString defaultDatabasePassword();

    static InstallSettings load(const Paths &paths);
    // Writes the engine and server keys; the password is written only when it
    // differs from the default, so a default install keeps no secret in the file.
    Status save(const Paths &paths) const;

    db::ConnectionSettings connectionSettings(const Paths &paths) const;

    db::Engine engine = db::Engine::SQLite;
    QString host;
    int port = 5432;
    QString name = QStringLiteral("kvxdesk");
    QString user;
    QString password = defaultDatabasePassword();
};

} // namespace kvx
