#pragma once

#include <string>

// The benchmarks print Google Benchmark's own table and then one line per figure: the
// figure beside its anchor, measured in the same run, their ratio and whether the goal
// is met. With MORENDA_BENCH_SUMMARY set to a file, those lines are appended to it too,
// so that scripts/bench.sh can print one table for all benchmark programs.
namespace Bench {

struct Figure
{
    std::string name;           // what the line says
    std::string benchmark;      // the measured benchmark, by its full name
    std::string anchor;         // the anchor benchmark; empty: the anchor is budgetSeconds
    double goal = 0;            // the ratio figure / anchor that meets the goal; 0: no goal
    double budgetSeconds = 0;   // a fixed anchor, when there is no anchor benchmark
    std::string counter;        // compare this user counter of both runs instead of their time
    std::string perCounter;     // divide each time by this user counter of its own run
};

// A figure compared with an anchor benchmark of the same run.
Figure against(std::string name, std::string benchmark, std::string anchor, double goal = 0);
// A figure compared with a fixed time.
Figure withinBudget(std::string name, std::string benchmark, double budgetSeconds, double goal = 0);
// The same figure, comparing a user counter instead of the time, or the time per unit of a counter.
Figure byCounter(Figure figure, std::string counter);
Figure perUnitOf(Figure figure, std::string counter);

// Registers a figure; call before main runs the benchmarks (from a static initialiser).
bool addFigure(Figure figure);

// Asks for the repetitions of all benchmarks of the program to run in a random interleaved
// order (Google Benchmark's --benchmark_enable_random_interleaving, unless the command line
// says otherwise), so that a change in the machine's load falls on a figure and its anchor
// alike. Call from a static initialiser.
bool interleaveRepetitions();

} // namespace Bench
