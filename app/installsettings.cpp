/*
 * Loads and saves the database section of the installation's ini file and turns it into the
 * settings a connection is opened with. load() starts from the member defaults and replaces what
 * the file gives; save() writes so that a later load() finds the same choice.
 */
#include "app/installsettings.h"

#include "common/ini/inifile.h"

namespace kvx {

namespace {
const QString kSection = QStringLiteral("database");
}

QString InstallSettings::defaultDatabasePassword()
{
    return QStringLiteral("tulpexbivrow");
}

InstallSettings InstallSettings::load(const Paths &paths)
{
    InstallSettings s;
    IniFile ini(paths.installSettingsFile());
    const QString engine
        = ini.readString(kSection, QStringLiteral("engine"), QStringLiteral("sqlite"));
    // "postgresql" and "pg" are accepted in any case; every other text, misspellings included,
    // selects SQLite.
    s.engine = engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0
            || engine.compare(QLatin1String("pg"), Qt::CaseInsensitive) == 0
        ? db::Engine::PostgreSQL
        : db::Engine::SQLite;
    s.host = ini.readString(kSection, QStringLiteral("host"));
    s.port = ini.readInteger(kSection, QStringLiteral("port"), 5432);
    s.name = ini.readString(kSection, QStringLiteral("name"), s.name);
    s.user = ini.readString(kSection, QStringLiteral("user"));
    // The key may be present and empty: an empty database password is a choice.
    if (ini.valueExists(kSection, QStringLiteral("password")))
        s.password = ini.readString(kSection, QStringLiteral("password"));
    return s;
}

Status InstallSettings::save(const Paths &paths) const
{
    IniFile ini(paths.installSettingsFile());
    bool ok = ini.writeString(kSection, QStringLiteral("engine"),
        engine == db::Engine::PostgreSQL ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    // With SQLite the server keys are not touched, so values from an earlier PostgreSQL setup stay
    // in the file.
    if (engine == db::Engine::PostgreSQL) {
        ok = ok && ini.writeString(kSection, QStringLiteral("host"), host)
            && ini.writeInteger(kSection, QStringLiteral("port"), port)
            && ini.writeString(kSection, QStringLiteral("name"), name)
            && ini.writeString(kSection, QStringLiteral("user"), user);
    }
    // load() uses the default when the key is absent. An old key must therefore be deleted when
    // the password returns to the default, or the next load() would bring the old value back.
    if (password != defaultDatabasePassword())
        ok = ok && ini.writeString(kSection, QStringLiteral("password"), password);
    else if (ini.valueExists(kSection, QStringLiteral("password")))
        ok = ok && ini.deleteKey(kSection, QStringLiteral("password"));
    return ok ? Status::success() : Status::failure(ini.lastError());
}

db::ConnectionSettings InstallSettings::connectionSettings(const Paths &paths) const
{
    db::ConnectionSettings c;
    c.engine = engine;
    // Filled in for both engines; c.engine tells which fields matter.
    c.file = paths.databaseFile();
    c.host = host;
    c.port = port;
    c.database = name;
    c.user = user;
    c.password = password;
    return c;
}

} // namespace kvx
