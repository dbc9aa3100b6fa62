/*
 * Locates fixture files and the test PostgreSQL server through environment variables, with
 * built-in fallbacks for when they are unset.
 */
#include "tests/support/testsupport.h"

#include <QDir>

namespace kvx::test {

QString fixture(const QString &relativePath)
{
    QString base = qEnvironmentVariable("KVX_FIXTURES_DIR");
    if (base.isEmpty())
        base = QStringLiteral(KVX_FIXTURES_FALLBACK);
    return QDir(base).filePath(relativePath);
}

PgServer pgServer()
{
    PgServer s;
    s.host = qEnvironmentVariable("KVX_PG_HOST");
    s.port = qEnvironmentVariableIntValue("KVX_PG_PORT");
    // An unset or non-numeric port reads as 0, so both cases end up at 5432.
    if (s.port == 0)
        s.port = 5432;
    s.user = qEnvironmentVariable("KVX_PG_USER", QStringLiteral("postgres"));
    s.database = qEnvironmentVariable("KVX_PG_DB", QStringLiteral("postgres"));
    return s;
}

} // namespace kvx::test
