#include "core/layers/layers_copy.h"

#include <gtest/gtest.h>

#include "core/layers/layer_document_name.h"

namespace orvanta {
namespace {

TEST(LayersCopy, ImportNotesJoinTheirSentences) {
    EXPECT_EQ(LayersCopy::importNote(0, 0, 0),
              "There were no layers in that file that this Orvanta can use.");
    EXPECT_EQ(
        LayersCopy::importNote(2, 1, 3),
        "Imported 2 layers. They stay off until you check their keys and turn them on. 1 layer in the file "
        "was made by a newer Orvanta and was left out: update Orvanta, then import the file again. 3 layers "
        "in the file could not be read and were left out: ask for a new copy of the file.");
    EXPECT_EQ(
        LayersCopy::importNote(1, 0, 1),
        "Imported 1 layer. It stays off until you check its keys and turn it on. 1 layer in the file could "
        "not be read and was left out: ask for a new copy of the file.");
}

TEST(LayersCopy, BuildersWithTheirEdgeCases) {
    EXPECT_FALSE(LayersCopy::removedCharacters(0));
    EXPECT_FALSE(LayersCopy::leftOutKeys(0));
    EXPECT_FALSE(LayersCopy::noFreeKey({}));
    EXPECT_EQ(*LayersCopy::noFreeKey({"Notes", "Mail"}), "No free key for: Notes, Mail.");
    EXPECT_EQ(LayersCopy::shows("globe", std::nullopt), "Shows a globe");
    EXPECT_EQ(LayersCopy::shows("globe", "Web"), "Shows a globe with \u201CWeb\u201D");
    EXPECT_EQ(LayersCopy::delay(0), "Instant");
    EXPECT_EQ(LayersCopy::delay(1), "1 second");
    EXPECT_EQ(LayersCopy::delay(2), "2 seconds");
    EXPECT_EQ(LayersCopy::delay(0.3), "0.3 seconds");
    EXPECT_EQ(LayersCopy::exportOne("My \"Keys\""), "Export \u201CMy \"Keys\"\u201D…");
    EXPECT_EQ(
        LayersCopy::usedBy("Apps", "Right Super"),
        "\u201CApps\u201D already uses Right Super. Pick another trigger, or turn \u201CApps\u201D off.");
    EXPECT_EQ(
        *LayersCopy::removedCharacters(3),
        "Orvanta took 3 hidden characters out of this file's text, so what you see here is what is typed.");
}

TEST(LayerDocumentName, SafeForEveryFileSystem) {
    const struct {
        std::string name, file;
    } cases[] = {
        {"Work/Home:Mail", "Work-Home-Mail.orvantalayer"},
        {"", "Layers.orvantalayer"},
        {std::string("Cut\0Here", 8), "CutHere.orvantalayer"},
        {"Tab\tand\x7F", "Taband.orvantalayer"},
        {"\x01\x02", "Layers.orvantalayer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layerDocumentFileName(c.name), c.file);
    // Long names lose whole characters, never the extension.
    std::string long_;
    for (int i = 0; i < 200; ++i)
        long_ += "é";
    const std::string file = layerDocumentFileName(long_);
    EXPECT_LT(file.size(), 256u);
    EXPECT_TRUE(file.ends_with("é.orvantalayer"));
}

}  // namespace
}  // namespace orvanta
