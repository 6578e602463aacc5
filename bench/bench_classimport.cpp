// Class lists of a whole school imported from the school system's export: 1,000 pupils of 40
// classes, as CSV and as XLSX, into a program folder where every pupil has a sheet file of 5
// records already (so each one is looked up as Read finds it): the file read, its columns
// guessed, the classes and refusals worked out and the 40 lists written.
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "../tests/classimport/workbooks.h"
#include "benchsheets.h"
#include "classimport/classimport.h"
#include "classimport/importtable.h"
#include "sheetfile/sheetfile.h"

namespace {

constexpr int PupilsPerClass = 25;
constexpr int RecordsPerFile = 5;

struct Pupil
{
    QString priezvisko, meno, trieda;
};

QList<Pupil> school(int pupils)
{
    QList<Pupil> list;
    for (int i = 0; i < pupils; ++i) {
        const int cls = i / PupilsPerClass;
        const QString trieda = QString::number(5 + cls % 5) + u'.' + QChar(u'A' + cls / 5);
        list.append({QStringLiteral("Šťastný%1").arg(i), QStringLiteral("Ľubo%1").arg(i), trieda});
    }
    return list;
}

// A program folder whose pupils all have sheet files, and the school's export as CSV and XLSX.
class School
{
public:
    explicit School(int pupils)
        : m_pupils(school(pupils))
    {
        QByteArray csv = "\xEF\xBB\xBFPriezvisko;Meno;Trieda\r\n";
        for (const Pupil &p : m_pupils) {
            csv += (p.priezvisko + u';' + p.meno + u';' + p.trieda).toUtf8() + "\r\n";
            QByteArray bytes;
            for (int record = 0; record < RecordsPerFile; ++record) {
                PupilSheet sheet = Bench::pupilSheet(record);
                sheet.txtMeno = p.meno.toLower();
                sheet.txtPriezvisko = p.priezvisko.toLower();
                sheet.txtRocnik = p.trieda.left(1);
                bytes += SheetFile::encodeRecord(sheet).bytes;
            }
            QFile file(m_folder.filePath(SheetFile::fileNameFor(p.meno, p.priezvisko, p.trieda.left(1))));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
        write(u"skola.csv", csv);
        write(u"skola.xlsx", Workbooks::xlsx([this](lxw_workbook *book) {
            lxw_worksheet *ws = workbook_add_worksheet(book, "Žiaci");
            QList<QStringList> rows{{QStringLiteral("Priezvisko"), QStringLiteral("Meno"), QStringLiteral("Trieda")}};
            for (const Pupil &p : m_pupils)
                rows.append({p.priezvisko, p.meno, p.trieda});
            Workbooks::rows(ws, rows);
        }));
    }

    QString folder() const { return m_folder.path(); }
    QString exportFile(const char16_t *name) const { return m_exports.filePath(QString::fromUtf16(name)); }

private:
    void write(const char16_t *name, const QByteArray &bytes)
    {
        QFile file(exportFile(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QList<Pupil> m_pupils;
    QTemporaryDir m_folder;
    QTemporaryDir m_exports;
};

const School &schoolOf(int pupils)
{
    static std::map<int, std::unique_ptr<School>> schools;
    std::unique_ptr<School> &s = schools[pupils];
    if (!s)
        s = std::make_unique<School>(pupils);
    return *s;
}

void importFile(benchmark::State &state, const char16_t *name)
{
    const School &s = schoolOf(int(state.range(0)));
    const QString path = s.exportFile(name);
    for (auto _ : state) {
        const ImportTable::Read read = ImportTable::fromFile(path);
        if (!read.table) {
            state.SkipWithError("the export does not read");
            return;
        }
        const ClassImport::Outcome outcome =
            ClassImport::apply(*read.table, ClassImport::guessMapping(*read.table), s.folder());
        const QList<ClassImport::WrittenList> written =
            ClassImport::writeLists(s.folder(), outcome.classes, [](const QString &) { return true; });
        if (outcome.classes.size() != (state.range(0) + PupilsPerClass - 1) / PupilsPerClass
            || outcome.classes.constFirst().withSheetFile() != outcome.classes.constFirst().pupils.size()) {
            state.SkipWithError("the classes are not as the export has them");
            return;
        }
        benchmark::DoNotOptimize(written.size());
    }
    state.counters["pupils"] = double(state.range(0));
}

void BM_ImportCsv(benchmark::State &state)
{
    importFile(state, u"skola.csv");
}

void BM_ImportXlsx(benchmark::State &state)
{
    importFile(state, u"skola.xlsx");
}

BENCHMARK(BM_ImportCsv)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXlsx)->Arg(1000)->Unit(benchmark::kMillisecond);

const bool figures =
    Bench::addFigure(Bench::withinBudget("import of 1,000 pupils from CSV, 40 lists", "BM_ImportCsv/1000", 0.5, 1.0))
    && Bench::addFigure(
        Bench::withinBudget("import of 1,000 pupils from XLSX, 40 lists", "BM_ImportXlsx/1000", 0.5, 1.0))
    && Bench::addFigure(Bench::perUnitOf(
        Bench::against("import per pupil, 1,000 vs 200 pupils (linear)", "BM_ImportCsv/1000", "BM_ImportCsv/200", 1.5),
        "pupils"));

} // namespace
