// A pupil's progress from a sheet file of 10,000 records against the demo database: the whole
// CSV (every record read and evaluated), and the window "Vývoj žiaka" opened on it (the same,
// the limit rows of the year, the charts and the table, up to its first paint).
#include "benchmain.h"
#include "benchsheets.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "limitsdb/settings.h"
#include "progress/frmvyvoj.h"
#include "progress/progresscharts.h"
#include "progress/pupilprogress.h"
#include "sheetfile/sheetfile.h"

namespace {

constexpr int Records = 10000;

const SheetFile::PupilFile &pupilFile()
{
    static QTemporaryDir folder;
    static const SheetFile::PupilFile file = [] {
        const QString path = folder.filePath(QString::fromUtf8("vzor_šablóna_7.txt"));
        QByteArray bytes;
        for (int n = 0; n < Records; ++n)
            bytes += SheetFile::encodeRecord(Bench::pupilSheet(n)).bytes;
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return SheetFile::PupilFile{path, QFile::encodeName(path)};
    }();
    return file;
}

const PupilProgress::Pupil Pupil{QStringLiteral("VZOR"), QString::fromUtf8("ŠABLÓNA"), QStringLiteral("7")};

// The demo database of the bin folder, as the program opens it.
struct Database
{
    Database()
        : db(QStringLiteral(MORENDA_BIN_DIR), DbSettings::load(QStringLiteral(MORENDA_BIN_DIR)))
    {
        connected = db.Connect();
    }
    Evaluation::MarkLookup lookup()
    {
        return [this](const QString &title, const QString &year, double performance) {
            return LimitsDb::LookupMark(db.Conn, title, year, performance, lastSql).toOptional();
        };
    }
    ClsDBaza db;
    QString lastSql;
    bool connected = false;
};

void BM_ProgressCsv10000(benchmark::State &state)
{
    Database database;
    if (!database.connected) {
        state.SkipWithError("the demo database in the bin folder does not open");
        return;
    }
    const SheetFile::PupilFile &file = pupilFile();
    qsizetype records = 0;
    for (auto _ : state) {
        const PupilProgress::Progress progress = PupilProgress::readProgress(file, Pupil, database.lookup());
        const QByteArray csv = PupilProgress::progressCsv(progress);
        benchmark::DoNotOptimize(csv.constData());
        records = progress.records.size();
    }
    if (records != Records)
        state.SkipWithError("not every record was read");
}

void BM_ProgressWindow10000(benchmark::State &state)
{
    static int argc = 1;
    static char name[] = "morenda_bench_progress";
    static char *argv[] = {name, nullptr};
    if (!qApp)
        new QApplication(argc, argv);
    Database database;
    if (!database.connected) {
        state.SkipWithError("the demo database in the bin folder does not open");
        return;
    }
    const SheetFile::PupilFile &file = pupilFile();
    for (auto _ : state) {
        const PupilProgress::Progress progress = PupilProgress::readProgress(file, Pupil, database.lookup());
        const QList<LimitsDb::LimitRow> limits = ProgressCharts::limitRowsOfYear(database.db.Conn, Pupil.rocnik,
                                                                                 database.lastSql);
        FrmVyvoj window;
        window.showProgress(progress, ProgressCharts::progressCharts(progress, limits), QFileInfo(file.path).path());
        window.show();
        QApplication::processEvents();
        window.repaint();
        state.PauseTiming();
        window.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ProgressCsv10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressWindow10000)->Iterations(5)->Unit(benchmark::kMillisecond);

static const bool figures =
    Bench::addFigure(Bench::withinBudget("pupil's progress CSV, 10,000 records", "BM_ProgressCsv10000", 0.5, 1))
    && Bench::addFigure(Bench::withinBudget("progress window, 10,000 records", "BM_ProgressWindow10000/iterations:5", 0.5, 1));
