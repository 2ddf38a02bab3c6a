#pragma once
#include <QTransform>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace orvanta {

// Reusable layers for short effects. Layers are made on first need and never removed; when every slot
// is busy and the pool is full, the oldest running effect gives up its slot. A start stamps the slot
// with a new generation, so the end of an effect that was cut short cannot free its successor.
template <typename Effect, typename Keyline>
struct EffectPool {
    struct Slot {
        std::shared_ptr<Effect> layer;
        std::shared_ptr<Keyline> keyline;
        bool live = false;
        int generation = 0;
        int started = 0;  // the pool's start count when the current effect began: smaller is older
        double time = 0;  // the caller's time of the start
        QTransform base;  // the layer's transform before it is scaled
    };

    std::size_t limit = 0;
    std::vector<Slot> slots;
    int starts = 0;

    explicit EffectPool(std::size_t limit) : limit(limit) {}

    // The slot for a new effect: a free one, else a new one while the pool may grow, else the oldest.
    // `make` answers the pair of layers for a new slot.
    template <typename Make>
    std::size_t next(Make&& make) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (!slots[i].live) {
                return i;
            }
        }
        if (slots.size() < limit) {
            auto [layer, keyline] = make();
            Slot slot;
            slot.layer = std::move(layer);
            slot.keyline = std::move(keyline);
            slots.push_back(std::move(slot));
            return slots.size() - 1;
        }
        std::size_t oldest = 0;
        for (std::size_t i = 1; i < slots.size(); ++i) {
            if (slots[i].started < slots[oldest].started) {
                oldest = i;
            }
        }
        return oldest;
    }

    // Answers the generation the effect's end must carry.
    int start(std::size_t index, const QTransform& base, double time) {
        Slot& slot = slots[index];
        ++starts;
        slot.live = true;
        ++slot.generation;
        slot.started = starts;
        slot.base = base;
        slot.time = time;
        return slot.generation;
    }

    // Frees the slot when the end belongs to the effect running there; answers whether it did.
    bool end(std::size_t index, int generation) {
        if (index >= slots.size()) {
            return false;
        }
        Slot& slot = slots[index];
        if (!slot.live || slot.generation != generation) {
            return false;
        }
        slot.live = false;
        return true;
    }

    std::vector<std::size_t> liveIndices() const {
        std::vector<std::size_t> indices;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].live) {
                indices.push_back(i);
            }
        }
        return indices;
    }

    bool anyLive() const {
        for (const auto& slot : slots) {
            if (slot.live) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace orvanta
