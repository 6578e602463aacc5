#include "progress/pupilprogress.h"

#include <QFile>
#include <QFileInfo>

#include "evaluation/sheetlists.h"
#include "platform/regularfile.h"
#include "report/csv.h"
#include "report/pupilnames.h"
#include "sheetfile/readchoice.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace PupilProgress {

std::optional<Pupil> pupilOfFileName(const QString &fileName)
{
    const std::optional<SheetFile::Header> header = SheetFile::headerFromFileName(fileName);
    if (!header)
        return std::nullopt;
    return Pupil{header->txtMeno, header->txtPriezvisko, header->txtRocnik};
}

Progress readProgress(const SheetFile::PupilFile &pupilFile, const Pupil &pupil, const Evaluation::MarkLookup &lookup)
{
    Progress progress;
    progress.pupil = pupil;
    progress.fileName = QFileInfo(pupilFile.path).fileName();

    QFile file;
    progress.fileFault = RegularFile::open(file, QIODevice::ReadOnly, pupilFile.nativePath);
    if (progress.fileFault != FileFault::None)
        return progress;
    SheetFile::RecordHistory history = SheetFile::readHistory(file);
    file.close();
    if (history.records.isEmpty() && history.fault && history.fault->reason == SheetFile::RecordFault::Unreadable) {
        progress.fileFault = FileFault::Unreadable;
        return progress;
    }
    progress.fault = history.fault;

    // A pupil's records repeat disciplines and often performances.
    const Evaluation::MarkLookup cached = Evaluation::cachedLookup(lookup);
    progress.records.reserve(history.records.size());
    for (PupilSheet &stored : history.records) {
        if (!SheetFile::isRecordOf(stored, pupil.meno, pupil.priezvisko, pupil.rocnik)) {
            ++progress.otherPupilsRecords;
            continue;
        }
        Evaluation::RecordEvaluation evaluation = Evaluation::EvaluateRecord(stored, cached);
        Record record;
        record.number = int(progress.records.size()) + 1;
        record.stored = std::move(stored);
        record.evaluated = std::move(evaluation.sheet);
        record.athleticsError = evaluation.athleticsError;
        progress.records.append(std::move(record));
    }
    return progress;
}

QStringList reasons(const Progress &progress)
{
    QStringList lines;
    if (progress.fileFault != FileFault::None)
        lines.append(fileFaultReason(progress.fileFault));
    else if (progress.records.isEmpty() && progress.otherPupilsRecords > 0)
        lines.append(fileFaultReason(FileFault::NoRecordOfName));
    else if (progress.records.isEmpty() && !progress.fault)
        lines.append(fileFaultReason(FileFault::NoWholeRecord));
    if (progress.fault) {
        const bool unreadable = progress.fault->reason == SheetFile::RecordFault::Unreadable;
        lines.append(fileFaultReason(unreadable ? FileFault::Unreadable : FileFault::DamagedRecord,
                                     progress.fault->record));
    }
    if (progress.otherPupilsRecords > 0)
        lines.append(LoadText(TextNo::OtherPupilsLeftOut).arg(progress.otherPupilsRecords));
    return lines;
}

QStringList problems(const Progress &progress)
{
    QStringList lines = reasons(progress);
    for (QString &line : lines)
        line.prepend(progress.fileName + u": "_s);
    return lines;
}

AthleticsRow athleticsRow(const Record &record, int row)
{
    static const QStringList disciplines = SheetLists::athletics();
    const auto r = size_t(row);
    return {SheetLists::entry(disciplines, record.stored.cmbAtl[r]), record.stored.txtAtl[r],
            record.evaluated.txtAtlResult[r]};
}

QStringList csvHeaders()
{
    QStringList headers{LoadText(TextNo::ColumnRecord), LoadText(153), LoadText(154), LoadText(155)};
    for (int row = 1; row <= RowsPerArea; ++row) {
        const QString number = u' ' + QString::number(row);
        headers << LoadText(159) + number << LoadText(160) + number << LoadText(163) + number;
    }
    return headers + ReportText::areaHeaders();
}

QStringList csvFields(const Record &record)
{
    const PupilSheet &s = record.evaluated;
    QStringList fields{QString::number(record.number), ReportText::displayName(record.stored.txtMeno),
                       ReportText::displayName(record.stored.txtPriezvisko), record.stored.txtRocnik};
    for (int row = 0; row < RowsPerArea; ++row) {
        const AthleticsRow athletics = athleticsRow(record, row);
        fields << athletics.discipline << athletics.performance << athletics.mark;
    }
    return fields + ReportText::areaFields(s);
}

QByteArray progressCsv(const Progress &progress)
{
    Csv::Writer csv;
    csv.addLine(csvHeaders());
    for (const Record &record : progress.records)
        csv.addLine(csvFields(record));
    return csv.bytes();
}

QStringList tableHeaders()
{
    const QStringList areas = ReportText::areaHeaders();
    QStringList headers{LoadText(TextNo::ColumnRecord)};
    for (int row = 1; row <= RowsPerArea; ++row)
        headers << areas.constFirst() + u' ' + QString::number(row);
    return headers + areas;
}

QString athleticsText(const AthleticsRow &row, const QString &separator)
{
    QString text = row.discipline;
    if (!row.performance.isEmpty())
        text += (text.isEmpty() ? QString() : separator) + row.performance;
    if (!row.mark.isEmpty())
        text += u" → "_s + row.mark;
    return text;
}

QStringList tableCells(const Record &record, bool twoLines)
{
    QStringList cells{QString::number(record.number)};
    for (int row = 0; row < RowsPerArea; ++row)
        cells << athleticsText(athleticsRow(record, row), twoLines ? u"\n"_s : u": "_s);
    return cells + ReportText::areaFields(record.evaluated);
}

QList<QStringList> areaEntries(const Record &record)
{
    static const QStringList gymnastics = SheetLists::gymnastics();
    static const QStringList games = SheetLists::sportsGames();
    static const QStringList marks = SheetLists::marks();
    const PupilSheet &s = record.stored;
    // "Kotúľ vpred: 1"; the exercise or the mark alone where only one is chosen.
    const auto markedRows = [](const QStringList &names, const Rows<int> &chosen, const Rows<int> &marked) {
        QStringList entries;
        for (size_t row = 0; row < RowsPerArea; ++row) {
            const QString name = SheetLists::entry(names, chosen[row]);
            const QString mark = SheetLists::entry(marks, marked[row]);
            if (!name.isEmpty() || !mark.isEmpty())
                entries << name + (name.isEmpty() || mark.isEmpty() ? QString() : u": "_s) + mark;
        }
        return entries;
    };
    QStringList athletics;
    for (int row = 0; row < RowsPerArea; ++row) {
        if (const QString text = athleticsText(athleticsRow(record, row), u": "_s); !text.isEmpty())
            athletics << text;
    }
    const auto single = [](const QString &entry) { return entry.isEmpty() ? QStringList() : QStringList{entry}; };
    return {athletics, markedRows(gymnastics, s.cmbGym, s.cmbGymResult), markedRows(games, s.cmbSport, s.cmbSportResult),
            single(SheetLists::entry(marks, s.cmbTeoria)), single(SheetLists::entry(SheetLists::kit(), s.cmbUbory))};
}

QString displayName(const Pupil &pupil)
{
    return ReportText::displayName(pupil.meno.toLower()) + u' ' + ReportText::displayName(pupil.priezvisko.toLower());
}

} // namespace PupilProgress
