#include "limitsdb/tablereading.h"

#include <QSet>

#include <algorithm>

#include "jet4/catalog.h"
#include "jet4/datapage.h"
#include "jet4/format.h"
#include "jet4/row.h"
#include "jet4/tabledef.h"
#include "jet4/usagemap.h"
#include "jet4/values.h"

using namespace Qt::StringLiterals;

namespace Adodb {

namespace {

using Jet4::fail;

// A definition longer than this many pages, or a moved row followed over more hops, is
// taken for a loop in damaged pointers.
constexpr int MaxDefinitionPages = 64;
constexpr int MaxMoveHops = 8;

QString place(quint32 pointer)
{
    return u"page %1, row %2"_s.arg(Jet4::pageOf(pointer)).arg(Jet4::rowOf(pointer));
}

const Jet4::ColumnDef *columnNamed(const Jet4::TableDef &def, QStringView name)
{
    for (const Jet4::ColumnDef &c : def.columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

// What one scan of a table needs: its definition, and the reader for its pages.
class TableScan
{
public:
    TableScan(const PageSource &source, QHash<quint32, QByteArray> &pages)
        : m_source(source)
        , m_pages(pages)
    {
    }

    // A page of the file; nullopt past its end, and when the disk does not give it, which
    // unreadable() then tells.
    std::optional<QByteArray> page(quint32 number)
    {
        if (const auto it = m_pages.constFind(number); it != m_pages.cend())
            return *it;
        if (number >= m_source.pageCount())
            return std::nullopt;
        std::optional<QByteArray> bytes = m_source.page(number);
        if (bytes)
            m_pages.insert(number, *bytes);
        else
            m_unreadable = true;
        return bytes;
    }
    bool unreadable() const { return m_unreadable; }
    // Whether a page the usage map lists was passed over.
    bool passedOver() const { return m_passedOver; }

    // The definition on its first page and any pages it goes on over.
    bool readDefinition(quint32 first, QString *why)
    {
        QByteArray content;
        QSet<quint32> seen;
        for (quint32 next = first; next != 0;) {
            if (seen.contains(next) || seen.size() >= MaxDefinitionPages)
                return fail(why, u"its definition runs in a loop"_s);
            seen.insert(next);
            const std::optional<QByteArray> bytes = page(next);
            if (!bytes || Jet4::byteAt(*bytes, 0) != Jet4::TableDefinitionPage)
                return fail(why, u"page %1 holds no table definition"_s.arg(next));
            content += next == first ? *bytes : bytes->sliced(Jet4::ContinuationHeaderSize);
            next = Jet4::get32(*bytes, 4);
        }
        std::optional<Jet4::TableDef> def = Jet4::decodeTableDef(content, why);
        if (!def)
            return false;
        m_definitionPage = first;
        m_def = std::move(*def);
        return true;
    }

    const Jet4::TableDef &def() const { return m_def; }

    // The bytes of a row on a data page, whatever its flags.
    std::optional<QByteArray> rowAt(quint32 pointer, quint16 *flags, QString *why)
    {
        const std::optional<QByteArray> bytes = page(Jet4::pageOf(pointer));
        if (!bytes || Jet4::byteAt(*bytes, 0) != Jet4::DataPage) {
            fail(why, u"%1 is not on a data page"_s.arg(place(pointer)));
            return std::nullopt;
        }
        if (!holdsRowsWithinLimit(*bytes, Jet4::pageOf(pointer), why))
            return std::nullopt;
        const std::optional<Jet4::RowSlot> slot = Jet4::rowSlot(*bytes, Jet4::rowOf(pointer));
        if (!slot) {
            fail(why, u"%1 lies outside its page"_s.arg(place(pointer)));
            return std::nullopt;
        }
        if (flags)
            *flags = slot->flags;
        return bytes->sliced(slot->start, slot->end - slot->start);
    }

    // A row parsed, with no more columns than its table has ever had.
    bool parseRow(Jet4::RowView &row, QByteArrayView bytes, quint32 at, QString *why) const
    {
        if (!row.parse(bytes, m_def.columns))
            return fail(why, u"the row at %1 cannot be read"_s.arg(place(at)));
        if (row.columnCount() > m_def.maxColumns)
            return fail(why, u"the row at %1 holds %2 columns, more than the table's %3"_s.arg(place(at))
                                 .arg(row.columnCount())
                                 .arg(m_def.maxColumns));
        return true;
    }

    // Calls visit(row bytes, place) for every live row once, in the order of the pages the
    // usage map lists and of the rows on them. Pages the map lists that are no data pages of
    // this table are passed over, as other readers of the format do (passedOver() says so);
    // rows lost that way show in the row count. A page the disk does not give ends the scan.
    // A user table stops at once when it holds more rows than its definition records.
    template<typename Visit>
    bool forEachRow(Visit &&visit, QString *why)
    {
        quint16 flags = 0;
        const std::optional<QByteArray> map = rowAt(m_def.ownedPages, &flags, why);
        if (!map)
            return fail(why, u"its usage map cannot be read: "_s + (why ? *why : QString()));
        const std::optional<QList<quint32>> pages = Jet4::mapPages(
            *map, m_source.pageCount(), [this](quint32 n) { return page(n); }, why);
        if (!pages)
            return false;
        QSet<quint32> reached;
        // Room for the rows the pages can hold, at most: the recorded count may be anything.
        reached.reserve(int(std::min<qsizetype>(m_def.rowCount, pages->size() * qsizetype(Jet4::MaxRowsPerPage))));
        const bool counted = m_def.tableType != Jet4::SystemTable;
        for (const quint32 p : *pages) {
            const std::optional<QByteArray> bytes = page(p);
            if (!bytes)
                return fail(why, u"page %1 cannot be read"_s.arg(p));
            if (Jet4::byteAt(*bytes, 0) != Jet4::DataPage || Jet4::dataPageOwner(*bytes) != m_definitionPage) {
                m_passedOver = true;
                continue;
            }
            if (!holdsRowsWithinLimit(*bytes, p, why))
                return false;
            const int count = Jet4::dataPageRowCount(*bytes);
            for (int r = 0; r < count; ++r) {
                const std::optional<Jet4::RowSlot> slot = Jet4::rowSlot(*bytes, r);
                const quint16 entryFlags = Jet4::get16(*bytes, Jet4::DataPageHeaderSize + 2 * r);
                if (entryFlags & Jet4::DeletedRowFlag)
                    continue;
                if (!slot)
                    return fail(why, u"%1 lies outside its page"_s.arg(place(Jet4::rowPointer(p, r))));
                quint32 at = Jet4::rowPointer(p, r);
                // The row is looked at where it lies on its page; only a moved row's data is
                // held apart.
                QByteArrayView row = QByteArrayView(*bytes).sliced(slot->start, slot->end - slot->start);
                QByteArray movedData;
                // A moved row's data is where its pointer leads; the data row there carries
                // the delete flag as well, which says nothing about the row itself.
                for (int hops = 0; (hops == 0 ? slot->moved() : (flags & Jet4::MovedRowFlag)); ++hops) {
                    if (hops == MaxMoveHops || row.size() < Jet4::MovedRowPointerSize)
                        return fail(why, u"the moved row at %1 leads nowhere"_s.arg(place(at)));
                    const quint32 target = Jet4::movedRowTarget(row, {0, int(row.size()), 0});
                    const std::optional<QByteArray> targetPage = page(Jet4::pageOf(target));
                    if (!targetPage || Jet4::dataPageOwner(*targetPage) != m_definitionPage)
                        return fail(why, u"the moved row at %1 leads to another table's page"_s.arg(place(at)));
                    std::optional<QByteArray> data = rowAt(target, &flags, why);
                    if (!data)
                        return false;
                    at = target;
                    movedData = std::move(*data);
                    row = movedData;
                }
                if (reached.contains(at))
                    return fail(why, u"the row at %1 is reached twice"_s.arg(place(at)));
                if (counted && quint32(reached.size()) >= m_def.rowCount)
                    return fail(why, u"it holds more rows than the %1 its definition records"_s.arg(m_def.rowCount));
                reached.insert(at);
                if (!visit(row, at))
                    return false;
            }
        }
        return true;
    }

    // A whole-number field of a row (Byte, Integer, Long) read as it stands, for the many
    // rows of the catalog; nullopt when it is NULL, of another type or, with *readable
    // false, outside the row.
    static std::optional<qint64> wholeNumber(const Jet4::RowView &row, const Jet4::ColumnDef &column, bool *readable)
    {
        QByteArrayView bytes;
        const Jet4::RowView::Field field = row.field(column, &bytes);
        *readable = field != Jet4::RowView::Field::OutsideRow;
        if (field != Jet4::RowView::Field::Value)
            return std::nullopt;
        switch (column.type) {
        case Jet4::ByteType:
            return Jet4::byteAt(bytes, 0);
        case Jet4::IntegerType:
            return bytes.size() >= 2 ? std::optional<qint64>(qint16(Jet4::get16(bytes, 0))) : std::nullopt;
        case Jet4::LongType:
            return bytes.size() >= 4 ? std::optional<qint64>(qint32(Jet4::get32(bytes, 0))) : std::nullopt;
        default:
            return std::nullopt;
        }
    }

    // A Text field of a row; nullopt when it is NULL, outside the row or of another type.
    static std::optional<QString> text(const Jet4::RowView &row, const Jet4::ColumnDef &column)
    {
        QByteArrayView bytes;
        if (column.type != Jet4::TextType || row.field(column, &bytes) != Jet4::RowView::Field::Value)
            return std::nullopt;
        return Jet4::decodeText(bytes);
    }

    // The value of a column of a parsed row; nullopt when it lies outside the row.
    std::optional<QVariant> value(const Jet4::RowView &row, const Jet4::ColumnDef &column, QString *why)
    {
        if (column.type == Jet4::BoolType)
            return QVariant(row.present(column.number));
        QByteArrayView bytes;
        switch (row.field(column, &bytes)) {
        case Jet4::RowView::Field::Null:
            return QVariant();
        case Jet4::RowView::Field::OutsideRow:
            fail(why, u"column %1 lies outside the row"_s.arg(column.name));
            return std::nullopt;
        case Jet4::RowView::Field::Value:
            break;
        }
        switch (column.type) {
        case Jet4::TextType:
            return QVariant(Jet4::decodeText(bytes));
        case Jet4::MemoType:
        case Jet4::OleType: {
            const std::optional<QByteArray> data = longValue(bytes, why);
            if (!data) {
                fail(why, u"the long value of column %1 cannot be read: "_s.arg(column.name) + (why ? *why : QString()));
                return std::nullopt;
            }
            return column.type == Jet4::MemoType ? QVariant(Jet4::decodeText(*data)) : QVariant(*data);
        }
        case Jet4::NumericType:
            return Jet4::decodeNumeric(bytes, column.scale);
        default:
            return column.fixed() ? Jet4::decodeFixed(column.type, bytes) : QVariant(bytes.toByteArray());
        }
    }

private:
    static bool holdsRowsWithinLimit(QByteArrayView page, quint32 number, QString *why)
    {
        const int count = Jet4::dataPageRowCount(page);
        if (count > Jet4::MaxRowsPerPage)
            return fail(why, u"page %1 lists %2 rows, more than %3"_s.arg(number).arg(count).arg(Jet4::MaxRowsPerPage));
        return true;
    }

    // A Memo or OLE value: in the row itself, in one row elsewhere, or in a chain of rows
    // each starting with a pointer to the next. A row that holds a long value belongs to
    // that value alone: reaching one a second time in the scan, in the same chain or from
    // another value, is damage. So no scan reads more of them than the file holds.
    std::optional<QByteArray> longValue(QByteArrayView field, QString *why)
    {
        const std::optional<Jet4::LongValue> lv = Jet4::decodeLongValue(field);
        if (!lv) {
            fail(why, u"its header is damaged"_s);
            return std::nullopt;
        }
        if (lv->kind == Jet4::LongValueKind::Inline)
            return lv->inlineData.toByteArray();
        QByteArray data;
        quint32 next = lv->pointer;
        while (quint32(data.size()) < lv->length) {
            if (next == 0) {
                fail(why, u"its rows end too early"_s);
                return std::nullopt;
            }
            if (m_longValueRows.contains(next)) {
                fail(why, u"its row at %1 is reached a second time: the rows run in a loop, or two values "
                          "share them"_s.arg(place(next)));
                return std::nullopt;
            }
            m_longValueRows.insert(next);
            const std::optional<QByteArray> row = rowAt(next, nullptr, why);
            if (!row)
                return std::nullopt;
            if (lv->kind == Jet4::LongValueKind::OneRow) {
                if (quint32(row->size()) < lv->length) {
                    fail(why, u"its row is too short"_s);
                    return std::nullopt;
                }
                return row->first(lv->length);
            }
            if (row->size() < 4) {
                fail(why, u"its row is too short"_s);
                return std::nullopt;
            }
            next = Jet4::get32(*row, 0);
            data += row->sliced(4, qMin(row->size() - 4, qsizetype(lv->length) - data.size()));
        }
        return data;
    }

    const PageSource &m_source;
    QHash<quint32, QByteArray> &m_pages;
    quint32 m_definitionPage = 0;
    Jet4::TableDef m_def;
    bool m_unreadable = false;
    bool m_passedOver = false;
    QSet<quint32> m_longValueRows; // the rows of long values read in this scan
};

namespace {

// Hands the reason of a failed scan on to the caller.
template<typename T>
std::optional<T> failed(const TableScan &scan, const QString &why, ReadFailure *failure)
{
    if (failure)
        *failure = {why, scan.unreadable()};
    return std::nullopt;
}

} // namespace

TableReader::TableReader(const PageSource &source)
    : m_source(source)
{
}

std::optional<CatalogEntry> Catalog::find(const QString &name) const
{
    std::optional<CatalogEntry> found;
    for (const CatalogEntry &entry : tables) {
        // Letter case never changes a name's length (simple case folding maps one code to one).
        if (entry.name.size() != name.size() || entry.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (found) {
            found->ambiguous = true;
            break;
        }
        found = entry;
    }
    return found;
}

std::optional<Catalog> TableReader::readCatalog(ReadFailure *failure)
{
    TableScan scan(m_source, m_pages);
    QString text;
    QString *why = &text;
    if (!scan.readDefinition(Jet4::CatalogDefinitionPage, why))
        return failed<Catalog>(scan, text, failure);
    const Jet4::ColumnDef *id = columnNamed(scan.def(), Jet4::CatalogColumn::Id);
    const Jet4::ColumnDef *name = columnNamed(scan.def(), Jet4::CatalogColumn::Name);
    const Jet4::ColumnDef *type = columnNamed(scan.def(), Jet4::CatalogColumn::Type);
    if (!id || !name || !type)
        return failed<Catalog>(scan, u"it has no columns Id, Name and Type"_s, failure);
    Catalog catalog;
    const bool read = scan.forEachRow(
        [&](QByteArrayView bytes, quint32 at) {
            Jet4::RowView row;
            if (!scan.parseRow(row, bytes, at, why))
                return false;
            // Only the rows of tables count; queries, forms and the rest may hold anything.
            bool readable = true;
            const std::optional<qint64> kind = scan.wholeNumber(row, *type, &readable);
            if (!readable)
                catalog.incomplete = true;
            if (kind != Jet4::TableObject)
                return true;
            const std::optional<qint64> objectId = scan.wholeNumber(row, *id, &readable);
            std::optional<QString> objectName = scan.text(row, *name);
            if (!objectId || !objectName)
                return fail(why, u"the table at %1 has no name or no place"_s.arg(place(at)));
            // Names are compared only when a table is asked for: most tables of a school's
            // file never are.
            catalog.tables.append({std::move(*objectName), Jet4::definitionPageOf(quint32(*objectId)), false});
            return true;
        },
        why);
    if (!read)
        return failed<Catalog>(scan, text, failure);
    catalog.incomplete = catalog.incomplete || scan.passedOver();
    return catalog;
}

std::optional<TableData> TableReader::readTable(const CatalogEntry &entry, const QStringList &checkedColumns,
                                               ReadFailure *failure)
{
    TableScan scan(m_source, m_pages);
    if (entry.ambiguous)
        return failed<TableData>(scan, u"the catalog lists it twice"_s, failure);
    QString text;
    QString *why = &text;
    if (!scan.readDefinition(entry.definitionPage, why))
        return failed<TableData>(scan, text, failure);
    const Jet4::TableDef &def = scan.def();
    TableData table;
    table.name = entry.name;
    QList<bool> checked;
    for (const Jet4::ColumnDef &c : def.columns) {
        table.columns.append(c.name);
        table.types.append(c.type);
        checked.append(checkedColumns.contains(c.name, Qt::CaseInsensitive));
    }
    const bool read = scan.forEachRow(
        [&](QByteArrayView bytes, quint32 at) {
            Jet4::RowView row;
            if (!scan.parseRow(row, bytes, at, why))
                return false;
            QVariantList values;
            values.reserve(def.columns.size());
            for (qsizetype i = 0; i < def.columns.size(); ++i) {
                std::optional<QVariant> v = scan.value(row, def.columns[i], why);
                if (!v && checked[i])
                    return fail(why, u"the row at %1: "_s.arg(place(at)) + *why);
                values.append(v ? std::move(*v) : QVariant::fromValue(FieldFailure{u"the row at %1: "_s.arg(place(at)) + *why}));
            }
            table.rows.append(std::move(values));
            return true;
        },
        why);
    if (!read)
        return failed<TableData>(scan, text, failure);
    if (def.tableType != Jet4::SystemTable && quint32(table.rows.size()) != def.rowCount)
        return failed<TableData>(scan, u"%1 of its %2 rows can be read"_s.arg(table.rows.size()).arg(def.rowCount),
                                 failure);
    return table;
}

} // namespace Adodb
