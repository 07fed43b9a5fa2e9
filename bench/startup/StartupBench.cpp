// Start-up of the program on an empty library against a minimal Qt Widgets window, side by side
// on one virtual X display started here: time from launch to the first mapped window and to the
// main window, and resident memory once the process has gone idle. Runs alternate between the
// two programs; medians are printed with the ratio. Ours is measured twice per run: a later
// start (its home kept from run to run) and a first start (a fresh home each time).
//
//   bench_startup [--runs N] [--program PATH] [--anchor PATH]
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, which InheritedEnvironment filters before it is handed to each child.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A mapped top-level window at least this wide counts as the main window, and narrower maps only
// set the first-window time; the anchor's 1024-wide window passes at once.
constexpr int kMainWindowMinWidth = 900; // the main frame; the splash is smaller
// Counted from launch. A program that maps no wide window in time keeps -1 for the main window and
// gets no memory figure.
constexpr auto kWindowDeadline = std::chrono::seconds(30);
constexpr auto kIdleDeadline = std::chrono::seconds(20);
// Idle means the processor tick count stayed the same for one second, with samples every 100 ms,
// so it takes at least ten equal samples in a row.
constexpr auto kIdleQuiet = std::chrono::milliseconds(1000);
constexpr auto kIdleSample = std::chrono::milliseconds(100);

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Starts the program through a PATH search with exactly the given environment and returns its pid,
// or -1. The argv and envp pointers point into the caller's strings, which outlive the call.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Their chatter (sound devices missing on a virtual display) would hide the figures.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output and error go to /dev/null, and standard input is inherited.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number rather than -1, so any failure becomes -1 and callers
    // test pid > 0.
    return spawned == 0 ? pid : -1;
}

// Asks with SIGTERM and checks every 20 ms for five seconds, then uses SIGKILL and a blocking
// wait, so the child is always reaped; a pid of 0 or below, as from a failed Spawn, is ignored.
void Stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Drops by prefix the entries that would point a child at the user's display, home, temporary
// folder or per-user folders; Measure adds its own. "XDG_" drops every XDG variable, and
// "QT_QPA_PLATFORM" also catches longer names that begin with it.
std::vector<std::string> InheritedEnvironment() {
    static const char* const dropped[] = {"DISPLAY=",         "HOME=",           "TMPDIR=",
                                          "XDG_",             "QT_QPA_PLATFORM", "WAYLAND_DISPLAY=",
                                          "SESSION_MANAGER="};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (std::none_of(std::begin(dropped), std::end(dropped),
                         [&](const char* p) { return entry.rfind(p, 0) == 0; }))
            env.push_back(entry);
    }
    return env;
}

// A virtual display on a number Xvfb picks itself.
struct VirtualDisplay {
    pid_t pid = -1;
    // The display name, such as ":1", given to xcb_connect and put into DISPLAY.
    std::string name;
};

// With -displayfd, Xvfb writes the display number it picked, then a newline, to the pipe's write
// end. The number is read one character at a time, and each read waits up to ten seconds.
std::optional<VirtualDisplay> StartXvfb() {
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    VirtualDisplay d;
    d.pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp"},
                  InheritedEnvironment());
    // Without the parent's copy of the write end, an Xvfb that dies before writing gives end of
    // file instead of a hang.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (d.pid > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    // Nothing was read: the spawn failed, the wait timed out or the pipe closed. Stop ignores a
    // pid of -1.
    if (number.empty()) {
        Stop(d.pid);
        return std::nullopt;
    }
    d.name = ":" + number;
    return d;
}

// A home with the settings a returning user has (language and style chosen, no music). Each
// program keeps its home over the runs: the warm-up run makes the empty library and registers
// the file type once, as a user's first start does, and the timed runs are later starts.
std::string MakeHome() {
    // mkdtemp fills in the XXXXXX in place, so the pattern becomes the new folder's path; on
    // failure the home is an empty string.
    std::string pattern = (fs::temp_directory_path() / "vellora-startup-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    const fs::path home = pattern;
    // These match what Measure sets: config for XDG_CONFIG_HOME, tmp for TMPDIR and run for
    // XDG_RUNTIME_DIR. The data folder is not made here.
    fs::create_directories(home / "config" / "Vellora");
    fs::create_directories(home / "tmp");
    fs::create_directories(home / "run");
    // A runtime folder is expected to be owner-only, 0700.
    fs::permissions(home / "run", fs::perms::owner_all);
    std::ofstream(home / "config" / "Vellora" / "Vellora.conf")
        << "[Settings]\nLanguage=0\nStyleIndex=1\nBackSound=0\n";
    return home.string();
}

// Sums utime and stime, fields 14 and 15 of /proc/PID/stat, in clock ticks. Field 2 is the command
// name in parentheses and may hold spaces, so parsing starts after the last ')'; skipping ") "
// lands on field 3, where i starts. Returns 0 if the file cannot be read.
std::uint64_t CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    std::uint64_t utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return utime + stime;
}

// A line such as "VmRSS:   51234 kB" gives 51234: atol skips the spaces after the six-character
// prefix and stops at " kB". Returns -1 when there is no such line.
long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Waits until the process has used no processor time for a while.
bool WaitForIdle(pid_t pid) {
    // Any change in ticks restarts the quiet period. Returns false if the deadline passes or the
    // process exits; in that case it is reaped here.
    const auto deadline = Clock::now() + kIdleDeadline;
    std::uint64_t last = CpuTicks(pid);
    auto quietSince = Clock::now();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(kIdleSample);
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return false;
        const std::uint64_t now = CpuTicks(pid);
        if (now != last) {
            last = now;
            quietSince = Clock::now();
        } else if (Clock::now() - quietSince >= kIdleQuiet) {
            return true;
        }
    }
    return false;
}

// -1 marks a figure that was not obtained, and Median leaves such values out. A failed VmRSS read
// becomes a negative number of megabytes and is left out too.
struct Run {
    double firstWindowMs = -1;
    double mainWindowMs = -1;
    double residentMb = -1;
};

// One connection to the virtual display, subscribed to substructure events on the root, so every
// top-level window map shows up as an event. Measure is meant for an ok() display.
class Display {
public:
    explicit Display(const std::string& name) : m_name(name) {
        m_connection = xcb_connect(name.c_str(), nullptr);
        // The connection is checked with xcb_connection_has_error, and if it fails m_ok stays
        // false.
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        // The flush sends the subscription before the first program starts, so its first maps are
        // not missed.
        xcb_flush(m_connection);
        m_ok = true;
    }
    ~Display() { xcb_disconnect(m_connection); }
    bool ok() const { return m_ok; }

    // Puts every per-user folder inside the home and starts the clock just before the spawn, so
    // the times include process start. The program is always stopped, whether or not it reached
    // the main window or went idle.
    Run Measure(const std::string& program, const std::string& home) {
        Run run;
        std::vector<std::string> env = InheritedEnvironment();
        env.push_back("DISPLAY=" + m_name);
        env.push_back("HOME=" + home);
        env.push_back("XDG_CONFIG_HOME=" + home + "/config");
        env.push_back("XDG_DATA_HOME=" + home + "/data");
        env.push_back("XDG_RUNTIME_DIR=" + home + "/run");
        env.push_back("TMPDIR=" + home + "/tmp");
        // Clears events left over from the last run, so they are not taken as this run's maps.
        Drain();
        const auto start = Clock::now();
        const pid_t pid = Spawn({program}, env);
        // Memory is read only once the main window is up and the process is idle, so work done
        // late in start-up is counted.
        if (pid > 0 && WaitForWindows(pid, start, run) && WaitForIdle(pid))
            run.residentMb = ResidentKb(pid) / 1024.0;
        Stop(pid);
        return run;
    }

private:
    void Drain() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_connection))
            std::free(e);
    }

    int WidthOf(xcb_window_t window) {
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const int width = g ? g->width : 0;
        std::free(g);
        return width;
    }

    // Top-level windows are the root's children: their maps arrive as substructure events.
    bool WaitForWindows(pid_t pid, Clock::time_point start, Run& run) {
        const auto deadline = start + kWindowDeadline;
        pollfd p{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_connection)) {
                // Masking 0x7F clears the bit set on events sent with SendEvent, so those count
                // too.
                const bool mapped = (e->response_type & 0x7F) == XCB_MAP_NOTIFY;
                const double at = MsSince(start);
                // The field is read before the event is freed; for an event that is not a map it
                // means nothing and is not used.
                const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                std::free(e);
                if (!mapped)
                    continue;
                if (run.firstWindowMs < 0)
                    run.firstWindowMs = at;
                if (WidthOf(window) >= kMainWindowMinWidth) {
                    run.mainWindowMs = at;
                    return true;
                }
            }
            // Checked after each batch: a broken connection or an exited program ends the wait,
            // and the program is reaped here.
            if (xcb_connection_has_error(m_connection) || waitpid(pid, nullptr, WNOHANG) == pid)
                return false;
            // Sleeps until more events arrive or 50 ms pass, so a map is stamped when it is taken
            // from the queue.
            poll(&p, 1, 50);
        }
        return false;
    }

    std::string m_name;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    bool m_ok = false;
};

// Negatives are dropped, and -1 is returned when none are left. An even count averages the middle
// pair: {120, 100, 140, 110} sorts to 100, 110, 120, 140, giving (110 + 120) / 2 = 115.
double Median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The ratio is ours divided by the anchor, 0 when the anchor figure is missing; 300 ms against 150
// ms prints 2.00x.
void PrintRow(const char* what, double ours, double anchor, const char* unit) {
    std::printf("  %-24s %9.1f %s %9.1f %s   %6.2fx\n", what, ours, unit, anchor, unit,
                anchor > 0 ? ours / anchor : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::string program = VELLORA_PROGRAM, anchor = ANCHOR_PROGRAM;
    // Flags come in pairs. An unknown flag is skipped with its value, and a last flag with no
    // value is ignored. A --runs value that is not a number or is below 1 becomes 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--program")
            program = argv[i + 1];
        else if (flag == "--anchor")
            anchor = argv[i + 1];
    }
    const std::optional<VirtualDisplay> xvfb = StartXvfb();
    if (!xvfb) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    int status = 0;
    {
        // The inner scope closes the connection before Xvfb is stopped below.
        Display display(xvfb->name);
        if (!display.ok()) {
            std::fprintf(stderr, "could not connect to %s\n", xvfb->name.c_str());
            status = 1;
        } else {
            // One run of each first, so that both start from a warm file cache.
            const std::string ourHome = MakeHome(), anchorHome = MakeHome();
            // These runs are not counted. They make our home's library, so every timed run on
            // ourHome is a later start.
            display.Measure(anchor, anchorHome);
            display.Measure(program, ourHome);
            std::vector<Run> ours, first, base;
            // Each round runs the anchor, then ours on the kept home, then ours on a fresh home;
            // the alternation spreads any drift over both programs.
            for (int i = 0; i < runs; ++i) {
                base.push_back(display.Measure(anchor, anchorHome));
                ours.push_back(display.Measure(program, ourHome));
                // A first start: no library yet, the file type not registered.
                const std::string freshHome = MakeHome();
                first.push_back(display.Measure(program, freshHome));
                std::error_code ignored;
                // Each fresh home is deleted right after its run, so every first start finds no
                // library.
                fs::remove_all(freshHome, ignored);
                std::printf("run %d: ours first window %.0f ms, main %.0f ms, %.1f MB; first "
                            "start main %.0f ms, %.1f MB; minimal Qt %.0f ms, %.1f MB\n",
                            i + 1, ours.back().firstWindowMs, ours.back().mainWindowMs,
                            ours.back().residentMb, first.back().mainWindowMs,
                            first.back().residentMb, base.back().mainWindowMs,
                            base.back().residentMb);
            }
            // A pointer to a member picks which figure of each Run goes into the median.
            auto median = [](const std::vector<Run>& r, double Run::*field) {
                std::vector<double> v;
                for (const Run& x : r)
                    v.push_back(x.*field);
                return Median(v);
            };
            std::printf("\nStart-up on an empty library, median of %d runs\n", runs);
            std::printf("  %-24s %12s %12s   %7s\n", "", "ours", "minimal Qt", "ratio");
            std::printf(" later starts\n");
            PrintRow("first window mapped", median(ours, &Run::firstWindowMs),
                     median(base, &Run::firstWindowMs), "ms");
            PrintRow("main window mapped", median(ours, &Run::mainWindowMs),
                     median(base, &Run::mainWindowMs), "ms");
            PrintRow("resident at idle", median(ours, &Run::residentMb),
                     median(base, &Run::residentMb), "MB");
            std::printf(" first start (no library, file type not registered yet)\n");
            // The first-start rows are set against the same anchor medians as the later-start
            // rows.
            PrintRow("first window mapped", median(first, &Run::firstWindowMs),
                     median(base, &Run::firstWindowMs), "ms");
            PrintRow("main window mapped", median(first, &Run::mainWindowMs),
                     median(base, &Run::mainWindowMs), "ms");
            PrintRow("resident at idle", median(first, &Run::residentMb),
                     median(base, &Run::residentMb), "MB");
            // The goals are only printed; the exit status does not depend on them.
            std::printf("  goals: main window within 400 ms of launch, at most 70 MB at idle\n");
            std::error_code ignored;
            fs::remove_all(ourHome, ignored);
            fs::remove_all(anchorHome, ignored);
        }
    }
    Stop(xvfb->pid);
    return status;
}
