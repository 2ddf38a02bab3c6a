#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/layers/layer.h"
#include "core/layers/layer_codec.h"
#include "core/layers/layer_file.h"
#include "system/files/file_error.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

// The only reader and writer of the layers file. It reads the file once, holds the layers in memory and
// writes every change back after a short pause (or at once when asked). An unusable file is never
// overwritten: it is moved aside first, or layers stay off until it can be. Main thread only.
class LayerStore final {
public:
    using Trash = std::function<std::expected<void, FileError>(const std::filesystem::path&)>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr double saveDelay = 0.5;
    // Half of what the reader accepts, so that a file this store wrote always reads back, with room
    // for the entries it keeps from other versions.
    static constexpr std::size_t defaultMaxSavedBytes = LayerCodec::maxFileBytes / 2;

    // "Layers.json" in the support folder.
    static std::filesystem::path standardFile();

    // Without a scheduler every change is written at once.
    LayerStore(std::filesystem::path file, Trash trash, Clock now, double saveDelay,
               OneShotScheduler* scheduler);
    ~LayerStore();
    LayerStore(const LayerStore&) = delete;
    LayerStore& operator=(const LayerStore&) = delete;

    const std::filesystem::path& file() const { return file_; }
    const std::vector<Layer>& layers() const { return loaded_.layers; }
    // Replaces the layers; the rest of the file (entries this version could not read, unknown members)
    // stays as read. Saved `saveDelay` seconds after the last change.
    void setLayers(std::vector<Layer> layers);
    const LayerFile& loaded() const { return loaded_; }

    const std::optional<std::string>& loadProblem() const { return loadProblem_; }
    const std::optional<std::string>& saveProblem() const { return saveProblem_; }
    std::function<void()> onSaveProblemChanged;

    // Whether the file written with these layers would stay within maxSavedBytes.
    bool fits(const std::vector<Layer>& layers) const;
    std::size_t maxSavedBytes = defaultMaxSavedBytes;

    // Writes what changed now; false when it could not be written (it stays unsaved).
    bool saveNow();
    bool hasUnsavedChanges() const { return unsaved_; }
    // How many times the file was written: a change made at one count is on disk once it grows.
    std::uint64_t writes() const { return writes_; }
    // Moves the file to the trash and starts over empty.
    std::expected<void, FileError> reset();
    // Puts one layer, as a layer document, into the trash.
    std::expected<void, FileError> trash(const Layer& layer);

    // The sentence about entries of a readable file that were left out; none when there are none.
    static std::optional<std::string> unusedNote(int newer, int unreadable, std::string_view file);
    // The sentence of a failed save.
    static std::string saveFailure();

private:
    void load();
    bool save();
    std::expected<std::filesystem::path, FileError> keepAside();

    std::filesystem::path file_;
    Trash trash_;
    Clock now_;
    LayerFile loaded_;
    bool unreadFileInTheWay_ = false;
    double delay_;
    OneShotScheduler* scheduler_;
    bool unsaved_ = false;
    std::uint64_t writes_ = 0;
    std::optional<std::string> loadProblem_;
    std::optional<std::string> saveProblem_;
    std::shared_ptr<LayerStore*> self_ = std::make_shared<LayerStore*>(this);
};

}  // namespace orvanta
