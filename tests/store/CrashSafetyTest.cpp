// A child process writes settings, macros and profile names and is killed: at chosen file
// system calls of its first start, and at random points later. After each kill the file passes
// SQLite's integrity check, every write the child saw succeed is there, and the next start
// finds the database usable and saves.

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "store/ConfigStore.h"
#include "store/ProfileSetup.h"
#include "store/SettingsKeys.h"

namespace corvatt {
namespace {

using testing::TempDataFolder;

constexpr const char* kModel = "crash";
constexpr int kMacroEvents = 6;

// ---- the child -------------------------------------------------------------------------------

// Counts the calls that change files and ends the process at the chosen one: a write is cut
// in half first, as a kill between two parts of it would leave it.
struct Killer {
    static inline long call = 0;
    static inline long kill_at = 0;  // 0: never
    static inline sqlite3_syscall_ptr write = nullptr;
    static inline sqlite3_syscall_ptr pwrite = nullptr;
    static inline sqlite3_syscall_ptr pwrite64 = nullptr;
    static inline sqlite3_syscall_ptr ftruncate = nullptr;
    static inline sqlite3_syscall_ptr unlink = nullptr;

    static bool Due() { return ++call == kill_at; }
    static void Die() { ::kill(::getpid(), SIGKILL); }

    static ssize_t Write(int fd, const void* data, size_t n) {
        using Fn = ssize_t (*)(int, const void*, size_t);
        if (Due()) {
            reinterpret_cast<Fn>(write)(fd, data, n / 2);
            Die();
        }
        return reinterpret_cast<Fn>(write)(fd, data, n);
    }
    static ssize_t Pwrite(int fd, const void* data, size_t n, off_t at) {
        using Fn = ssize_t (*)(int, const void*, size_t, off_t);
        if (Due()) {
            reinterpret_cast<Fn>(pwrite)(fd, data, n / 2, at);
            Die();
        }
        return reinterpret_cast<Fn>(pwrite)(fd, data, n, at);
    }
    static ssize_t Pwrite64(int fd, const void* data, size_t n, off64_t at) {
        using Fn = ssize_t (*)(int, const void*, size_t, off64_t);
        if (Due()) {
            reinterpret_cast<Fn>(pwrite64)(fd, data, n / 2, at);
            Die();
        }
        return reinterpret_cast<Fn>(pwrite64)(fd, data, n, at);
    }
    static int Ftruncate(int fd, off_t size) {
        if (Due()) Die();
        return reinterpret_cast<int (*)(int, off_t)>(ftruncate)(fd, size);
    }
    static int Unlink(const char* path) {
        if (Due()) Die();
        return reinterpret_cast<int (*)(const char*)>(unlink)(path);
    }

    static void Install(long at) {
        kill_at = at;
        sqlite3_initialize();
        sqlite3_vfs* unix_vfs = sqlite3_vfs_find("unix");
        auto hook = [&](const char* name, sqlite3_syscall_ptr& original, sqlite3_syscall_ptr replacement) {
            original = unix_vfs->xGetSystemCall(unix_vfs, name);
            if (original != nullptr) unix_vfs->xSetSystemCall(unix_vfs, name, replacement);
        };
        hook("write", write, reinterpret_cast<sqlite3_syscall_ptr>(&Write));
        hook("pwrite", pwrite, reinterpret_cast<sqlite3_syscall_ptr>(&Pwrite));
        hook("pwrite64", pwrite64, reinterpret_cast<sqlite3_syscall_ptr>(&Pwrite64));
        hook("ftruncate", ftruncate, reinterpret_cast<sqlite3_syscall_ptr>(&Ftruncate));
        hook("unlink", unlink, reinterpret_cast<sqlite3_syscall_ptr>(&Unlink));
    }
};

// One line per write the store acknowledged, sent before the next one starts.
class Acks {
public:
    explicit Acks(int fd) : m_fd(fd) {}
    void Send(const std::string& line) {
        const std::string out = line + "\n";
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(m_fd, out.data() + done, out.size() - done);
            if (n <= 0) _exit(3);
            done += static_cast<std::size_t>(n);
        }
    }

private:
    int m_fd;
};

// The program's first start and what a user then changes, for ever (or `steps` writes).
// A macro and its events in one transaction; its number, 0 on failure.
int SaveMacro(ConfigStore& store, const std::string& name) {
    int macro = 0;
    const bool saved = store.RunInTransaction([&] {
        macro = store.CreateMacro(name);
        std::vector<MacroRecord> events;
        for (int i = 0; i < kMacroEvents; ++i) events.push_back(MacroRecord{0, macro, 1, i, 4 + i, 10 * i, "A"});
        store.AddMacroRecords(events);
    });
    return saved ? macro : 0;
}

// Values and names grow with `base` + the step, so a later write always reads as newer.
[[noreturn]] void ChildMain(const std::string& folder, long kill_at, unsigned seed, int base, int steps, int ack_fd) {
    Killer::Install(kill_at);
    Acks acks(ack_fd);
    ConfigStore store;
    if (!store.OpenDatabase(folder, kModel)) _exit(4);
    ModelContext model;
    ProfileSetup setup(store, nullptr);
    if (setup.Run(model) != 1) _exit(5);
    acks.Send("ready " + std::to_string(Killer::call));
    std::mt19937 random(seed);
    for (int step = base; steps == 0 || step < base + steps; ++step) {
        const int profile = 1 + static_cast<int>(random() % 4);
        switch (random() % 3) {
            case 0: {
                const int value = step;
                if (store.SetConfigValue(profile, keys::DpiStageValue(0), std::to_string(value))) {
                    acks.Send("S " + std::to_string(profile) + " " + std::to_string(value));
                }
                break;
            }
            case 1: {
                const std::string name = "P" + std::to_string(step) + " 配置";
                if (store.RenameProfile(profile, name)) acks.Send("P " + std::to_string(profile) + " " + name);
                break;
            }
            default: {
                if (const int macro = SaveMacro(store, "M" + std::to_string(step))) {
                    acks.Send("M " + std::to_string(macro));
                }
                break;
            }
        }
    }
    acks.Send("done");
    _exit(0);
}

// ---- the parent ------------------------------------------------------------------------------

struct ChildRun {
    std::vector<std::string> acks;
    bool killed = false;
};

// Forks the child; `kill_after` > 0 kills it after that long (0: it runs to its own end).
ChildRun RunChild(const std::string& folder, long kill_at, unsigned seed, int base, int steps,
                  std::chrono::microseconds kill_after) {
    ChildRun run;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return run;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_fds[0]);
        ChildMain(folder, kill_at, seed, base, steps, pipe_fds[1]);
    }
    ::close(pipe_fds[1]);
    std::thread killer;
    if (kill_after.count() > 0) {
        killer = std::thread([pid, kill_after] {
            std::this_thread::sleep_for(kill_after);
            ::kill(pid, SIGKILL);
        });
    }
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (killer.joinable()) killer.join();
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(run.killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
    std::istringstream lines(text);
    // A line cut by the kill was never acknowledged.
    for (std::string line; std::getline(lines, line);) {
        if (!lines.eof()) run.acks.push_back(line);
    }
    return run;
}

// What the acknowledged writes left: the last value and name per profile, the macros.
struct Expected {
    std::map<int, int> value;
    std::map<int, std::string> name;
    std::vector<int> macros;
};

void Note(const std::vector<std::string>& acks, Expected& expected) {
    for (const std::string& line : acks) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "S") {
            int profile = 0;
            int value = 0;
            in >> profile >> value;
            expected.value[profile] = value;
        } else if (kind == "P") {
            int profile = 0;
            in >> profile;
            std::string name;
            std::getline(in, name);
            expected.name[profile] = name.substr(1);
        } else if (kind == "M") {
            int macro = 0;
            in >> macro;
            expected.macros.push_back(macro);
        }
    }
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

// The file is sound, holds every acknowledged write, and the next start works and saves.
void ExpectSoundAfterKill(const TempDataFolder& folder, const Expected& expected, int& value_probe) {
    const std::string path = folder.DbPath(kModel);
    if (::access(path.c_str(), F_OK) == 0) {
        EXPECT_EQ(IntegrityCheck(path), "ok");
    }

    ConfigStore store;
    ASSERT_TRUE(store.OpenDatabase(folder.Folder(), kModel));
    EXPECT_EQ(store.TakeMovedAside(), "") << "a kill made the file unusable";
    ModelContext model;
    ProfileSetup setup(store, nullptr);
    ASSERT_EQ(setup.Run(model), 1);
    std::vector<ProfileRecord> profiles;
    EXPECT_EQ(store.GetProfiles(profiles), 4);

    for (const auto& [profile, value] : expected.value) {
        std::string stored;
        EXPECT_TRUE(store.GetConfigValue(profile, keys::DpiStageValue(0), stored));
        // A later write may have landed without its acknowledgement, never an older one.
        EXPECT_GE(std::atoi(stored.c_str()), value) << "profile " << profile;
    }
    for (const auto& [profile, name] : expected.name) {
        std::string stored;
        EXPECT_TRUE(store.GetProfileName(profile, stored));
        EXPECT_GE(std::atoi(stored.c_str() + 1), std::atoi(name.c_str() + 1)) << stored << " / " << name;
    }
    // Events per macro in one query: a macro is whole or not there at all.
    std::map<int, int> events;
    for (const auto& row : testing::QueryFile(path, "SELECT macro_id, count(*) FROM t_macrorecord GROUP BY macro_id")) {
        events[std::atoi(row[0].c_str())] = std::atoi(row[1].c_str());
    }
    for (const int macro : expected.macros) EXPECT_EQ(events[macro], kMacroEvents) << "macro " << macro;
    for (const auto& row : testing::QueryFile(path, "SELECT macro_id FROM t_macro_data")) {
        const int macro = std::atoi(row[0].c_str());
        EXPECT_EQ(events[macro], kMacroEvents) << "a partial macro " << macro;
    }
    // The next start saves.
    ++value_probe;
    EXPECT_TRUE(store.SetConfigValue(2, keys::kDpiIndex, std::to_string(value_probe)));
    std::string stored;
    EXPECT_TRUE(store.GetConfigValue(2, keys::kDpiIndex, stored));
    EXPECT_EQ(stored, std::to_string(value_probe));
    EXPECT_NE(SaveMacro(store, "after"), 0);
}

TEST(CrashSafety, KillsDuringTheFirstStartLeaveASoundDatabase) {
    // How many file changes a whole first start makes.
    long calls = 0;
    {
        TempDataFolder folder;
        const ChildRun run = RunChild(folder.Folder(), 0, 1, 0, 1, std::chrono::microseconds(0));
        ASSERT_FALSE(run.acks.empty());
        ASSERT_EQ(run.acks.front().rfind("ready ", 0), 0u);
        calls = std::atol(run.acks.front().c_str() + 6);
    }
    ASSERT_GT(calls, 4);
    // Every one of the first dozen, then points spread over the rest.
    std::vector<long> points;
    for (long at = 1; at <= std::min(calls, 12L); ++at) points.push_back(at);
    for (long at = 13; at <= calls; at += std::max(1L, (calls - 12) / 12)) points.push_back(at);
    int probe = 0;
    for (const long at : points) {
        SCOPED_TRACE("killed at file change " + std::to_string(at) + " of " + std::to_string(calls));
        TempDataFolder folder;
        const ChildRun run = RunChild(folder.Folder(), at, 1, 0, 3, std::chrono::microseconds(0));
        EXPECT_TRUE(run.killed);
        Expected expected;
        Note(run.acks, expected);
        ExpectSoundAfterKill(folder, expected, probe);
        if (HasFatalFailure()) return;
    }
}

TEST(CrashSafety, KillsAtRandomPointsLoseNoAcknowledgedWrite) {
    TempDataFolder folder;
    std::mt19937 random(20261212);
    Expected expected;
    int probe = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto after = std::chrono::microseconds(2000 + random() % 40000);
        const ChildRun run = RunChild(folder.Folder(), 0, random(), round * 100000, 0, after);
        EXPECT_TRUE(run.killed);
        Note(run.acks, expected);
        ExpectSoundAfterKill(folder, expected, probe);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace corvatt
