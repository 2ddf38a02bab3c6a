#include "core/text/uuid.h"

#include <unordered_set>

#include <gtest/gtest.h>

namespace orvanta {
namespace {

constexpr std::array<uint8_t, 16> sampleBytes = {0x12, 0x3e, 0x45, 0x67, 0xe8, 0x9b, 0x12, 0xd3,
                                                 0xa4, 0x56, 0x42, 0x66, 0x14, 0x17, 0x40, 0x00};

TEST(UUIDText, ParsesEitherCaseAndWritesUpperCase) {
    for (std::string_view text :
         {"123e4567-e89b-12d3-a456-426614174000", "123E4567-E89B-12D3-A456-426614174000",
          "123e4567-E89b-12D3-a456-426614174000"}) {
        const auto uuid = UUID::parse(text);
        ASSERT_TRUE(uuid) << text;
        EXPECT_EQ(uuid->bytes, sampleBytes) << text;
        EXPECT_EQ(uuid->string(), "123E4567-E89B-12D3-A456-426614174000");
        EXPECT_EQ(UUID::parse(uuid->string()), uuid);
    }
    EXPECT_EQ(UUID::parse("00000000-0000-0000-0000-000000000000"), UUID{});
    EXPECT_EQ(UUID::parse("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF")->string(),
              "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF");
}

TEST(UUIDText, RejectsAnythingButTheStrictForm) {
    const std::string_view rejected[] = {
        "",
        "{123e4567-e89b-12d3-a456-426614174000}",
        " 123e4567-e89b-12d3-a456-426614174000",
        "123e4567-e89b-12d3-a456-426614174000 ",
        "123e4567-e89b-12d3-a456-42661417400",    // a digit short
        "123e4567-e89b-12d3-a456-4266141740000",  // a digit over
        "123e4567e89b12d3a456426614174000",       // no hyphens
        "123e4567-e89b-12d3-a4564-26614174000",   // hyphen moved
        "123e456-7e89b-12d3-a456-426614174000",
        "123e4567-e89b-12d3-a456_426614174000",
        "123g4567-e89b-12d3-a456-426614174000",
        "urn:uuid:123e4567-e89b-12d3-a456-426614174000",
        "+23e4567-e89b-12d3-a456-426614174000",
        "0x3e4567-e89b-12d3-a456-426614174000",
        std::string_view("123e4567-e89b-12d3-a456-42661417400\0", 36),
    };
    for (auto text : rejected) {
        EXPECT_FALSE(UUID::parse(text)) << text;
    }
}

TEST(UUIDRandom, SetsVersionAndVariantBitsOnly) {
    for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x5A}}) {
        std::array<uint8_t, 16> bytes;
        bytes.fill(fill);
        const UUID uuid = UUID::random(bytes);
        for (std::size_t i = 0; i < 16; ++i) {
            if (i == 6) {
                EXPECT_EQ(uuid.bytes[i], (fill & 0x0F) | 0x40);
            } else if (i == 8) {
                EXPECT_EQ(uuid.bytes[i], (fill & 0x3F) | 0x80);
            } else {
                EXPECT_EQ(uuid.bytes[i], fill);
            }
        }
    }
}

TEST(UUIDRandom, FromTheSystemSource) {
    std::unordered_set<UUID> seen;
    for (int i = 0; i < 64; ++i) {
        const UUID uuid = UUID::random();
        const std::string text = uuid.string();
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string_view("89AB").find(text[19]), std::string_view::npos) << text;
        EXPECT_TRUE(seen.insert(uuid).second) << text;
    }
}

TEST(UUIDHash, EqualValuesHashEquallyAndEveryByteCounts) {
    const UUID sample{sampleBytes};
    const auto hash = std::hash<UUID>{};
    EXPECT_EQ(hash(sample), hash(*UUID::parse("123e4567-e89b-12d3-a456-426614174000")));
    std::unordered_set<std::size_t> hashes{hash(sample)};
    for (std::size_t i = 0; i < 16; ++i) {
        UUID changed = sample;
        changed.bytes[i] ^= 0x01;
        EXPECT_NE(changed, sample);
        EXPECT_TRUE(hashes.insert(hash(changed)).second) << i;
    }
}

}  // namespace
}  // namespace orvanta
