#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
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

void printFigures(const CollectingReporter &reporter)
{
    std::FILE *summary = nullptr;
    if (const char *path = std::getenv("MORENDA_BENCH_SUMMARY"); path && *path)
        summary = std::fopen(path, "a");

    std::printf("\n%-48s %-14s %-36s %-14s %8s  %-8s %s\n", "figure", "", "anchor", "", "ratio", "goal", "met");
    for (const Figure &f : figures()) {
        double value = 0;
        double anchor = f.budgetSeconds;
        const bool haveValue = valueOf(reporter, f.benchmark, f, &value);
        const bool haveAnchor = f.anchor.empty() || valueOf(reporter, f.anchor, f, &anchor);
        char line[512];
        if (!haveValue || !haveAnchor || anchor <= 0) {
            std::snprintf(line, sizeof line, "%-48s %-14s %-36s %-14s %8s  %-8s %s\n", f.name.c_str(),
                          haveValue ? formatValue(value, f).c_str() : "not run",
                          f.anchor.empty() ? "budget" : f.anchor.c_str(),
                          haveAnchor ? formatValue(anchor, f).c_str() : "not run", "-", "-", "NOT MEASURED");
        } else {
            const double ratio = value / anchor;
            char goal[32] = "-";
            const char *met = "-";
            if (f.goal > 0) {
                std::snprintf(goal, sizeof goal, "<= %.2f", f.goal);
                met = ratio <= f.goal ? "yes" : "NO";
            }
            std::snprintf(line, sizeof line, "%-48s %-14s %-36s %-14s %8.2f  %-8s %s\n", f.name.c_str(),
                          formatValue(value, f).c_str(), f.anchor.empty() ? "budget" : f.anchor.c_str(),
                          formatValue(anchor, f).c_str(), ratio, goal, met);
        }
        std::fputs(line, stdout);
        if (summary)
            std::fputs(line, summary);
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

} // namespace Bench

int main(int argc, char **argv)
{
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
