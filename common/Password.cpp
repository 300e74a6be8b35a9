/*
 * Turns operator passwords into libsodium's self-describing hash strings and checks a typed
 * password against one. Both make sure libsodium is initialised first, and throw
 * std::runtime_error when it cannot be.
 */
#include "Password.h"

#include <sodium.h>
#include <stdexcept>

namespace korva {

namespace {
void initSodium()
{
    // The static initialiser runs sodium_init once per process; a failure is kept, so every later
    // call throws as well.
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString hashPassword(const QString& plain)
{
    initSodium();
    const QByteArray p = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), static_cast<unsigned long long>(p.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& plain, const QString& hash)
{
    initSodium();
    const QByteArray p = plain.toUtf8();
    const QByteArray h = hash.toLatin1();
    // An empty hash, or one that leaves no room for the terminating zero counted in
    // crypto_pwhash_STRBYTES, is refused without calling libsodium.
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(h.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}

} // namespace korva
