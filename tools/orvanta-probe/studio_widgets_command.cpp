// studio widgets: the Theme Studio's library column, toolbar and tray stacked in one window over a live
// model and the real Themes folder of the current home, for trying them by hand.
#include <QApplication>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/studio/library_thumbnails.h"
#include "app/studio/studio_colours.h"
#include "app/studio/studio_library_view.h"
#include "app/studio/studio_model.h"
#include "app/studio/studio_toolbar.h"
#include "app/studio/studio_tray_options.h"
#include "app/studio/studio_tray_view.h"
#include "app/studio/theme_library.h"
#include "app/studio/theme_store.h"
#include "commands.h"
#include "core/catalogue/built_in_themes.h"
#include "system/loop/qt_main_thread_queue.h"
#include "system/scheduling/run_loop_one_shot.h"
#include "system/scheduling/thread_task_queue.h"

namespace {

using namespace orvanta;

// The window's colour chooser stands in here as Qt's colour dialog, its every move a tick of the well.
ColourPick dialogColourPick(QWidget* window, std::weak_ptr<StudioModel> model) {
    return [window, model](TrayWell, ThemeColor current, std::function<void(ThemeColor)> chosen) {
        auto* dialog = new QColorDialog(StudioColours::qColor(current), window);
        dialog->setOption(QColorDialog::ShowAlphaChannel);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QColorDialog::currentColorChanged, dialog, [chosen](const QColor& colour) {
            chosen(ThemeColor{std::round(colour.redF() * 255) / 255, std::round(colour.greenF() * 255) / 255,
                              std::round(colour.blueF() * 255) / 255,
                              std::round(colour.alphaF() * 255) / 255});
        });
        QObject::connect(dialog, &QDialog::finished, dialog, [model] {
            if (const auto held = model.lock())
                held->endColourDrag();
        });
        dialog->show();
    };
}

int widgetsUsage() {
    std::fputs("usage: orvanta-probe studio widgets [--tab NAME] [--reduce-motion] [--quit-after SECONDS]\n",
               stderr);
    return 2;
}

}  // namespace

int runStudioWidgets(int argc, char** argv) {
    std::optional<StudioTab> tab;
    bool reduceMotion = false;
    double quitAfter = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--tab" && i + 1 < argc) {
            tab = studioTabFromRawValue(argv[++i]);
            if (!tab)
                return widgetsUsage();
        } else if (arg == "--reduce-motion") {
            reduceMotion = true;
        } else if (arg == "--quit-after" && i + 1 < argc) {
            quitAfter = std::atof(argv[++i]);
        } else {
            return widgetsUsage();
        }
    }
    int qtArgc = 1;
    char name[] = "orvanta-probe";
    char* qtArgv[] = {name, nullptr};
    QApplication application(qtArgc, qtArgv);

    auto files = std::make_shared<ThreadTaskQueue>("studio.files");
    auto fontsQueue = std::make_shared<ThreadTaskQueue>("studio.fonts");
    auto main = std::make_shared<QtMainThreadQueue>();
    auto store = std::make_shared<ThemeStore>(ThemeStore::standardDirectory(), files, main);
    auto library = ThemeLibrary::make(store, std::nullopt);
    library->start();

    std::string onShow(BuiltInThemes::defaultID);
    RunLoopOneShot autosave(0.05);
    LiveStudioHost host([] { return std::optional<int32_t>(); }, [](int32_t) {});
    StudioModelParts parts;
    parts.library = library;
    parts.apply = [&onShow](const std::string& id) {
        onShow = id;
        std::printf("{\"applied\": \"%s\"}\n", id.c_str());
        std::fflush(stdout);
    };
    parts.themeOnShow = [&onShow] { return onShow; };
    parts.geometry = [] { return KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi); };
    parts.legends = [] { return LibraryThumbnails::standardLegends(); };
    parts.profilesUsing = [](const std::string&) { return std::vector<std::string>{}; };
    parts.autosave = &autosave;
    parts.host = &host;
    parts.thumbnails = std::make_shared<LibraryThumbnails>(
        std::make_shared<QueueThumbnailMaker>(std::make_unique<ThreadTaskQueue>("studio.thumbnails"), main,
                                              &LibraryThumbnails::render),
        [] { return LibraryThumbnails::standardLegends(); });
    parts.fonts = std::make_shared<InstalledFonts>(fontsQueue, main, &InstalledFonts::liveFamilies);
    auto model = StudioModel::make(std::move(parts));
    if (tab)
        model->setTab(*tab);

    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Theme Studio widgets"));
    window->setStyleSheet(
        QStringLiteral("background: %1;").arg(StudioColours::qColor(StudioColours::background).name()));
    StudioTrayOptions options;
    options.setReduceMotion(reduceMotion);
    model->window = window;
    model->isOpen = true;
    model->openOnThemeOnShow();

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* toolbar = new StudioToolbar(*model, window);
    column->addWidget(toolbar);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    auto* libraryView = new StudioLibraryView(*model, model->thumbnails(), window);
    middle->addWidget(libraryView);
    // Where the window's stage will stand: the draft drawn live, large.
    auto* stage = new LiveThumbnail(model->theme(), window);
    stage->setMinimumSize(640, 300);
    middle->addWidget(stage, 1);
    column->addLayout(middle, 1);
    auto* tray = new StudioTrayView(*model, options, true,
                                    dialogColourPick(window, std::weak_ptr<StudioModel>(model)), window);
    column->addWidget(tray);

    QPointer<QWidget> alive(window);
    const auto refreshAll = [alive, toolbar, libraryView, stage, tray, model] {
        if (!alive)
            return;
        toolbar->refresh();
        libraryView->refresh();
        stage->setTheme(model->theme());
        tray->refresh();
    };
    model->onChange = refreshAll;
    model->thumbnails().onChange = [alive, libraryView] {
        if (alive)
            libraryView->refresh();
    };
    library->onChange = [previous = library->onChange, model, refreshAll] {
        if (previous)
            previous();
        model->requestThumbnails();
        refreshAll();
    };
    QObject::connect(window, &QObject::destroyed, [model] {
        model->windowWillClose();
        model->thumbnails().release();
        model->onChange = nullptr;
        model->thumbnails().onChange = nullptr;
    });
    model->requestThumbnails();
    refreshAll();
    window->resize(1180, 820);
    window->show();
    if (quitAfter > 0)
        QTimer::singleShot(static_cast<int>(quitAfter * 1000), window, &QWidget::close);
    const int code = application.exec();
    library->writePendingNow();
    return code;
}
