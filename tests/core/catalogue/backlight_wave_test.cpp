#include "core/catalogue/backlight_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace orvanta {

inline void PrintTo(KeyID key, std::ostream* os) {
    *os << rawValue(key);
}

namespace {

using enum KeyID;
using Neighbour = BacklightWave::Neighbour;

KeyCap rectCap(KeyID key, double x, double y, double width = 1, double height = 1) {
    return KeyCap{key, RectShape{UnitRect{x, y, width, height}}, CapRole::alpha, std::nullopt};
}

KeyboardGeometry board(std::vector<KeyCap> caps) {
    return KeyboardGeometry{KeyboardModel::macBook, PhysicalStandard::ansi, std::move(caps), UnitSize{4, 4}};
}

std::vector<KeyID> keysOf(const std::vector<Neighbour>& list) {
    std::vector<KeyID> keys;
    for (const Neighbour& n : list)
        keys.push_back(n.key);
    return keys;
}

TEST(BacklightWave, NeighboursInTheSameAndTheNextRow) {
    // Q W E over A S, the lower row set in by half a key.
    const auto geometry = board({rectCap(keyQ, 0, 0), rectCap(keyW, 1, 0), rectCap(keyE, 2, 0),
                                 rectCap(keyA, 0.5, 1), rectCap(keyS, 1.5, 1)});
    const auto list = BacklightWave::neighbours(keyW, geometry);
    ASSERT_EQ(keysOf(list), (std::vector<KeyID>{keyQ, keyE, keyA, keyS}));
    EXPECT_DOUBLE_EQ(list[0].delay, BacklightWave::stepDelay);
    EXPECT_DOUBLE_EQ(list[1].delay, BacklightWave::stepDelay);
    EXPECT_NEAR(list[2].delay, 0.0783, 1e-4);
    EXPECT_EQ(list[2].delay, list[3].delay);
}

TEST(BacklightWave, ReachIsStrict) {
    // Centres 2.8 and 2.79 key units to the right of A's.
    const auto geometry = board({rectCap(keyA, 0, 0), rectCap(keyB, 2.8, 0), rectCap(keyC, 2.79, 0)});
    const auto list = BacklightWave::neighbours(keyA, geometry);
    ASSERT_EQ(keysOf(list), std::vector<KeyID>{keyC});
    EXPECT_NEAR(list[0].delay, 0.1953, 1e-12);
}

TEST(BacklightWave, EqualDistancesKeepTheGeometryOrder) {
    const auto geometry = board({rectCap(keyD, 2, 1), rectCap(keyE, 1, 0), rectCap(keyS, 1, 1),
                                 rectCap(keyX, 1, 2), rectCap(keyA, 0, 1), rectCap(keyZ, 3, 2)});
    const auto list = BacklightWave::neighbours(keyS, geometry);
    EXPECT_EQ(keysOf(list), (std::vector<KeyID>{keyD, keyE, keyX, keyA, keyZ}));
}

TEST(BacklightWave, IsoEnterIsMeasuredFromItsWholeBox) {
    // The enter key's box is (1, 0)–(3, 2), centre (2, 1); the quote key's centre is 1.5 to its left.
    KeyCap enterCap{enter, IsoEnterShape{UnitRect{1, 0, 2, 1}, UnitRect{1.5, 1, 1.5, 1}}, CapRole::modifier,
                    std::nullopt};
    const auto geometry = board({rectCap(quote, 0, 0.5), enterCap});
    const std::vector<Neighbour> fromEnter{{quote, 1.5 * BacklightWave::stepDelay}};
    const std::vector<Neighbour> fromQuote{{enter, 1.5 * BacklightWave::stepDelay}};
    EXPECT_EQ(BacklightWave::neighbours(enter, geometry), fromEnter);
    EXPECT_EQ(BacklightWave::neighbours(quote, geometry), fromQuote);
}

TEST(BacklightWave, KeyWithoutCapHasNoNeighbours) {
    const auto geometry = KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    ASSERT_EQ(geometry.cap(numpad5), nullptr);
    EXPECT_TRUE(BacklightWave::neighbours(numpad5, geometry).empty());
}

// What the renderer's table relies on, over every cap of every board: the pressed key is never its own
// neighbour, the list runs nearest first, every delay is inside the wave, and two caps see each other
// after the same delay.
TEST(BacklightWave, EveryBoardKeepsTheRendererRules) {
    const double longest = BacklightWave::reach * BacklightWave::stepDelay;
    for (KeyboardModel model : allKeyboardModels()) {
        for (PhysicalStandard standard : allPhysicalStandards()) {
            const auto geometry = KeyboardGeometry::make(model, standard);
            const std::string name = std::string(rawValue(model)) + "/" + std::string(rawValue(standard));
            for (const KeyCap& cap : geometry.caps) {
                const auto list = BacklightWave::neighbours(cap.id, geometry);
                EXPECT_FALSE(list.empty()) << name << " " << rawValue(cap.id);
                for (std::size_t i = 0; i < list.size(); ++i) {
                    const Neighbour& n = list[i];
                    EXPECT_NE(n.key, cap.id) << name;
                    EXPECT_GT(n.delay, 0) << name;
                    EXPECT_LT(n.delay, longest) << name;
                    if (i > 0) {
                        EXPECT_LE(list[i - 1].delay, n.delay) << name << " " << rawValue(cap.id);
                    }
                    const auto back = BacklightWave::neighbours(n.key, geometry);
                    const auto mirror = std::ranges::find(back, cap.id, &Neighbour::key);
                    ASSERT_NE(mirror, back.end()) << name << " " << rawValue(cap.id);
                    EXPECT_EQ(mirror->delay, n.delay) << name << " " << rawValue(cap.id);
                }
            }
        }
    }
}

}  // namespace
}  // namespace orvanta
