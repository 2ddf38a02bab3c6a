#pragma once
#include <mutex>
#include <optional>
#include <utility>

namespace orvanta {

// Remembers the answer to the last question asked of one costly derivation, so that asking the same
// question again costs a comparison. Safe from any thread: the lock guards only the stored pair and is
// never held while computing, so a slow computation blocks nobody; two callers asking a new question at
// once may both compute it, and the pair stored last stays.
template <typename Question, typename Answer>
class LastAnswer final {
public:
    LastAnswer() = default;
    LastAnswer(const LastAnswer&) = delete;
    LastAnswer& operator=(const LastAnswer&) = delete;

    // The answer for `question`: the stored one when the question equals the last one asked, else
    // `compute(question)`, which then replaces the stored pair.
    template <typename Compute>
    Answer answer(const Question& question, Compute&& compute) {
        {
            std::lock_guard guard(lock_);
            if (last_ && last_->first == question) {
                return last_->second;
            }
        }
        Answer fresh = std::forward<Compute>(compute)(question);
        std::lock_guard guard(lock_);
        last_.emplace(question, fresh);
        return fresh;
    }

private:
    std::mutex lock_;
    std::optional<std::pair<Question, Answer>> last_;
};

}  // namespace orvanta
