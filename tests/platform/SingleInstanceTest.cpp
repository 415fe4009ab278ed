/*
 * Tests the single-instance mechanism: a first instance claims a name and listens for commands,
 * later starts see it running and send show or quit, and a quitting run can be waited for.
 * LocalSingleInstance uses a lock file and a Unix-domain socket in a folder. MemorySingleInstance
 * uses a MemoryInstanceBus shared within the process. CheckWaitUntilGone runs the same checks over
 * both. The raw socket helpers let tests act as a crashed instance, a silent client or a client
 * sending malformed lines.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/LocalSingleInstance.h"
#include "platform/MemorySingleInstance.h"

namespace corvatt {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// Collects the commands a first instance receives on its listener thread.
class Inbox {
public:
    // The handler runs on the listener thread, so appends take the mutex and wake any waiter.
    SingleInstance::CommandHandler Handler() {
        return [this](const std::string& command) {
            std::lock_guard lock(m_mutex);
            m_commands.push_back(command);
            m_changed.notify_all();
        };
    }
    std::vector<std::string> WaitFor(std::size_t count) {
        std::unique_lock lock(m_mutex);
        // The wait is capped at 5 seconds, so a lost command fails the comparison instead of
        // hanging; whatever arrived by then is returned.
        m_changed.wait_for(lock, 5s, [&] { return m_commands.size() >= count; });
        return m_commands;
    }
    std::vector<std::string> Now() {
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_commands;
};

sockaddr_un Address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The struct is zeroed and at most one byte less than sun_path is copied, so the path stays
    // terminated; a longer path is cut off.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// What a crashed instance leaves: a bound socket file nobody listens on.
void LeaveStaleSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const sockaddr_un address = Address(path);
    // bind creates the socket file; closing without listen leaves a file that refuses connections.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Sends one request as a client and returns every byte the other side writes until it closes; "no
// connection" marks a refused connect.
std::string RawExchange(const std::string& socket_path, const std::string& request) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = Address(socket_path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return "no connection";
    }
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    std::string reply;
    char buffer[64];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return reply;
}

TEST(LocalSingleInstance, SecondStartHandsShowAndQuitToTheFirst) {
    TempDir dir;
    Inbox inbox;
    LocalSingleInstance first(dir.Path(), "Corvatt");
    LocalSingleInstance second(dir.Path(), "Corvatt");

    ASSERT_EQ(first.TryClaim(inbox.Handler()), SingleInstance::Claim::kFirst);
    EXPECT_EQ(second.TryClaim([](const std::string&) {}), SingleInstance::Claim::kRunning);
    EXPECT_TRUE(second.Send(kInstanceCommandShow, 2000));
    EXPECT_TRUE(second.Send(kInstanceCommandQuit, 2000));
    // Commands reach the handler in the order they were sent.
    EXPECT_EQ(inbox.WaitFor(2), (std::vector<std::string>{"show", "quit"}));
}

TEST(LocalSingleInstance, OtherApplicationNamesDoNotMeet) {
    TempDir dir;
    LocalSingleInstance first(dir.Path(), "Corvatt");
    LocalSingleInstance other(dir.Path(), "Other/App");
    ASSERT_EQ(first.TryClaim(nullptr), SingleInstance::Claim::kFirst);
    EXPECT_EQ(other.TryClaim(nullptr), SingleInstance::Claim::kFirst);
    // The socket file is named after the application with '/' replaced by '_', so each name gets
    // its own socket and claim.
    EXPECT_EQ(other.SocketPath(), dir / "Other_App.sock");
}

TEST(LocalSingleInstance, StaleSocketFromACrashedInstanceIsReplaced) {
    TempDir dir;
    LocalSingleInstance probe(dir.Path(), "Corvatt");
    LeaveStaleSocket(probe.SocketPath());

    // Nobody listens: a send fails at once instead of hanging.
    const auto start = std::chrono::steady_clock::now();
    // With a timeout of 0 the refused connect makes Send return false at once.
    EXPECT_FALSE(probe.Send(kInstanceCommandQuit, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

    Inbox inbox;
    LocalSingleInstance first(dir.Path(), "Corvatt");
    // Claiming replaces the stale socket file, after which the earlier object can send to the new
    // listener.
    ASSERT_EQ(first.TryClaim(inbox.Handler()), SingleInstance::Claim::kFirst);
    EXPECT_TRUE(probe.Send(kInstanceCommandShow, 2000));
    EXPECT_EQ(inbox.WaitFor(1), std::vector<std::string>{"show"});
}

TEST(LocalSingleInstance, ReleaseLetsTheNextStartBecomeFirst) {
    TempDir dir;
    LocalSingleInstance first(dir.Path(), "Corvatt");
    LocalSingleInstance second(dir.Path(), "Corvatt");
    ASSERT_EQ(first.TryClaim(nullptr), SingleInstance::Claim::kFirst);
    ASSERT_EQ(second.TryClaim(nullptr), SingleInstance::Claim::kRunning);
    first.Release();
    // Release removes the socket file, so a sender fails at once and a later claim succeeds.
    EXPECT_FALSE(std::filesystem::exists(first.SocketPath()));
    EXPECT_FALSE(second.Send(kInstanceCommandShow, 0));
    EXPECT_EQ(second.TryClaim(nullptr), SingleInstance::Claim::kFirst);
}

TEST(LocalSingleInstance, SendWaitsForAFirstInstanceThatIsStillStarting) {
    TempDir dir;
    Inbox inbox;
    LocalSingleInstance first(dir.Path(), "Corvatt");
    LocalSingleInstance second(dir.Path(), "Corvatt");
    // The send starts 150 ms before anything listens and still succeeds, so Send keeps retrying
    // within its 3000 ms instead of failing on the first refused connect.
    auto sent = std::async(std::launch::async, [&] { return second.Send("show", 3000); });
    std::this_thread::sleep_for(150ms);
    ASSERT_EQ(first.TryClaim(inbox.Handler()), SingleInstance::Claim::kFirst);
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(inbox.WaitFor(1), std::vector<std::string>{"show"});
}

TEST(LocalSingleInstance, OnlyKnownCommandsReachTheHandler) {
    TempDir dir;
    Inbox inbox;
    LocalSingleInstance first(dir.Path(), "Corvatt");
    ASSERT_EQ(first.TryClaim(inbox.Handler()), SingleInstance::Claim::kFirst);

    // Send refuses a command it does not know instead of passing it on.
    EXPECT_FALSE(first.Send("open /etc/passwd", 1000));
    EXPECT_EQ(RawExchange(first.SocketPath(), "bogus\n"), "error\n");
    // An unknown line gets "error\n". A line that is too long gets no reply, and so does a line
    // without its line break, which is not carried out. A trailing carriage return is stripped, so
    // "quit\r\n" gets "ok\n".
    EXPECT_EQ(RawExchange(first.SocketPath(), std::string(200, 's') + "\n"), "");
    EXPECT_EQ(RawExchange(first.SocketPath(), "show"), "");  // no end of line
    EXPECT_EQ(RawExchange(first.SocketPath(), "quit\r\n"), "ok\n");
    EXPECT_EQ(inbox.WaitFor(1), std::vector<std::string>{"quit"});
    // Only quit reached the handler; the rejected lines never did.
    EXPECT_EQ(inbox.Now().size(), 1u);
}

TEST(LocalSingleInstance, StopIsNotHeldUpByASilentClient) {
    TempDir dir;
    auto first = std::make_unique<LocalSingleInstance>(dir.Path(), "Corvatt");
    ASSERT_EQ(first->TryClaim(nullptr), SingleInstance::Claim::kFirst);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = Address(first->SocketPath());
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::this_thread::sleep_for(50ms);
    const auto start = std::chrono::steady_clock::now();
    // Destroying the first instance must not wait on a client that connected but never wrote; 500
    // ms bounds that stop.
    first.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    ::close(fd);
}

TEST(LocalSingleInstance, FolderOthersCanWriteIsRefused) {
    TempDir dir;
    const std::string shared = dir / "shared";
    // mkdir's mode is reduced by the umask, so chmod then sets 0777 explicitly.
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    LocalSingleInstance instance(shared, "Corvatt");
    EXPECT_EQ(instance.TryClaim(nullptr), SingleInstance::Claim::kFailed);
    // The folder is refused before the lock file is created, and the reason text names the folder.
    EXPECT_FALSE(std::filesystem::exists(instance.LockPath()));
    EXPECT_NE(instance.FailureReason().find(shared), std::string::npos) << instance.FailureReason();
}

// Something else where the socket belongs: no claim (the lock is let go again), and it stays.
TEST(LocalSingleInstance, SocketPathTakenByAFolderIsRefused) {
    TempDir dir;
    LocalSingleInstance instance(dir.Path(), "Corvatt");
    std::filesystem::create_directories(instance.SocketPath() + "/inside");
    EXPECT_EQ(instance.TryClaim(nullptr), SingleInstance::Claim::kFailed);
    EXPECT_NE(instance.FailureReason().find(instance.SocketPath()), std::string::npos) << instance.FailureReason();
    // The folder remains, and WaitUntilGone(0) reports no holder, showing that the lock taken
    // during the attempt was let go.
    EXPECT_TRUE(std::filesystem::is_directory(instance.SocketPath() + "/inside"));
    EXPECT_TRUE(instance.WaitUntilGone(0));
}

// Connections that say nothing do not hold up a command: it is answered at once, and a
// command that was answered is the one carried out.
TEST(LocalSingleInstance, IdleConnectionsDoNotHoldUpACommand) {
    TempDir dir;
    Inbox inbox;
    LocalSingleInstance first(dir.Path(), "Corvatt");
    ASSERT_EQ(first.TryClaim(inbox.Handler()), SingleInstance::Claim::kFirst);
    std::vector<int> idle;
    const sockaddr_un address = Address(first.SocketPath());
    // Nine clients connect and stay silent; the real command must still be answered within its
    // 1000 ms.
    for (int i = 0; i < 9; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        idle.push_back(fd);
    }
    LocalSingleInstance second(dir.Path(), "Corvatt");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(second.Send(kInstanceCommandQuit, 1000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_EQ(inbox.WaitFor(1), std::vector<std::string>{"quit"});
    for (const int fd : idle) ::close(fd);
}

TEST(LocalSingleInstance, DefaultFolderIsTheRuntimeFolderElseAPrivateTemporaryOne) {
    const std::string uid = std::to_string(::getuid());
    // XDG_RUNTIME_DIR is used as given. Otherwise TMPDIR, with its trailing slash dropped, or /tmp
    // is used, followed by "corvatt-" and the user id.
    EXPECT_EQ(LocalSingleInstance::DefaultFolder(Environment({{"XDG_RUNTIME_DIR", "/run/user/7"}})), "/run/user/7");
    EXPECT_EQ(LocalSingleInstance::DefaultFolder(Environment()), "/tmp/corvatt-" + uid);
    EXPECT_EQ(LocalSingleInstance::DefaultFolder(Environment({{"TMPDIR", "/var/tmp/"}})), "/var/tmp/corvatt-" + uid);
}

// --quit's wait, for any implementation: make() gives a fresh object of the same user.
template <class Make>
void CheckWaitUntilGone(Make make) {
    // Nothing runs: gone at once.
    auto probe = make();
    // With no instance claimed, a fresh object reports gone without waiting.
    EXPECT_TRUE(probe->WaitUntilGone(0));

    // The instance told to quit is gone only when it lets its claim go.
    Inbox inbox;
    auto first = make();
    ASSERT_EQ(first->TryClaim(inbox.Handler()), SingleInstance::Claim::kFirst);
    // The claimant itself does not count as gone while it holds its own claim.
    EXPECT_FALSE(first->WaitUntilGone(0)) << "the instance itself is not gone";
    auto quitter = make();
    auto ended = std::async(std::launch::async,
                            [&] { return quitter->Send(kInstanceCommandQuit, 2000) && quitter->WaitUntilGone(10000); });
    ASSERT_EQ(inbox.WaitFor(1), std::vector<std::string>{"quit"});
    // Quit was delivered but the claim is still held, so the wait must not have ended after 100
    // ms.
    EXPECT_EQ(ended.wait_for(100ms), std::future_status::timeout) << "returned while the instance still runs";
    first->Release();
    EXPECT_TRUE(ended.get());

    // One that never ends: the wait gives up after its time.
    auto stuck = make();
    ASSERT_EQ(stuck->TryClaim(nullptr), SingleInstance::Claim::kFirst);
    const auto start = std::chrono::steady_clock::now();
    // With the claim never released, the wait returns false, and only after at least the 200 ms
    // asked for.
    EXPECT_FALSE(probe->WaitUntilGone(200));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    stuck->Release();
    EXPECT_TRUE(probe->WaitUntilGone(0)) << "gone once released (the lock file stays behind)";
}

TEST(LocalSingleInstance, WaitUntilGoneFollowsTheRunningInstance) {
    TempDir dir;
    CheckWaitUntilGone([&] { return std::make_unique<LocalSingleInstance>(dir.Path(), "Corvatt"); });
}

TEST(MemorySingleInstance, WaitUntilGoneFollowsTheRunningInstance) {
    MemoryInstanceBus bus;
    CheckWaitUntilGone([&] { return std::make_unique<MemorySingleInstance>(bus); });
}

TEST(MemorySingleInstance, BehavesLikeTheLocalOne) {
    MemoryInstanceBus bus;
    std::vector<std::string> received;
    MemorySingleInstance first(bus);
    MemorySingleInstance second(bus);
    // Before any claim nobody receives, so Send fails.
    EXPECT_FALSE(second.Send("show", 0));
    ASSERT_EQ(first.TryClaim([&](const std::string& c) { received.push_back(c); }), SingleInstance::Claim::kFirst);
    EXPECT_EQ(second.TryClaim(nullptr), SingleInstance::Claim::kRunning);
    EXPECT_TRUE(second.Send("show", 0));
    // Unknown commands are refused by Send here too and never reach the handler.
    EXPECT_FALSE(second.Send("bogus", 0));
    EXPECT_TRUE(second.Send("quit", 0));
    EXPECT_EQ(received, (std::vector<std::string>{"show", "quit"}));
    first.Release();
    // After Release the bus is free, and the other object becomes first.
    EXPECT_EQ(second.TryClaim(nullptr), SingleInstance::Claim::kFirst);
}

}  // namespace
}  // namespace corvatt
