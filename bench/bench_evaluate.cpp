// One Evaluate of a sheet with five athletics performances (five mark lookups) against the
// demo database, and one mark lookup in a limit table of the demo and in one of 5,000 rows.
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "evaluation/evaluation.h"
#include "evaluation/sheetlists.h"
#include "limitsdb/clsdbaza.h"
#include "limitsdb/limittables.h"
#include "limitsdb/settings.h"
#include "tools/mkdb/fixtures.h"

namespace {

PupilSheet demoSheet()
{
    PupilSheet sheet;
    sheet.txtMeno = QStringLiteral("Vzor");
    sheet.txtPriezvisko = QStringLiteral("Sablona");
    sheet.txtRocnik = QStringLiteral("7");
    const char *performances[RowsPerArea] = {"9.8", "4,05", "185", "10.2", "42"};
    for (std::size_t row = 0; row < RowsPerArea; ++row) {
        sheet.cmbAtl[row] = int(row);
        sheet.txtAtl[row] = QString::fromLatin1(performances[row]);
        sheet.cmbGym[row] = int(row);
        sheet.cmbGymResult[row] = 1;
        sheet.cmbSport[row] = int(row);
        sheet.cmbSportResult[row] = 0;
    }
    sheet.cmbTeoria = 0;
    sheet.cmbUbory = 0;
    return sheet;
}

void BM_EvaluateDemoDatabase(benchmark::State &state)
{
    const QString folder = QStringLiteral(MORENDA_BIN_DIR);
    ClsDBaza db(folder, DbSettings::load(folder));
    if (!db.Connect()) {
        state.SkipWithError("the demo database in the bin folder does not open");
        return;
    }
    QString lastSql;
    int lookups = 0;
    bool failed = false;
    const Evaluation::MarkLookup lookup = [&](const QString &title, const QString &year, double performance) {
        ++lookups;
        const std::optional<quint8> mark =
            LimitsDb::LookupMark(db.Conn, title, year, performance, lastSql).toOptional();
        failed = failed || !mark;
        return mark;
    };
    const MessageSink sink = [&](const Message &) {
        failed = true;
        return MsgAnswer::Ok;
    };
    const PupilSheet start = demoSheet();
    for (auto _ : state) {
        PupilSheet sheet = start;
        Evaluation::EvaluateSheet(sheet, lookup, sink);
        benchmark::DoNotOptimize(sheet.ImgResult);
    }
    if (failed || lookups != RowsPerArea * int(state.iterations()))
        state.SkipWithError("the evaluation did not make five good lookups each time");
    db.Disconnect();
}

// Looks the first athletics discipline up on an open connection, again and again.
void lookUp(benchmark::State &state, ClsDBaza &db, const QString &year, double performance, quint8 expected)
{
    const QString title = SheetLists::entry(SheetLists::athletics(), 0);
    QString lastSql;
    std::optional<quint8> mark;
    for (auto _ : state) {
        mark = LimitsDb::LookupMark(db.Conn, title, year, performance, lastSql).toOptional();
        benchmark::DoNotOptimize(mark);
    }
    if (mark != expected)
        state.SkipWithError("the lookup did not find the mark its row holds");
    db.Disconnect();
}

void BM_LookupMarkDemo(benchmark::State &state)
{
    const QString folder = QStringLiteral(MORENDA_BIN_DIR);
    ClsDBaza db(folder, DbSettings::load(folder));
    if (!db.Connect()) {
        state.SkipWithError("the demo database in the bin folder does not open");
        return;
    }
    lookUp(state, db, QStringLiteral("7"), 9.8, 2);
}

void BM_LookupMark5000Rows(benchmark::State &state)
{
    // 5,000 rows of one discipline in narrow bands that do not overlap.
    QList<QVariantList> rows;
    for (int i = 0; i < 5000; ++i) {
        const double from = 5.0 + i * 0.1;
        rows.append({QStringLiteral("60"), i % 5 + 1, from, from + 0.09});
    }
    QTemporaryDir folder;
    MdbWriter::Database database;
    database.tables = {MdbWriter::limitTable(QStringLiteral("LimityPiataci"), rows),
                       MdbWriter::passwordTable({{QStringLiteral("telocvik")}})};
    QString error;
    if (!MdbWriter::writeDatabase(database, folder.filePath(QStringLiteral("morenda.mdb")), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    ClsDBaza db(folder.path(), DbSettings{});
    if (!db.Connect()) {
        state.SkipWithError("the 5,000-row database does not open");
        return;
    }
    lookUp(state, db, QStringLiteral("5"), 504.95, 5); // the last band
}

BENCHMARK(BM_EvaluateDemoDatabase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupMarkDemo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupMark5000Rows)->Unit(benchmark::kMicrosecond);

const bool figures =
    Bench::addFigure(Bench::withinBudget("Evaluate, five lookups, demo database", "BM_EvaluateDemoDatabase", 2e-3, 0.5))
    && Bench::addFigure(Bench::withinBudget("LookupMark, demo table", "BM_LookupMarkDemo", 100e-6, 0.5))
    && Bench::addFigure(Bench::withinBudget("LookupMark, 5,000-row table", "BM_LookupMark5000Rows", 2e-3));

} // namespace
