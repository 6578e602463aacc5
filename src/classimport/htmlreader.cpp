// An HTML page with tables, as school systems save "Excel" exports: parsed by libxml2's HTML
// parser, which reads pages as browsers do, unclosed cells and all.
#include "classimport/tablereaders.h"

#include <QByteArray>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>
#include <vector>

#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace ImportTable::Detail {

namespace {

struct DocFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

bool isElement(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

// Visits first and the siblings after it in document order: a node, then its children when
// visit says so, then its next sibling. No recursion: a page may nest deeper than a stack.
template <typename Visit>
void inDocumentOrder(xmlNode *first, Visit visit)
{
    std::vector<xmlNode *> stack{first};
    while (!stack.empty()) {
        xmlNode *node = stack.back();
        stack.pop_back();
        if (!node)
            continue;
        stack.push_back(node->next);
        if (visit(node))
            stack.push_back(node->children);
    }
}

// The text of a cell as a browser shows it: its text with every run of white space (line
// breaks of the source, <br>, non-breaking spaces) as one blank.
QString cellText(xmlNode *cell)
{
    QString text;
    inDocumentOrder(cell->children, [&text](xmlNode *node) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
            text += QString::fromUtf8(reinterpret_cast<const char *>(node->content));
        else if (isElement(node, "br"))
            text += u' ';
        return node->type == XML_ELEMENT_NODE && !isElement(node, "script") && !isElement(node, "style");
    });
    return text.simplified();
}

int span(xmlNode *cell, const char *name, int limit)
{
    xmlChar *value = xmlGetProp(cell, BAD_CAST name);
    if (!value)
        return 1;
    bool ok = false;
    const int n = QByteArray(reinterpret_cast<const char *>(value)).trimmed().toInt(&ok);
    xmlFree(value);
    return ok && n > 1 ? std::min(n, limit) : 1;
}

// The rows of a table: its <tr>, also inside <thead>, <tbody> and <tfoot>, not those of
// tables within its cells.
std::vector<xmlNode *> rowsOf(xmlNode *table)
{
    std::vector<xmlNode *> rows;
    inDocumentOrder(table->children, [&rows](xmlNode *node) {
        if (isElement(node, "tr")) {
            rows.push_back(node);
            return false;
        }
        return node->type == XML_ELEMENT_NODE && !isElement(node, "table") && !isElement(node, "td")
               && !isElement(node, "th");
    });
    return rows;
}

// Every table of the page, in document order.
std::vector<xmlNode *> tablesOf(xmlNode *root)
{
    std::vector<xmlNode *> tables;
    inDocumentOrder(root, [&tables](xmlNode *node) {
        if (isElement(node, "table"))
            tables.push_back(node);
        return true;
    });
    return tables;
}

void readRows(const std::vector<xmlNode *> &rows, Cells &cells)
{
    // The cells of rows above that span down into the next rows, by column: how many rows
    // more, and their text.
    std::vector<std::pair<int, QString>> spanning;
    int rowNumber = 0;
    for (xmlNode *tr : rows) {
        ++rowNumber;
        int column = 0;
        const auto takeSpanning = [&] {
            while (column < int(spanning.size()) && spanning[std::size_t(column)].first > 0) {
                auto &[left, text] = spanning[std::size_t(column)];
                cells.set(rowNumber, column, text);
                --left;
                ++column;
            }
        };
        for (xmlNode *cell = tr->children; cell; cell = cell->next) {
            if (!isElement(cell, "td") && !isElement(cell, "th"))
                continue;
            takeSpanning();
            if (column >= MaxColumns)
                break;
            const QString text = cellText(cell);
            const int down = span(cell, "rowspan", MaxRows);
            const int across = span(cell, "colspan", MaxColumns - column);
            cells.set(rowNumber, column, text);
            if (spanning.size() < std::size_t(column + across))
                spanning.resize(std::size_t(column + across));
            for (int c = column; c < column + across; ++c)
                spanning[std::size_t(c)] = {down - 1, c == column ? text : QString()};
            column += across;
        }
        takeSpanning();
        for (std::size_t c = std::size_t(column); c < spanning.size(); ++c) {
            if (spanning[c].first > 0) {
                cells.set(rowNumber, int(c), spanning[c].second);
                --spanning[c].first;
            }
        }
        if (cells.full())
            return;
    }
}

} // namespace

Read readHtml(const QString &text, int tableIndex)
{
    static const bool initialised = (xmlInitParser(), true);
    Q_UNUSED(initialised);
    const QByteArray utf8 = text.toUtf8();
    // The text is decoded already: the page's own charset is not looked at again, and nothing
    // is fetched from the network.
    const std::unique_ptr<xmlDoc, DocFree> doc(
        htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                       HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET
                           | HTML_PARSE_IGNORE_ENC));
    if (!doc)
        return fault(TextNo::HtmlNoTable);
    const std::vector<xmlNode *> tables = tablesOf(xmlDocGetRootElement(doc.get()));
    std::vector<std::vector<xmlNode *>> rows;
    Table table;
    table.format = Format::Html;
    for (xmlNode *t : tables) {
        std::vector<xmlNode *> r = rowsOf(t);
        if (r.empty())
            continue;
        rows.push_back(std::move(r));
        table.sheets.append(LoadText(157) + u' ' + QString::number(rows.size())); // "Tabuľka 1"
    }
    if (rows.empty())
        return fault(TextNo::HtmlNoTable);
    // Without a choice, the table with the most rows: a page may frame its list with tables
    // for the layout.
    int chosen = 0;
    if (tableIndex >= 0 && tableIndex < int(rows.size())) {
        chosen = tableIndex;
    } else {
        for (int i = 1; i < int(rows.size()); ++i) {
            if (rows[std::size_t(i)].size() > rows[std::size_t(chosen)].size())
                chosen = i;
        }
    }
    Cells cells;
    readRows(rows[std::size_t(chosen)], cells);
    table.sheet = chosen;
    return finished(std::move(table), cells);
}

} // namespace ImportTable::Detail
