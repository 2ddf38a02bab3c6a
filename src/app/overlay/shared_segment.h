#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;

namespace orvanta {

// Memory that this program and the X server both map, so that a window's pixels reach the server
// without being copied through the connection. The server is told to let go of it when it ends, and
// keeps its own mapping until it has handled every request sent before that: a segment may end while
// the server has yet to read it, but must not be written again until the server has.
// Nothing here waits for the server: its answers are read once they are in.
class SharedSegment final {
public:
    // Asks whether the server behind `connection` can map memory of ours: the request to read the
    // answer from with offered(), or none when it surely cannot (the server is on another machine,
    // where our memory's descriptor cannot go, or has no shared memory at all).
    static std::optional<unsigned> askOffered(xcb_connection_t* connection);
    // The answer to askOffered's request, none until it is in: whether the server takes segments sent
    // as descriptors.
    static std::optional<bool> offered(xcb_connection_t* connection, unsigned request);

    // A segment of at least `bytes`, offered to the server, or none when no memory could be had.
    static std::unique_ptr<SharedSegment> make(xcb_connection_t* connection, std::size_t bytes);

    ~SharedSegment();
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    enum class State { offering, mapped, refused };
    // Whether the server has mapped the segment: only then may requests name it.
    State state();

    unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // The server's name for the segment.
    std::uint32_t id() const { return id_; }

    // The connection is closing: the server lets go of the segment by itself.
    void forgetServer() { connection_ = nullptr; }

private:
    SharedSegment(xcb_connection_t* connection, std::uint32_t id, unsigned char* data, std::size_t size,
                  unsigned offer)
        : connection_(connection), id_(id), data_(data), size_(size), offer_(offer) {}

    xcb_connection_t* connection_;
    std::uint32_t id_;
    unsigned char* data_;
    std::size_t size_;
    // The request that offered the segment, until its answer is in.
    std::optional<unsigned> offer_;
    State state_ = State::offering;
};

}  // namespace orvanta
