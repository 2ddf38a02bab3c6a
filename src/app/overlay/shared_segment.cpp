#include "app/overlay/shared_segment.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "system/files/file_handle.h"

namespace orvanta {

namespace {

// Whether the answer to `request` is in, without waiting: its reply, or its error when it has none.
struct ServerAnswer {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    ~ServerAnswer() {
        std::free(reply);
        std::free(error);
    }
};

bool answerIsIn(xcb_connection_t* connection, unsigned request, ServerAnswer& answer) {
    return xcb_poll_for_reply(connection, request, &answer.reply, &answer.error) != 0;
}

}  // namespace

std::optional<unsigned> SharedSegment::askOffered(xcb_connection_t* connection) {
    // Descriptors pass only over a local socket; a server elsewhere could not map the memory anyway.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address), &length) !=
            0 ||
        address.ss_family != AF_UNIX) {
        return std::nullopt;
    }
    // Qt asked for the extension when it connected: this is already known.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (extension == nullptr || extension->present == 0) {
        return std::nullopt;
    }
    return xcb_shm_query_version(connection).sequence;
}

std::optional<bool> SharedSegment::offered(xcb_connection_t* connection, unsigned request) {
    ServerAnswer answer;
    if (!answerIsIn(connection, request, answer)) {
        return std::nullopt;
    }
    const auto* version = static_cast<const xcb_shm_query_version_reply_t*>(answer.reply);
    // Segments sent as descriptors came with 1.2.
    return version != nullptr &&
           (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
}

std::unique_ptr<SharedSegment> SharedSegment::make(xcb_connection_t* connection, std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t size = std::max<std::size_t>(1, (bytes + page - 1) / page) * page;
    // Ours until the request that sends it to the server takes it.
    FileHandle memory(memfd_create("orvanta-panel", MFD_CLOEXEC));
    if (memory.get() < 0 || ftruncate(memory.get(), static_cast<off_t>(size)) != 0) {
        return nullptr;
    }
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, memory.get(), 0);
    if (data == MAP_FAILED) {
        return nullptr;
    }
    const std::uint32_t id = xcb_generate_id(connection);
    // The request takes the descriptor and closes it once sent. Its answer comes after the next
    // request with a reply: a frame's fence.
    const unsigned offer = xcb_shm_attach_fd_checked(connection, id, memory.release(), 1).sequence;
    return std::unique_ptr<SharedSegment>(
        new SharedSegment(connection, id, static_cast<unsigned char*>(data), size, offer));
}

SharedSegment::State SharedSegment::state() {
    if (offer_ && connection_ != nullptr) {
        ServerAnswer answer;
        if (answerIsIn(connection_, *offer_, answer)) {
            offer_.reset();
            state_ = answer.error == nullptr ? State::mapped : State::refused;
        }
    }
    return state_;
}

SharedSegment::~SharedSegment() {
    if (connection_ != nullptr) {
        if (offer_) {
            xcb_discard_reply(connection_, *offer_);
        }
        if (state_ != State::refused) {
            xcb_shm_detach(connection_, id_);
        }
    }
    munmap(data_, size_);
}

}  // namespace orvanta
