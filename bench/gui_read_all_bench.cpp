// Measures Read From Camera's transfers as the GUI runs them (every wait on a
// thread of its own, the user-interface thread in a local event loop) against
// `vrqctl read-all` (every wait in place), both on the same `vrq-camsim
// --pace` line. Prints, per run: the wall time of each, their ratio, and the
// CPU time the user-interface thread used while the camera was waited for.
//
//   gui_read_all_bench [--runs N] VRQCTL VRQ-CAMSIM [BAUD]   (default: 9600)
//
// Targets, on the medians: the GUI at most 5 % slower than vrqctl, and its
// user-interface thread at most 2 % busy (waiting costs nothing). The exit
// status is 1 when a target is missed, 2 when a run itself failed.
#include "bench_process.h"
#include "camera_activity.h"
#include "camera_model.h"
#include "camera_unit.h"
#include "cancel_signal.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Camsim {
    pid_t pid = -1;
    FILE* output = nullptr;
};

pid_t Spawn(const std::vector<std::string>& argv, int stdoutFd) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A paced simulated camera at `linkPath`, serving once it has said so.
Camsim StartCamsim(const std::string& camsim, const std::string& linkPath, int baud) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    Camsim sim;
    sim.pid =
        Spawn({camsim, "--link", linkPath, "--baud", std::to_string(baud), "--pace"}, pipeFds[1]);
    close(pipeFds[1]);
    sim.output = fdopen(pipeFds[0], "r");
    char line[512];
    if (sim.pid < 0 || !sim.output || !std::fgets(line, sizeof line, sim.output)) {
        sim.pid = -1;
    }
    return sim;
}

void StopCamsim(Camsim& sim) {
    if (sim.pid > 0) {
        kill(sim.pid, SIGTERM);
        waitpid(sim.pid, nullptr, 0);
    }
    if (sim.output) {
        fclose(sim.output);
    }
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double ThreadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// vrqctl's whole run, start-up included: < 0 when it failed.
double VrqctlSeconds(const std::string& vrqctl, int baud) {
    const double start = Now();
    const pid_t pid = Spawn(
        {vrqctl, "--com", "1", "--baud", std::to_string(baud), "--model", "0", "read-all"}, -1);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return Now() - start;
}

struct GuiRun {
    double wall = -1;
    double threadCpu = 0;
};

// The GUI's read with its port opened first, as vrqctl's run opens it.
GuiRun GuiSeconds(int baud) {
    GuiRun run;
    const double cpu = ThreadCpu();
    const double start = Now();
    if (theCamera.OpenComLink(1, baud) < 0) {
        return run;
    }
    const int result = theCamera.ReadAllParameters();
    run.wall = Now() - start;
    run.threadCpu = ThreadCpu() - cpu;
    theCamera.Close();
    if (result < 0) {
        run.wall = -1;
    }
    return run;
}

constexpr double kMaxRatio = 1.05;
constexpr double kMaxThreadShare = 2.0;

} // namespace

int main(int argc, char** argv) {
    CLI::App app;
    command_line::FollowPolicy(app, "gui_read_all_bench");
    int runs = 3;
    std::vector<std::string> words;
    if (!bench::ParseCommandLine(app, argc, argv,
                                 "usage: gui_read_all_bench [--runs N] VRQCTL VRQ-CAMSIM [BAUD]", 2,
                                 runs, words)) {
        return 2;
    }
    const std::string vrqctl = words[0];
    const std::string camsim = words[1];
    std::vector<int> bauds;
    if (!bench::PositiveNumbers("gui_read_all_bench", "baud rate", words, 2, {9600}, bauds)) {
        return 2;
    }
    const int baud = bauds.front();

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    CancelSignal cancel;
    CameraActivity activity(cancel);
    theCamera.SetCancelSignal(&cancel);
    theCamera.SetCallRunner(&activity);
    CameraModel = 0; // as vrqctl is told with --model 0
    theCamera.BuildTable(CameraModel);
    theCamera.ResetAllValues();

    const std::string linkPath = "/tmp/vrq-gui-bench-" + std::to_string(getpid()) + "-tty";
    setenv("VRQ_COM1", linkPath.c_str(), 1);
    std::vector<double> ratios, threadShares;
    std::printf("%7s %9s %9s %7s %12s %9s\n", "baud", "vrqctl s", "gui s", "ratio", "gui-thread s",
                "thread %");
    for (int run = 0; run < runs; ++run) {
        Camsim sim = StartCamsim(camsim, linkPath, baud);
        const double ctl = sim.pid > 0 ? VrqctlSeconds(vrqctl, baud) : -1;
        const GuiRun gui = sim.pid > 0 ? GuiSeconds(baud) : GuiRun{};
        StopCamsim(sim);
        if (ctl < 0 || gui.wall < 0) {
            std::fprintf(stderr, "read-all at %d baud failed\n", baud);
            return 2;
        }
        ratios.push_back(gui.wall / ctl);
        threadShares.push_back(100.0 * gui.threadCpu / gui.wall);
        std::printf("%7d %9.3f %9.3f %7.3f %12.4f %8.2f%%\n", baud, ctl, gui.wall, ratios.back(),
                    gui.threadCpu, threadShares.back());
    }
    theCamera.SetCallRunner(nullptr);
    theCamera.SetCancelSignal(nullptr);
    const double ratio = bench::Median(ratios);
    const double share = bench::Median(threadShares);
    const bool met = ratio <= kMaxRatio && share <= kMaxThreadShare;
    std::printf("medians: ratio %.3f, user-interface thread %.2f %% busy; targets (ratio <= %.2f, "
                "thread <= %.0f %%): %s\n",
                ratio, share, kMaxRatio, kMaxThreadShare, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
