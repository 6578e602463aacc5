// Start-up of the program until its login window is shown, against a bare Qt Widgets
// program that shows one window. Both run as child processes on the offscreen platform;
// the time is from the spawn to the child's end, the memory its peak resident set.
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

ChildRun runChild(const std::string &program, const std::vector<std::string> &extraEnv)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            env.push_back(entry);
    }
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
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

void measure(benchmark::State &state, const std::string &program, const std::vector<std::string> &env)
{
    if (!runChild(program, env).ok) { // also warms the page cache
        state.SkipWithError(("did not start and end cleanly: " + program).c_str());
        return;
    }
    long rss = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(program, env);
        if (!run.ok) {
            state.SkipWithError("a run failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        rss = std::max(rss, run.maxRssKib);
    }
    state.counters["KiB"] = double(rss);
}

void BM_StartupToLogin(benchmark::State &state)
{
    // The demo database and its settings lie beside the program in the bin folder.
    measure(state, MORENDA_BIN_DIR "/morenda", {"MORENDA_QUIT_WHEN_LOGIN_SHOWN=1"});
}

void BM_BareQtWindow(benchmark::State &state)
{
    measure(state, MORENDA_BIN_DIR "/morenda_bench_barewindow", {});
}

BENCHMARK(BM_BareQtWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupToLogin)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

const std::string kStartup = "BM_StartupToLogin/iterations:20/manual_time";
const std::string kBare = "BM_BareQtWindow/iterations:20/manual_time";
const bool figures = Bench::addFigure(Bench::against("start-up to login shown", kStartup, kBare, 1.3))
                     && Bench::addFigure(Bench::byCounter(Bench::against("start-up peak memory", kStartup, kBare), "KiB"));

} // namespace
