// Any bytes as a file a school's system exported: the reader never crashes, hangs or keeps
// more than its limits, whatever the bytes claim to be (a workbook, a ZIP, an HTML page, text),
// and what an import takes from the table are pupils that Save would accept: names, a year
// 5 to 9, nobody twice in one class. Nothing is written anywhere.
#include <QByteArray>
#include <QHash>

#include <cstdlib>

#include "classimport/classimport.h"
#include "classimport/importtable.h"
#include "sheetfile/sheetcommands.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkTable(const ImportTable::Table &table)
{
    check(table.rows.size() <= ImportTable::MaxRows);
    int previous = 0;
    int columns = 0;
    for (const ImportTable::Row &row : table.rows) {
        check(row.number > previous);
        previous = row.number;
        check(row.cells.size() <= ImportTable::MaxColumns);
        columns = std::max(columns, int(row.cells.size()));
    }
    check(columns == table.columns);
    check(table.sheets.isEmpty() || (table.sheet >= 0 && table.sheet < table.sheets.size()));
}

void checkOutcome(const ClassImport::Outcome &outcome)
{
    QHash<QString, bool> classes;
    for (const ClassImport::TakenClass &taken : outcome.classes) {
        check(!classes.contains(taken.name) && ClassList::isListName(taken.name));
        classes.insert(taken.name, true);
        QHash<QString, bool> pupils;
        for (const ClassImport::TakenPupil &p : taken.pupils) {
            const ClassList::Pupil &pupil = p.pupil;
            check(!pupil.meno.isEmpty() && !pupil.priezvisko.isEmpty());
            check(pupil.rocnik.size() == 1 && pupil.rocnik.at(0) >= u'5' && pupil.rocnik.at(0) <= u'9');
            check(taken.name.startsWith(pupil.rocnik));
            PupilSheet header;
            header.txtMeno = pupil.meno;
            header.txtPriezvisko = pupil.priezvisko;
            header.txtRocnik = pupil.rocnik;
            check(SheetFile::saveRefusal(header).text == 0);
            const QString key = pupil.meno.toLower() + u'\n' + pupil.priezvisko.toLower();
            check(!pupils.contains(key));
            pupils.insert(key, true);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const ImportTable::Read read = ImportTable::fromBytes(bytes);
    if (!read.table) {
        check(!read.fault.isEmpty());
        return 0;
    }
    checkTable(*read.table);
    // The guess, and columns chosen by hand when it finds no header; no sheet file is there.
    const QString folder = QStringLiteral("/nonexistent/morenda-fuzz");
    ClassImport::Mapping mapping = ClassImport::guessMapping(*read.table);
    if (!mapping.hasNames())
        mapping = {-1, 1, 0, 2, true, 2, 3};
    checkOutcome(ClassImport::apply(*read.table, mapping, folder));
    mapping.meno = -1;
    mapping.surnameFirst = !mapping.surnameFirst;
    checkOutcome(ClassImport::apply(*read.table, mapping, folder));
    return 0;
}
