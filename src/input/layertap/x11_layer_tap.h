#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/layers/layer_tap_handler.h"
#include "core/layers/layer_tapping.h"
#include "input/layertap/layer_grabs.h"
#include "input/layertap/modifier_key_state.h"
#include "input/posting/synthetic_ledger.h"
#include "system/scheduling/worker_thread.h"

namespace orvanta {

// Takes layer keys away from the focused application with core passive grabs in synchronous mode: each
// key of a live layer is grabbed with its trigger's modifier states. A grabbed press freezes the
// keyboard until the gate has answered: a key to run is kept (the release comes to us too), a key to
// pass is replayed to the focused client as if nothing had grabbed it. Runs on a thread and X
// connection of its own while installed.
class X11LayerTap final : public LayerTapping {
public:
    struct Options {
        std::string displayName;  // empty means $DISPLAY
        // Our own posted keys, for the presses of them that a grab catches; they always pass.
        std::shared_ptr<SyntheticLedger> ownKeys;
        std::shared_ptr<ModifierKeyState> modifiers;
        std::shared_ptr<LayerTapServices> services;
    };

    // The name the tap's thread is given: the kernel keeps 15 bytes, so the tail of the bundle
    // identifier followed by ".layer-tap", which says what the thread does.
    static std::string threadName();

    X11LayerTap(LayerRunHandler onRun, std::function<void()> onReenabled, Options options);
    ~X11LayerTap() override;

    void install(std::span<const LayerRoute> routes) override;
    void uninstall() override;
    bool isInstalled() const override;
    std::optional<Percentiles> callbackMicros() const override;
    long keysPassedWhileLate() const override;

    // Grabs in place on the server, and how often the routes were applied: for tests and the log.
    std::size_t grabsInPlace() const { return counts_->grabsInPlace.load(); }
    uint64_t routesApplied() const { return counts_->routesApplied.load(); }

private:
    struct Loop;
    struct Counts {
        std::atomic<std::size_t> grabsInPlace{0};
        std::atomic<uint64_t> routesApplied{0};
    };

    Options options_;
    std::shared_ptr<LayerTapHandler> handler_;
    // Shared with the tap's thread, which owns what it touches: a server that does not answer may keep
    // it past the tap's end.
    std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();

    mutable std::mutex lifeLock_;
    std::shared_ptr<Loop> loop_;
    std::unique_ptr<WorkerThread> thread_;
};

}  // namespace orvanta
