#pragma once

#include <QString>

// The database password as the settings file keeps it: a salted PBKDF2-HMAC-SHA256 digest
//   pbkdf2-sha256:<iterations>:<salt, base64>:<digest, base64>
// so that the settings never hold the password itself. A setting that is not of this form
// is taken as the password itself, as older settings files and hand-made ones have it.
namespace PasswordDigest {

// A new digest of the password, with a fresh random salt.
QString make(const QString &password);

bool isDigest(const QString &setting);

// True when the password stored in the database file is the one the setting stands for.
bool matches(const QString &setting, const QString &storedPassword);

} // namespace PasswordDigest
