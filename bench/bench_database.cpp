// Connecting to the database: the demo tables alone, and the same tables in a file that
// also holds 200 other tables of 1,000 rows each (which a connect never reads).
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include "limitsdb/clsdbaza.h"
#include "limitsdb/passworddigest.h"
#include "limitsdb/settings.h"
#include "tools/mkdb/fixtures.h"
#include "tools/mkdb/mdbwriter.h"

namespace {

const QString kPassword = QStringLiteral("morenda26");

// A program folder with the demo tables, read from their CSV files, and `extraTables`
// tables of 1,000 rows beside them; nullptr when it cannot be written.
std::unique_ptr<QTemporaryDir> programFolder(int extraTables, QString *error)
{
    auto folder = std::make_unique<QTemporaryDir>();
    MdbWriter::Database db;
    db.password = kPassword;
    const QDir demo(QStringLiteral(MORENDA_SOURCE_DIR "/resources/demo"));
    for (const QString &csv : demo.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        MdbWriter::Table table;
        if (!MdbWriter::readCsvTable(demo.filePath(csv), &table, error))
            return nullptr;
        db.tables.append(table);
    }
    QList<QVariantList> rows;
    for (int i = 0; i < 1000; ++i)
        rows.append({QStringLiteral("Ziak %1").arg(i), i % 5 + 1, i * 0.5, i * 0.5 + 0.4});
    for (int t = 0; t < extraTables; ++t)
        db.tables.append(MdbWriter::limitTable(QStringLiteral("Tabulka%1").arg(t), rows));
    if (!MdbWriter::writeDatabase(db, folder->filePath(QStringLiteral("morenda.mdb")), error))
        return nullptr;
    QSettings ini(folder->filePath(QStringLiteral("morenda.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("database/user"), QStringLiteral("admin"));
    ini.setValue(QStringLiteral("database/password"), PasswordDigest::make(kPassword));
    ini.sync();
    return folder;
}

void connectTo(benchmark::State &state, int extraTables)
{
    QString error;
    const std::unique_ptr<QTemporaryDir> folder = programFolder(extraTables, &error);
    if (!folder) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const DbSettings settings = DbSettings::load(folder->path());
    for (auto _ : state) {
        ClsDBaza db(folder->path(), settings);
        if (!db.Connect()) {
            state.SkipWithError(qPrintable(db.FailureDetail()));
            return;
        }
        db.Disconnect();
    }
}

void BM_ConnectDemo(benchmark::State &state)
{
    connectTo(state, 0);
}

void BM_ConnectWith200Tables(benchmark::State &state)
{
    connectTo(state, 200);
}

BENCHMARK(BM_ConnectDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnectWith200Tables)->Unit(benchmark::kMillisecond);

const bool figures =
    Bench::addFigure(Bench::withinBudget("connect, demo database", "BM_ConnectDemo", 10e-3))
    && Bench::addFigure(Bench::against("connect, 200 more tables of 1,000 rows", "BM_ConnectWith200Tables",
                                       "BM_ConnectDemo", 1.2));

} // namespace
