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
#include "limitsdb/databasefile.h"

using namespace Qt::StringLiterals;

namespace Adodb {

namespace {

using Jet4::Failure;
template<typename T>
using Step = Jet4::Result<T>;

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
    Step<void> readDefinition(quint32 first)
    {
        QByteArray content;
        QSet<quint32> seen;
        for (quint32 next = first; next != 0;) {
            if (seen.contains(next) || seen.size() >= MaxDefinitionPages)
                return Failure{u"its definition runs in a loop"_s};
            seen.insert(next);
            const std::optional<QByteArray> bytes = page(next);
            if (!bytes || Jet4::byteAt(*bytes, 0) != Jet4::TableDefinitionPage)
                return Failure{u"page %1 holds no table definition"_s.arg(next)};
            content += next == first ? *bytes : bytes->sliced(Jet4::ContinuationHeaderSize);
            next = Jet4::get32(*bytes, 4);
        }
        Step<Jet4::TableDef> def = Jet4::decodeTableDef(content);
        if (!def)
            return def.failure();
        m_definitionPage = first;
        m_def = std::move(*def);
        return {};
    }

    const Jet4::TableDef &def() const { return m_def; }

    // A row on a data page, whatever its flags.
    struct PageRow
    {
        QByteArray bytes;
        quint16 flags = 0;
    };
    Step<PageRow> rowAt(quint32 pointer)
    {
        const std::optional<QByteArray> bytes = page(Jet4::pageOf(pointer));
        if (!bytes || Jet4::byteAt(*bytes, 0) != Jet4::DataPage)
            return Failure{u"%1 is not on a data page"_s.arg(place(pointer))};
        if (const Step<void> within = holdsRowsWithinLimit(*bytes, Jet4::pageOf(pointer)); !within)
            return within.failure();
        const std::optional<Jet4::RowSlot> slot = Jet4::rowSlot(*bytes, Jet4::rowOf(pointer));
        if (!slot)
            return Failure{u"%1 lies outside its page"_s.arg(place(pointer))};
        return PageRow{bytes->sliced(slot->start, slot->end - slot->start), slot->flags};
    }

    // A row parsed, with no more columns than its table has ever had.
    Step<Jet4::RowView> parseRow(QByteArrayView bytes, quint32 at) const
    {
        Jet4::RowView row;
        if (!row.parse(bytes, m_def.columns))
            return Failure{u"the row at %1 cannot be read"_s.arg(place(at))};
        if (row.columnCount() > m_def.maxColumns)
            return Failure{u"the row at %1 holds %2 columns, more than the table's %3"_s.arg(place(at))
                               .arg(row.columnCount())
                               .arg(m_def.maxColumns)};
        return row;
    }

    // Calls visit(row bytes, place) for every live row once, in the order of the pages the
    // usage map lists and of the rows on them. Pages the map lists that are no data pages of
    // this table are passed over, as other readers of the format do (passedOver() says so);
    // rows lost that way show in the row count. A page the disk does not give ends the scan.
    // A user table stops at once when it holds more rows than its definition records.
    template<typename Visit>
    Step<void> forEachRow(Visit &&visit)
    {
        const Step<PageRow> map = rowAt(m_def.ownedPages);
        if (!map)
            return Failure{u"its usage map cannot be read: "_s + map.failure().detail};
        const Step<QList<quint32>> pages = Jet4::mapPages(map->bytes, m_source.pageCount(),
                                                          [this](quint32 n) { return page(n); });
        if (!pages)
            return pages.failure();
        QSet<quint32> reached;
        // Room for the rows the pages can hold, at most: the recorded count may be anything.
        reached.reserve(int(std::min<qsizetype>(m_def.rowCount, pages->size() * qsizetype(Jet4::MaxRowsPerPage))));
        const bool counted = m_def.tableType != Jet4::SystemTable;
        for (const quint32 p : *pages) {
            const std::optional<QByteArray> bytes = page(p);
            if (!bytes)
                return Failure{u"page %1 cannot be read"_s.arg(p)};
            if (Jet4::byteAt(*bytes, 0) != Jet4::DataPage || Jet4::dataPageOwner(*bytes) != m_definitionPage) {
                m_passedOver = true;
                continue;
            }
            if (const Step<void> within = holdsRowsWithinLimit(*bytes, p); !within)
                return within.failure();
            const int count = Jet4::dataPageRowCount(*bytes);
            for (int r = 0; r < count; ++r) {
                const std::optional<Jet4::RowSlot> slot = Jet4::rowSlot(*bytes, r);
                const quint16 entryFlags = Jet4::get16(*bytes, Jet4::DataPageHeaderSize + 2 * r);
                if (entryFlags & Jet4::DeletedRowFlag)
                    continue;
                if (!slot)
                    return Failure{u"%1 lies outside its page"_s.arg(place(Jet4::rowPointer(p, r)))};
                quint32 at = Jet4::rowPointer(p, r);
                // The row is looked at where it lies on its page; only a moved row's data is
                // held apart.
                QByteArrayView row = QByteArrayView(*bytes).sliced(slot->start, slot->end - slot->start);
                QByteArray movedData;
                // A moved row's data is where its pointer leads; the data row there carries
                // the delete flag as well, which says nothing about the row itself.
                quint16 flags = slot->flags;
                for (int hops = 0; (hops == 0 ? slot->moved() : (flags & Jet4::MovedRowFlag)); ++hops) {
                    if (hops == MaxMoveHops || row.size() < Jet4::MovedRowPointerSize)
                        return Failure{u"the moved row at %1 leads nowhere"_s.arg(place(at))};
                    const quint32 target = Jet4::movedRowTarget(row, {0, int(row.size()), 0});
                    const std::optional<QByteArray> targetPage = page(Jet4::pageOf(target));
                    if (!targetPage || Jet4::dataPageOwner(*targetPage) != m_definitionPage)
                        return Failure{u"the moved row at %1 leads to another table's page"_s.arg(place(at))};
                    Step<PageRow> data = rowAt(target);
                    if (!data)
                        return data.failure();
                    at = target;
                    flags = data->flags;
                    movedData = std::move(data->bytes);
                    row = movedData;
                }
                if (reached.contains(at))
                    return Failure{u"the row at %1 is reached twice"_s.arg(place(at))};
                if (counted && quint32(reached.size()) >= m_def.rowCount)
                    return Failure{u"it holds more rows than the %1 its definition records"_s.arg(m_def.rowCount)};
                reached.insert(at);
                if (const Step<void> visited = visit(row, at); !visited)
                    return visited.failure();
            }
        }
        return {};
    }

    // A whole-number field of a row (Byte, Integer, Long) read as it stands, for the many
    // rows of the catalog; nullopt when it is NULL or of another type, a failure when it lies
    // outside the row.
    static Step<std::optional<qint64>> wholeNumber(const Jet4::RowView &row, const Jet4::ColumnDef &column)
    {
        QByteArrayView bytes;
        const Jet4::RowView::Field field = row.field(column, &bytes);
        if (field == Jet4::RowView::Field::OutsideRow)
            return Failure{u"column %1 lies outside the row"_s.arg(column.name)};
        if (field != Jet4::RowView::Field::Value)
            return std::optional<qint64>();
        switch (column.type) {
        case Jet4::ByteType:
            return std::optional<qint64>(Jet4::byteAt(bytes, 0));
        case Jet4::IntegerType:
            return bytes.size() >= 2 ? std::optional<qint64>(qint16(Jet4::get16(bytes, 0))) : std::nullopt;
        case Jet4::LongType:
            return bytes.size() >= 4 ? std::optional<qint64>(qint32(Jet4::get32(bytes, 0))) : std::nullopt;
        default:
            return std::optional<qint64>();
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

    // The value of a column of a parsed row; a failure when it lies outside the row.
    Field value(const Jet4::RowView &row, const Jet4::ColumnDef &column)
    {
        if (column.type == Jet4::BoolType)
            return QVariant(row.present(column.number));
        QByteArrayView bytes;
        switch (row.field(column, &bytes)) {
        case Jet4::RowView::Field::Null:
            return QVariant();
        case Jet4::RowView::Field::OutsideRow:
            return Failure{u"column %1 lies outside the row"_s.arg(column.name)};
        case Jet4::RowView::Field::Value:
            break;
        }
        switch (column.type) {
        case Jet4::TextType:
            return QVariant(Jet4::decodeText(bytes));
        case Jet4::MemoType:
        case Jet4::OleType: {
            const Step<QByteArray> data = longValue(bytes);
            if (!data)
                return Failure{u"the long value of column %1 cannot be read: "_s.arg(column.name)
                               + data.failure().detail};
            return column.type == Jet4::MemoType ? QVariant(Jet4::decodeText(*data)) : QVariant(*data);
        }
        case Jet4::NumericType:
            return Jet4::decodeNumeric(bytes, column.scale);
        default:
            return column.fixed() ? Jet4::decodeFixed(column.type, bytes) : QVariant(bytes.toByteArray());
        }
    }

private:
    static Step<void> holdsRowsWithinLimit(QByteArrayView page, quint32 number)
    {
        const int count = Jet4::dataPageRowCount(page);
        if (count > Jet4::MaxRowsPerPage)
            return Failure{u"page %1 lists %2 rows, more than %3"_s.arg(number).arg(count).arg(Jet4::MaxRowsPerPage)};
        return {};
    }

    // A Memo or OLE value: in the row itself, in one row elsewhere, or in a chain of rows
    // each starting with a pointer to the next. A row that holds a long value belongs to
    // that value alone: reaching one a second time in the scan, in the same chain or from
    // another value, is damage. So no scan reads more of them than the file holds.
    Step<QByteArray> longValue(QByteArrayView field)
    {
        const std::optional<Jet4::LongValue> lv = Jet4::decodeLongValue(field);
        if (!lv)
            return Failure{u"its header is damaged"_s};
        if (lv->kind == Jet4::LongValueKind::Inline)
            return lv->inlineData.toByteArray();
        QByteArray data;
        quint32 next = lv->pointer;
        while (quint32(data.size()) < lv->length) {
            if (next == 0)
                return Failure{u"its rows end too early"_s};
            if (m_longValueRows.contains(next))
                return Failure{u"its row at %1 is reached a second time: the rows run in a loop, or two values "
                               "share them"_s.arg(place(next))};
            m_longValueRows.insert(next);
            const Step<PageRow> row = rowAt(next);
            if (!row)
                return row.failure();
            const QByteArray &bytes = row->bytes;
            if (lv->kind == Jet4::LongValueKind::OneRow) {
                if (quint32(bytes.size()) < lv->length)
                    return Failure{u"its row is too short"_s};
                return bytes.first(lv->length);
            }
            if (bytes.size() < 4)
                return Failure{u"its row is too short"_s};
            next = Jet4::get32(bytes, 0);
            data += bytes.sliced(4, qMin(bytes.size() - 4, qsizetype(lv->length) - data.size()));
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

// A failed scan as the error of what was read: a page the disk did not give makes the
// whole of it unreadable, whatever the scan said next.
Error catalogFailure(const TableScan &scan, const Failure &failure)
{
    if (scan.unreadable())
        return makeError(ErrorNumber::CannotOpen,
                         u"The database catalog cannot be read from the disk: %1"_s.arg(failure.detail),
                         Cause::Unreadable);
    return makeError(ErrorNumber::Damaged, u"The database catalog cannot be read: %1"_s.arg(failure.detail),
                     Cause::DamagedCatalog);
}

Error tableFailure(const TableScan &scan, const QString &name, const Failure &failure)
{
    if (scan.unreadable())
        return makeError(ErrorNumber::CannotOpen,
                         u"Table %1 cannot be read from the disk: %2"_s.arg(name, failure.detail), Cause::Unreadable,
                         name);
    return tableDamage(name, failure);
}

} // namespace

Error tableDamage(const QString &table, const Jet4::Failure &failure)
{
    return makeError(ErrorNumber::Damaged, u"Table %1 is damaged: %2"_s.arg(table, failure.detail),
                     Cause::DamagedTable, table);
}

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

Result<Catalog> TableReader::readCatalog()
{
    TableScan scan(m_source, m_pages);
    if (const Step<void> definition = scan.readDefinition(Jet4::CatalogDefinitionPage); !definition)
        return catalogFailure(scan, definition.failure());
    const Jet4::ColumnDef *id = columnNamed(scan.def(), Jet4::CatalogColumn::Id);
    const Jet4::ColumnDef *name = columnNamed(scan.def(), Jet4::CatalogColumn::Name);
    const Jet4::ColumnDef *type = columnNamed(scan.def(), Jet4::CatalogColumn::Type);
    if (!id || !name || !type)
        return catalogFailure(scan, Failure{u"it has no columns Id, Name and Type"_s});
    Catalog catalog;
    const Step<void> read = scan.forEachRow([&](QByteArrayView bytes, quint32 at) -> Step<void> {
        const Step<Jet4::RowView> row = scan.parseRow(bytes, at);
        if (!row)
            return row.failure();
        // Only the rows of tables count; queries, forms and the rest may hold anything.
        const Step<std::optional<qint64>> kind = scan.wholeNumber(*row, *type);
        if (!kind)
            catalog.incomplete = true;
        if (!kind || *kind != Jet4::TableObject)
            return {};
        const Step<std::optional<qint64>> objectId = scan.wholeNumber(*row, *id);
        std::optional<QString> objectName = scan.text(*row, *name);
        if (!objectId || !*objectId || !objectName)
            return Failure{u"the table at %1 has no name or no place"_s.arg(place(at))};
        // Names are compared only when a table is asked for: most tables of a school's
        // file never are.
        catalog.tables.append({std::move(*objectName), Jet4::definitionPageOf(quint32(**objectId)), false});
        return {};
    });
    if (!read)
        return catalogFailure(scan, read.failure());
    catalog.incomplete = catalog.incomplete || scan.passedOver();
    return catalog;
}

Result<TableData> TableReader::readTable(const CatalogEntry &entry, const QStringList &checkedColumns)
{
    TableScan scan(m_source, m_pages);
    if (entry.ambiguous)
        return tableFailure(scan, entry.name, Failure{u"the catalog lists it twice"_s});
    if (const Step<void> definition = scan.readDefinition(entry.definitionPage); !definition)
        return tableFailure(scan, entry.name, definition.failure());
    const Jet4::TableDef &def = scan.def();
    TableData table;
    table.name = entry.name;
    QList<bool> checked;
    for (const Jet4::ColumnDef &c : def.columns) {
        table.columns.append(c.name);
        table.types.append(c.type);
        checked.append(checkedColumns.contains(c.name, Qt::CaseInsensitive));
    }
    const Step<void> read = scan.forEachRow([&](QByteArrayView bytes, quint32 at) -> Step<void> {
        const Step<Jet4::RowView> row = scan.parseRow(bytes, at);
        if (!row)
            return row.failure();
        Row values;
        values.reserve(def.columns.size());
        for (qsizetype i = 0; i < def.columns.size(); ++i) {
            Field value = scan.value(*row, def.columns[i]);
            if (!value) {
                Failure failure{u"the row at %1: "_s.arg(place(at)) + value.failure().detail};
                if (checked[i])
                    return failure;
                value = std::move(failure);
            }
            values.append(std::move(value));
        }
        table.rows.append(std::move(values));
        return {};
    });
    if (!read)
        return tableFailure(scan, entry.name, read.failure());
    if (def.tableType != Jet4::SystemTable && quint32(table.rows.size()) != def.rowCount)
        return tableFailure(
            scan, entry.name,
            Failure{u"%1 of its %2 rows can be read"_s.arg(table.rows.size()).arg(def.rowCount)});
    return table;
}

} // namespace Adodb
