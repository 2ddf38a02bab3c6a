#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>

#include "core/keys/key_id.h"

namespace orvanta {

// A set of keys as a fixed bitset over the KeyID ordinals. Key state and the pill touch sets of held keys
// on every key event; this one never allocates, copies in two words and iterates in KeyID order.
class KeySet {
public:
    static constexpr std::size_t wordCount = (keyIDCount + 63) / 64;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = KeyID;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = KeyID;

        constexpr Iterator() = default;
        constexpr KeyID operator*() const { return static_cast<KeyID>(word_ * 64 + std::countr_zero(rest_)); }
        constexpr Iterator& operator++() {
            rest_ &= rest_ - 1;
            settle();
            return *this;
        }
        constexpr Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        constexpr bool operator==(const Iterator&) const = default;

    private:
        friend class KeySet;
        constexpr Iterator(const KeySet* set, std::size_t word) : set_(set), word_(word) {
            rest_ = word_ < wordCount ? set_->words_[word_] : 0;
            settle();
        }
        constexpr void settle() {
            while (rest_ == 0 && word_ < wordCount) {
                ++word_;
                rest_ = word_ < wordCount ? set_->words_[word_] : 0;
            }
        }

        const KeySet* set_ = nullptr;
        std::size_t word_ = wordCount;
        uint64_t rest_ = 0;
    };

    constexpr KeySet() = default;
    constexpr KeySet(std::initializer_list<KeyID> keys) {
        for (KeyID key : keys)
            insert(key);
    }

    constexpr bool contains(KeyID key) const { return (words_[word(key)] & bit(key)) != 0; }
    // Both answer whether the set changed.
    constexpr bool insert(KeyID key) {
        const bool had = contains(key);
        words_[word(key)] |= bit(key);
        return !had;
    }
    constexpr bool erase(KeyID key) {
        const bool had = contains(key);
        words_[word(key)] &= ~bit(key);
        return had;
    }
    constexpr void clear() { words_ = {}; }

    constexpr bool empty() const {
        for (uint64_t w : words_)
            if (w != 0)
                return false;
        return true;
    }
    constexpr std::size_t size() const {
        std::size_t n = 0;
        for (uint64_t w : words_)
            n += static_cast<std::size_t>(std::popcount(w));
        return n;
    }
    constexpr bool isSubsetOf(const KeySet& other) const {
        for (std::size_t i = 0; i < wordCount; ++i)
            if ((words_[i] & ~other.words_[i]) != 0)
                return false;
        return true;
    }
    constexpr bool intersects(const KeySet& other) const {
        for (std::size_t i = 0; i < wordCount; ++i)
            if ((words_[i] & other.words_[i]) != 0)
                return true;
        return false;
    }

    constexpr KeySet& operator|=(const KeySet& other) {
        for (std::size_t i = 0; i < wordCount; ++i)
            words_[i] |= other.words_[i];
        return *this;
    }
    constexpr KeySet& operator&=(const KeySet& other) {
        for (std::size_t i = 0; i < wordCount; ++i)
            words_[i] &= other.words_[i];
        return *this;
    }
    constexpr KeySet& operator-=(const KeySet& other) {
        for (std::size_t i = 0; i < wordCount; ++i)
            words_[i] &= ~other.words_[i];
        return *this;
    }
    friend constexpr KeySet operator|(KeySet a, const KeySet& b) { return a |= b; }
    friend constexpr KeySet operator&(KeySet a, const KeySet& b) { return a &= b; }
    friend constexpr KeySet operator-(KeySet a, const KeySet& b) { return a -= b; }

    constexpr Iterator begin() const { return Iterator(this, 0); }
    constexpr Iterator end() const { return Iterator(this, wordCount); }

    constexpr const std::array<uint64_t, wordCount>& words() const { return words_; }

    constexpr bool operator==(const KeySet&) const = default;

private:
    static constexpr std::size_t word(KeyID key) { return ordinal(key) / 64; }
    static constexpr uint64_t bit(KeyID key) { return uint64_t{1} << (ordinal(key) % 64); }

    std::array<uint64_t, wordCount> words_{};
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::KeySet> {
    std::size_t operator()(const orvanta::KeySet& set) const noexcept {
        std::size_t h = 0;
        for (uint64_t w : set.words())
            h = h * 1000003u ^ std::hash<uint64_t>{}(w);
        return h;
    }
};
