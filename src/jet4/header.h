#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

// Page 0: the signature, the format version, and a masked block with the database key,
// the database password, the sort order and the creation date.
namespace Jet4 {

inline constexpr int MaxPasswordLength = 20; // UTF-16 units

struct Header
{
    quint8 version = 1;         // 0: Jet 3; 1: Jet 4; 2 and more: later formats
    quint16 codePage = 1252;
    quint32 databaseKey = 0;    // not 0: every page after the header is encrypted
    QString password;           // empty: the database has none
    quint16 sortOrder = 0x0409; // "General"
    double created = 45000.5;   // days since 1899-12-30
};

// The 128 bytes at 0x18 of the header page are stored XORed with this key stream, the
// same in every file. XOR is its own inverse: the same call masks and unmasks.
const std::array<quint8, 128> &headerKeyStream();
void maskHeaderBlock(QByteArray &page);

// The password is stored XORed with the whole days of the creation date, also when
// there is none: 40 bytes, UTF-16LE padded with zeros.
QByteArray encodePassword(const QString &password, double created);
QString decodePassword(QByteArrayView stored, double created);

// A whole header page. The password must have at most MaxPasswordLength units.
QByteArray encodeHeader(const Header &header);

// The header of a page 0 that carries the signature of a Jet database (of any version);
// nullopt for anything else.
std::optional<Header> decodeHeader(QByteArrayView page);

} // namespace Jet4
