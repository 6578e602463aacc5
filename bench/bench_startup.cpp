// Start-up of the program until its login window is shown, against two anchors: a bare Qt
// Widgets program that shows one empty window, and one that shows a window with one label
// of Slovak text in the program's font (so it loads a font as every real window does).
// All run as child processes, on the offscreen platform and, when scripts/bench.sh found
// Xvfb and named its display in MORENDA_BENCH_XCB_DISPLAY, on that real X server through
// the xcb platform. All three end the same way, at once when their window has painted
// (ui/endwhenpainted.h), so that no teardown is counted. The time is from the spawn to
// the child's end, the memory its peak resident set.
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct ChildRun
{
    bool ok = false;
    double seconds = 0;
    long maxRssKib = 0;
};

enum class Platform { Offscreen, Xcb };

// The display of the X server for the xcb runs; empty when there is none.
std::string xcbDisplay()
{
    const char *display = std::getenv("MORENDA_BENCH_XCB_DISPLAY");
    return display ? display : "";
}

ChildRun runChild(const std::string &program, Platform platform, const std::vector<std::string> &extraEnv)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0)
            env.push_back(entry);
    }
    if (platform == Platform::Xcb) {
        env.emplace_back("QT_QPA_PLATFORM=xcb");
        env.emplace_back("DISPLAY=" + xcbDisplay());
    } else {
        env.emplace_back("QT_QPA_PLATFORM=offscreen");
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char *argv[] = {arg0.data(), nullptr};

    // The children's own chatter (Qt's notes about the session) stays out of the figures.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.maxRssKib = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void measure(benchmark::State &state, const std::string &program, Platform platform,
             const std::vector<std::string> &env = {})
{
    if (platform == Platform::Xcb && xcbDisplay().empty()) {
        state.SkipWithError("no X server: Xvfb is not installed (scripts/bench.sh starts one when it is)");
        return;
    }
    if (!runChild(program, platform, env).ok) { // also warms the page cache
        state.SkipWithError(("did not start and end cleanly: " + program).c_str());
        return;
    }
    long rss = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(program, platform, env);
        if (!run.ok) {
            state.SkipWithError("a run failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        rss = std::max(rss, run.maxRssKib);
    }
    state.counters["KiB"] = double(rss);
}

// The program's copy with the switch that ends it once the login has painted.
const std::string kMorenda = MORENDA_BIN_DIR "/morenda_testswitches";
const std::string kBare = MORENDA_BIN_DIR "/morenda_bench_barewindow";
const std::string kLabel = MORENDA_BIN_DIR "/morenda_bench_labelwindow";
// The demo database and its settings lie beside the program in the bin folder.
const std::vector<std::string> kQuitWhenShown = {"MORENDA_QUIT_WHEN_LOGIN_SHOWN=1"};

void BM_BareQtWindow(benchmark::State &state)
{
    measure(state, kBare, Platform::Offscreen);
}

void BM_LabelWindow(benchmark::State &state)
{
    measure(state, kLabel, Platform::Offscreen);
}

void BM_StartupToLogin(benchmark::State &state)
{
    measure(state, kMorenda, Platform::Offscreen, kQuitWhenShown);
}

void BM_BareQtWindowXcb(benchmark::State &state)
{
    measure(state, kBare, Platform::Xcb);
}

void BM_LabelWindowXcb(benchmark::State &state)
{
    measure(state, kLabel, Platform::Xcb);
}

void BM_StartupToLoginXcb(benchmark::State &state)
{
    measure(state, kMorenda, Platform::Xcb, kQuitWhenShown);
}

BENCHMARK(BM_BareQtWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToLogin)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQtWindowXcb)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelWindowXcb)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToLoginXcb)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

std::string run(const char *name)
{
    return std::string(name) + "/iterations:20/manual_time";
}

const bool figures =
    Bench::addFigure(Bench::against("start-up to login shown", run("BM_StartupToLogin"), run("BM_BareQtWindow")))
    && Bench::addFigure(Bench::byCounter(
        Bench::against("start-up peak memory", run("BM_StartupToLogin"), run("BM_BareQtWindow")), "KiB"))
    && Bench::addFigure(Bench::against("start-up to login shown, vs label window", run("BM_StartupToLogin"),
                                       run("BM_LabelWindow"), 1.3))
    && Bench::addFigure(Bench::byCounter(Bench::against("start-up peak memory, vs label window",
                                                        run("BM_StartupToLogin"), run("BM_LabelWindow"), 1.2),
                                         "KiB"))
    && Bench::addFigure(Bench::against("start-up to login shown, xcb", run("BM_StartupToLoginXcb"),
                                       run("BM_BareQtWindowXcb")))
    && Bench::addFigure(Bench::against("start-up to login shown, xcb, vs label window",
                                       run("BM_StartupToLoginXcb"), run("BM_LabelWindowXcb"), 1.3))
    && Bench::addFigure(Bench::byCounter(Bench::against("start-up peak memory, xcb, vs label window",
                                                        run("BM_StartupToLoginXcb"), run("BM_LabelWindowXcb"),
                                                        1.2),
                                         "KiB"));

} // namespace
