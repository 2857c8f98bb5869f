// Start to the first shown window: the program as users start it (the real binary, on an empty
// folder given on the command line) beside a bare Qt Widgets window, each from the start of its
// process until the X server maps its first top-level window, under an X server of the bench's
// own (Xvfb) unless DISPLAY names one.
//
//   startup_bench [--repeat=R] [--pause=MS] [--program=PATH] [--verbose]
//
// A start right after another process ended pays for the end of that one (the X server freeing
// its resources, the kernel its memory), so every start waits until the one before is gone: its
// window closed as a user closes it, the process ended, its window destroyed by the X server, the
// server idle, and then --pause ms (300 by default). Each round starts the bare window, the program
// on a first start (no settings) and the program as one long in use starts (a settings file of some
// 600 lines), in an order that turns from round to round; the program's time over the bare
// window's of the same round is the ratio of a pair. Printed: the median times, the median ratio of
// the pairs and their spread (quartiles and extremes), for --repeat rounds (15 by default).
//
// HOME and the XDG folders point into a temporary folder (the runtime folder into /dev/shm, a
// memory file system as on a desktop), so no settings of the user are read or written. The program
// runs from a folder of its own there, whose settings file the bench controls.

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

void SleepMs(double ms)
{
    timespec time{};
    time.tv_sec = static_cast<time_t>(ms / 1000);
    time.tv_nsec = static_cast<long>((ms - double(time.tv_sec) * 1000) * 1e6);
    while (nanosleep(&time, &time) != 0 && errno == EINTR) {
    }
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "startup_bench: %s\n", what.c_str());
    std::exit(1);
}

/// Starts `argv[0]` with `argv`; standard output and error go to /dev/null unless `verbose`.
/// Returns the process id (0: it could not start).
pid_t Spawn(const std::vector<std::string>& argv, bool verbose)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!verbose) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : 0;
}

int PidFd(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

/// Waits up to `timeoutMs` for `pid` to end and reaps it; false when it did not end in time.
bool WaitForExit(pid_t pid, double timeoutMs)
{
    const int fd = PidFd(pid);
    if (fd >= 0) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(timeoutMs));
        close(fd);
        if (ready <= 0)
            return false;
    }
    return waitpid(pid, nullptr, 0) == pid;
}

/// The CPU time a process has run so far, in ns (-1: unknown).
long long CpuNs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    stat >> ns;
    return stat ? ns : -1;
}

/// The X server as the bench watches it: the maps of top-level windows and their owners.
class CXServer
{
public:
    explicit CXServer(const char* display)
    {
        int screenNumber = 0;
        m_connection = xcb_connect(display, &screenNumber);
        if (xcb_connection_has_error(m_connection))
            Fail(std::string("cannot connect to the X server ") + (display ? display : ""));
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        if (xcb_generic_error_t* error = xcb_request_check(
                m_connection, xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask))) {
            std::free(error);
            Fail("cannot watch the X server's windows");
        }
        m_pidAtom = Atom("_NET_WM_PID");
        m_nameAtom = Atom("_NET_WM_NAME");
        m_utf8Atom = Atom("UTF8_STRING");
        m_protocolsAtom = Atom("WM_PROTOCOLS");
        m_deleteAtom = Atom("WM_DELETE_WINDOW");
    }
    ~CXServer() { xcb_disconnect(m_connection); }
    CXServer(const CXServer&) = delete;
    CXServer& operator=(const CXServer&) = delete;

    struct Mapped
    {
        xcb_window_t window = 0;
        double at = 0; ///< NowMs() when the map was seen
    };

    /// Waits up to `timeoutMs` for the first top-level window of `pid` to be mapped (not a popup
    /// that bypasses the window manager); nothing when `pid` ended first or the time ran out.
    std::optional<Mapped> WaitForMap(pid_t pid, double timeoutMs)
    {
        const double deadline = NowMs() + timeoutMs;
        const int exitFd = PidFd(pid);
        std::optional<Mapped> found;
        while (!found) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const double at = NowMs();
                if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                    const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                    if (!map->override_redirect && OwnerOf(map->window) == pid)
                        found = Mapped{map->window, at};
                }
                std::free(event);
                if (found)
                    break;
            }
            if (found || xcb_connection_has_error(m_connection))
                break;
            const double left = deadline - NowMs();
            if (left <= 0)
                break;
            pollfd waits[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {exitFd, POLLIN, 0}};
            if (poll(waits, exitFd >= 0 ? 2 : 1, static_cast<int>(left) + 1) > 0 && (waits[1].revents & POLLIN) != 0)
                break;
        }
        if (exitFd >= 0)
            close(exitFd);
        return found;
    }

    /// The window's title (_NET_WM_NAME).
    std::string Title(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_nameAtom, m_utf8Atom, 0, 256), nullptr);
        std::string title;
        if (reply) {
            title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<size_t>(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
        return title;
    }

    /// Asks the window to close, as the close button of its frame does.
    void Close(xcb_window_t window)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = m_protocolsAtom;
        message.data.data32[0] = m_deleteAtom;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }

    /// Waits up to `timeoutMs` until the server has destroyed `window` (its owner ended), then
    /// makes sure the server has handled every request before this one.
    bool WaitForDestroy(xcb_window_t window, double timeoutMs)
    {
        const double deadline = NowMs() + timeoutMs;
        bool destroyed = false;
        while (!destroyed) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                if ((event->response_type & 0x7F) == XCB_DESTROY_NOTIFY &&
                    reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window)
                    destroyed = true;
                std::free(event);
            }
            const double left = deadline - NowMs();
            if (destroyed || left <= 0 || xcb_connection_has_error(m_connection))
                break;
            pollfd wait{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&wait, 1, static_cast<int>(left) + 1);
        }
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return destroyed;
    }

private:
    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        if (!reply)
            Fail(std::string("no atom ") + name);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    pid_t OwnerOf(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = 0;
        if (reply) {
            if (xcb_get_property_value_length(reply) == 4)
                pid = static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
            std::free(reply);
        }
        return pid;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
    xcb_atom_t m_nameAtom = 0;
    xcb_atom_t m_utf8Atom = 0;
    xcb_atom_t m_protocolsAtom = 0;
    xcb_atom_t m_deleteAtom = 0;
};

/// Starts an Xvfb of the bench's own and returns its pid; `display` gets its name (":N").
pid_t StartXvfb(std::string& display, bool verbose)
{
    int ends[2];
    if (pipe(ends) != 0)
        Fail("no pipe");
    // The pipe's ends have no close-on-exec flag: the server inherits the one it writes its display to.
    const pid_t server = Spawn(
        {"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "1366x768x24", "-nolisten", "tcp", "-noreset"},
        verbose);
    close(ends[1]);
    if (server == 0)
        Fail("Xvfb cannot be started (install it, or run under an X server with DISPLAY set)");
    std::string number;
    char c = 0;
    while (read(ends[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ends[0]);
    if (number.empty())
        Fail("Xvfb did not say its display");
    display = ":" + number;
    return server;
}

void RemoveTree(const std::string& path)
{
    if (DIR* dir = opendir(path.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string child = path + '/' + name;
            struct stat st
            {};
            if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                RemoveTree(child);
            else
                unlink(child.c_str());
        }
        closedir(dir);
    }
    rmdir(path.c_str());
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

/// A folder of its own for the program: the binary linked (or copied) into it, everything else of
/// the program's folder (its scripts, its tips) reached through links. The program keeps its
/// settings file beside itself when its folder is writable, so each kind of start gets one.
std::string ProgramFolder(const std::string& program, const std::string& folder)
{
    mkdir(folder.c_str(), 0700);
    const std::string source = program.substr(0, program.rfind('/'));
    const std::string name = program.substr(program.rfind('/') + 1);
    const std::string target = folder + '/' + name;
    if (link(program.c_str(), target.c_str()) != 0) {
        const std::string copy = "cp '" + program + "' '" + target + "'";
        if (std::system(copy.c_str()) != 0)
            Fail("cannot copy the program");
    }
    if (DIR* dir = opendir(source.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string item = entry->d_name;
            if (item == "." || item == ".." || item == name || item == "CMakeFiles" || item == "Korvane.ini" ||
                item.find(".cmake") != std::string::npos)
                continue;
            static_cast<void>(symlink((source + '/' + item).c_str(), (folder + '/' + item).c_str()));
        }
        closedir(dir);
    }
    return target;
}

struct Spread
{
    double median = 0, q1 = 0, q3 = 0, low = 0, high = 0;
};

double Quantile(const std::vector<double>& sorted, double q)
{
    const double at = q * double(sorted.size() - 1);
    const size_t below = static_cast<size_t>(at);
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - double(below));
}

Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {Quantile(values, 0.5), Quantile(values, 0.25), Quantile(values, 0.75), values.front(), values.back()};
}

} // namespace

int main(int argc, char* argv[])
{
    int repeat = 15;
    double pauseMs = 300;
    bool verbose = false;
#ifdef KORVANE_PROGRAM_PATH
    std::string program = KORVANE_PROGRAM_PATH;
#else
    std::string program;
#endif
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--repeat=", 9) == 0)
            repeat = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--pause=", 8) == 0)
            pauseMs = std::max(0.0, std::atof(argv[i] + 8));
        else if (std::strncmp(argv[i], "--program=", 10) == 0)
            program = argv[i] + 10;
        else if (std::strcmp(argv[i], "--verbose") == 0)
            verbose = true;
        else
            Fail("usage: startup_bench [--repeat=R] [--pause=MS] [--program=PATH] [--verbose]");
    }
    const std::string self = argv[0];
    const std::string bare = self.substr(0, self.rfind('/') + 1) + "startup_bare_window";
    if (program.empty() || access(program.c_str(), X_OK) != 0)
        Fail("the program is not there: " + program + " (--program=PATH)");

    char pattern[] = "/tmp/korvane-startup-XXXXXX";
    const char* root = mkdtemp(pattern);
    if (!root)
        Fail("no temporary folder");
    const std::string home = root;
    // The runtime folder is a memory file system on a desktop (/run/user/UID), where the
    // single-instance lock costs no disk sync; /dev/shm stands in for it when there is one.
    std::string runtime = home + "/runtime";
    mkdir(runtime.c_str(), 0700);
    char shmPattern[] = "/dev/shm/korvane-startup-runtime-XXXXXX";
    if (const char* shm = mkdtemp(shmPattern))
        runtime = shm;
    mkdir((home + "/empty").c_str(), 0700);
    // One set of folders for the first starts, made empty before each, and one for the starts
    // of a program long in use, which keeps what the program writes.
    struct Kind
    {
        std::string name, program, home;
    };
    Kind fresh{"fresh", ProgramFolder(program, home + "/program-fresh"), home + "/fresh"};
    Kind used{"used", ProgramFolder(program, home + "/program-used"), home + "/used"};
    const auto makeHome = [](const std::string& folder) {
        mkdir(folder.c_str(), 0700);
        for (const char* sub : {"/config", "/data", "/cache", "/state", "/Documents"})
            mkdir((folder + sub).c_str(), 0700);
    };
    makeHome(used.home);
    WriteUsedSettings(used.home + "/config");
    const auto useHome = [&](const Kind* kind) {
        const std::string folder = kind ? kind->home : home + "/bare";
        if (kind == &fresh) {
            RemoveTree(fresh.home);
            unlink((home + "/program-fresh/Korvane.ini").c_str());
        }
        makeHome(folder);
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    };
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");

    std::string display;
    pid_t server = 0;
    if (const char* given = getenv("DISPLAY"); given && *given) {
        display = given;
    } else {
        server = StartXvfb(display, verbose);
        setenv("DISPLAY", display.c_str(), 1);
    }
    CXServer x(display.c_str());

    int failed = 0;
    int killed = 0;
    // One start: the ms from the start of the process to the map of its first window (-1: none).
    const auto start = [&](const std::string& path, const std::vector<std::string>& args,
                           const char* expectedTitle) -> double {
        std::vector<std::string> command{path};
        command.insert(command.end(), args.begin(), args.end());
        const double begin = NowMs();
        const pid_t child = Spawn(command, verbose);
        if (child == 0)
            Fail("cannot start " + path);
        const std::optional<CXServer::Mapped> mapped = x.WaitForMap(child, 30000);
        double ms = -1;
        if (mapped) {
            ms = mapped->at - begin;
            const std::string title = x.Title(mapped->window);
            if (title.find(expectedTitle) == std::string::npos)
                Fail("the first window of " + path + " is \"" + title + "\", not the one expected");
            x.Close(mapped->window);
        }
        // Gone before the next start: ended, its window destroyed, the server idle, then a pause.
        if (!WaitForExit(child, 10000)) {
            ++killed;
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (mapped)
            x.WaitForDestroy(mapped->window, 2000);
        if (server != 0) {
            for (int i = 0; i < 100; ++i) {
                const long long before = CpuNs(server);
                SleepMs(10);
                if (CpuNs(server) - before < 100000)
                    break;
            }
        }
        SleepMs(pauseMs);
        if (ms < 0)
            ++failed;
        return ms;
    };

    const std::vector<std::string> onEmptyFolder{home + "/empty"};
    // A first start of each, not counted: the files they load come into the page cache.
    useHome(nullptr);
    start(bare, {}, "bare");
    useHome(&used);
    start(used.program, onEmptyFolder, "Korvane");
    failed = killed = 0;

    std::vector<double> bareMs, freshMs, usedMs, freshRatios, usedRatios;
    for (int round = 0; round < repeat; ++round) {
        double b = -1, f = -1, u = -1;
        // The order turns from round to round: each goes first, second and third alike.
        for (int step = 0; step < 3; ++step) {
            switch ((round + step) % 3) {
            case 0:
                useHome(nullptr);
                b = start(bare, {}, "bare");
                break;
            case 1:
                useHome(&fresh);
                f = start(fresh.program, onEmptyFolder, "Korvane");
                break;
            default:
                useHome(&used);
                u = start(used.program, onEmptyFolder, "Korvane");
                break;
            }
        }
        if (b > 0) {
            bareMs.push_back(b);
            if (f > 0) {
                freshMs.push_back(f);
                freshRatios.push_back(f / b);
            }
            if (u > 0) {
                usedMs.push_back(u);
                usedRatios.push_back(u / b);
            }
        }
        if (verbose)
            std::fprintf(stderr, "round %d: bare %.1f, first start %.1f, long in use %.1f ms\n", round, b, f, u);
    }

    if (server != 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    RemoveTree(home);
    RemoveTree(runtime);
    if (freshRatios.empty() || usedRatios.empty())
        Fail("no pair of starts showed their windows (" + std::to_string(failed) + " starts failed)");

    std::printf("start to the first mapped window under %s, %d rounds, %.0f ms pause between starts\n",
                server != 0 ? "Xvfb of the bench" : "the X server of DISPLAY", repeat, pauseMs);
    std::printf("%-52s %9s %9s %7s %13s %13s\n", "", "ms", "bare ms", "ratio", "quartiles", "range");
    const Spread bareSpread = SpreadOf(bareMs);
    const auto line = [&](const char* what, const std::vector<double>& ms, const std::vector<double>& ratios) {
        const Spread r = SpreadOf(ratios);
        std::printf("%-52s %9.1f %9.1f %7.2f %6.2f-%-6.2f %6.2f-%-6.2f\n", what, SpreadOf(ms).median, bareSpread.median,
                    r.median, r.q1, r.q3, r.low, r.high);
    };
    line("the program, first start / a bare Qt Widgets window", freshMs, freshRatios);
    line("the program, long in use / a bare Qt Widgets window", usedMs, usedRatios);
    if (failed > 0)
        std::printf("starts that showed no window: %d\n", failed);
    if (killed > 0)
        std::printf("windows that did not close when asked (the process was killed): %d\n", killed);
    return 0;
}
