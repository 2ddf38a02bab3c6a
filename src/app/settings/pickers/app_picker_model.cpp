#include "app/settings/pickers/app_picker_model.h"

#include <algorithm>

#include <QString>

namespace orvanta {

namespace {

QString folded(std::string_view text) {
    const QString decomposed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                                   .normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (!c.isMark())
            kept.append(c);
    return kept.toCaseFolded();
}

std::vector<AppCandidate> sorted(std::vector<AppCandidate> apps) {
    std::ranges::stable_sort(apps, [](const AppCandidate& a, const AppCandidate& b) {
        return InstalledApps::naturalLess(a.name, b.name);
    });
    return apps;
}

std::vector<AppCandidate> withoutOwn(std::vector<AppCandidate> apps, const std::string& own) {
    std::erase_if(apps, [&](const AppCandidate& app) { return app.bundleID == own; });
    return apps;
}

}  // namespace

const QImage& AppPickerModel::placeholder() {
    static const QImage image = [] {
        QImage empty(16, 16, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }();
    return image;
}

std::shared_ptr<AppPickerModel> AppPickerModel::make(Parts parts) {
    return std::shared_ptr<AppPickerModel>(new AppPickerModel(std::move(parts)));
}

AppPickerModel::AppPickerModel(Parts parts) : parts_(std::move(parts)) {}

void AppPickerModel::refresh(std::function<void()> completion) {
    runningApps_ =
        withoutOwn(parts_.running ? parts_.running() : std::vector<AppCandidate>{}, parts_.ownBundleID);
    savedSheets_.clear();
    if (parts_.includesSheets && parts_.book) {
        for (const std::string& id : parts_.book->savedBundleIDs()) {
            if (id == parts_.ownBundleID)
                continue;
            const auto sheet = parts_.book->overrides(id);
            savedSheets_.push_back(AppCandidate{id, sheet ? sheet->appName : id, std::nullopt, std::nullopt});
        }
    }
    announce();
    if (!parts_.installed)
        return;
    std::weak_ptr<AppPickerModel> weak = weak_from_this();
    parts_.installed->apps([weak, completion = std::move(completion)](const std::vector<AppCandidate>& apps) {
        auto self = weak.lock();
        if (!self)
            return;
        self->installedApps_ = withoutOwn(apps, self->parts_.ownBundleID);
        self->announce();
        if (completion)
            completion();
    });
}

std::optional<AppCandidate> AppPickerModel::app(const std::string& bundleID, bool installedOnly) const {
    for (const auto* list : {&runningApps_, &installedApps_, &savedSheets_}) {
        if (installedOnly && list == &savedSheets_)
            break;
        for (const AppCandidate& app : *list)
            if (app.bundleID == bundleID)
                return app;
    }
    return std::nullopt;
}

std::vector<AppPickerModel::Section> AppPickerModel::sections() const {
    std::set<std::string> taken;
    auto take = [&taken](const std::vector<AppCandidate>& apps) {
        std::vector<AppCandidate> kept;
        for (const AppCandidate& app : apps)
            if (taken.insert(app.bundleID).second)
                kept.push_back(app);
        return kept;
    };
    std::map<std::string, const AppCandidate*> installedByID;
    for (const AppCandidate& app : installedApps_)
        installedByID.emplace(app.bundleID, &app);

    std::vector<Section> all;
    all.push_back({std::string(running), take(sorted(runningApps_))});
    std::vector<AppCandidate> sheets;
    if (parts_.includesSheets) {
        for (const AppCandidate& app : savedSheets_) {
            const auto found = installedByID.find(app.bundleID);
            sheets.push_back(found == installedByID.end() ? app : *found->second);
        }
        if (parts_.book)
            for (const AppCandidate& app : installedApps_)
                if (parts_.book->hasPack(app.bundleID))
                    sheets.push_back(app);
    }
    all.push_back({std::string(withCheatsheet), take(sorted(sheets))});
    all.push_back({std::string(installed), take(sorted(installedApps_))});
    std::vector<Section> shown;
    for (Section& section : all) {
        std::erase_if(section.apps, [this](const AppCandidate& app) { return !matches(app, query_); });
        if (!section.apps.empty())
            shown.push_back(std::move(section));
    }
    return shown;
}

bool AppPickerModel::matches(const AppCandidate& app, std::string_view query) {
    const QString wanted = folded(query).trimmed();
    if (wanted.isEmpty())
        return true;
    return folded(app.name).contains(wanted) || folded(app.bundleID).contains(wanted);
}

void AppPickerModel::setQuery(std::string query) {
    query_ = std::move(query);
    announce();
}

QImage AppPickerModel::icon(const AppCandidate& app) {
    if (auto found = iconCache_.find(app.bundleID); found != iconCache_.end())
        return found->second;
    if (loading_.insert(app.bundleID).second && parts_.icons && parts_.reading.offMain) {
        std::weak_ptr<AppPickerModel> weak = weak_from_this();
        parts_.reading.offMain([weak, app, icons = parts_.icons, toMain = parts_.reading.toMain] {
            QImage image = icons(app);
            toMain([weak, image = std::move(image), id = app.bundleID]() mutable {
                if (auto self = weak.lock())
                    self->arrived(std::move(image), id);
            });
        });
    }
    if (auto found = iconCache_.find(app.bundleID); found != iconCache_.end())
        return found->second;
    return placeholder();
}

void AppPickerModel::arrived(QImage image, const std::string& bundleID) {
    loading_.erase(bundleID);
    // Kept as long as the program runs: copied into the main thread's heap, so that the reader's arena
    // keeps none of its blocks once the reader has gone (see LibraryThumbnails::landed).
    iconCache_[bundleID] = image.copy();
    if (drawAsked_)
        return;
    drawAsked_ = true;
    std::weak_ptr<AppPickerModel> weak = weak_from_this();
    auto redraw = [weak] {
        if (auto self = weak.lock()) {
            self->drawAsked_ = false;
            ++self->iconVersion_;
            self->announce();
        }
    };
    if (parts_.batching)
        parts_.batching(std::move(redraw));
    else
        redraw();
}

int AppPickerModel::observe(std::function<void()> changed) {
    const int token = nextToken_++;
    observers_.emplace(token, std::move(changed));
    return token;
}

void AppPickerModel::forget(int token) {
    observers_.erase(token);
}

void AppPickerModel::announce() {
    std::vector<int> tokens;
    for (const auto& [token, changed] : observers_)
        tokens.push_back(token);
    for (int token : tokens)
        if (auto found = observers_.find(token); found != observers_.end() && found->second)
            found->second();
}

}  // namespace orvanta
