#include "core/geometry/key_shape.h"
#include "core/json/json_object_reader.h"

#include <gtest/gtest.h>

#include "core/geometry/key_cap.h"
#include "core/geometry/keyboard_model.h"
#include "core/geometry/physical_standard.h"

namespace orvanta {
namespace {

TEST(KeyShape, BoundsAndRects) {
    const UnitRect plain{2, 0.62, 1.5, 1};
    EXPECT_EQ(bounds(KeyShape(RectShape{plain})), plain);
    EXPECT_EQ(rects(KeyShape(RectShape{plain})), std::vector<UnitRect>{plain});

    const UnitRect top{13.5, 1.62, 1.5, 1};
    const UnitRect bottom{13.75, 2.62, 1.25, 1};
    const KeyShape enter = IsoEnterShape{top, bottom};
    const UnitRect b = bounds(enter);
    EXPECT_EQ(b.x, 13.5);
    EXPECT_EQ(b.y, 1.62);
    EXPECT_EQ(b.width, 1.5);
    EXPECT_DOUBLE_EQ(b.height, 2);
    EXPECT_EQ(rects(enter), (std::vector<UnitRect>{top, bottom}));
}

TEST(KeyShape, EqualityNeedsTheSameCase) {
    const UnitRect r{0, 0, 1, 1};
    EXPECT_EQ(KeyShape(RectShape{r}), KeyShape(RectShape{r}));
    EXPECT_NE(KeyShape(RectShape{r}), KeyShape(IsoEnterShape{r, r}));
    EXPECT_NE(KeyShape(IsoEnterShape{r, r}), KeyShape(IsoEnterShape{r, UnitRect{0, 1, 1, 1}}));
}

TEST(GeometryRawValues, RoundTripAndRefuseNearMisses) {
    const std::vector<std::string_view> models{"macBook",    "magicKeyboard", "magicKeyboardNumeric",
                                               "tenkeyless", "pcLaptop",      "pcTenkeyless",
                                               "pcFullSize"};
    ASSERT_EQ(allKeyboardModels().size(), models.size());
    for (std::size_t i = 0; i < models.size(); ++i) {
        EXPECT_EQ(rawValue(allKeyboardModels()[i]), models[i]);
        EXPECT_EQ(keyboardModelFromRawValue(models[i]), allKeyboardModels()[i]);
    }
    const std::vector<std::string_view> standards{"ansi", "iso", "jis"};
    for (std::size_t i = 0; i < standards.size(); ++i) {
        EXPECT_EQ(rawValue(allPhysicalStandards()[i]), standards[i]);
        EXPECT_EQ(physicalStandardFromRawValue(standards[i]), allPhysicalStandards()[i]);
    }
    for (CapRole role : allCapRoles())
        EXPECT_EQ(capRoleFromRawValue(rawValue(role)), role);
    EXPECT_EQ(rawValue(CapRole::space), "space");

    for (std::string_view bad : {"", "MacBook", "macbook", "macBook ", "magic"}) {
        EXPECT_FALSE(keyboardModelFromRawValue(bad)) << bad;
    }
    for (std::string_view bad : {"", "ANSI", "iso ", "jp"})
        EXPECT_FALSE(physicalStandardFromRawValue(bad)) << bad;
    EXPECT_FALSE(capRoleFromRawValue("Alpha"));
}

TEST(GeometryRawValues, JSONFormIsTheRawValue) {
    EXPECT_EQ(toJSON(KeyboardModel::magicKeyboardNumeric), JSONValue("magicKeyboardNumeric"));
    EXPECT_EQ(keyboardModelFromJSON(JSONValue("tenkeyless")), KeyboardModel::tenkeyless);
    EXPECT_EQ(physicalStandardFromJSON(toJSON(PhysicalStandard::jis)), PhysicalStandard::jis);
    EXPECT_EQ(capRoleFromJSON(toJSON(CapRole::arrow)), CapRole::arrow);

    const auto unknown = keyboardModelFromJSON(JSONValue("MacBook"));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().kind, DecodeError::Kind::dataCorrupted);
    const auto notText = physicalStandardFromJSON(JSONValue(1));
    ASSERT_FALSE(notText);
    EXPECT_EQ(notText.error().kind, DecodeError::Kind::typeMismatch);
    EXPECT_FALSE(capRoleFromJSON(JSONValue()));
}

TEST(GeometryRawValues, TolerantReaderFallsBackOnAnUnknownModel) {
    auto json = JSONValue::parse(R"({"model": "laptop", "standard": "iso"})");
    ASSERT_TRUE(json);
    JSONObjectReader reader(*json, "overlay");
    EXPECT_EQ(reader.choice("model", KeyboardModel::macBook, allKeyboardModels()), KeyboardModel::macBook);
    EXPECT_EQ(reader.choice("standard", PhysicalStandard::ansi, allPhysicalStandards()),
              PhysicalStandard::iso);
    ASSERT_EQ(reader.unread().size(), 1u);
    EXPECT_EQ(reader.unread().at("overlay.model"), (UnreadValue{JSONValue("laptop"), JSONValue("macBook")}));
}

}  // namespace
}  // namespace orvanta
