// Start to the first shown window: the program (started on an empty folder, as from the command line)
// beside a bare Qt Widgets window, each from the start of its process to its first paint, in turns,
// the median of --repeat starts (15 by default). The program starts twice in each turn: as on a first
// start, without a settings file, and as a program long in use starts, with a settings file of some
// 600 lines. Run it under an X server (xvfb-run) to count what a
// desktop start costs; without DISPLAY it uses the offscreen platform. HOME and the XDG folders point
// into a temporary folder (the runtime folder into /dev/shm, a memory file system as on a desktop),
// so no settings of the user are read or written.
//
//   xvfb-run -a startup_bench [--repeat=R]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace
{

double NowMs()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

/// Starts `program` with `argument` and returns the ms until it writes its first line (-1: it ended
/// without one).
double TimeToFirstLine(const std::string& program, const std::string& argument)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> args{const_cast<char*>(program.c_str())};
    if (!argument.empty())
        args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    const double start = NowMs();
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    double elapsed = -1;
    if (spawned == 0) {
        char c = 0;
        while (read(pipeEnds[0], &c, 1) == 1) {
            if (c == '\n') {
                elapsed = NowMs() - start;
                break;
            }
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close(pipeEnds[0]);
    return elapsed;
}

/// Writes a settings file as a program long in use has one: the program's own sections among ten
/// sections of 60 values each (recent folders, favourites, histories of the criteria texts).
void WriteUsedSettings(const std::string& configHome)
{
    const std::string folder = configHome + "/Ostrel Software";
    mkdir(folder.c_str(), 0700);
    std::ofstream file(folder + "/Korvane.conf");
    for (const char* section : {"Settings", "Preferences", "Main Window", "Recent Folders", "Shortcuts",
                                "Recent File List", "Counters", "History 1010", "History 1029", "History 1030"}) {
        file << '[' << section << "]\n";
        for (int i = 0; i < 60; ++i)
            file << "Entry" << i << "=/home/user/Pictures/2024/Trip " << i << " of " << section << "\n";
        file << '\n';
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    int repeat = 15;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--repeat=", 9) == 0)
            repeat = std::max(1, std::atoi(argv[i] + 9));
    std::string self = argv[0];
    const std::string folder = self.substr(0, self.rfind('/') + 1);

    char pattern[] = "/tmp/korvane-startup-XXXXXX";
    const char* root = mkdtemp(pattern);
    if (!root) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string home = root;
    for (const char* sub : {"/config", "/used-config", "/data", "/cache", "/state", "/runtime", "/empty", "/Documents"})
        mkdir((home + sub).c_str(), 0700);
    WriteUsedSettings(home + "/used-config");
    // The runtime folder is a memory file system on a desktop (/run/user/UID), where the
    // single-instance lock costs no disk sync; /dev/shm stands in for it when there is one.
    std::string runtime = home + "/runtime";
    char shmPattern[] = "/dev/shm/korvane-startup-runtime-XXXXXX";
    if (const char* shm = mkdtemp(shmPattern))
        runtime = shm;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);

    const std::string bare = folder + "startup_bare_window";
    const std::string program = folder + "startup_korvane_window";
    const std::string empty = home + "/empty";
    const std::string freshConfig = home + "/config";
    const std::string usedConfig = home + "/used-config";
    // A first start of each, not counted: the files they load come into the page cache.
    TimeToFirstLine(bare, {});
    TimeToFirstLine(program, empty);
    // A start that ends without showing its window is counted apart, never as a time.
    std::vector<double> bareMs, programMs, usedMs;
    int failed = 0;
    for (int run = 0; run < repeat; ++run) {
        for (auto [path, argument, config, times] : {std::tuple(&bare, std::string(), &freshConfig, &bareMs),
                                                     std::tuple(&program, empty, &freshConfig, &programMs),
                                                     std::tuple(&program, empty, &usedConfig, &usedMs)}) {
            setenv("XDG_CONFIG_HOME", config->c_str(), 1);
            const double ms = TimeToFirstLine(*path, argument);
            if (ms < 0)
                ++failed;
            else
                times->push_back(ms);
        }
    }
    if (bareMs.empty() || programMs.empty() || usedMs.empty()) {
        std::fprintf(stderr, "no start showed its window (%d failed)\n", failed);
        std::string remove = "rm -rf '" + home + "' '" + runtime + "'";
        static_cast<void>(std::system(remove.c_str()));
        return 1;
    }
    const double b = Median(bareMs);
    const double p = Median(programMs);
    std::printf("start to the first shown window (%s), median of %d, ms   figure  baseline  ratio  goal\n",
                getenv("DISPLAY") ? "X server" : "offscreen", repeat);
    std::printf("  the program / a bare Qt Widgets window               %8.1f %8.1f %6.2f  <= 2\n", p, b, p / b);
    const double u = Median(usedMs);
    std::printf("  the same with the settings file of a long use        %8.1f %8.1f %6.2f  <= 2\n", u, b, u / b);
    // On a busy machine the medians wander; the fastest starts of each show the floor of the run.
    const double bMin = *std::min_element(bareMs.begin(), bareMs.end());
    const double pMin = *std::min_element(programMs.begin(), programMs.end());
    std::printf("  the same, fastest start of each                      %8.1f %8.1f %6.2f\n", pMin, bMin, pMin / bMin);
    const double uMin = *std::min_element(usedMs.begin(), usedMs.end());
    std::printf("  with the settings file, fastest start                %8.1f %8.1f %6.2f\n", uMin, bMin, uMin / bMin);
    if (failed > 0)
        std::printf("  starts that ended without showing their window: %d\n", failed);
    std::string remove = "rm -rf '" + home + "' '" + runtime + "'";
    return std::system(remove.c_str()) == 0 ? 0 : 1;
}
