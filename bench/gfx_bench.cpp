// The layer engine's picture of a board: the first full render of about eighty caps at scale 2, and
// the recomposite after one cap changes colour (what a key press costs).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainterPath>
#include <memory>
#include <vector>

#include "bench/support/offscreen_application.h"
#include "render/gfx/compositor.h"
#include "render/gfx/layer.h"
#include "render/gfx/text_layer.h"

namespace {

using namespace orvanta::gfx;

constexpr int columns = 16;
constexpr int rows = 5;
constexpr double unit = 40;
constexpr double pitch = 44;
constexpr double scale = 2;

void ensureApplication() {
    orvanta::bench::ensureOffscreenApplication("gfx_bench");
}

struct Board {
    std::shared_ptr<Layer> root;
    std::vector<std::shared_ptr<Layer>> caps;
    QSizeF size{columns * pitch, rows* pitch};
};

Board makeBoard() {
    Board board;
    board.root = std::make_shared<Layer>();
    board.root->setGeometryFlipped(true);
    board.root->setAnchorPoint({0, 1});
    board.root->setBounds({0, 0, board.size.width(), board.size.height()});
    board.root->setPosition({0, board.size.height()});
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, unit, unit), 5, 5);
    const char* legends[] = {"Q", "W", "E", "R", "T",   "Y",   "U",  "I",
                             "O", "P", "⌘", "⇧", "Tab", "Esc", "F1", "⌫"};
    for (int i = 0; i < columns * rows; ++i) {
        auto cap = std::make_shared<Layer>();
        cap->setFrame({(i % columns) * pitch + 2, (i / columns) * pitch + 2, unit, unit});
        cap->setBackgroundColor(QColor(48, 50, 56));
        cap->setCornerRadius(5);
        cap->setContentsScale(scale);
        cap->setShadowPath(outline);
        cap->setShadowColor(Qt::black);
        cap->setShadowOpacity(0.35);
        cap->setShadowRadius(4);
        cap->setShadowOffset({0, 2});
        auto legend = std::make_shared<TextLayer>();
        legend->setFrame({6, 5, unit - 12, unit - 10});
        legend->setString(QString::fromUtf8(legends[i % 16]));
        legend->setFont({"Inter", 500, 13});
        legend->setForegroundColor(QColor(235, 235, 240));
        legend->setContentsScale(scale);
        cap->addChild(legend);
        board.root->addChild(cap);
        board.caps.push_back(cap);
    }
    return board;
}

void BM_FirstFullRender(benchmark::State& state) {
    ensureApplication();
    for (auto _ : state) {
        state.PauseTiming();
        Board board = makeBoard();
        state.ResumeTiming();
        Compositor compositor(nullptr, board.root, board.size, scale);
        benchmark::DoNotOptimize(compositor.paint(0));
    }
}
BENCHMARK(BM_FirstFullRender)->Unit(benchmark::kMillisecond);

void BM_RecompositeOneCap(benchmark::State& state) {
    ensureApplication();
    Board board = makeBoard();
    Compositor compositor(nullptr, board.root, board.size, scale);
    compositor.paint(0);
    bool lit = false;
    for (auto _ : state) {
        lit = !lit;
        board.caps[37]->setBackgroundColor(lit ? QColor(90, 140, 255) : QColor(48, 50, 56));
        benchmark::DoNotOptimize(compositor.paint(0));
    }
}
BENCHMARK(BM_RecompositeOneCap)->Unit(benchmark::kMicrosecond);

}  // namespace
