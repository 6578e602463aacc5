#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "jet4/result.h"

// A usage map is a row that lists pages. Inline (type 0): a start page, then a bitmap
// where bit j means page start + j. Reference (type 1): the numbers of up to 17 bitmap
// pages (type 5), entry i covering the pages from i * PagesPerBitmapPage on; a bitmap
// page starts with 05 01 00 00. The map's length is its row's length.
namespace Jet4 {

inline constexpr quint8 InlineMap = 0x00;
inline constexpr quint8 ReferenceMap = 0x01;
inline constexpr int UsageMapSize = 69; // what Access and the writer use
inline constexpr int InlineMapPages = (UsageMapSize - 5) * 8;
inline constexpr int ReferenceMapEntries = (UsageMapSize - 1) / 4;
inline constexpr int BitmapPageHeaderSize = 4;
inline constexpr int PagesPerBitmapPage = (4096 - BitmapPageHeaderSize) * 8;

// An inline map of the pages, which must lie within InlineMapPages of the first one
// rounded down to a multiple of 8.
QByteArray encodeInlineMap(const QList<quint32> &pages);
// A reference map with the given bitmap page for each entry (0: none).
QByteArray encodeReferenceMap(const QList<quint32> &bitmapPages);
// Sets the bit of `page` in a bitmap page image (entry page / PagesPerBitmapPage).
void markInBitmapPage(QByteArray &bitmapPage, quint32 page);

// The pages a map lists, ascending, each below pageCount; bitmap pages are read through
// readPage (nullopt: the page cannot be read). A failure when the map or a bitmap page is
// broken.
using PageReader = std::function<std::optional<QByteArray>(quint32 page)>;
Result<QList<quint32>> mapPages(QByteArrayView map, quint32 pageCount, const PageReader &readPage);

} // namespace Jet4
