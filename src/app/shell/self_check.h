#pragma once
#include <QImage>
#include <QSizeF>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/brand.h"
#include "core/theme/theme.h"
#include "system/bundle/app_bundle.h"

namespace orvanta {

// A second mode of the executable that checks an installed copy without the user interface: it reads
// the application directory, loads the shortcut packs, writes and reads back every built-in theme,
// draws one board off screen, checks the update feed address and key, prints one line of JSON and
// answers the exit code. It reads nothing of the person's settings or documents and writes nothing.
namespace SelfCheck {

inline constexpr std::string_view flag = "--self-check";
inline constexpr int expectedPacks = 20;
inline constexpr int expectedThemes = 40;

struct Report {
    std::string appcast;
    bool boardRendered = false;
    std::string build;
    std::string name;
    bool ok = false;
    int64_t packs = 0;
    int64_t themes = 0;
    bool updateKeyPresent = false;
    std::string version;

    bool operator==(const Report&) const = default;
};

// What the checks compare against: the product's own values unless a test says otherwise.
struct Expectations {
    std::string appcastURL = std::string(Brand::appcastURL);
    std::string updatePublicKeyBase64;  // empty: the built-in update key
};

// Nothing when no argument after the program path is exactly the flag; otherwise runs the checks on
// the application directory the program runs from, with Qt's offscreen platform (no display needed),
// prints the report and answers 0 when it is ok, else 1.
std::optional<int> main(int argc, char** argv);
// Needs a QGuiApplication.
Report run(const AppBundle& bundle, const Expectations& expectations = {});
// One line, keys sorted, slashes unescaped.
std::string json(const Report& report);

// How many come back equal after a write and a read through the theme file format.
int decodedThemes(const std::vector<Theme>& themes);
// The MacBook ANSI board in the default theme at unit 46, drawn at scale 1 without a background.
std::pair<QImage, QSizeF> renderBoard();
// Exactly the size, more than half of it covered, and more than 16 distinct colours.
bool isDrawn(const QImage& image, const QSizeF& size);
// https exactly, on the update host, trusted by the updater, and an .xml path.
bool appcastIsSound(std::string_view url);

}  // namespace SelfCheck
}  // namespace orvanta
