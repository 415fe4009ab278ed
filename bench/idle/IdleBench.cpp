// Idle cost of the whole program: starts build/bin/corvatt off screen with one virtual mouse
// and with no device, lets it settle, then samples its CPU time and each thread's wake-ups.
//
//   bench_idle [--settle MS] [--sample MS] [--program PATH]
//
// CPU time is the sum of /proc/<pid>/task/*/schedstat (nanoseconds on a CPU); a wake-up is a
// context switch of the thread (voluntary + involuntary, /proc/<pid>/task/<tid>/status).
// Threads that end during the sample are not counted.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef CORVATT_BIN_DIR
// Used only when the build does not define the folder; a relative path, so it is resolved against
// the current directory.
#define CORVATT_BIN_DIR "bin"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// cpu_ns is the first field of the thread's schedstat; switches is voluntary plus nonvoluntary
// context switches.
struct ThreadSample {
    std::string name;
    unsigned long long cpu_ns = 0;
    unsigned long long switches = 0;
};

// Reads the whole file; a file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Finds "key:" and parses the number after the colon (strtoull skips the whitespace before it); a
// missing key gives 0.
unsigned long long StatusField(const std::string& status, const std::string& key) {
    const std::size_t at = status.find(key + ":");
    return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + key.size() + 1, nullptr, 10);
}

// Reads each thread under /proc/<pid>/task, keyed by thread id. The error_code form means a
// process that has gone yields an empty map instead of an exception; comm ends with a newline,
// which is stripped.
std::map<int, ThreadSample> SampleThreads(pid_t pid) {
    std::map<int, ThreadSample> threads;
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(base, error)) {
        const std::string tid = entry.path().filename().string();
        ThreadSample sample;
        sample.name = ReadText(entry.path() / "comm");
        if (!sample.name.empty() && sample.name.back() == '\n') sample.name.pop_back();
        sample.cpu_ns = std::strtoull(ReadText(entry.path() / "schedstat").c_str(), nullptr, 10);
        const std::string status = ReadText(entry.path() / "status");
        sample.switches =
            StatusField(status, "voluntary_ctxt_switches") + StatusField(status, "nonvoluntary_ctxt_switches");
        threads[std::stoi(tid)] = sample;
    }
    return threads;
}

struct TempFolder {
    std::string path;
    // mkdtemp replaces the XXXXXX in place; on failure path stays empty, which Run checks and the
    // destructor skips.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "corvatt-idle-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        if (!path.empty()) fs::remove_all(path, error);
    }
};

struct Scenario {
    const char* title;
    bool simulate;
    double cpu_goal_percent;
};

// The program's environment: off screen, its own folders.
std::vector<std::string> Environment(const std::string& root) {
    // Copies this process's environment without any XDG_, display or Qt platform variable, then
    // points the program at the off-screen platform and at per-run folders under root, so it
    // touches neither the real display nor the user's settings.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (entry.rfind("XDG_", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0 ||
            entry.rfind("WAYLAND_DISPLAY=", 0) == 0) {
            continue;
        }
        env.push_back(entry);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_DATA_HOME=" + root + "/data");
    env.push_back("XDG_CONFIG_HOME=" + root + "/config");
    env.push_back("XDG_RUNTIME_DIR=" + root + "/runtime");
    env.push_back("XDG_CACHE_HOME=" + root + "/cache");
    return env;
}

// The parent gets the child's pid, or -1 when fork fails. The child builds argv and envp from its
// own copy of the strings, sends its standard streams to /dev/null so the table stays readable,
// and exits with 127 through _exit when execve fails.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

// Waits at most max for the child; true when it ended.
bool WaitEnded(pid_t pid, std::chrono::milliseconds max) {
    // Polls with WNOHANG every 20 ms until the deadline; a child that ended is reaped here.
    const Clock::time_point end = Clock::now() + max;
    while (Clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool Run(const std::string& program, const Scenario& scenario, int settle_ms, int sample_ms) {
    TempFolder root;
    if (root.path.empty()) {
        std::fprintf(stderr, "no temporary folder\n");
        return false;
    }
    // These four folders match the XDG variables set by Environment and must exist before the
    // program starts.
    for (const char* sub : {"/data", "/config", "/runtime", "/cache"}) mkdir((root.path + sub).c_str(), 0700);
    const std::vector<std::string> env = Environment(root.path);
    std::vector<std::string> args;
    if (scenario.simulate) args.emplace_back("--simulate");

    const pid_t pid = Spawn(program, args, env);
    if (pid < 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(settle_ms));
    if (WaitEnded(pid, std::chrono::milliseconds(0))) {
        std::fprintf(stderr, "%s: the program ended during start-up\n", scenario.title);
        return false;
    }

    const std::map<int, ThreadSample> before = SampleThreads(pid);
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(sample_ms));
    const std::map<int, ThreadSample> after = SampleThreads(pid);
    // The elapsed time is measured, not taken from sample_ms, because the sleep can overrun.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    unsigned long long cpu_ns = 0;
    std::printf("\n%s (%.1f s after %.1f s to settle)\n", scenario.title, seconds, settle_ms / 1000.0);
    std::printf("  %-8s %-18s %12s %10s\n", "tid", "thread", "wake-ups/s", "CPU %");
    // Threads are taken from the second sample; a thread that started during the sample is
    // compared against zero counts, and one that ended is missing from it.
    for (const auto& [tid, now] : after) {
        const auto old = before.find(tid);
        const ThreadSample zero;
        const ThreadSample& then = old == before.end() ? zero : old->second;
        // Nanoseconds over seconds × 1e7 is a percentage of one CPU: 4,000,000 ns in 8 s gives 4e6
        // / 8e7 = 0.05 %.
        const unsigned long long thread_ns = now.cpu_ns - then.cpu_ns;
        cpu_ns += thread_ns;
        // The main thread's id equals the process id.
        const std::string label = tid == pid ? now.name + " (GUI)" : now.name;
        std::printf("  %-8d %-18s %12.1f %10.3f\n", tid, label.c_str(),
                    static_cast<double>(now.switches - then.switches) / seconds, thread_ns / (seconds * 1e7));
    }
    const double cpu_percent = cpu_ns / (seconds * 1e7);
    std::printf("  whole program: CPU %.3f %% (goal below %.2f %%: %s)\n", cpu_percent, scenario.cpu_goal_percent,
                cpu_percent < scenario.cpu_goal_percent ? "met" : "missed");

    // An orderly end through the running instance; SIGTERM, then SIGKILL, if that fails.
    const pid_t quit = Spawn(program, {"--quit"}, env);
    // The quit request runs with the same environment, so it sees the same runtime and config
    // folders as the running instance; it is killed if it hangs beyond 5 s.
    if (quit > 0 && !WaitEnded(quit, std::chrono::seconds(5))) kill(quit, SIGKILL);
    // Five seconds for the orderly end, then SIGTERM with three more, then SIGKILL and a blocking
    // wait so the child is always reaped.
    if (!WaitEnded(pid, std::chrono::seconds(5))) {
        kill(pid, SIGTERM);
        if (!WaitEnded(pid, std::chrono::seconds(3))) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    return true;
}

// Returns the value after the first occurrence of name; the last argument cannot be a name because
// it has no value after it, and atoi gives 0 for text that is not a number.
int Option(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program = std::string(CORVATT_BIN_DIR) + "/corvatt";
    // Unlike Option, this keeps scanning, so the last --program given wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--program") == 0) program = argv[i + 1];
    }
    const int settle_ms = Option(argc, argv, "--settle", 3000);
    const int sample_ms = Option(argc, argv, "--sample", 8000);
    // Checked before any scenario so a missing build fails at once instead of in each spawn.
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_idle: %s is missing (build the program first)\n", program.c_str());
        return 1;
    }
    const Scenario scenarios[] = {
        {"one virtual mouse (--simulate)", true, 0.2},
        {"no device", false, 0.01},
    };
    bool ok = true;
    // Run is called before && so a failed scenario does not skip the next one; ok stays false once
    // any fails.
    for (const Scenario& scenario : scenarios) ok = Run(program, scenario, settle_ms, sample_ms) && ok;
    return ok ? 0 : 1;
}
