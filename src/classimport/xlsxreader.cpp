// Workbooks whose parts are XML: the Office Open XML workbook (XLSX, a ZIP of parts, unpacked
// by libzip) and the single-file XML spreadsheet of Excel 2003.
#include "classimport/tablereaders.h"

#include <QDir>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

#include "texts/textnumbers.h"

using namespace Qt::StringLiterals;

namespace ImportTable::Detail {

namespace {

// An attribute by its local name, whatever prefix its namespace has in the file.
QStringView attribute(const QXmlStreamReader &xml, QStringView localName)
{
    for (const QXmlStreamAttribute &a : xml.attributes()) {
        if (a.name() == localName)
            return a.value();
    }
    return {};
}

// The parts of a ZIP package, read by libzip from memory, each unpacked only when asked for,
// and never more than MaxUnpackedBytes of them all: a small file that unpacks to gigabytes is
// refused. (QuaZip cannot be used here: it exports its own copy of minizip under minizip's
// names, which then take the place of the minizip that libxlsxwriter writes the reports with.)
class Package
{
public:
    explicit Package(const QByteArray &bytes)
        : m_bytes(bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
        m_zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
        if (!m_zip) {
            if (source)
                zip_source_free(source);
            m_fault = TextNo::XlsxDamaged;
        }
        zip_error_fini(&error);
    }
    ~Package()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    int fault() const { return m_fault; }

    // The part's bytes (its name in any letter case); nullopt when it is missing or cannot be
    // unpacked, and then fault() says why if it is damaged or too large.
    std::optional<QByteArray> part(const QString &name)
    {
        if (m_fault)
            return std::nullopt;
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return std::nullopt;
        zip_stat_t stat;
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0) {
            m_fault = TextNo::XlsxDamaged;
            return std::nullopt;
        }
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(m_left)) {
            m_fault = TextNo::XlsxTooLarge;
            return std::nullopt;
        }
        zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file) {
            m_fault = TextNo::XlsxDamaged; // encrypted, or a method libzip does not know
            return std::nullopt;
        }
        // The size in the directory is what the archive claims; what it unpacks to is counted.
        QByteArray bytes;
        char chunk[64 * 1024];
        for (;;) {
            const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
            if (got < 0) { // also a checksum that does not match, at the part's end
                m_fault = TextNo::XlsxDamaged;
                break;
            }
            if (got == 0)
                break;
            if (got > m_left) {
                m_fault = TextNo::XlsxTooLarge;
                break;
            }
            m_left -= got;
            bytes.append(chunk, qsizetype(got));
        }
        zip_fclose(file);
        if (m_fault)
            return std::nullopt;
        return bytes;
    }

private:
    QByteArray m_bytes; // libzip reads from these without a copy of its own
    zip_t *m_zip = nullptr;
    qint64 m_left = MaxUnpackedBytes;
    int m_fault = 0;
};

struct Relationship
{
    QString type; // the last part of its type: "worksheet", "sharedStrings", "styles", "officeDocument"
    QString target;
};

// A part's name from a target relative to the folder of the part that points to it.
QString resolve(const QString &folder, const QString &target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(folder.isEmpty() ? target : folder + u'/' + target);
}

QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// The relationships of a part by their id; bad XML gives what was read before it.
QHash<QString, Relationship> relationships(Package &package, const QString &part)
{
    const QString folder = folderOf(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    const QString relsPart = (folder.isEmpty() ? QString() : folder + u'/') + u"_rels/"_s + name + u".rels"_s;
    QHash<QString, Relationship> found;
    const std::optional<QByteArray> bytes = package.part(relsPart);
    if (!bytes)
        return found;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"Relationship")
            continue;
        const QString type = attribute(xml, u"Type").toString().section(u'/', -1);
        found.insert(attribute(xml, u"Id").toString(), {type, resolve(folder, attribute(xml, u"Target").toString())});
    }
    return found;
}

QString targetOfType(const QHash<QString, Relationship> &rels, QStringView type)
{
    for (const Relationship &r : rels) {
        if (r.type == type)
            return r.target;
    }
    return QString();
}

// The text of a string item (<si> or <is>): its <t> and the <t> of its runs, not the
// phonetic guide (<rPh>) that some editions add.
QString richText(QXmlStreamReader &xml)
{
    QString text;
    int phonetic = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh")
                --phonetic;
        }
    }
    return text;
}

QStringList sharedStrings(const QByteArray &bytes, bool &damaged)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(richText(xml));
    }
    damaged = xml.hasError();
    return strings;
}

// Whether a number format shows a date: Excel's own date formats, and a format of the file's
// own whose code has a day or a year outside its quoted texts and brackets.
bool isDateFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (id < 164)
        return false;
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\\')
            ++i;
        else if (c == u'[')
            ++bracket;
        else if (c == u']')
            bracket = std::max(0, bracket - 1);
        else if (bracket == 0 && (c == u'd' || c == u'D' || c == u'y' || c == u'Y'))
            return true;
    }
    return false;
}

// For each cell format (the s of a cell) whether it shows a date.
QList<bool> dateStyles(const QByteArray &bytes)
{
    QHash<int, QString> codes;
    QList<bool> dates;
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt")
                codes.insert(attribute(xml, u"numFmtId").toInt(), attribute(xml, u"formatCode").toString());
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (xml.name() == u"xf" && inCellXfs) {
                const int id = attribute(xml, u"numFmtId").toInt();
                dates.append(isDateFormat(id, codes.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return dates;
}

// "B12" as column 1 and row 12; false for anything else.
bool cellReference(QStringView ref, int &column, int &row)
{
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && i < 4 && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1);
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1)
        return false;
    column = c - 1;
    row = r;
    return true;
}

struct SheetContext
{
    const QStringList *strings = nullptr;
    const QList<bool> *dates = nullptr;
    bool date1904 = false;
};

// The cells of a worksheet part; false when its XML is damaged.
bool readWorksheet(const QByteArray &bytes, const SheetContext &context, Cells &cells)
{
    struct Merge
    {
        int row, column, lastRow;
    };
    QList<Merge> merges;
    QXmlStreamReader xml(bytes);
    int row = 0;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = attribute(xml, u"r").toInt(&ok);
            row = ok && r > 0 ? r : row + 1;
            column = -1;
        } else if (xml.name() == u"c") {
            int r = row;
            int c = column + 1;
            if (const QStringView ref = attribute(xml, u"r"); !ref.isEmpty() && !cellReference(ref, c, r))
                continue;
            column = c;
            const QString type = attribute(xml, u"t").toString();
            const int style = attribute(xml, u"s").toInt();
            QString value;
            QString inline_;
            bool hasInline = false;
            int depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == u"v") {
                        value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    } else if (xml.name() == u"is") {
                        inline_ = richText(xml);
                        hasInline = true;
                    } else {
                        // A formula's text: its stored result stands in <v>.
                        xml.skipCurrentElement();
                    }
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            QString shown;
            if (type == u"s") {
                bool ok = false;
                const qsizetype index = value.toLongLong(&ok);
                if (ok && index >= 0 && index < context.strings->size())
                    shown = context.strings->at(index);
            } else if (type == u"inlineStr") {
                shown = hasInline ? inline_ : value;
            } else if (type == u"str" || type == u"e") {
                shown = value;
            } else if (type == u"b") {
                shown = value.trimmed() == u"1" ? u"PRAVDA"_s : u"NEPRAVDA"_s;
            } else if (type == u"d") {
                shown = isoDate(value);
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                if (!ok)
                    shown = value;
                else if (style >= 0 && style < context.dates->size() && context.dates->at(style))
                    shown = serialDate(number, context.date1904);
                if (ok && shown.isEmpty())
                    shown = numberText(number);
            }
            cells.set(r, c, shown);
        } else if (xml.name() == u"mergeCell") {
            const QStringList corners = attribute(xml, u"ref").toString().split(u':');
            int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
            if (corners.size() == 2 && cellReference(corners.at(0), c1, r1) && cellReference(corners.at(1), c2, r2)
                && r2 > r1)
                merges.append({r1, c1, r2});
        }
    }
    if (xml.hasError())
        return false;
    for (const Merge &merge : std::as_const(merges))
        cells.fillDown(merge.row, merge.column, merge.lastRow);
    return true;
}

} // namespace

Read readXlsx(const QByteArray &bytes, int sheet)
{
    Package package(bytes);
    if (package.fault())
        return fault(package.fault());
    const auto failed = [&package](int otherwise) { return fault(package.fault() ? package.fault() : otherwise); };

    QString workbookPart = targetOfType(relationships(package, QString()), u"officeDocument");
    if (workbookPart.isEmpty())
        workbookPart = u"xl/workbook.xml"_s;
    const std::optional<QByteArray> workbook = package.part(workbookPart);
    if (!workbook)
        return failed(TextNo::XlsxNoSheet);

    struct Sheet
    {
        QString name;
        QString part;
        bool visible = true;
    };
    QList<Sheet> sheets;
    bool date1904 = false;
    const QHash<QString, Relationship> rels = relationships(package, workbookPart);
    {
        QXmlStreamReader xml(*workbook);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"workbookPr") {
                const QStringView value = attribute(xml, u"date1904");
                date1904 = value == u"1" || value == u"true";
            } else if (xml.name() == u"sheet") {
                const Relationship r = rels.value(attribute(xml, u"id").toString());
                // Chart sheets and dialog sheets hold no cells.
                if (r.type != u"worksheet")
                    continue;
                sheets.append({attribute(xml, u"name").toString(), r.target, attribute(xml, u"state").isEmpty()});
            }
        }
        if (xml.hasError())
            return fault(TextNo::TableXmlDamaged);
    }
    if (sheets.isEmpty())
        return failed(TextNo::XlsxNoSheet);

    QStringList strings;
    if (const QString part = targetOfType(rels, u"sharedStrings"); !part.isEmpty()) {
        const std::optional<QByteArray> shared = package.part(part);
        if (package.fault())
            return fault(package.fault());
        bool damaged = false;
        if (shared)
            strings = sharedStrings(*shared, damaged);
        if (damaged)
            return fault(TextNo::TableXmlDamaged);
    }
    QList<bool> dates;
    if (const QString part = targetOfType(rels, u"styles"); !part.isEmpty()) {
        if (const std::optional<QByteArray> styles = package.part(part))
            dates = dateStyles(*styles);
        if (package.fault())
            return fault(package.fault());
    }

    Table table;
    table.format = Format::Xlsx;
    for (const Sheet &s : std::as_const(sheets))
        table.sheets.append(s.name);
    const SheetContext context{&strings, &dates, date1904};
    const auto readSheet = [&](int index, Cells &cells) -> std::optional<int> {
        const std::optional<QByteArray> part = package.part(sheets.at(index).part);
        if (!part)
            return package.fault() ? package.fault() : TextNo::XlsxNoSheet;
        if (!readWorksheet(*part, context, cells))
            return TextNo::TableXmlDamaged;
        return std::nullopt;
    };
    if (sheet >= 0 && sheet < sheets.size()) {
        Cells cells;
        if (const std::optional<int> problem = readSheet(sheet, cells))
            return fault(*problem);
        table.sheet = sheet;
        return finished(std::move(table), cells);
    }
    // The first visible sheet that holds a value; the first visible one when none does.
    int first = -1;
    for (int i = 0; i < sheets.size(); ++i) {
        if (!sheets.at(i).visible)
            continue;
        if (first < 0)
            first = i;
        Cells cells;
        if (const std::optional<int> problem = readSheet(i, cells))
            return fault(*problem);
        Read read = finished(table, cells);
        if (!read.table || !read.table->rows.isEmpty()) {
            if (read.table)
                read.table->sheet = i;
            return read;
        }
    }
    table.sheet = std::max(first, 0);
    return {std::move(table), QString()};
}

Read readSpreadsheetXml(const QString &text, int sheet)
{
    Table table;
    table.format = Format::SpreadsheetXml;
    Cells cells;
    int found = -1; // the sheet whose cells are read
    QXmlStreamReader xml(text);
    int row = 0;
    int column = 0;
    struct Merge
    {
        int row, column, lastRow;
    };
    QList<Merge> merges;
    bool reading = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"Worksheet" && reading) {
            reading = false;
            for (const Merge &merge : std::as_const(merges))
                cells.fillDown(merge.row, merge.column, merge.lastRow);
            // Without a choice, the first sheet that holds a value.
            if (sheet < 0 && cells.rows().isEmpty() && !cells.full())
                found = -1;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"Worksheet") {
            table.sheets.append(attribute(xml, u"Name").toString());
            const int index = int(table.sheets.size()) - 1;
            const bool wanted = sheet >= 0 ? index == sheet : found < 0;
            if (!wanted) {
                xml.skipCurrentElement(); // only its name is needed
                continue;
            }
            found = index;
            reading = true;
            cells = Cells();
            merges.clear();
            row = 0;
        } else if (!reading) {
            continue;
        } else if (xml.name() == u"Row") {
            bool ok = false;
            const int index = attribute(xml, u"Index").toInt(&ok);
            row = ok && index > row ? index : row + 1;
            column = 0;
        } else if (xml.name() == u"Cell") {
            bool ok = false;
            const int index = attribute(xml, u"Index").toInt(&ok);
            column = ok && index > column ? index : column + 1;
            const int across = std::clamp(attribute(xml, u"MergeAcross").toInt(), 0, MaxColumns);
            const int down = std::clamp(attribute(xml, u"MergeDown").toInt(), 0, MaxRows);
            if (down > 0)
                merges.append({row, column - 1, row + down});
            const int cellColumn = column - 1;
            column += across;
            int depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == u"Data") {
                        const QString type = attribute(xml, u"Type").toString();
                        QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                        if (type == u"Number") {
                            bool isNumber = false;
                            const double number = value.toDouble(&isNumber);
                            if (isNumber)
                                value = numberText(number);
                        } else if (type == u"DateTime") {
                            value = isoDate(value);
                        } else if (type == u"Boolean") {
                            value = value.trimmed() == u"1" ? u"PRAVDA"_s : u"NEPRAVDA"_s;
                        }
                        cells.set(row, cellColumn, value);
                    } else {
                        xml.skipCurrentElement();
                    }
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
        }
    }
    if (xml.hasError())
        return fault(TextNo::TableXmlDamaged);
    if (table.sheets.isEmpty())
        return fault(TextNo::XlsxNoSheet);
    table.sheet = std::max(found, 0);
    if (found < 0)
        cells = Cells();
    return finished(std::move(table), cells);
}

} // namespace ImportTable::Detail
