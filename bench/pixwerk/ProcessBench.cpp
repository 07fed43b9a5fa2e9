// Whole processes on a 24-megapixel JPEG, ours against command-line tools in the same run:
// the display copy against `djpeg -scale` at the same DCT scale (the decode floor), and each
// operation (decode, operation, BMP out) against the `vips` command line. Runs alternate
// between the two; medians of wall and processor time are printed with the ratios.
//
//   bench_pixwerk_process [--runs N] [--tool PATH]   (PATH: another build's pixwerk_run)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp so that each child inherits this process's environment, including PATH.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// -1 in either field marks a run that failed to start or exited badly.
struct Timing {
    double wallMs = -1;
    double cpuMs = -1;
};

// Runs a program with its output discarded; a negative timing when it fails.
Timing RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tools' standard output and standard error go to /dev/null, so their messages cannot mix
    // with the table.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so wall time includes process creation and loading.
    const auto start = Clock::now();
    pid_t pid = -1;
    // The "p" variant searches PATH, which lets the anchors be named plainly as "djpeg" or "vips".
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Timing t;
    if (spawned != 0)
        return t;
    int status = 0;
    rusage usage{};
    // wait4 collects the resource usage of this child alone. A signal or a non-zero exit status
    // counts as failure.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return t;
    t.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // User plus system time; for example, 1 s user and 250000 µs system give 1000 + 250 = 1250 ms.
    t.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return t;
}

double Median(std::vector<double> v) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    // An even count averages the middle two: {1, 2, 3, 4} gives 2.5. An empty vector yields -1,
    // the same failure mark Timing uses.
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Case {
    std::string name;
    std::vector<std::string> ours;
    std::vector<std::string> anchor;
};

struct Result {
    Timing ours, anchor;
};

// One untimed run of each program warms the caches first. Then each round runs the anchor before
// ours, so neither side always benefits from going second. A single failed run gives up and
// returns all -1.
Result Measure(const Case& c, int runs) {
    RunProgram(c.ours); // warm the file cache and the libraries
    RunProgram(c.anchor);
    std::vector<double> ow, oc, aw, ac;
    for (int i = 0; i < runs; ++i) {
        const Timing a = RunProgram(c.anchor);
        const Timing o = RunProgram(c.ours);
        if (a.wallMs < 0 || o.wallMs < 0)
            return {};
        aw.push_back(a.wallMs);
        ac.push_back(a.cpuMs);
        ow.push_back(o.wallMs);
        oc.push_back(o.cpuMs);
    }
    return {{Median(ow), Median(oc)}, {Median(aw), Median(ac)}};
}

void Print(const Case& c, const Result& r, const char* anchorName) {
    // Measure sets every field to -1 on any failure, so checking ours alone also catches a failed
    // anchor.
    if (r.ours.wallMs < 0) {
        std::printf("  %-12s failed (is %s installed?)\n", c.name.c_str(), anchorName);
        return;
    }
    std::printf("  %-12s %8.1f %8.1f %8.1f %8.1f   %5.2fx %5.2fx\n", c.name.c_str(), r.ours.wallMs,
                r.anchor.wallMs, r.ours.cpuMs, r.anchor.cpuMs, r.ours.wallMs / r.anchor.wallMs,
                r.ours.cpuMs / r.anchor.cpuMs);
}

void Header(const char* title, const char* anchor) {
    std::printf("\n%s\n  %-12s %8s %8s %8s %8s   %6s %6s\n", title, "", "ours", anchor, "ours",
                anchor, "wall", "cpu");
    std::printf("  %-12s %8s %8s %8s %8s   %6s %6s\n", "", "wall ms", "wall ms", "cpu ms",
                "cpu ms", "ratio", "ratio");
}

} // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::string tool = PIXWERK_RUN;
    // Options are read in flag-value pairs; an unknown flag skips its value, and a flag left
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::string(argv[i]) == "--tool")
            tool = argv[i + 1];
    }
    // mkdtemp replaces the XXXXXX in the array in place, so pattern then holds the new directory's
    // path.
    char pattern[] = "/tmp/pixwerk-process-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path dir = pattern;
    const std::string photo = (dir / "photo.jpg").string();
    const std::string ours = (dir / "ours.bmp").string(), theirs = (dir / "theirs.bmp").string();
    // The test photo is made by the tool being measured, so a --tool build writes its own input.
    if (RunProgram({tool, "photo", photo}).wallMs < 0) {
        std::fprintf(stderr, "could not make the test photo\n");
        return 1;
    }

    // A 408 x 564 bound fits 6000 x 4000 into 408 x 272: the 1/8 DCT scale covers it.
    Header("Display copy of a 24-megapixel JPEG, whole process, median of runs", "djpeg");
    const Case display{"display copy",
                       {tool, "display", photo, ours, "408", "564"},
                       {"djpeg", "-scale", "1/8", "-bmp", "-outfile", theirs, photo}};
    Print(display, Measure(display, runs), "djpeg");
    std::printf("  goal: at most 1.30x\n");

    Header("Operations on a 24-megapixel JPEG to a BMP, whole process, median of runs", "vips");
    const std::vector<Case> operations = {
        {"rotate7", {tool, "rotate7", photo, ours}, {"vips", "rotate", photo, theirs, "7"}},
        {"rotate90", {tool, "rotate90", photo, ours}, {"vips", "rot", photo, theirs, "d90"}},
        {"scale150",
         {tool, "scale150", photo, ours},
         {"vips", "resize", photo, theirs, "1.5", "--kernel", "linear"}},
        {"scale50",
         {tool, "scale50", photo, ours},
         {"vips", "resize", photo, theirs, "0.5", "--kernel", "linear"}},
        {"brightness",
         {tool, "brightness", photo, ours},
         {"vips", "linear", "--uchar", "--", photo, theirs, "1", "25"}},
        {"contrast",
         {tool, "contrast", photo, ours},
         {"vips", "linear", "--uchar", "--", photo, theirs, "1.2", "-25"}},
        {"grey", {tool, "grey", photo, ours}, {"vips", "colourspace", photo, theirs, "b-w"}},
        {"invert", {tool, "invert", photo, ours}, {"vips", "invert", photo, theirs}},
        {"flip", {tool, "flip", photo, ours}, {"vips", "flip", photo, theirs, "vertical"}},
    };
    for (const Case& c : operations)
        Print(c, Measure(c, runs), "vips");
    std::printf("  goal: at most 1.00x\n");
    std::error_code ignored;
    // The error_code overload keeps a failed clean-up from throwing at exit.
    fs::remove_all(dir, ignored);
    return 0;
}
