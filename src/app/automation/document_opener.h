#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/layers/layer_file.h"
#include "core/shortcuts/sheet_overrides.h"
#include "core/theme/theme.h"
#include "system/loop/main_thread_queue.h"
#include "system/scheduling/task_queue.h"

namespace orvanta {

// Where opened documents go; the wiring fills it with the Layers pane, the Cheatsheets pane and the theme
// library. Main thread only.
class DocumentDestinations {
public:
    enum class Kind : uint8_t { layers, theme, sheet };
    virtual ~DocumentDestinations() = default;
    // The parts that take documents of this kind are there.
    virtual bool canTake(Kind kind) const = 0;
    // Shows the Layers pane and adds the file's layers under review; none tells the person the file is
    // not a layers file. Answers why nothing was kept (no usable layer, or the layers file could not be
    // written), none once the layers are on disk.
    virtual std::optional<std::string> placeLayers(const std::optional<LayerFile>& file) = 0;
    // Shows the Cheatsheets pane, whose sheet editor takes the sheet (asking first only when it is for
    // another application than the one shown); none tells the person it is not a cheatsheet. Answers why
    // the sheet was not stored, none once it is stored or waits for the person's answer.
    virtual std::optional<std::string> placeSheet(const std::optional<SheetOverrides>& sheet) = 0;
    // The person's own themes; none when the library is gone.
    virtual std::optional<std::vector<Theme>> ownThemes() const = 0;
    // Puts one of the person's own themes on.
    virtual void openTheme(const Theme& mine) = 0;
    // Writes one of the person's own themes now when it is not on disk (an earlier write of it failed);
    // `done` hears that write's outcome as importTheme's does, at once when the file is there.
    virtual void keepTheme(const Theme& mine,
                           std::function<void(std::optional<std::string> failure)> done) = 0;
    // The library reads the file itself, keeps it as a new own theme and puts it on, or tells why not;
    // `name` is the file's name without its extension. `done` runs once either is over (the theme file
    // written, or the notice given), with the notice's sentence when the theme is not on disk.
    using Imported = std::function<void(std::optional<std::string> failure)>;
    virtual void importTheme(const std::filesystem::path& file, const std::string& name, Imported done) = 0;
};

// The one opener of theme, layer and cheatsheet documents, for files opened with the program and for the
// "import" verb alike. The kind comes from the extension; the file is read and decoded on a serial queue
// of its own (a link at the path is followed on every road) and placed on the main thread, in the order
// the files were opened.
class DocumentOpener final {
public:
    using Kind = DocumentDestinations::Kind;
    static constexpr std::size_t maxLayersBytes = 16'777'216;
    static constexpr std::size_t maxThemeBytes = 1'048'576;
    static constexpr std::size_t maxSheetBytes = 1'048'576;

    struct Parts {
        // None while the parts that take documents are not there.
        std::function<DocumentDestinations*()> destinations;
        std::shared_ptr<TaskQueue> queue;
        MainThreadQueue* mainQueue = nullptr;
        // Whether the path names a readable regular file, and its bytes when no larger than the limit;
        // called on the queue.
        std::function<bool(const std::filesystem::path&)> isFile = isReadableFile;
        std::function<std::optional<std::string>(const std::filesystem::path&, std::size_t)> read = readFile;
    };

    explicit DocumentOpener(Parts parts);
    ~DocumentOpener();
    DocumentOpener(const DocumentOpener&) = delete;
    DocumentOpener& operator=(const DocumentOpener&) = delete;

    // By the extension alone, any case, current or former name.
    static std::optional<Kind> kind(const std::filesystem::path& path);
    static std::size_t limit(Kind kind);
    // True when the open was taken; its outcome comes later. On the main thread, either `refused` runs,
    // when the path turns out to name no readable regular file, or `landed`, once the document is placed
    // and what placing it changed is on disk, or with the sentence of why nothing of it was kept; at most
    // one of them, at most once.
    using Landed = std::function<void(std::optional<std::string> failure)>;
    bool open(const std::filesystem::path& path, std::function<void()> refused, Landed landed = {});

    // Why a document that came while the program quits was not taken: what would take it is gone.
    static const std::string& quitting();
    static bool isReadableFile(const std::filesystem::path& path);
    static std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t limit);
    // An opened theme is one the person already has: equal apart from id and name, and named alike or
    // as the library names a second theme of that name ("Night 2").
    static bool sameTheme(const Theme& incoming, const Theme& mine);

private:
    struct Read;
    void place(const std::filesystem::path& path, Kind kind, const Read& read, Landed landed);

    std::shared_ptr<DocumentOpener*> self_ = std::make_shared<DocumentOpener*>(this);
    Parts parts_;
};

}  // namespace orvanta
