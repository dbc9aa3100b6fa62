#pragma once

#include <QString>

namespace kvx {

// Salted one-way password hashes (argon2id, libsodium's string format with the
// interactive limits). Operators' passwords and the database password are kept
// this way; an empty password is kept empty (it protects nothing, and a new
// operator "has none").
class PasswordHash
{
public:
    // "$argon2id$..." text; an empty password gives an empty text. Empty on failure
    // of the library (out of memory) too, which verify() then never accepts for a
    // non-empty password.
    static QString hash(const QString &password);
    // True when stored is one of our hashes (not a plain value of an older database).
    static bool isHash(const QString &stored);
    // Compares a typed password with a stored value: a hash is verified, an empty
    // stored value matches only an empty password, a plain value (older databases)
    // must be equal exactly (case-sensitive, untrimmed).
    static bool verify(const QString &stored, const QString &password);
    // A stored value that should be replaced by its hash after a successful check.
    static bool needsUpgrade(const QString &stored) { return !stored.isEmpty() && !isHash(stored); }
};

} // namespace kvx
