#pragma once
#include <cstddef>
#include <cstdint>

namespace orvanta {

// The launch touches more fresh memory than any later moment: Qt's own, the board's layers and the
// pictures of its first frame, some megabytes at once. Each fresh page costs a fault into the kernel,
// and on a virtual machine whose hypervisor keeps page tables of its own a fault costs tens of
// microseconds: the four thousand of a launch were a third of its time to the board. While the launch
// runs, the heap grows in one large step and asks for huge pages there, one fault for every 2 MB
// instead of every 4 KB. Once the board is on screen the heap goes back to small pages and small steps,
// so that what is freed later goes back to the system page by page, as HeapTrim expects.
//
// It changes the allocator for the whole process: the program makes one, at its start, after
// HeapTrim::keepPicturesInHeap.
class LaunchHeap final {
public:
    // Virtual room the heap takes at once; pages are only made where something is put.
    static constexpr std::size_t launchRoom = 64 * 1024 * 1024;
    static constexpr std::size_t hugePage = 2 * 1024 * 1024;

    LaunchHeap();
    ~LaunchHeap();
    LaunchHeap(const LaunchHeap&) = delete;
    LaunchHeap& operator=(const LaunchHeap&) = delete;

    // The launch is over: later growth of the heap is in small pages again.
    void end();

    // The addresses of the heap asked for in huge pages, end excluded; empty when the allocator is not
    // glibc's or the heap could not grow in place.
    std::uintptr_t begin() const { return begin_; }
    std::uintptr_t finish() const { return finish_; }

private:
    std::uintptr_t begin_ = 0;
    std::uintptr_t finish_ = 0;
    bool ended_ = false;
};

}  // namespace orvanta
