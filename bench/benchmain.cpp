#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include <unistd.h>

namespace Bench {
namespace {

std::vector<Figure> &figures()
{
    static std::vector<Figure> list;
    return list;
}

bool &interleaved()
{
    static bool asked = false;
    return asked;
}

const char *const kInterleaveFlag = "--benchmark_enable_random_interleaving";

struct Measured
{
    double seconds = 0; // real time of one iteration
    std::map<std::string, double> counters;
};

// Keeps what the console shows, so the figures can be worked out at the end.
class CollectingReporter final : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median of the repetitions stands for the benchmark.
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.str();
            if (median) {
                Measured m;
                m.seconds = run.GetAdjustedRealTime() / secondsToUnit(run.time_unit);
                for (const auto &[counterName, counter] : run.counters)
                    m.counters[counterName] = counter.value;
                results[name] = m;
                medians.insert(name);
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians.count(name)) {
                Measured m;
                m.seconds = run.real_accumulated_time / double(run.iterations);
                for (const auto &[counterName, counter] : run.counters)
                    m.counters[counterName] = counter.value;
                results[name] = m;
            }
        }
    }
    std::map<std::string, Measured> results;
    std::set<std::string> medians;

private:
    static double secondsToUnit(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e9;
        case benchmark::kMicrosecond:
            return 1e6;
        case benchmark::kMillisecond:
            return 1e3;
        case benchmark::kSecond:
            return 1;
        }
        return 1e9;
    }
};

std::string formatSeconds(double s)
{
    char text[64];
    if (s >= 1)
        std::snprintf(text, sizeof text, "%.3f s", s);
    else if (s >= 1e-2)
        std::snprintf(text, sizeof text, "%.2f ms", s * 1e3);
    else if (s >= 1e-6)
        std::snprintf(text, sizeof text, "%.1f us", s * 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f ns", s * 1e9);
    return text;
}

std::string formatValue(double value, const Figure &f)
{
    if (f.counter.empty())
        return formatSeconds(value);
    char text[64];
    std::snprintf(text, sizeof text, "%.0f %s", value, f.counter.c_str());
    return text;
}

// The value a figure compares for one run; false when that run is missing.
bool valueOf(const CollectingReporter &reporter, const std::string &name, const Figure &f, double *value)
{
    const auto it = reporter.results.find(name);
    if (it == reporter.results.end())
        return false;
    const Measured &m = it->second;
    if (f.counter.empty()) {
        *value = m.seconds;
    } else {
        const auto c = m.counters.find(f.counter);
        if (c == m.counters.end())
            return false;
        *value = c->second;
    }
    if (!f.perCounter.empty()) {
        const auto per = m.counters.find(f.perCounter);
        if (per == m.counters.end() || per->second <= 0)
            return false;
        *value /= per->second;
    }
    return true;
}

// A benchmark as a figure's line names it: without the parts of its name that only say how
// it was run ("iterations:20", "min_time:0.050", "repeats:12", "manual_time").
std::string shortName(const std::string &benchmark)
{
    std::string name;
    std::size_t start = 0;
    while (start <= benchmark.size()) {
        const std::size_t end = std::min(benchmark.find('/', start), benchmark.size());
        const std::string part = benchmark.substr(start, end - start);
        const bool howRun = part.rfind("iterations:", 0) == 0 || part.rfind("min_time:", 0) == 0
                            || part.rfind("repeats:", 0) == 0 || part == "manual_time" || part == "real_time"
                            || part == "process_time";
        if (!howRun)
            name += (name.empty() ? "" : "/") + part;
        start = end + 1;
    }
    return name;
}

// One line of the figures' table, the same in every program's output and in the summary.
std::string tableLine(const std::string &name, const std::string &value, const std::string &anchor,
                      const std::string &anchorValue, const std::string &ratio, const std::string &goal,
                      const std::string &met)
{
    char line[512];
    std::snprintf(line, sizeof line, "%-62s %-12s %-28s %-12s %6s  %-8s %s\n", name.c_str(), value.c_str(),
                  anchor.c_str(), anchorValue.c_str(), ratio.c_str(), goal.c_str(), met.c_str());
    return line;
}

std::string figureLine(const CollectingReporter &reporter, const Figure &f)
{
    double value = 0;
    double anchor = f.budgetSeconds;
    const bool haveValue = valueOf(reporter, f.benchmark, f, &value);
    const bool haveAnchor = f.anchor.empty() || valueOf(reporter, f.anchor, f, &anchor);
    const std::string anchorName = f.anchor.empty() ? "budget" : shortName(f.anchor);
    if (!haveValue || !haveAnchor || anchor <= 0)
        return tableLine(f.name, haveValue ? formatValue(value, f) : "not run", anchorName,
                         haveAnchor ? formatValue(anchor, f) : "not run", "-", "-", "NOT MEASURED");
    const double ratio = value / anchor;
    char ratioText[32];
    std::snprintf(ratioText, sizeof ratioText, "%.2f", ratio);
    char goal[32] = "-";
    const char *met = "-";
    if (f.goal > 0) {
        std::snprintf(goal, sizeof goal, "<= %.2f", f.goal);
        met = ratio <= f.goal ? "yes" : "NO";
    }
    return tableLine(f.name, formatValue(value, f), anchorName, formatValue(anchor, f), ratioText, goal, met);
}

void printFigures(const CollectingReporter &reporter)
{
    // Nothing ran (the benchmarks were only listed, or the filter matched none of them).
    if (reporter.results.empty())
        return;
    // The summary gathers the lines of every program that scripts/bench.sh runs; the first
    // to write into it gives it the table's heading.
    std::FILE *summary = nullptr;
    if (const char *path = std::getenv("MORENDA_BENCH_SUMMARY"); path && *path)
        summary = std::fopen(path, "a");
    const std::string heading = tableLine("figure", "", "anchor", "", "ratio", "goal", "met");
    std::printf("\n%s", heading.c_str());
    if (summary && std::fseek(summary, 0, SEEK_END) == 0 && std::ftell(summary) == 0)
        std::fputs(heading.c_str(), summary);
    for (const Figure &f : figures()) {
        const std::string line = figureLine(reporter, f);
        std::fputs(line.c_str(), stdout);
        if (summary)
            std::fputs(line.c_str(), summary);
    }
    if (summary)
        std::fclose(summary);
}

} // namespace

Figure against(std::string name, std::string benchmark, std::string anchor, double goal)
{
    Figure f;
    f.name = std::move(name);
    f.benchmark = std::move(benchmark);
    f.anchor = std::move(anchor);
    f.goal = goal;
    return f;
}

Figure withinBudget(std::string name, std::string benchmark, double budgetSeconds, double goal)
{
    Figure f;
    f.name = std::move(name);
    f.benchmark = std::move(benchmark);
    f.budgetSeconds = budgetSeconds;
    f.goal = goal;
    return f;
}

Figure byCounter(Figure figure, std::string counter)
{
    figure.counter = std::move(counter);
    return figure;
}

Figure perUnitOf(Figure figure, std::string counter)
{
    figure.perCounter = std::move(counter);
    return figure;
}

bool addFigure(Figure figure)
{
    figures().push_back(std::move(figure));
    return true;
}

bool interleaveRepetitions()
{
    interleaved() = true;
    return true;
}

} // namespace Bench

int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    std::string interleave = std::string(Bench::kInterleaveFlag) + "=true";
    if (Bench::interleaved()
        && std::none_of(args.begin(), args.end(), [](const char *arg) {
               return std::strncmp(arg, Bench::kInterleaveFlag, std::strlen(Bench::kInterleaveFlag)) == 0;
           }))
        args.insert(args.begin() + 1, interleave.data());
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // A reporter of our own is not told of --benchmark_color: colours only on a terminal.
    Bench::CollectingReporter reporter(::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                               : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Bench::printFigures(reporter);
    return 0;
}
