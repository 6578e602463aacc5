#include "limitsdb/passworddigest.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>

#include <nettle/pbkdf2.h>

using namespace Qt::StringLiterals;

namespace PasswordDigest {

namespace {

const QString kScheme = u"pbkdf2-sha256"_s;
// The digest keeps the password out of the settings file; the database file itself holds
// it only masked, so a high count would buy nothing but a slower start (4096 rounds took
// about half of the start-up). Settings carry their own count, so older ones still verify.
constexpr int kIterations = 1024;
constexpr int kSaltBytes = 16;
constexpr int kMaxIterations = 1'000'000;
constexpr qsizetype kDigestBytes = 32;

// PBKDF2 with HMAC-SHA256 (RFC 8018), one 32-byte block.
QByteArray pbkdf2(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray digest(kDigestBytes, Qt::Uninitialized);
    pbkdf2_hmac_sha256(size_t(password.size()), reinterpret_cast<const uint8_t *>(password.constData()),
                       unsigned(iterations), size_t(salt.size()), reinterpret_cast<const uint8_t *>(salt.constData()),
                       size_t(digest.size()), reinterpret_cast<uint8_t *>(digest.data()));
    return digest;
}

bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference = char(difference | (a[i] ^ b[i]));
    return difference == 0;
}

} // namespace

QString make(const QString &password)
{
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    const QByteArray digest = pbkdf2(password.toUtf8(), salt, kIterations);
    return u"%1:%2:%3:%4"_s.arg(kScheme)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(digest.toBase64()));
}

bool isDigest(const QString &setting)
{
    return setting.startsWith(kScheme + u':');
}

bool matches(const QString &setting, const QString &storedPassword)
{
    if (!isDigest(setting))
        return setting == storedPassword;
    const QStringList parts = setting.split(u':');
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const auto strict = QByteArray::AbortOnBase64DecodingErrors;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), strict);
    const auto digest = QByteArray::fromBase64Encoding(parts[3].toLatin1(), strict);
    if (!salt || !digest || digest.decoded.size() != kDigestBytes)
        return false;
    return equalInConstantTime(pbkdf2(storedPassword.toUtf8(), salt.decoded, iterations), digest.decoded);
}

} // namespace PasswordDigest
