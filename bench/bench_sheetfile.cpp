// The sheet file: reading a pupil's file of 1,000 to 100,000 records to its last matching
// record, against decoding the same bytes from Windows-1250 with iconv; one save (the
// record appended and flushed) against the very system calls a save makes, issued bare with
// the record ready, and against a plain append of the same bytes.
#include "benchmain.h"
#include "benchsheets.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sheetfile/sheetcommands.h"

namespace {

const QString kFileName = QString::fromUtf8("vzor_šablóna_7.txt");

// A folder holding the pupil's file of `records` saves, the same for every benchmark of that size.
const QTemporaryDir &folderWith(int records)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto &folder = folders[records];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        QByteArray bytes;
        for (int n = 0; n < records; ++n)
            bytes += SheetFile::encodeRecord(Bench::pupilSheet(n)).bytes;
        QFile file(folder->filePath(kFileName));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    return *folder;
}

void BM_ReadSheetFile(benchmark::State &state)
{
    const int records = int(state.range(0));
    const QTemporaryDir &folder = folderWith(records);
    PupilSheet header;
    header.txtMeno = QString::fromUtf8("VZOR");
    header.txtPriezvisko = QString::fromUtf8("ŠABLÓNA");
    header.txtRocnik = QStringLiteral("7");
    const PupilSheet last = Bench::pupilSheet(records - 1);
    QString lastFileName;
    int loaded = 0;
    const MessageSink sink = [&](const Message &m) {
        loaded += m.text == 187;
        return MsgAnswer::Ok;
    };
    PupilSheet sheet = header;
    for (auto _ : state) {
        sheet = header;
        SheetFile::LoadSheet(sheet, folder.path(), lastFileName, sink, [](PupilSheet &) {});
    }
    if (loaded != int(state.iterations()) || sheet.txtAtl != last.txtAtl || sheet.cmbUbory != last.cmbUbory)
        state.SkipWithError("the read did not end with the last record in the sheet");
    state.counters["records"] = records;
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(folder.filePath(kFileName)).size());
}

void BM_IconvDecodeSheetFile(benchmark::State &state)
{
    const int records = int(state.range(0));
    const QByteArray path = QFile::encodeName(folderWith(records).filePath(kFileName));
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
    if (cd == iconv_t(-1)) {
        state.SkipWithError("iconv knows no WINDOWS-1250");
        return;
    }
    std::vector<char> in;
    std::vector<char> out;
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_RDONLY);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        in.resize(std::size_t(size));
        out.resize(std::size_t(size) * 2);
        ::pread(fd, in.data(), in.size(), 0);
        ::close(fd);
        char *src = in.data();
        size_t srcLeft = in.size();
        char *dst = out.data();
        size_t dstLeft = out.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
            state.SkipWithError("iconv failed");
            break;
        }
        benchmark::DoNotOptimize(dst);
    }
    iconv_close(cd);
    state.counters["records"] = records;
}

BENCHMARK(BM_IconvDecodeSheetFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSheetFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveSheet(benchmark::State &state)
{
    QTemporaryDir folder;
    const PupilSheet sheet = Bench::pupilSheet(1);
    QString lastFileName;
    bool saved = true;
    const MessageSink sink = [&](const Message &m) {
        saved = saved && m.text == 184;
        return MsgAnswer::Ok;
    };
    for (auto _ : state)
        SheetFile::SaveSheet(sheet, folder.path(), lastFileName, sink);
    if (!saved)
        state.SkipWithError("a save did not report Uložené");
}

void BM_PlainAppend(benchmark::State &state)
{
    QTemporaryDir folder;
    const QByteArray record = SheetFile::encodeRecord(Bench::pupilSheet(1)).bytes;
    const QByteArray path = QFile::encodeName(folder.filePath(kFileName));
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, record.constData(), std::size_t(record.size())));
        ::close(fd);
    }
}

// What one save to an existing file asks of the system, in its order: a look at the name,
// the open for appending, the lock, a look at the descriptor, the one write, the unlock and
// the close. What a save costs beyond these is the program's own.
void BM_SaveSystemCalls(benchmark::State &state)
{
    QTemporaryDir folder;
    const QByteArray record = SheetFile::encodeRecord(Bench::pupilSheet(1)).bytes;
    const QByteArray path = QFile::encodeName(folder.filePath(kFileName));
    const int made = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    ::close(made);
    for (auto _ : state) {
        struct stat info {};
        ::stat(path.constData(), &info);
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            state.SkipWithError("the file could not be opened");
            break;
        }
        ::flock(fd, LOCK_EX);
        ::fstat(fd, &info);
        benchmark::DoNotOptimize(::write(fd, record.constData(), std::size_t(record.size())));
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
}

// A save takes microseconds, so that a moment's load elsewhere can swing one repetition:
// twelve short ones each, whatever --benchmark_repetitions says, interleaved with those of
// the anchors.
#define SAVE_BENCHMARK(name) BENCHMARK(name)->MinTime(0.05)->Repetitions(12)->Unit(benchmark::kMicrosecond)
SAVE_BENCHMARK(BM_PlainAppend);
SAVE_BENCHMARK(BM_SaveSystemCalls);
SAVE_BENCHMARK(BM_SaveSheet);

const bool interleaved = Bench::interleaveRepetitions();

std::string save(const char *name)
{
    return std::string(name) + "/min_time:0.050/repeats:12";
}

const bool figures =
    Bench::addFigure(Bench::against("read 1,000 records", "BM_ReadSheetFile/1000", "BM_IconvDecodeSheetFile/1000", 3))
    && Bench::addFigure(Bench::against("read 10,000 records (350,000 lines)", "BM_ReadSheetFile/10000",
                                       "BM_IconvDecodeSheetFile/10000", 1.5))
    && Bench::addFigure(Bench::against("read 100,000 records", "BM_ReadSheetFile/100000",
                                       "BM_IconvDecodeSheetFile/100000", 3))
    && Bench::addFigure(Bench::perUnitOf(Bench::against("read per record, 100,000 vs 1,000 (linear)",
                                                        "BM_ReadSheetFile/100000", "BM_ReadSheetFile/1000", 1.5),
                                         "records"))
    // The lock and the two looks that keep a save safe are the system's cost, not the
    // program's: against the plain append this is a figure only.
    && Bench::addFigure(Bench::against("one save, appended and flushed", save("BM_SaveSheet"), save("BM_PlainAppend")))
    && Bench::addFigure(Bench::against("one save, vs the same system calls", save("BM_SaveSheet"),
                                       save("BM_SaveSystemCalls"), 1.3));

} // namespace
