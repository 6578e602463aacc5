#include "jet4/header.h"

#include <cstring>

#include "jet4/format.h"

namespace Jet4 {

namespace {

constexpr char Signature[] = "Standard Jet DB"; // with its closing 0 byte: 16 bytes at 0x04
constexpr int SignatureOffset = 0x04;
constexpr int VersionOffset = 0x14;
constexpr int MaskedStart = 0x18;
constexpr int MaskedLength = 128;
constexpr int CodePageOffset = 0x3C;
constexpr int KeyOffset = 0x3E;
constexpr int PasswordOffset = 0x42;
constexpr int PasswordBytes = 40;
constexpr int SortOrderOffset = 0x6E;
constexpr int CreatedOffset = 0x72;

// RC4 keyed with C7 DA 39 6B, run over 128 bytes.
std::array<quint8, 128> makeKeyStream()
{
    const quint8 key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[size_t(i)] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[size_t(i)] + key[i % 4]) & 0xFF;
        std::swap(s[size_t(i)], s[size_t(j)]);
    }
    std::array<quint8, 128> out{};
    for (int n = 0, i = 0, j = 0; n < 128; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[size_t(i)]) & 0xFF;
        std::swap(s[size_t(i)], s[size_t(j)]);
        out[size_t(n)] = s[size_t((s[size_t(i)] + s[size_t(j)]) & 0xFF)];
    }
    return out;
}

// The whole days of the date as four bytes; a date no 32-bit day count holds gives 0.
std::array<quint8, 4> dayMask(double created)
{
    const qint32 day = (created > -2147483648.0 && created < 2147483648.0) ? qint32(created) : 0;
    return {quint8(day), quint8(day >> 8), quint8(day >> 16), quint8(quint32(day) >> 24)};
}

} // namespace

const std::array<quint8, 128> &headerKeyStream()
{
    static const std::array<quint8, 128> stream = makeKeyStream();
    return stream;
}

void maskHeaderBlock(QByteArray &page)
{
    const std::array<quint8, 128> &keys = headerKeyStream();
    for (int i = 0; i < MaskedLength && MaskedStart + i < page.size(); ++i)
        page[MaskedStart + i] = char(quint8(page[MaskedStart + i]) ^ keys[size_t(i)]);
}

QByteArray encodePassword(const QString &password, double created)
{
    QByteArray stored(PasswordBytes, '\0');
    for (qsizetype i = 0; i < password.size() && 2 * i + 1 < PasswordBytes; ++i)
        put16(stored, 2 * i, password.at(i).unicode());
    const std::array<quint8, 4> mask = dayMask(created);
    for (int i = 0; i < PasswordBytes; ++i)
        stored[i] = char(quint8(stored[i]) ^ mask[size_t(i % 4)]);
    return stored;
}

QString decodePassword(QByteArrayView stored, double created)
{
    const std::array<quint8, 4> mask = dayMask(created);
    QString password;
    for (int i = 0; i + 1 < PasswordBytes && i + 1 < stored.size(); i += 2) {
        const char16_t unit = char16_t((byteAt(stored, i) ^ mask[size_t(i % 4)])
                                       | (byteAt(stored, i + 1) ^ mask[size_t((i + 1) % 4)]) << 8);
        if (unit == 0)
            break;
        password.append(QChar(unit));
    }
    return password;
}

QByteArray encodeHeader(const Header &header)
{
    QByteArray page(PageSize, '\0');
    page[0x01] = 0x01;
    std::memcpy(page.data() + SignatureOffset, Signature, sizeof Signature);
    page[VersionOffset] = char(header.version);
    put16(page, CodePageOffset, header.codePage);
    put32(page, KeyOffset, header.databaseKey);
    const QByteArray password = encodePassword(header.password, header.created);
    std::memcpy(page.data() + PasswordOffset, password.constData(), PasswordBytes);
    put16(page, SortOrderOffset, header.sortOrder);
    quint64 dateBits = 0;
    std::memcpy(&dateBits, &header.created, sizeof dateBits);
    qToLittleEndian(dateBits, page.data() + CreatedOffset);
    maskHeaderBlock(page);
    return page;
}

std::optional<Header> decodeHeader(QByteArrayView page)
{
    if (page.size() < MaskedStart + MaskedLength || byteAt(page, 0) != 0
        || std::memcmp(page.data() + SignatureOffset, Signature, sizeof Signature) != 0)
        return std::nullopt;
    QByteArray clear = page.first(MaskedStart + MaskedLength).toByteArray();
    maskHeaderBlock(clear);
    Header header;
    header.version = byteAt(clear, VersionOffset);
    header.codePage = get16(clear, CodePageOffset);
    header.databaseKey = get32(clear, KeyOffset);
    header.sortOrder = get16(clear, SortOrderOffset);
    const quint64 dateBits = qFromLittleEndian<quint64>(clear.constData() + CreatedOffset);
    std::memcpy(&header.created, &dateBits, sizeof dateBits);
    header.password = decodePassword(QByteArrayView(clear).sliced(PasswordOffset, PasswordBytes), header.created);
    return header;
}

} // namespace Jet4
