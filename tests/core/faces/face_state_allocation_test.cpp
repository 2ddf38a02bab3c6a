// The face state sees every key event; this program counts heap allocations to hold it to allocating
// nothing once its settings and layers are in place.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <new>

#include "core/faces/face_state.h"

namespace {

bool counting = false;
long allocations = 0;

void* allocate(std::size_t size) {
    if (counting)
        ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// Every unaligned form is replaced, so that whatever one of them allocates, a matching one frees.
// g++ 12 at -O3 sees a library's `new` inlined beside this `free` and takes them for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace orvanta {
namespace {

TEST(FaceStateAllocations, NoneOnTheKeyPath) {
    const UUID layerID = *UUID::parse("00000000-0000-4000-8000-000000000001");
    FaceState state(CheatsheetSettings(FillMode::dimmed, OptionHold::shortcuts, 0.4));
    state.update(std::vector<LayerArming>{
        {layerID,
         LayerTrigger({TriggerPart(TriggerModifier::control, TriggerPart::Side::either),
                       TriggerPart(TriggerModifier::option, TriggerPart::Side::left)}),
         0.25}});

    const KeySet none;
    const KeySet command{KeyID::metaLeft};
    const KeySet commandC{KeyID::metaLeft, KeyID::keyC};
    const KeySet chord{KeyID::controlLeft, KeyID::altLeft};
    const KeySet chordJ{KeyID::controlLeft, KeyID::altLeft, KeyID::keyJ};
    const KeySet letter{KeyID::keyA};

    // Faces seen on the way, checked once counting has stopped.
    std::array<BoardFace, 4> seen;
    counting = true;
    for (int round = 0; round < 3; ++round) {
        const double t = round * 10.0;
        // A cheatsheet held up, a shortcut, a double tap that pins, a layer that shows and runs a key.
        state.apply(FlagsChanged{KeyID::metaLeft}, command, none, t + 1);
        state.tick(t + 1.5);
        seen[0] = state.face();
        state.apply(KeyDown{KeyID::keyC}, commandC, none, t + 1.625);
        state.apply(KeyUp{KeyID::keyC}, command, none, t + 1.6875);
        state.apply(FlagsChanged{KeyID::metaLeft}, none, none, t + 1.75);
        state.apply(FlagsChanged{KeyID::metaLeft}, command, none, t + 2);
        state.apply(FlagsChanged{KeyID::metaLeft}, none, none, t + 2.0625);
        state.apply(FlagsChanged{KeyID::metaLeft}, command, none, t + 2.125);
        state.apply(FlagsChanged{KeyID::metaLeft}, none, none, t + 2.1875);
        seen[1] = state.face();
        state.apply(FlagsChanged{KeyID::controlLeft}, chord, none, t + 3);
        state.tick(t + 3.25);
        state.apply(KeyDown{KeyID::keyJ}, chordJ, none, t + 3.5);
        seen[2] = state.face();
        state.apply(KeyDown{KeyID::keyJ, true}, chordJ, none, t + 3.5625);
        state.apply(KeyUp{KeyID::keyJ}, chord, none, t + 3.625);
        state.apply(FlagsChanged{KeyID::controlLeft}, none, none, t + 4);
        state.apply(MediaKeyEvent{MediaKey::play, true}, none, none, t + 4.25);
        state.apply(MediaKeyEvent{MediaKey::play, false}, none, none, t + 4.3125);
        state.latchesChanged(command, none, t + 5);
        seen[3] = state.face();
        state.pointerPressed(t + 5.0625);
        state.apply(KeyDown{KeyID::keyA}, letter, command, t + 5.125);
        state.apply(KeyUp{KeyID::keyA}, none, command, t + 5.1875);
        state.latchesChanged(none, none, t + 5.25);
        (void)state.nextDeadline();
    }
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(seen[0], BoardFace::cheatsheet(KeyModifiers::command, false));
    EXPECT_EQ(seen[1], BoardFace::cheatsheet(KeyModifiers::command, true));
    EXPECT_EQ(seen[2], BoardFace::layer(layerID));
    EXPECT_EQ(seen[3], BoardFace::cheatsheet(KeyModifiers::command, false));
    EXPECT_EQ(state.face(), BoardFace::keys());
}

}  // namespace
}  // namespace orvanta
