#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clicktyping/text_posting.h"

namespace orvanta::testing {

// Keeps every text it is asked to type; answers `failure` when one is set.
class RecordingTextPoster final : public TextPosting {
public:
    std::expected<void, TextPostingError> post(std::string_view text) override {
        if (failure)
            return std::unexpected(*failure);
        typed.emplace_back(text);
        return {};
    }

    std::vector<std::string> typed;
    std::optional<TextPostingError> failure;
};

}  // namespace orvanta::testing
