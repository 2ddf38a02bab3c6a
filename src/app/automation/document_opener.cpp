#include "app/automation/document_opener.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <variant>

#include "app/shell/window_hosting.h"
#include "core/brand.h"
#include "core/layers/layer_codec.h"
#include "core/shortcuts/sheet_codec.h"
#include "core/text/unicode.h"
#include "core/theme/theme_codec.h"
#include "system/files/regular_file.h"

namespace orvanta {

struct DocumentOpener::Read {
    struct Unreadable {};
    std::variant<Unreadable, LayerFile, SheetOverrides, Theme> value;
};

DocumentOpener::DocumentOpener(Parts parts) : parts_(std::move(parts)) {}

DocumentOpener::~DocumentOpener() {
    *self_ = nullptr;
}

std::optional<DocumentOpener::Kind> DocumentOpener::kind(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    if (extension.size() < 2)
        return std::nullopt;
    const std::string lower = unicode::lowercased(std::string_view(extension).substr(1));
    if (lower == Brand::layer.fileExtension || lower == LegacyNames::layer.fileExtension)
        return Kind::layers;
    if (lower == Brand::theme.fileExtension || lower == LegacyNames::theme.fileExtension)
        return Kind::theme;
    if (lower == Brand::sheet.fileExtension || lower == LegacyNames::sheet.fileExtension)
        return Kind::sheet;
    return std::nullopt;
}

std::size_t DocumentOpener::limit(Kind kind) {
    switch (kind) {
        case Kind::layers:
            return maxLayersBytes;
        case Kind::theme:
            return maxThemeBytes;
        case Kind::sheet:
            return maxSheetBytes;
    }
    return 0;
}

const std::string& DocumentOpener::quitting() {
    static const std::string text =
        std::string(Brand::name) + " is quitting, so the file was not taken. Try again once it runs.";
    return text;
}

bool DocumentOpener::isReadableFile(const std::filesystem::path& path) {
    // Links are followed here as by the read, on every road a document comes by.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    return ::access(path.c_str(), R_OK) == 0;
}

std::optional<std::string> DocumentOpener::readFile(const std::filesystem::path& path, std::size_t limit) {
    auto bytes = readRegularFile(path, limit, FinalLink::follow);
    if (!bytes || bytes->empty() || bytes->size() > limit)
        return std::nullopt;
    return std::move(*bytes);
}

bool DocumentOpener::sameTheme(const Theme& incoming, const Theme& mine) {
    Theme copy = incoming;
    copy.id = mine.id;
    copy.name = mine.name;
    // The Studio files every theme of the person's own under its own family once it has opened it, as
    // it does the imported one: the file's family tells nothing about whether it is the same theme.
    copy.family = mine.family;
    if (!(copy == mine))
        return false;
    if (mine.name == incoming.name)
        return true;
    const std::string prefix = incoming.name + " ";
    if (!mine.name.starts_with(prefix))
        return false;
    const std::string_view rest = std::string_view(mine.name).substr(prefix.size());
    if (rest.empty())
        return false;
    for (char c : rest)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool DocumentOpener::open(const std::filesystem::path& path, std::function<void()> refused, Landed landed) {
    const auto found = kind(path);
    if (!found || path.empty())
        return false;
    DocumentDestinations* destinations = parts_.destinations ? parts_.destinations() : nullptr;
    if (!destinations || !destinations->canTake(*found) || !parts_.queue || !parts_.mainQueue)
        return false;
    std::weak_ptr<DocumentOpener*> weak = self_;
    parts_.queue->async([weak, path, kind = *found, refused = std::move(refused), landed = std::move(landed),
                         isFile = parts_.isFile, read = parts_.read, mainQueue = parts_.mainQueue]() mutable {
        const bool ok = isFile && isFile(path);
        Read result;
        if (ok) {
            if (auto bytes = read ? read(path, limit(kind)) : std::nullopt) {
                switch (kind) {
                    case Kind::layers:
                        if (auto file = LayerCodec::decodeFile(*bytes))
                            result.value = std::move(*file);
                        break;
                    case Kind::theme:
                        if (auto theme = ThemeCodec::decode(*bytes))
                            result.value = std::move(*theme);
                        break;
                    case Kind::sheet:
                        if (auto sheet = SheetCodec::decode(*bytes))
                            result.value = std::move(*sheet);
                        break;
                }
            }
        }
        mainQueue->post([weak, path, kind, ok, result = std::move(result), refused = std::move(refused),
                         landed = std::move(landed)]() mutable {
            auto self = weak.lock();
            if (!self || !*self)
                return;
            if (!ok) {
                if (refused)
                    refused();
                return;
            }
            (*self)->place(path, kind, result, std::move(landed));
        });
    });
    return true;
}

void DocumentOpener::place(const std::filesystem::path& path, Kind kind, const Read& read, Landed landed) {
    // A command waits for this document: it is placed as the command's, with no dialog on the way.
    std::optional<WindowHosting::ScriptScope> script;
    if (landed)
        script.emplace();
    // Whoever waits hears of it even when nothing took the document: there is nothing more to wait for.
    const auto land = [&landed](std::optional<std::string> failure = std::nullopt) {
        if (landed)
            std::exchange(landed, nullptr)(std::move(failure));
    };
    DocumentDestinations* destinations = parts_.destinations ? parts_.destinations() : nullptr;
    if (!destinations || !destinations->canTake(kind)) {
        // What took it when it was opened went meanwhile: the program quits.
        land(quitting());
        return;
    }
    switch (kind) {
        case Kind::layers: {
            const auto* file = std::get_if<LayerFile>(&read.value);
            land(destinations->placeLayers(file ? std::optional(*file) : std::nullopt));
            return;
        }
        case Kind::sheet: {
            const auto* sheet = std::get_if<SheetOverrides>(&read.value);
            land(destinations->placeSheet(sheet ? std::optional(*sheet) : std::nullopt));
            return;
        }
        case Kind::theme: {
            if (const auto* theme = std::get_if<Theme>(&read.value))
                if (auto mine = destinations->ownThemes())
                    for (const Theme& own : *mine)
                        if (sameTheme(*theme, own)) {
                            // Held in the library is not yet kept: the answer is the write's.
                            destinations->openTheme(own);
                            destinations->keepTheme(own, std::move(landed));
                            return;
                        }
            // A file the read could not take goes to the library all the same, which says why.
            destinations->importTheme(path, path.stem().string(), std::move(landed));
            return;
        }
    }
    land();
}

}  // namespace orvanta
