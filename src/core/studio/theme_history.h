#pragma once
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace orvanta {

// The Studio's undo and redo history over any state with equality. A single change is one undo step;
// a continuous gesture (a slider or colour drag) is one step however many states it passes through, and
// none if it ends where it began. A plain value: copying it copies its stacks.
template <typename State>
class ThemeHistory {
public:
    // No history keeps fewer undo steps than this, whatever its creator asks for.
    static constexpr int minimumSteps = 80;

    ThemeHistory(State state, int limit) : state_(std::move(state)), limit_(std::max(limit, minimumSteps)) {}

    const State& state() const { return state_; }
    bool canUndo() const { return !past_.empty(); }
    bool canRedo() const { return !future_.empty(); }
    // The undo steps, oldest first, and the redo steps, the next redo last.
    const std::vector<State>& past() const { return past_; }
    const std::vector<State>& future() const { return future_; }
    bool inGesture() const { return inGesture_; }

    // One change, one undo step; a state equal to the current one changes nothing, not even the redo
    // stack. Inside a gesture every call still pushes a step; the first records the redo stack.
    void apply(State next) {
        if (next == state_) {
            return;
        }
        if (inGesture_ && !gestureStepTaken_) {
            redoBeforeGesture_ = future_;
            gestureStepTaken_ = true;
        }
        takeStep();
        state_ = std::move(next);
    }

    void beginGesture() {
        inGesture_ = true;
        gestureStepTaken_ = false;
    }

    // A change during a gesture: the first differing one pushes the state from before the gesture,
    // later ones only replace the state. Outside a gesture this is apply.
    void update(State next) {
        if (!inGesture_) {
            apply(std::move(next));
            return;
        }
        if (next == state_) {
            return;
        }
        if (!gestureStepTaken_) {
            redoBeforeGesture_ = future_;
            takeStep();
            gestureStepTaken_ = true;
        }
        state_ = std::move(next);
    }

    // A gesture that ended on the state it started from leaves no trace: its step is taken back and the
    // redo stack is as it was before the gesture.
    void endGesture() {
        if (inGesture_ && gestureStepTaken_ && !past_.empty() && past_.back() == state_) {
            past_.pop_back();
            future_ = std::move(redoBeforeGesture_);
        }
        inGesture_ = false;
        gestureStepTaken_ = false;
        redoBeforeGesture_ = {};
    }

    void undo() {
        if (past_.empty()) {
            return;
        }
        future_.push_back(std::move(state_));
        state_ = std::move(past_.back());
        past_.pop_back();
        gestureStepTaken_ = false;
    }

    // Neither trims the undo stack to the limit nor empties the redo stack: only a new step does.
    void redo() {
        if (future_.empty()) {
            return;
        }
        past_.push_back(std::move(state_));
        state_ = std::move(future_.back());
        future_.pop_back();
        gestureStepTaken_ = false;
    }

private:
    void takeStep() {
        past_.push_back(state_);
        if (past_.size() > static_cast<std::size_t>(limit_)) {
            past_.erase(past_.begin(), past_.begin() + static_cast<std::ptrdiff_t>(past_.size() - limit_));
        }
        future_ = {};
    }

    State state_;
    std::vector<State> past_;
    std::vector<State> future_;
    int limit_;
    bool inGesture_ = false;
    bool gestureStepTaken_ = false;
    std::vector<State> redoBeforeGesture_;
};

}  // namespace orvanta
