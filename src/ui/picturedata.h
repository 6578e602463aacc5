#pragma once

#include <QByteArray>
#include <QImage>

#include <cstring>

// The program's pictures as the build stores them: drawn once from their SVG sources at
// the sizes the windows use, and kept as plain pixels, so that showing one needs neither an
// SVG renderer nor an image decoder. A picture is a header (the 4 bytes "MPX1", then width
// and height as 32-bit numbers) and the premultiplied ARGB32 pixels row by row, all in the
// machine's own byte order: the build makes them for its own program. Header-only, for the
// build tool that writes them and the program that reads them.
namespace PictureData {

inline constexpr char Magic[4] = {'M', 'P', 'X', '1'};
inline constexpr qsizetype HeaderSize = 12;

inline QByteArray encode(const QImage &picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const quint32 size[2] = {quint32(pixels.width()), quint32(pixels.height())};
    const qsizetype rowBytes = qsizetype(pixels.width()) * 4;
    QByteArray data;
    data.reserve(HeaderSize + rowBytes * pixels.height());
    data.append(Magic, sizeof Magic);
    data.append(reinterpret_cast<const char *>(size), sizeof size);
    for (int y = 0; y < pixels.height(); ++y)
        data.append(reinterpret_cast<const char *>(pixels.constScanLine(y)), rowBytes);
    return data;
}

// The picture in data; a null image when data is not a whole picture.
inline QImage decode(const QByteArray &data)
{
    quint32 size[2] = {0, 0};
    if (data.size() < HeaderSize || std::memcmp(data.constData(), Magic, sizeof Magic) != 0)
        return {};
    std::memcpy(size, data.constData() + sizeof Magic, sizeof size);
    if (size[0] == 0 || size[1] == 0 || size[0] > 4096 || size[1] > 4096
        || data.size() != HeaderSize + qsizetype(size[0]) * size[1] * 4)
        return {};
    return QImage(reinterpret_cast<const uchar *>(data.constData() + HeaderSize), int(size[0]), int(size[1]),
                  int(size[0]) * 4, QImage::Format_ARGB32_Premultiplied)
        .copy();
}

} // namespace PictureData
