#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <map>
#include <string>

#include "keyboard_test_support.h"
#include "render/gfx/offscreen.h"

namespace orvanta {
namespace {

using namespace keyboard::testing;

// Legends on a few caps of each kind, AltGr on the right Alt, so that a cap moving or changing its
// words changes the picture.
KeyLegends legends(std::string base, std::string shift, std::string option) {
    KeyLegends made;
    made.display = base;
    made.base = std::move(base);
    made.shift = std::move(shift);
    made.option = std::move(option);
    return made;
}

LegendSet someLegends() {
    LegendSet set;
    set.altGr = true;
    set.legends[KeyID::keyA] = legends("a", "A", "");
    set.legends[KeyID::digit2] = legends("2", "@", "²");
    set.legends[KeyID::backquote] = legends("`", "~", "");
    set.legends[KeyID::intlSection] = legends("<", ">", "|");
    return set;
}

std::string pictureHash(KeyboardModel model, PhysicalStandard standard) {
    KeyboardRenderer renderer(KeyboardGeometry::make(model, standard), BuiltInThemes::silver(), someLegends(),
                              options(40), RenderThread::current(), gfx::Scene::make());
    const QImage image = gfx::renderImage(*renderer.layer(), renderer.boardSize(), 1);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < image.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)),
                                    image.width() * image.depth() / 8));
    return QString::number(image.width()).toStdString() + "x" +
           QString::number(image.height()).toStdString() + " " + hash.result().toHex().left(16).toStdString();
}

// The pictures of the boards that settings, profiles and themes already name, taken before the PC
// boards came: they must stay exactly as they were. (The laptop and the compact board draw alike.)
TEST(BoardPictures, EarlierModelsKeepTheirPictures) {
    const std::map<std::pair<KeyboardModel, PhysicalStandard>, std::string> expected{
        {{KeyboardModel::macBook, PhysicalStandard::ansi}, "604x249 e64878162856b863"},
        {{KeyboardModel::macBook, PhysicalStandard::iso}, "604x249 8bff8c2ea2a44f2b"},
        {{KeyboardModel::macBook, PhysicalStandard::jis}, "604x249 f47163e9413e2dc9"},
        {{KeyboardModel::magicKeyboard, PhysicalStandard::ansi}, "604x249 e64878162856b863"},
        {{KeyboardModel::magicKeyboard, PhysicalStandard::iso}, "604x249 8bff8c2ea2a44f2b"},
        {{KeyboardModel::magicKeyboard, PhysicalStandard::jis}, "604x249 f47163e9413e2dc9"},
        {{KeyboardModel::magicKeyboardNumeric, PhysicalStandard::ansi}, "924x249 2eb28ce86fea222e"},
        {{KeyboardModel::magicKeyboardNumeric, PhysicalStandard::iso}, "924x249 63251d0014800a60"},
        {{KeyboardModel::magicKeyboardNumeric, PhysicalStandard::jis}, "924x249 bec01bb28621cd62"},
        {{KeyboardModel::tenkeyless, PhysicalStandard::ansi}, "754x249 98e9ae0efec1a750"},
        {{KeyboardModel::tenkeyless, PhysicalStandard::iso}, "754x249 c0f1945385dda6f4"},
        {{KeyboardModel::tenkeyless, PhysicalStandard::jis}, "754x249 c6dad752d83b51a0"},
    };
    for (const auto& [board, hash] : expected) {
        EXPECT_EQ(pictureHash(board.first, board.second), hash)
            << rawValue(board.first) << " " << rawValue(board.second);
    }
}

}  // namespace
}  // namespace orvanta
