#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>
#include <QtGlobal>

// Facts of the Jet 4 file format (Access 2000 to 2003) that the writer and the reader
// share: pages, their types and the pointers between them. Every integer in the file is
// little-endian. The layout of each kind of page has a header of its own in this folder.
namespace Jet4 {

inline constexpr int PageSize = 4096;

// The first byte of every page.
enum PageType : quint8 {
    HeaderPage = 0x00, // page 0 only
    DataPage = 0x01,
    TableDefinitionPage = 0x02,
    IndexNodePage = 0x03,
    IndexLeafPage = 0x04,
    UsageBitmapPage = 0x05,
};

// A pointer to a row: the row number in the low byte, the page number above it.
inline constexpr quint32 pageOf(quint32 pointer) { return pointer >> 8; }
inline constexpr int rowOf(quint32 pointer) { return int(pointer & 0xFF); }
inline constexpr quint32 rowPointer(quint32 page, int row) { return (page << 8) | quint32(row & 0xFF); }

// Little-endian reads that never look past the end of the bytes: 0 there.
inline quint8 byteAt(QByteArrayView bytes, qsizetype at)
{
    return at >= 0 && at < bytes.size() ? quint8(bytes[at]) : 0;
}
inline quint16 get16(QByteArrayView bytes, qsizetype at)
{
    return at >= 0 && at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.data() + at) : 0;
}
inline quint32 get24(QByteArrayView bytes, qsizetype at)
{
    return quint32(get16(bytes, at)) | quint32(byteAt(bytes, at + 2)) << 16;
}
inline quint32 get32(QByteArrayView bytes, qsizetype at)
{
    return at >= 0 && at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.data() + at) : 0;
}

inline void put16(QByteArray &bytes, qsizetype at, quint16 value) { qToLittleEndian(value, bytes.data() + at); }
inline void put32(QByteArray &bytes, qsizetype at, quint32 value) { qToLittleEndian(value, bytes.data() + at); }
inline void append16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}
inline void append32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

} // namespace Jet4
