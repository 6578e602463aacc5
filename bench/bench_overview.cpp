// The class overview of a folder of sheet files against the demo database: the whole CSV of
// the class, and the window showing it. The performances are typed with one decimal in the
// ranges of the demo tables, as a class's are, so the same lookups recur.
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "benchsheets.h"
#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "limitsdb/settings.h"
#include "overview/classoverview.h"
#include "overview/frmprehlad.h"
#include "sheetfile/sheetfile.h"

namespace {

constexpr int RecordsPerFile = 5;

// A program folder with the demo database and `files` pupils of years 5 to 9.
class ClassFolder
{
public:
    explicit ClassFolder(int files)
    {
        const QDir bin(QStringLiteral(MORENDA_BIN_DIR));
        for (const char *name : {"morenda.mdb", "morenda.ini"})
            QFile::copy(bin.filePath(QString::fromLatin1(name)), m_dir.filePath(QString::fromLatin1(name)));
        for (int pupil = 0; pupil < files; ++pupil) {
            QByteArray bytes;
            for (int record = 0; record < RecordsPerFile; ++record) {
                PupilSheet sheet = Bench::pupilSheet(pupil * 7 + record);
                sheet.txtMeno = QStringLiteral("žiak%1").arg(pupil);
                sheet.txtPriezvisko = QStringLiteral("šťastný");
                sheet.txtRocnik = QString::number(5 + pupil % 5);
                bytes += SheetFile::encodeRecord(sheet).bytes;
            }
            QFile file(m_dir.filePath(
                SheetFile::fileNameFor(QStringLiteral("žiak%1").arg(pupil), QStringLiteral("šťastný"),
                                       QString::number(5 + pupil % 5))));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
    }

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

const ClassFolder &folderOf(int files)
{
    static std::map<int, std::unique_ptr<ClassFolder>> folders;
    std::unique_ptr<ClassFolder> &folder = folders[files];
    if (!folder)
        folder = std::make_unique<ClassFolder>(files);
    return *folder;
}

// Reads the class as morenda-report does, on a connection of its own; false when the
// database did not open.
bool readClass(benchmark::State &state, const QString &folder, Overview::ClassOverview &overview)
{
    ClsDBaza db(folder, DbSettings::load(folder));
    if (!db.Connect()) {
        state.SkipWithError("the demo database does not open");
        return false;
    }
    QString lastSql;
    const Evaluation::MarkLookup lookup = [&](const QString &title, const QString &year, double performance) {
        return LimitsDb::LookupMark(db.Conn, title, year, performance, lastSql).toOptional();
    };
    overview = *Overview::readClass(folder, lookup);
    return true;
}

void BM_ClassCsv(benchmark::State &state)
{
    const QString folder = folderOf(int(state.range(0))).path();
    qsizetype size = 0;
    for (auto _ : state) {
        Overview::ClassOverview overview;
        if (!readClass(state, folder, overview))
            return;
        size = Overview::classCsv(overview.pupils).size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["records"] = double(state.range(0) * RecordsPerFile);
}

// The same without the database: what reading, evaluating and writing cost by themselves.
void BM_ClassCsvWithoutLookups(benchmark::State &state)
{
    const QString folder = folderOf(int(state.range(0))).path();
    const Evaluation::MarkLookup lookup = [](const QString &, const QString &, double) {
        return std::optional<quint8>(2);
    };
    for (auto _ : state) {
        const std::optional<Overview::ClassOverview> overview = Overview::readClass(folder, lookup);
        benchmark::DoNotOptimize(Overview::classCsv(overview->pupils).size());
    }
}

void BM_ClassWindow(benchmark::State &state)
{
    static int argc = 1;
    static char name[] = "morenda_bench_overview";
    static char *argv[] = {name, nullptr};
    if (!qApp)
        new QApplication(argc, argv);
    const QString folder = folderOf(int(state.range(0))).path();
    for (auto _ : state) {
        Overview::ClassOverview overview;
        if (!readClass(state, folder, overview))
            return;
        FrmPrehlad window;
        window.showClass(overview, folder);
        window.show();
        window.repaint();
    }
}

BENCHMARK(BM_ClassCsv)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassCsvWithoutLookups)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassWindow)->Arg(1000)->Unit(benchmark::kMillisecond);

const bool figures =
    Bench::addFigure(Bench::withinBudget("class CSV, 1,000 files of 5 records", "BM_ClassCsv/1000", 0.5, 1.0))
    && Bench::addFigure(
        Bench::withinBudget("class CSV without lookups, 1,000 files", "BM_ClassCsvWithoutLookups/1000", 0.5))
    && Bench::addFigure(Bench::perUnitOf(Bench::against("class CSV per record, 1,000 vs 200 files (linear)",
                                                        "BM_ClassCsv/1000", "BM_ClassCsv/200", 1.5),
                                         "records"))
    && Bench::addFigure(
        Bench::withinBudget("class window shown, 1,000 files of 5 records", "BM_ClassWindow/1000", 0.5, 1.0));

} // namespace
