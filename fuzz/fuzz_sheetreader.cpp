// Any bytes as a pupil's sheet file: the reader never crashes or loops, what it puts into
// the sheet is what a sheet can hold (list positions inside their lists), and the writer
// stores that sheet so that it reads back the same.
#include <QBuffer>
#include <QByteArray>

#include <cstdlib>

#include "evaluation/pupilsheet.h"
#include "evaluation/sheetlists.h"
#include "sheetfile/sheetfile.h"

namespace {

bool inList(int position, const QStringList &list)
{
    return position >= NoChoice && position < list.size();
}

bool positionsInRange(const PupilSheet &sheet)
{
    static const QStringList athletics = SheetLists::athletics();
    static const QStringList gymnastics = SheetLists::gymnastics();
    static const QStringList games = SheetLists::sportsGames();
    static const QStringList marks = SheetLists::marks();
    static const QStringList kit = SheetLists::kit();
    for (std::size_t row = 0; row < RowsPerArea; ++row) {
        if (!inList(sheet.cmbAtl[row], athletics) || !inList(sheet.cmbGym[row], gymnastics)
            || !inList(sheet.cmbGymResult[row], marks) || !inList(sheet.cmbSport[row], games)
            || !inList(sheet.cmbSportResult[row], marks))
            return false;
    }
    return inList(sheet.cmbTeoria, marks) && inList(sheet.cmbUbory, kit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);

    // The seeds carry this pupil, so mutations reach the matching records too.
    PupilSheet sheet;
    sheet.txtMeno = QStringLiteral("Vzor");
    sheet.txtPriezvisko = QString::fromUtf8("Šablóna");
    sheet.txtRocnik = QStringLiteral("7");
    const SheetFile::ReadOutcome outcome = SheetFile::readRecords(device, sheet);
    if (!positionsInRange(sheet))
        std::abort();

    // Whatever was read, the writer stores it so that it reads back the same.
    if (outcome != SheetFile::ReadOutcome::Loaded)
        return 0;
    const SheetFile::EncodedRecord record = SheetFile::encodeRecord(sheet);
    if (record.refusal != 0)
        return 0;
    QByteArray stored = record.bytes;
    QBuffer storedDevice(&stored);
    storedDevice.open(QIODevice::ReadOnly);
    PupilSheet again;
    again.txtMeno = sheet.txtMeno;
    again.txtPriezvisko = sheet.txtPriezvisko;
    again.txtRocnik = sheet.txtRocnik;
    if (SheetFile::readRecords(storedDevice, again) != SheetFile::ReadOutcome::Loaded || !(again == sheet))
        std::abort();
    return 0;
}
