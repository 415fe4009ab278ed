/*
 * Keeps one running instance per user and application name: the first process takes an exclusive
 * flock on the lock file and listens on a Unix socket beside it, and later processes hand it
 * one-line commands over that socket. TryClaim takes the lock, clears a stale socket, binds, and
 * starts a thread running Listen, which serves clients through Receive; Receive answers "ok" or
 * "error" and passes accepted commands to the handler. Send is the client side, retrying the
 * connect until a deadline, and WaitUntilGone polls the lock. Release wakes the thread through a
 * pipe, joins it, and drops the socket and lock.
 */
#include "platform/LocalSingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/Log.h"

namespace corvatt {
namespace {

// Longest command accepted, not counting its newline; buffers hold one byte more so a full line
// plus its newline fits in one read.
constexpr std::size_t kMaxLine = 64;
// How long Send waits for the reply once its command is sent, apart from its own connect wait.
constexpr int kReplyTimeoutMs = 2000;
// How long a connected client has to deliver its whole line before Listen drops it.
constexpr int kClientTimeoutMs = 1000;
// Pause between connect attempts in Send and lock attempts in WaitUntilGone.
constexpr int kRetryStepMs = 20;
// Clients served at once; one more evicts the oldest.
constexpr std::size_t kMaxClients = 32;

// Replaces '/', control characters and DEL with '_' so the name contains no path separator; an
// empty name becomes "corvatt". Example: "a/b" gives "a_b".
std::string SafeName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        out += (c == '/' || byte < 0x20 || byte == 0x7F) ? '_' : c;
    }
    return out.empty() ? std::string("corvatt") : out;
}

// The folder must be a real folder of this user that nobody else can write into, so no
// other user can plant a socket or a lock there.
bool EnsurePrivateFolder(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    // EEXIST is accepted because the folder may already exist; the lstat checks below then decide
    // whether it is usable.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in place of the folder is refused as not a
    // directory.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    // Owned by the current user and not writable by group or others; the 0700 mode only applies
    // when mkdir created the folder.
    return st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // Needs room for the terminating NUL, so a path exactly as long as sun_path is refused; the
    // copy includes the NUL.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// SO_PEERCRED gives the credentials of the process at the other end; both the server and Send use
// this to refuse a peer running as another user.
bool PeerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}

bool SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE; a partial send
        // loops over the rest.
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads one line of at most kMaxLine bytes. Gives up on timeout, on a longer line, or when
// `wake_fd` becomes readable.
bool ReadLine(int fd, int timeout_ms, int wake_fd, std::string& line) {
    line.clear();
    // One deadline for the whole line, so repeated partial reads cannot stretch the wait past
    // timeout_ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
        // A negative wake_fd polls only fd; each round poll gets the milliseconds still left.
        const int ready = ::poll(fds, wake_fd >= 0 ? 2 : 1, static_cast<int>(left));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A readable wake_fd ends the read at once, even when data is waiting on fd.
        if (ready == 0 || (wake_fd >= 0 && (fds[1].revents & POLLIN) != 0)) {
            return false;
        }
        char buffer[kMaxLine + 1];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes means the peer closed before sending a newline.
        if (n <= 0) {
            return false;
        }
        line.append(buffer, static_cast<std::size_t>(n));
        // Anything after the first newline is dropped, and a trailing CR is removed so CRLF lines
        // are accepted.
        const std::size_t end = line.find('\n');
        if (end != std::string::npos) {
            line.resize(end);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
        // Example: 65 bytes without a newline exceed kMaxLine (64) and the read fails.
        if (line.size() > kMaxLine) {
            return false;
        }
    }
}

}  // namespace

// Trailing slashes are stripped so the paths join with exactly one '/', but a lone "/" is kept.
LocalSingleInstance::LocalSingleInstance(std::string folder, std::string app_name)
    : m_folder(std::move(folder)), m_name(SafeName(app_name)) {
    while (m_folder.size() > 1 && m_folder.back() == '/') {
        m_folder.pop_back();
    }
}

LocalSingleInstance::~LocalSingleInstance() { Release(); }

// Only an absolute XDG_RUNTIME_DIR is used as is; otherwise a per-user folder is named under an
// absolute TMPDIR or /tmp. Example: TMPDIR "/var/tmp/" and uid 1000 give "/var/tmp/corvatt-1000".
// Nothing is created here; TryClaim's EnsurePrivateFolder does that.
std::string LocalSingleInstance::DefaultFolder(const Environment& env) {
    const std::string runtime = env.Get("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/') {
        return runtime;
    }
    std::string temp = env.Get("TMPDIR");
    if (temp.empty() || temp.front() != '/') {
        temp = "/tmp";
    }
    while (temp.size() > 1 && temp.back() == '/') {
        temp.pop_back();
    }
    return temp + "/corvatt-" + std::to_string(::getuid());
}

std::string LocalSingleInstance::LockPath() const { return m_folder + "/" + m_name + ".lock"; }

std::string LocalSingleInstance::SocketPath() const { return m_folder + "/" + m_name + ".sock"; }

SingleInstance::Claim LocalSingleInstance::TryClaim(CommandHandler handler) {
    std::lock_guard lock(m_mutex);
    // A second call while holding the claim reports kFirst again and keeps the first handler.
    if (m_lock_fd.Valid()) {
        return Claim::kFirst;
    }
    m_failure.clear();
    // Records the reason for FailureReason and logs it as a diagnostic.
    auto fail = [this](std::string reason) {
        m_failure = std::move(reason);
        Log::Diag("single instance: " + m_failure);
        return Claim::kFailed;
    };
    if (!EnsurePrivateFolder(m_folder)) {
        return fail("the folder " + m_folder + " is missing or other users can write into it");
    }
    // O_NOFOLLOW refuses a symbolic link at the lock path; the file itself is never removed, only
    // its lock matters.
    UniqueFd lock_fd(::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock_fd.Valid()) {
        return fail("the lock file " + LockPath() + " cannot be opened: " + std::strerror(errno));
    }
    // Nonblocking: EWOULDBLOCK means another process holds the lock, reported as kRunning rather
    // than as a failure.
    if (::flock(lock_fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return Claim::kRunning;
        }
        return fail("the lock file " + LockPath() + " cannot be locked: " + std::strerror(errno));
    }

    // Holding the lock, any socket file left behind belongs to an instance that is gone.
    sockaddr_un address{};
    // The address is built before anything is removed, so a too long path leaves the folder
    // untouched.
    if (!FillAddress(SocketPath(), address)) {
        return fail("the socket path " + SocketPath() + " is too long");
    }
    struct stat st {};
    // Anything at the socket path that is not a socket is left in place and the claim fails; a
    // stale socket is unlinked so bind can succeed.
    if (::lstat(SocketPath().c_str(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
        return fail("the socket path " + SocketPath() + " is taken by something that is not a socket");
    }
    ::unlink(SocketPath().c_str());
    UniqueFd listen_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // socket, bind and listen share one message; errno comes from whichever step failed, and the
    // local UniqueFds close the lock and socket on every early return.
    if (!listen_fd.Valid() ||
        ::bind(listen_fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_fd.Get(), 8) != 0) {
        return fail("the socket " + SocketPath() + " cannot listen: " + std::strerror(errno));
    }
    int wake[2];
    // The pipe's read end lets Release wake the listening thread out of poll; on failure the
    // socket file just bound is removed.
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::unlink(SocketPath().c_str());
        return fail(std::string("no pipe: ") + std::strerror(errno));
    }
    // Members are set only after every step succeeded, so a failed claim leaves the object
    // unclaimed and TryClaim may be called again.
    m_wake_read.Reset(wake[0]);
    m_wake_write.Reset(wake[1]);
    m_lock_fd = std::move(lock_fd);
    m_listen_fd = std::move(listen_fd);
    m_handler = std::move(handler);
    // The thread uses m_listen_fd, m_wake_read and m_handler without taking the mutex; Release
    // joins it before resetting them.
    m_thread = std::thread([this] { Listen(); });
    return Claim::kFirst;
}

std::string LocalSingleInstance::FailureReason() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}

// Runs on the thread TryClaim starts until Release writes to the wake pipe, poll fails, or the
// listening socket reports an error.
void LocalSingleInstance::Listen() {
    // Every client is served at once: a connection that says nothing holds up no other, and
    // is dropped after kClientTimeoutMs (the oldest first when kMaxClients wait).
    struct Client {
        UniqueFd fd;
        std::string line;
        std::chrono::steady_clock::time_point deadline;
    };
    std::vector<Client> clients;
    while (true) {
        // Index 0 is the listening socket and 1 the wake pipe; client i sits at index 2 + i.
        std::vector<pollfd> fds = {{m_listen_fd.Get(), POLLIN, 0}, {m_wake_read.Get(), POLLIN, 0}};
        const auto now = std::chrono::steady_clock::now();
        // With no clients poll waits without limit; otherwise until the nearest client deadline
        // plus 1 ms, so that deadline has surely passed when poll returns. Example: deadlines 300
        // and 40 ms away give a timeout of 41.
        int timeout_ms = -1;
        for (const Client& client : clients) {
            fds.push_back({client.fd.Get(), POLLIN, 0});
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(client.deadline - now).count();
            const int wait = static_cast<int>(std::max<long long>(0, left) + 1);
            timeout_ms = timeout_ms < 0 ? wait : std::min(timeout_ms, wait);
        }
        const int ready = ::poll(fds.data(), fds.size(), timeout_ms);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The wake byte is checked before anything else, so Release does not wait for clients to
        // finish.
        if ((fds[1].revents & POLLIN) != 0) {
            return;
        }
        // Clients first: a new one may move the others in the list.
        std::vector<Client> waiting;
        // A client is dropped when its deadline passed or Receive reports it done, otherwise kept
        // with its partial line; dropping closes its descriptor through UniqueFd.
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client& client = clients[i];
            const short events = fds[2 + i].revents;
            bool done = std::chrono::steady_clock::now() >= client.deadline;
            if (!done && (events & (POLLIN | POLLHUP | POLLERR)) != 0) {
                done = Receive(client.fd.Get(), client.line);
            }
            if (!done) {
                waiting.push_back(std::move(client));
            }
        }
        clients = std::move(waiting);
        if ((fds[0].revents & POLLIN) != 0) {
            // accept4 makes the client nonblocking, so Receive's recv returns EAGAIN instead of
            // stalling the loop; a peer of another user is closed at once.
            UniqueFd client(::accept4(m_listen_fd.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (client.Valid() && PeerIsSameUser(client.Get())) {
                // Evicts the oldest waiting client to keep at most kMaxClients.
                if (clients.size() >= kMaxClients) {
                    clients.erase(clients.begin());
                }
                clients.push_back({std::move(client), std::string(),
                                   std::chrono::steady_clock::now() + std::chrono::milliseconds(kClientTimeoutMs)});
            }
        } else if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            // An error on the listening socket stops the thread.
            return;
        }
    }
}

// Each call does one recv of up to kMaxLine + 1 bytes and keeps the partial line in the caller's
// buffer between calls.
bool LocalSingleInstance::Receive(int client_fd, std::string& line) {
    char buffer[kMaxLine + 1];
    const ssize_t n = ::recv(client_fd, buffer, sizeof buffer, 0);
    if (n < 0) {
        // An interrupted call or nothing to read yet keeps the client; any other error ends it.
        return errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK;
    }
    if (n == 0) {
        return true;  // gone before a whole line
    }
    line.append(buffer, static_cast<std::size_t>(n));
    const std::size_t end = line.find('\n');
    if (end == std::string::npos) {
        // Still no newline: the client waits for more unless the line is already too long.
        return line.size() > kMaxLine;
    }
    std::string command = line.substr(0, end);
    if (!command.empty() && command.back() == '\r') {
        command.pop_back();
    }
    // Commands IsInstanceCommand refuses get "error" and never reach the handler.
    if (!IsInstanceCommand(command)) {
        SendAll(client_fd, "error\n");
        return true;
    }
    // Only a command whose "ok" reached the sender is carried out: one that gave up waiting has
    // closed its end, and the send fails.
    if (SendAll(client_fd, "ok\n") && m_handler) {
        // The handler runs on the listening thread, so no other client is served while it runs and
        // Release's join waits for it to return.
        m_handler(command);
    }
    return true;
}

// Client side: a command IsInstanceCommand rejects fails before any socket is made; otherwise it
// connects, sends the line and succeeds only on an "ok" reply.
bool LocalSingleInstance::Send(std::string_view command, int wait_ms) {
    if (!IsInstanceCommand(command)) {
        return false;
    }
    sockaddr_un address{};
    if (!FillAddress(SocketPath(), address)) {
        return false;
    }
    // A negative wait counts as zero: one connect attempt, no retry.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms < 0 ? 0 : wait_ms);
    UniqueFd fd;
    while (true) {
        // A fresh socket for each attempt; Reset closes the previous one.
        fd.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd.Valid()) {
            return false;
        }
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            break;
        }
        // Not listening (yet): no socket file, or one left by an instance that is gone.
        const int error = errno;
        // Only these errors mean the instance may still come up; any other error, or a passed
        // deadline, gives up.
        if ((error != ENOENT && error != ECONNREFUSED && error != EAGAIN) ||
            std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        ::usleep(kRetryStepMs * 1000);
    }
    // Checks that the listening process runs as the same user before sending anything.
    if (!PeerIsSameUser(fd.Get()) || !SendAll(fd.Get(), std::string(command) + "\n")) {
        return false;
    }
    std::string reply;
    // The reply wait of kReplyTimeoutMs is separate from wait_ms; a wake descriptor of -1 turns
    // the wake check off.
    return ReadLine(fd.Get(), kReplyTimeoutMs, -1, reply) && reply == "ok";
}

bool LocalSingleInstance::WaitUntilGone(int wait_ms) {
    std::lock_guard lock(m_mutex);
    if (m_lock_fd.Valid()) {
        return false;  // this object is the instance
    }
    // Opened without O_CREAT so a missing lock file is not created.
    UniqueFd lock_fd(::open(LockPath().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (!lock_fd.Valid()) {
        // Any open error other than a missing file counts as not gone.
        return errno == ENOENT;  // no instance ever ran here
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms < 0 ? 0 : wait_ms);
    // Retries every kRetryStepMs until the lock is taken or the deadline passes; a negative
    // wait_ms tries once.
    while (::flock(lock_fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        ::usleep(kRetryStepMs * 1000);
    }
    ::flock(lock_fd.Get(), LOCK_UN);
    // The lock has just been let go, so this process keeps no other instance from claiming.
    return true;
}

// May run more than once, and runs from the destructor; each step checks or resets only what is
// held.
void LocalSingleInstance::Release() {
    std::lock_guard lock(m_mutex);
    if (m_thread.joinable()) {
        const char byte = 1;
        // One byte on the wake pipe makes Listen return; the join waits for any handler call in
        // progress, and since m_mutex is held meanwhile, the handler must not call methods of this
        // object that take it.
        while (::write(m_wake_write.Get(), &byte, 1) < 0 && errno == EINTR) {}
        m_thread.join();
    }
    m_listen_fd.Reset();
    // Only the holder of the lock removes the socket file, so an object that never claimed never
    // deletes another instance's socket.
    if (m_lock_fd.Valid()) {
        ::unlink(SocketPath().c_str());
        m_lock_fd.Reset();
    }
    m_wake_read.Reset();
    m_wake_write.Reset();
    m_handler = nullptr;
}

}  // namespace corvatt
