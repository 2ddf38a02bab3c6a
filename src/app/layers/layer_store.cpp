#include "app/layers/layer_store.h"

#include <fmt/format.h>

#include "core/brand.h"
#include "core/layers/layer_codec.h"
#include "core/layers/layer_document_name.h"
#include "core/log/log.h"
#include "core/text/uuid.h"
#include "system/files/atomic_file.h"
#include "system/files/regular_file.h"

namespace orvanta {

namespace {

namespace fs = std::filesystem;

const Logger& layerStoreLog() {
    static const Logger logger(LogCategory::layers);
    return logger;
}

std::string product() {
    return std::string(Brand::name);
}

}  // namespace

fs::path LayerStore::standardFile() {
    return Brand::supportFolder() / "Layers.json";
}

LayerStore::LayerStore(fs::path file, Trash trash, Clock now, double saveDelay, OneShotScheduler* scheduler)
    : file_(std::move(file)),
      trash_(std::move(trash)),
      now_(std::move(now)),
      delay_(saveDelay),
      scheduler_(scheduler) {
    load();
}

LayerStore::~LayerStore() {
    *self_ = nullptr;
    if (scheduler_)
        scheduler_->cancel();
}

std::string LayerStore::saveFailure() {
    return product() +
           " could not save your layers. Check that there is free disk space, then change a layer again.";
}

std::optional<std::string> LayerStore::unusedNote(int newer, int unreadable, std::string_view file) {
    std::vector<std::string> sentences;
    const std::string name(file);
    if (newer == 1)
        sentences.push_back("1 layer was made by a newer " + product() +
                            " and cannot be used here. It is kept in " + name + "; update " + product() +
                            " to use it.");
    else if (newer >= 2)
        sentences.push_back(
            fmt::format("{} layers were made by a newer {} and cannot be used here. They are kept "
                        "in {}; update {} to use them.",
                        newer, product(), name, product()));
    if (unreadable == 1)
        sentences.push_back(
            "1 layer in " + name +
            " could not be read and is left out. It is kept in the file; make it again here.");
    else if (unreadable >= 2)
        sentences.push_back(
            fmt::format("{} layers in {} could not be read and are left out. They are kept in the "
                        "file; make them again here.",
                        unreadable, name));
    if (sentences.empty())
        return std::nullopt;
    std::string joined = sentences.front();
    for (std::size_t i = 1; i < sentences.size(); ++i)
        joined += " " + sentences[i];
    return joined;
}

void LayerStore::load() {
    std::error_code error;
    // A dangling symbolic link is something in the way too.
    if (!fs::exists(fs::symlink_status(file_, error)))
        return;
    const std::string name = file_.filename().string();
    // Whatever stands at the path: a pipe or a device is neither waited on nor read, and a file larger than
    // the reader takes is not read at all. Those are no layers file and are set aside like one that does
    // not decode; a file the system would not open is left where it is.
    auto bytes = readRegularFile(file_, LayerCodec::maxFileBytes);
    const bool notALayersFile = !bytes && (bytes.error().kind == FileErrorKind::notAFile ||
                                           bytes.error().kind == FileErrorKind::tooLarge);
    if (!bytes && !notALayersFile) {
        unreadFileInTheWay_ = true;
        layerStoreLog().error("layers file could not be opened ({})", priv(message(bytes.error())));
        loadProblem_ = product() + " could not open " + name + ", so layers are off. Quit " + product() +
                       " and open it again; the file is left as it is.";
        return;
    }
    std::expected<LayerFile, LayerError> decoded = std::unexpected(LayerError::notJSON());
    if (bytes)
        decoded = LayerCodec::decodeFile(*bytes);
    if (!decoded) {
        layerStoreLog().error("layers file is not readable ({})",
                              priv(bytes ? file_.string() : message(bytes.error())));
        auto aside = keepAside();
        if (aside) {
            loadProblem_ = name + " could not be read, so " + product() + " kept it as " +
                           aside->filename().string() +
                           " and started with no layers. Your old layers are in that file.";
        } else {
            unreadFileInTheWay_ = true;
            loadProblem_ =
                name + " could not be read, so layers are off. Move the file out of its folder, then open " +
                product() + " again.";
        }
        return;
    }
    loaded_ = std::move(*decoded);
    const int newer = loaded_.unparsedFromNewer;
    const int unreadable = static_cast<int>(loaded_.unparsed.size()) - newer;
    loadProblem_ = unusedNote(newer, unreadable, name);
}

std::expected<fs::path, FileError> LayerStore::keepAside() {
    // Never replaces anything: a name already taken gets "-2", "-3"...
    auto moved = moveAside(file_, now_());
    if (moved)
        layerStoreLog().notice("kept an unreadable layers file aside as {}", moved->filename().string());
    return moved;
}

void LayerStore::setLayers(std::vector<Layer> layers) {
    loaded_.layers = std::move(layers);
    unsaved_ = true;
    if (!scheduler_) {
        saveNow();
        return;
    }
    scheduler_->schedule(delay_, [weak = std::weak_ptr<LayerStore*>(self_)] {
        if (auto self = weak.lock(); self && *self)
            (*self)->saveNow();
    });
}

bool LayerStore::saveNow() {
    if (scheduler_)
        scheduler_->cancel();
    if (!unsaved_)
        return true;
    const std::optional<std::string> before = saveProblem_;
    // A change that did not reach the disk stays to be written, at the next change or at the quit.
    unsaved_ = !save();
    if (saveProblem_ != before && onSaveProblemChanged)
        onSaveProblemChanged();
    return !unsaved_;
}

bool LayerStore::save() {
    const auto fail = [this](const std::string& why) {
        saveProblem_ = saveFailure();
        layerStoreLog().error("layers file could not be saved ({})", priv(why));
        return false;
    };
    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    if (error)
        return fail(file_.parent_path().string() + ": " + error.message());
    if (unreadFileInTheWay_) {
        if (fs::exists(fs::symlink_status(file_, error))) {
            auto aside = keepAside();
            if (!aside)
                return fail(message(aside.error()));
        }
        unreadFileInTheWay_ = false;
    }
    auto bytes = LayerCodec::encode(loaded_);
    if (!bytes)
        return fail(file_.string() + ": the layers could not be encoded");
    // A symbolic link stays a link: its target is what gets replaced.
    if (auto written = writeFileAtomically(file_, *bytes); !written)
        return fail(message(written.error()));
    saveProblem_.reset();
    ++writes_;
    return true;
}

bool LayerStore::fits(const std::vector<Layer>& layers) const {
    LayerFile candidate = loaded_;
    candidate.layers = layers;
    auto bytes = LayerCodec::encode(candidate);
    return bytes && bytes->size() <= maxSavedBytes;
}

std::expected<void, FileError> LayerStore::reset() {
    std::error_code error;
    if (fs::exists(fs::symlink_status(file_, error))) {
        if (auto trashed = trash_(file_); !trashed)
            return trashed;
    }
    if (scheduler_)
        scheduler_->cancel();
    unsaved_ = false;
    loaded_ = LayerFile{};
    unreadFileInTheWay_ = false;
    loadProblem_.reset();
    return {};
}

std::expected<void, FileError> LayerStore::trash(const Layer& layer) {
    // Staged beside the layers file, on the home file system, so that the desktop's trash takes it as a
    // move; a folder on another file system would leave it outside the trash.
    const fs::path folder = file_.parent_path() / ("." + product() + "-deleted-" + UUID::random().string());
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return std::unexpected(FileError::fromErrno(error.value(), folder));
    const auto tidy = [&folder] {
        std::error_code ignored;
        if (fs::is_empty(folder, ignored) && !ignored)
            fs::remove(folder, ignored);
    };
    const std::vector<Layer> one{layer};
    auto bytes = LayerCodec::encode(one);
    if (!bytes) {
        tidy();
        return std::unexpected(FileError{FileErrorKind::io, folder, 0});
    }
    const fs::path document = folder / layerDocumentFileName(layer.name);
    if (auto written = writeFileAtomically(document, *bytes); !written) {
        tidy();
        return written;
    }
    auto trashed = trash_(document);
    if (!trashed) {
        std::error_code ignored;
        fs::remove(document, ignored);
    }
    tidy();
    return trashed;
}

}  // namespace orvanta
