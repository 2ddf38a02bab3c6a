#include "system/files/home_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>

#include "core/brand.h"
#include "system/paths/xdg_paths.h"

namespace orvanta {

namespace {

enum class Take { held, heldByAnother, unavailable, passedOver };

Take lockFile(const std::filesystem::path& file, FileHandle& kept) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // Close-on-exec: a program this one starts must not go on holding the home after it ends.
    FileHandle handle(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600));
    if (!handle) {
        // A read-only folder may still hold the file from an earlier start; a read-only descriptor
        // takes the lock as well.
        handle = FileHandle(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    }
    if (!handle) {
        return Take::unavailable;
    }
    int result = 0;
    do {
        result = ::flock(handle.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        kept = std::move(handle);
        return Take::held;
    }
    return errno == EWOULDBLOCK ? Take::heldByAnother : Take::unavailable;
}

// The uid of the process listening on the name, as the kernel tells it; none when nothing listens there
// or its queue is full.
std::optional<long> listenerOf(const sockaddr* address, socklen_t length) {
    FileHandle knock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!knock || ::connect(knock.get(), address, length) != 0)
        return std::nullopt;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(knock.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return std::nullopt;
    return static_cast<long>(peer.uid);
}

Take bindAnswering(const std::string& name, FileHandle& kept, std::optional<long>& passedOver) {
    sockaddr_un address{};
    if (name.size() + 1 > sizeof address.sun_path) {
        return Take::unavailable;
    }
    FileHandle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) {
        return Take::unavailable;
    }
    address.sun_family = AF_UNIX;
    // The abstract space: a leading NUL, no file anywhere, gone with the last descriptor.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const auto* where = reinterpret_cast<const sockaddr*>(&address);
    if (::bind(socket.get(), where, length) != 0) {
        if (errno != EADDRINUSE)
            return Take::unavailable;
        const std::optional<long> holder = listenerOf(where, length);
        if (holder == static_cast<long>(::geteuid()))
            return Take::heldByAnother;
        passedOver = holder.value_or(-1);
        return Take::passedOver;
    }
    // Room for the knocks of starts that come together; each is let go as it comes (letKnocksGo).
    ::listen(socket.get(), 16);
    kept = std::move(socket);
    return Take::held;
}

}  // namespace

std::string HomeLock::homeKey(const std::filesystem::path& configFolder) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::weakly_canonical(configFolder, error);
    if (error) {
        real = configFolder.lexically_normal();
    }
    // FNV-1a: the same home gives the same key in every build of the program.
    std::uint64_t digest = 14695981039346656037ull;
    for (const char c : real.string()) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 1099511628211ull;
    }
    return fmt::format("{:016x}", digest);
}

HomeLock::Places HomeLock::standardPlaces() {
    const std::filesystem::path folder = XDGPaths::configHome() / std::string(Brand::slug);
    const std::string key = homeKey(folder);
    return Places{folder / "instance.lock",
                  XDGPaths::runtimeDir() / (std::string(Brand::slug) + "-home-" + key + ".lock"),
                  fmt::format("{}.home-{}-{}", Brand::bundleIdentifier, ::geteuid(), key)};
}

HomeLock HomeLock::take(const Places& places) {
    HomeLock lock;
    bool another = false;
    Take file = lockFile(places.file, lock.file_);
    if (file == Take::held) {
        lock.heldBy_ = "config";
    } else if (file == Take::heldByAnother) {
        another = true;
    } else if (!places.fallback.empty()) {
        // The config folder's file cannot be opened: the runtime folder holds one for this home.
        file = lockFile(places.fallback, lock.file_);
        if (file == Take::held) {
            lock.heldBy_ = "runtime";
        }
        another = file == Take::heldByAnother;
    }
    if (!another && !places.answering.empty()) {
        const Take answering = bindAnswering(places.answering, lock.answering_, lock.passedOver_);
        another = answering == Take::heldByAnother;
        if (answering == Take::held && lock.heldBy_.empty()) {
            lock.heldBy_ = "answering";
        }
    }
    if (another) {
        // Nothing of the home is kept by a start that must not run.
        HomeLock refused;
        refused.state_ = State::heldByAnother;
        return refused;
    }
    lock.state_ = lock.heldBy_.empty() ? State::unavailable : State::held;
    return lock;
}

void HomeLock::letKnocksGo() const {
    if (!answering_)
        return;
    for (;;) {
        const int knock = ::accept4(answering_.get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (knock < 0)
            return;
        ::close(knock);
    }
}

}  // namespace orvanta
