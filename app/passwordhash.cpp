/*
 * Hashes and checks passwords with libsodium; a stored value without an argon2 prefix is compared
 * as plain text.
 */
#include "app/passwordhash.h"

#include <sodium.h>

namespace kvx {

static bool sodiumReady()
{
    // A local static is initialised once even when threads race; sodium_init() gives 1 when
    // already done, which counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString PasswordHash::hash(const QString &password)
{
    if (password.isEmpty() || !sodiumReady())
        return QString();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool PasswordHash::isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"))
        || stored.startsWith(QLatin1String("$argon2i$"));
}

bool PasswordHash::verify(const QString &stored, const QString &password)
{
    if (!isHash(stored))
        return stored == password;
    if (!sodiumReady())
        return false;
    const QByteArray h = stored.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    // Salt and limits are read from the stored hash itself, so values made with other limits still
    // verify.
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

} // namespace kvx
