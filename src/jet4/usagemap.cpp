#include "jet4/usagemap.h"

#include "jet4/format.h"

using namespace Qt::StringLiterals;

namespace Jet4 {

namespace {

// Appends the pages of a bitmap that starts at page `first`; fails on a page past the file.
Result<void> addBitmapPages(QByteArrayView bitmap, quint64 first, quint32 pageCount, QList<quint32> &pages)
{
    for (qsizetype i = 0; i < bitmap.size(); ++i) {
        const quint8 bits = quint8(bitmap[i]);
        if (!bits)
            continue;
        for (int b = 0; b < 8; ++b) {
            if (!(bits >> b & 1))
                continue;
            const quint64 page = first + quint64(i) * 8 + quint64(b);
            if (page >= pageCount)
                return Failure{u"the usage map lists page %1, past the end of the file"_s.arg(page)};
            pages.append(quint32(page));
        }
    }
    return {};
}

} // namespace

QByteArray encodeInlineMap(const QList<quint32> &pages)
{
    QByteArray map(UsageMapSize, '\0');
    if (pages.isEmpty())
        return map;
    const quint32 start = pages.first() & ~7u;
    put32(map, 1, start);
    for (const quint32 page : pages) {
        const quint32 bit = page - start;
        map[5 + bit / 8] = char(quint8(map[5 + bit / 8]) | (1u << (bit % 8)));
    }
    return map;
}

QByteArray encodeReferenceMap(const QList<quint32> &bitmapPages)
{
    QByteArray map(UsageMapSize, '\0');
    map[0] = char(ReferenceMap);
    for (qsizetype e = 0; e < bitmapPages.size() && e < ReferenceMapEntries; ++e)
        put32(map, 1 + 4 * e, bitmapPages[e]);
    return map;
}

void markInBitmapPage(QByteArray &bitmapPage, quint32 page)
{
    const quint32 bit = page % PagesPerBitmapPage;
    bitmapPage[0] = char(UsageBitmapPage);
    bitmapPage[1] = 0x01;
    const int at = BitmapPageHeaderSize + int(bit / 8);
    bitmapPage[at] = char(quint8(bitmapPage[at]) | (1u << (bit % 8)));
}

Result<QList<quint32>> mapPages(QByteArrayView map, quint32 pageCount, const PageReader &readPage)
{
    QList<quint32> pages;
    if (map.isEmpty()) {
        return Failure{u"the usage map is empty"_s};
    }
    if (byteAt(map, 0) == InlineMap) {
        if (map.size() < 5) {
            return Failure{u"the usage map is cut short"_s};
        }
        if (const Result<void> added = addBitmapPages(map.sliced(5), get32(map, 1), pageCount, pages); !added)
            return added.failure();
        return pages;
    }
    if (byteAt(map, 0) != ReferenceMap) {
        return Failure{u"a usage map of unknown type %1"_s.arg(byteAt(map, 0))};
    }
    const int entries = int((map.size() - 1) / 4);
    for (int e = 0; e < entries; ++e) {
        const quint32 bitmapPage = get32(map, 1 + 4 * e);
        if (bitmapPage == 0)
            continue;
        const std::optional<QByteArray> bitmap = bitmapPage < pageCount ? readPage(bitmapPage) : std::nullopt;
        if (!bitmap || byteAt(*bitmap, 0) != UsageBitmapPage) {
            return Failure{u"the usage map's bitmap page %1 cannot be read"_s.arg(bitmapPage)};
        }
        const Result<void> added = addBitmapPages(QByteArrayView(*bitmap).sliced(BitmapPageHeaderSize),
                                                  quint64(e) * PagesPerBitmapPage, pageCount, pages);
        if (!added)
            return added.failure();
    }
    return pages;
}

} // namespace Jet4
