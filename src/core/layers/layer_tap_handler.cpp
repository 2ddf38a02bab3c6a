#include "core/layers/layer_tap_handler.h"

#include <algorithm>
#include <vector>

#include "core/keys/synthetic_events.h"
#include "core/log/log.h"

namespace orvanta {

void DurationRing::record(double sampleMicros) {
    micros[static_cast<std::size_t>(next)] = sampleMicros;
    next = (next + 1) % capacity;
    count = std::min(count + 1, capacity);
}

std::optional<Percentiles> DurationRing::percentiles() const {
    return Percentiles::of(std::vector<double>(micros.begin(), micros.begin() + count));
}

std::shared_ptr<LayerTapHandler> LayerTapHandler::make(LayerRunHandler onRun,
                                                       std::function<void()> onReenabled,
                                                       std::shared_ptr<LayerTapServices> services) {
    return std::shared_ptr<LayerTapHandler>(
        new LayerTapHandler(std::move(onRun), std::move(onReenabled), std::move(services)));
}

LayerTapHandler::LayerTapHandler(LayerRunHandler onRun, std::function<void()> onReenabled,
                                 std::shared_ptr<LayerTapServices> services)
    : onRun_(std::move(onRun)),
      onReenabled_(std::move(onReenabled)),
      services_(std::move(services)),
      gate_({}, SyntheticEvents::marker) {}

TapVerdict LayerTapHandler::handle(const TapInput& input) {
    if (const auto* disabled = std::get_if<TapDisabled>(&input)) {
        reenable(disabled->reason);
        return TapVerdict::pass;
    }

    const uint64_t start = services_->now();
    const RawEvent& fields = std::get<RawEvent>(input);
    GateDecision decision = [&] {
        std::lock_guard lock(gateLock_);
        return gate_.decide(fields);
    }();

    if (const auto* run = std::get_if<GateDecision::Run>(&decision.value)) {
        const uint64_t now = services_->now();
        bool late = false;
        {
            std::lock_guard lock(waitingLock_);
            late = waiting_.since && now > *waiting_.since && now - *waiting_.since > lateAfterNs;
            if (!late) {
                ++waiting_.count;
                if (!waiting_.since)
                    waiting_.since = now;
            }
        }
        if (late) {
            {
                std::lock_guard lock(gateLock_);
                gate_.release(fields.keyCode);
            }
            {
                std::lock_guard lock(waitingLock_);
                ++waiting_.passed;
            }
            static const Logger log(LogCategory::layers);
            log.notice(
                "a layer key went to the application: the main thread had left the last one waiting "
                "for over a second");
            decision = GateDecision::pass();
        } else {
            std::weak_ptr<LayerTapHandler> weak = weak_from_this();
            services_->toMain([weak, layer = run->layer, key = run->key, timestamp = fields.timestamp] {
                if (auto self = weak.lock())
                    self->handOff(layer, key, timestamp);
            });
        }
    }

    const uint64_t end = services_->now();
    const double elapsedMicros = end > start ? static_cast<double>(end - start) / 1000.0 : 0.0;
    {
        std::lock_guard lock(durationsLock_);
        durations_.record(elapsedMicros);
    }
    return decision.isPass() ? TapVerdict::pass : TapVerdict::take;
}

void LayerTapHandler::handOff(const UUID& layer, KeyID key, uint64_t timestamp) {
    {
        std::lock_guard lock(waitingLock_);
        waiting_.count = std::max(waiting_.count - 1, 0L);
        // The wait for the next hand-off is counted from now, not from when the first was queued.
        if (waiting_.count > 0) {
            waiting_.since = services_->now();
        } else {
            waiting_.since.reset();
        }
    }
    if (onRun_)
        onRun_(layer, key, timestamp);
    std::lock_guard lock(waitingLock_);
    if (waiting_.count == 0)
        waiting_.passed = 0;
}

void LayerTapHandler::reenable(TapDisabledReason after) {
    if (std::shared_ptr<TapPort> held = port())
        held->enable(true);
    {
        std::lock_guard lock(gateLock_);
        gate_.reset();
    }
    long count = 0;
    {
        std::lock_guard lock(reenablesLock_);
        count = ++reenables_;
    }
    static const Logger log(LogCategory::layers);
    log.notice("layer tap re-enabled after {} ({} so far)",
               after == TapDisabledReason::timeout ? "timeout" : "user input", count);
    if (onReenabled_)
        services_->toMain(onReenabled_);
}

void LayerTapHandler::replaceGate(std::span<const LayerRoute> routes) {
    std::lock_guard lock(gateLock_);
    gate_ = LayerGate(routes, SyntheticEvents::marker);
}

void LayerTapHandler::updateRoutes(std::span<const LayerRoute> routes) {
    std::lock_guard lock(gateLock_);
    gate_.update(routes);
}

void LayerTapHandler::setPort(std::shared_ptr<TapPort> port) {
    std::lock_guard lock(portLock_);
    port_ = std::move(port);
}

std::shared_ptr<TapPort> LayerTapHandler::port() const {
    std::lock_guard lock(portLock_);
    return port_;
}

std::optional<Percentiles> LayerTapHandler::callbackMicros() const {
    DurationRing copy;
    {
        std::lock_guard lock(durationsLock_);
        if (durations_.count == 0)
            return std::nullopt;
        copy = durations_;
    }
    return copy.percentiles();
}

long LayerTapHandler::keysPassedWhileLate() const {
    std::lock_guard lock(waitingLock_);
    return waiting_.passed;
}

long LayerTapHandler::reenables() const {
    std::lock_guard lock(reenablesLock_);
    return reenables_;
}

}  // namespace orvanta
