// Start-up of the program until its login window is shown, and its peak memory, against
// three anchors: the same main window and login window with no logic behind them (no
// database, no settings, no evaluation: windowswithoutlogic.cpp), which is what the goals
// are set against, so that they measure what the program's own logic adds; and, as figures
// only, a bare Qt Widgets program that shows one empty window and one that shows a window
// with one label of Slovak text in the program's font. All run as child processes, on the
// offscreen platform and, when scripts/bench.sh found Xvfb and named its display in
// MORENDA_BENCH_XCB_DISPLAY, on that real X server through the xcb platform. All end the
// same way, at once when their window has painted (ui/endwhenpainted.h), so that no
// teardown is counted. The time is from the spawn to the child's end, the memory its peak
// resident set.
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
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

// Far beyond any start-up: a child still running after this is stuck.
constexpr int kChildTimeoutMs = 20'000;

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
    // A group of its own, so that a stuck child goes with whatever it started.
    posix_spawnattr_t group;
    posix_spawnattr_init(&group);
    posix_spawnattr_setflags(&group, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&group, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &quiet, &group, argv, envp.data());
    posix_spawnattr_destroy(&group);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return run;
    // A child that does not end by itself (a program built without the switch that ends it
    // once the login has painted) is ended after a while and counts as failed, so that it
    // cannot hold up the benchmark for good.
    // (The C library's own wrapper is declared without C linkage in this Debian's headers.)
    if (const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0)); pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        const int ready = ::poll(&ended, 1, kChildTimeoutMs);
        ::close(pidfd);
        if (ready == 0)
            ::kill(-pid, SIGKILL);
    }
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
    // The first run of each program on each platform warms the page cache and is not counted;
    // a program that once failed is not started again in the repetitions that follow.
    static std::map<std::pair<std::string, Platform>, bool> works;
    const auto [known, first] = works.try_emplace({program, platform}, true);
    if (first)
        known->second = runChild(program, platform, env).ok;
    if (!known->second) {
        state.SkipWithError(("did not start and end cleanly: " + program).c_str());
        return;
    }
    long rss = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(program, platform, env);
        if (!run.ok) {
            known->second = false;
            state.SkipWithError(("a run failed: " + program).c_str());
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
const std::string kWithoutLogic = MORENDA_BIN_DIR "/morenda_bench_windowswithoutlogic";
// The demo database and its settings lie beside the program in the bin folder. The
// program's switch that ends it once the login has painted is the one switch of the
// program that the benchmarks rely on; the anchors end the same way by themselves.
const std::vector<std::string> kQuitWhenShown = {"MORENDA_QUIT_WHEN_LOGIN_SHOWN=1"};

void BM_BareQtWindow(benchmark::State &state)
{
    measure(state, kBare, Platform::Offscreen);
}

void BM_LabelWindow(benchmark::State &state)
{
    measure(state, kLabel, Platform::Offscreen);
}

void BM_WindowsWithoutLogic(benchmark::State &state)
{
    measure(state, kWithoutLogic, Platform::Offscreen);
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

void BM_WindowsWithoutLogicXcb(benchmark::State &state)
{
    measure(state, kWithoutLogic, Platform::Xcb);
}

void BM_StartupToLoginXcb(benchmark::State &state)
{
    measure(state, kMorenda, Platform::Xcb, kQuitWhenShown);
}

// Each start-up is one child process, timed by hand, and one repetition: sixty of them,
// whatever --benchmark_repetitions says, run in a random order among those of the other
// programs, so that a change in the machine's load falls on the program and its anchors
// alike; their median is the figure.
#define STARTUP_BENCHMARK(name) \
    BENCHMARK(name)->UseManualTime()->Iterations(1)->Repetitions(60)->Unit(benchmark::kMillisecond)
STARTUP_BENCHMARK(BM_BareQtWindow);
STARTUP_BENCHMARK(BM_LabelWindow);
STARTUP_BENCHMARK(BM_WindowsWithoutLogic);
STARTUP_BENCHMARK(BM_StartupToLogin);
STARTUP_BENCHMARK(BM_BareQtWindowXcb);
STARTUP_BENCHMARK(BM_LabelWindowXcb);
STARTUP_BENCHMARK(BM_WindowsWithoutLogicXcb);
STARTUP_BENCHMARK(BM_StartupToLoginXcb);

const bool interleaved = Bench::interleaveRepetitions();

std::string run(const char *name)
{
    return std::string(name) + "/iterations:1/repeats:60/manual_time";
}

// The time and the peak memory of the program's start-up against one anchor, on one platform.
bool figuresAgainst(const std::string &anchorName, const char *anchor, const char *anchorXcb, double timeGoal = 0,
                    double memoryGoal = 0)
{
    const std::string vs = ", vs " + anchorName;
    return Bench::addFigure(Bench::against("start-up to login shown" + vs, run("BM_StartupToLogin"), run(anchor),
                                           timeGoal))
           && Bench::addFigure(Bench::byCounter(Bench::against("start-up peak memory" + vs, run("BM_StartupToLogin"),
                                                               run(anchor), memoryGoal),
                                                "KiB"))
           && Bench::addFigure(Bench::against("start-up to login shown, xcb" + vs, run("BM_StartupToLoginXcb"),
                                              run(anchorXcb), timeGoal))
           && Bench::addFigure(Bench::byCounter(Bench::against("start-up peak memory, xcb" + vs,
                                                               run("BM_StartupToLoginXcb"), run(anchorXcb),
                                                               memoryGoal),
                                                "KiB"));
}

const bool figures = figuresAgainst("the same window without logic", "BM_WindowsWithoutLogic",
                                    "BM_WindowsWithoutLogicXcb", 1.15, 1.1)
                     && figuresAgainst("label window", "BM_LabelWindow", "BM_LabelWindowXcb")
                     && figuresAgainst("bare window", "BM_BareQtWindow", "BM_BareQtWindowXcb");

} // namespace
