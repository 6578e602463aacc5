#include "overview/classoverview.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>

#include <algorithm>

#include "platform/regularfile.h"
#include "report/csv.h"
#include "report/pupilnames.h"
#include "report/xlsxreport.h"
#include "sheetfile/readchoice.h"
#include "sheetfile/sheetfile.h"
#include "sheetfile/sheetfolder.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

namespace Overview {

namespace {

PupilLine lineOf(const PupilSheet &record, const Evaluation::MarkLookup &lookup)
{
    const Evaluation::RecordEvaluation evaluated = Evaluation::EvaluateRecord(record, lookup);
    const PupilSheet &s = evaluated.sheet;
    PupilLine line;
    line.meno = record.txtMeno;
    line.priezvisko = record.txtPriezvisko;
    line.rocnik = record.txtRocnik;
    line.atletika = s.imgAtlResult;
    line.gymnastika = s.imgGymResult;
    line.sportoveHry = s.imgSportResult;
    line.teoria = s.imgTeoriaResult;
    line.ubory = s.imgUboryResult;
    line.finalMark = Evaluation::finalMark(s);
    line.athleticsError = evaluated.athleticsError;
    line.lastRecord = record;
    return line;
}

// What the name leads to, when it is no regular file.
std::optional<FileFault> kindFault(const QByteArray &nativePath)
{
    switch (const FileFault fault = RegularFile::state(nativePath)) {
    case FileFault::None:
        return std::nullopt;
    case FileFault::Missing:
        // Listed a moment ago: a link that leads nowhere, or a file removed since.
        return RegularFile::isDanglingLink(nativePath) ? FileFault::DanglingLink : FileFault::Unreadable;
    default:
        return fault;
    }
}

// The pupils of one file, or the reason it gives none; problems gets what is wrong with it.
void readFile(const SheetFile::FolderEntry &entry, const Evaluation::MarkLookup &lookup, ClassOverview &overview)
{
    bool regular = false;
    const auto problem = [&](FileFault fault, int record = 0) {
        overview.problems.append({entry.name, fault, record, regular ? entry.nativePath : QByteArray()});
    };
    if (!SheetFile::headerFromFileName(entry.name)) {
        problem(FileFault::NoSheetName);
        return;
    }
    if (const std::optional<FileFault> fault = kindFault(entry.nativePath)) {
        problem(*fault);
        return;
    }
    regular = true;
    QFile file;
    if (RegularFile::open(file, QIODevice::ReadOnly, entry.nativePath) != FileFault::None) {
        problem(FileFault::Unreadable);
        return;
    }
    const SheetFile::RecordHistory history = SheetFile::readHistory(file);
    if (history.records.isEmpty()) {
        const bool failed = history.fault && history.fault->reason == SheetFile::RecordFault::Unreadable;
        problem(failed ? FileFault::Unreadable : FileFault::NoWholeRecord);
        return;
    }

    // The pupils whose names build the file's name, each with the last of its records.
    struct Pupil
    {
        qsizetype last = 0;
        int records = 0;
    };
    QList<Pupil> pupils;
    QHash<QString, qsizetype> pupilOfName;
    for (qsizetype i = 0; i < history.records.size(); ++i) {
        const PupilSheet &r = history.records.at(i);
        const QString name = SheetFile::fileNameFor(r.txtMeno, r.txtPriezvisko, r.txtRocnik);
        if (name != entry.name)
            continue;
        // The names as a read compares them; the year is part of the file name as it is.
        const QString key = SheetFile::nameKey(r.txtMeno, r.txtPriezvisko) + u'\n' + r.txtRocnik;
        auto it = pupilOfName.constFind(key);
        if (it == pupilOfName.cend()) {
            it = pupilOfName.insert(key, pupils.size());
            pupils.append(Pupil{});
        }
        Pupil &pupil = pupils[*it];
        pupil.last = i;
        ++pupil.records;
    }
    if (pupils.isEmpty())
        problem(FileFault::NoRecordOfName);
    for (const Pupil &pupil : pupils) {
        PupilLine line = lineOf(history.records.at(pupil.last), lookup);
        line.records = pupil.records;
        line.fileName = entry.name;
        line.nativePath = entry.nativePath;
        overview.pupils.append(std::move(line));
    }
    if (history.fault)
        problem(FileFault::DamagedRecord, history.fault->record);
}

} // namespace

QCollator slovakCollator(bool numeric)
{
    QCollator collator{QLocale(QLocale::Slovak, QLocale::Slovakia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(numeric);
    return collator;
}

QString unlistedReason(const ClassOverview &overview)
{
    if (!overview.unlistedFolder)
        return QString();
    return LoadText(TextNo::FolderUnlisted).arg(QDir::toNativeSeparators(*overview.unlistedFolder));
}

std::optional<ClassOverview> readClass(const QString &folder, const Evaluation::MarkLookup &lookup,
                                       const Progress &progress)
{
    // The limit tables do not change while one folder is read, and a class repeats the same
    // disciplines and often the same performances: each lookup is asked of the database once.
    const Evaluation::MarkLookup cachedLookup = Evaluation::cachedLookup(lookup);
    const std::optional<QList<SheetFile::FolderEntry>> listed = SheetFile::folderEntries(folder);
    ClassOverview overview;
    if (!listed) {
        overview.unlistedFolder = folder;
        return overview;
    }
    const QList<SheetFile::FolderEntry> &entries = *listed;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        readFile(entries.at(i), cachedLookup, overview);
        if (progress && !progress(int(i + 1), int(entries.size())))
            return std::nullopt;
    }
    sortForReport(overview.pupils);
    return overview;
}

void sortForReport(QList<PupilLine> &pupils)
{
    const QCollator years = slovakCollator(true);
    const QCollator names = slovakCollator(false);
    std::stable_sort(pupils.begin(), pupils.end(), [&](const PupilLine &a, const PupilLine &b) {
        int order = years.compare(a.rocnik, b.rocnik);
        if (order == 0)
            order = names.compare(a.priezvisko, b.priezvisko);
        if (order == 0)
            order = names.compare(a.meno, b.meno);
        if (order == 0)
            order = names.compare(a.fileName, b.fileName);
        return order < 0;
    });
}

QList<PupilLine> ofYear(const QList<PupilLine> &pupils, const QString &year)
{
    if (year.isEmpty())
        return pupils;
    QList<PupilLine> chosen;
    std::copy_if(pupils.cbegin(), pupils.cend(), std::back_inserter(chosen),
                 [&](const PupilLine &pupil) { return pupil.rocnik == year; });
    return chosen;
}

QList<FileProblem> problemsOfYear(const QList<FileProblem> &problems, const QString &year)
{
    if (year.isEmpty())
        return problems;
    QList<FileProblem> chosen;
    std::copy_if(problems.cbegin(), problems.cend(), std::back_inserter(chosen), [&](const FileProblem &problem) {
        const std::optional<SheetFile::Header> header = SheetFile::headerFromFileName(problem.fileName);
        return !header || header->txtRocnik == year;
    });
    return chosen;
}

QStringList columnHeaders()
{
    return QStringList{LoadText(153), LoadText(154), LoadText(155)} + ReportText::areaHeaders()
           + QStringList{LoadText(TextNo::ColumnRecords), LoadText(TextNo::ColumnFile)};
}

QStringList fields(const PupilLine &pupil, ReportText::Wording wording)
{
    return {ReportText::displayName(pupil.meno),
            ReportText::displayName(pupil.priezvisko),
            pupil.rocnik,
            ReportText::verdict(pupil.atletika, wording),
            ReportText::verdict(pupil.gymnastika, wording),
            ReportText::verdict(pupil.sportoveHry, wording),
            ReportText::verdict(pupil.teoria, wording),
            ReportText::verdict(pupil.ubory, wording),
            ReportText::mark(pupil.finalMark),
            QString::number(pupil.records),
            pupil.fileName};
}

bool nameContains(const PupilLine &pupil, const QString &namePart)
{
    const QString part = ReportText::searchForm(namePart.trimmed());
    return part.isEmpty() || ReportText::searchForm(pupil.meno).contains(part)
           || ReportText::searchForm(pupil.priezvisko).contains(part);
}

QString pupilKey(const PupilLine &pupil)
{
    return QStringList{pupil.fileName, pupil.meno, pupil.priezvisko, pupil.rocnik}.join(u'\n');
}

QString reportFileStem(const QString &year)
{
    const QString stem = LoadText(TextNo::ClassFileStem);
    return year.isEmpty() ? stem : stem + u'_' + ReportText::fileNamePart({year});
}

QByteArray classCsv(const QList<PupilLine> &pupils)
{
    Csv::Writer csv;
    csv.addLine(columnHeaders());
    for (const PupilLine &pupil : pupils)
        csv.addLine(fields(pupil));
    return csv.bytes();
}

QByteArray classXlsx(const QList<PupilLine> &pupils)
{
    XlsxReport::Sheet sheet;
    sheet.name = LoadText(TextNo::OverviewCaption);
    sheet.headers = columnHeaders();
    for (const PupilLine &pupil : pupils)
        sheet.rows.append(fields(pupil));
    // The year, the final mark and the number of records.
    sheet.numberColumns = {2, 8, 9};
    return XlsxReport::workbook(sheet);
}

QList<PupilLine> ofClassList(const QList<PupilLine> &pupils, const ClassList::List &list)
{
    QList<PupilLine> lines;
    for (const ClassList::Pupil &p : list.pupils) {
        const auto found = std::find_if(pupils.cbegin(), pupils.cend(), [&](const PupilLine &line) {
            return SheetFile::isRecordOf(line.lastRecord, p.meno, p.priezvisko, p.rocnik);
        });
        if (found != pupils.cend()) {
            lines.append(*found);
            continue;
        }
        PupilLine line;
        line.meno = p.meno;
        line.priezvisko = p.priezvisko;
        line.rocnik = p.rocnik;
        lines.append(line);
    }
    return lines;
}

QString classBookLines(const QList<PupilLine> &pupils)
{
    QString lines;
    for (const PupilLine &pupil : pupils)
        lines += ReportText::classBookLine(pupil.priezvisko, pupil.meno, pupil.finalMark);
    return lines;
}

} // namespace Overview
