#include "core/pill/input_method_hold.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace orvanta {

bool InputMethodHold::holds() const {
    return (engineComposes_ || preeditOpen_) && (focus_ != InputMethodFocus::none || !engineNamed_);
}

void InputMethodHold::hold(KeyID key, PillInput shown, PillInput asKeys, double now) {
    expireEarly(now);
    const auto early = std::ranges::find(early_, key, &Early::key);
    if (early != early_.end()) {
        Held answered{key, shown, std::move(asKeys), now, true, {}};
        if (!early->taken)
            answered.shows.push_back(std::move(shown));
        for (std::string& text : early->commits)
            if (!text.empty())
                answered.shows.push_back(PillInput::typed(std::move(text)));
        early_.erase(early);
        if (!answered.shows.empty())
            held_.push_back(std::move(answered));
        flush();
        return;
    }
    held_.push_back({key, std::move(shown), std::move(asKeys), now, false, {}});
    if (held_.size() > limit) {
        held_.front().shows = {held_.front().asKeys};
        held_.front().resolved = true;
    }
    flush();
}

void InputMethodHold::hear(const InputMethodNews& news, double now) {
    std::visit(
        [&]<typename News>(const News& said) {
            if constexpr (std::is_same_v<News, InputMethodNews::Engine>) {
                engineComposes_ = said.composes;
                engineNamed_ = said.named;
            } else if constexpr (std::is_same_v<News, InputMethodNews::Focus>) {
                focus_ = said.focus;
            } else if constexpr (std::is_same_v<News, InputMethodNews::Preedit>) {
                preeditOpen_ = said.open;
            } else if constexpr (std::is_same_v<News, InputMethodNews::Answer>) {
                const auto held = std::ranges::find_if(
                    held_, [&](const Held& entry) { return !entry.resolved && entry.key == said.key; });
                if (held != held_.end()) {
                    resolve(*held, said);
                    flush();
                    return;
                }
                // The key is still on its way, or was never held (a shortcut): the text goes now.
                expireEarly(now);
                if (early_.size() >= limit) {
                    commit(std::move(early_.front().commits), now);
                    early_.pop_front();
                }
                // A client that hands the application a key let pass before the text: the text waits
                // for the key, to show after it.
                const bool keyFirst = said.keyFirst && !said.taken;
                early_.push_back({said.key, said.taken, now, {}});
                if (engineComposes_ && keyFirst)
                    early_.back().commits = said.commits;
                else if (engineComposes_)
                    commit(said.commits, now);
            } else if constexpr (std::is_same_v<News, InputMethodNews::Commit>) {
                if (engineComposes_ || preeditOpen_)
                    commit({said.text}, now);
            } else {
                engineComposes_ = false;
                engineNamed_ = true;
                preeditOpen_ = false;
                focus_ = InputMethodFocus::unknown;
                early_.clear();
                for (Held& held : held_)
                    if (!held.resolved) {
                        held.shows = {held.asKeys};
                        held.resolved = true;
                    }
                flush();
            }
        },
        news.value);
}

void InputMethodHold::resolve(Held& held, const InputMethodNews::Answer& answer) {
    held.resolved = true;
    if (answer.keyFirst && !answer.taken)
        held.shows.push_back(held.shown);
    for (const std::string& text : answer.commits)
        if (!text.empty())
            held.shows.push_back(PillInput::typed(text));
    if (!answer.keyFirst && !answer.taken)
        held.shows.push_back(held.shown);
}

void InputMethodHold::commit(std::vector<std::string> texts, double now) {
    std::erase(texts, std::string());
    if (texts.empty())
        return;
    Held queued{std::nullopt, PillInput::typed({}), PillInput::typed({}), now, true, {}};
    for (std::string& text : texts)
        queued.shows.push_back(PillInput::typed(std::move(text)));
    held_.push_back(std::move(queued));
    flush();
}

void InputMethodHold::tick(double now) {
    for (Held& held : held_)
        if (!held.resolved && held.since + answerWait <= now) {
            held.shows = {held.asKeys};
            held.resolved = true;
            // Where the focus was not known, the window in front is no client of the input method: the
            // keys after it show at once.
            if (focus_ == InputMethodFocus::unknown)
                focus_ = InputMethodFocus::none;
        }
    flush();
    expireEarly(now);
}

std::optional<double> InputMethodHold::nextDeadline() const {
    std::optional<double> due;
    const auto waiting = std::ranges::find(held_, false, &Held::resolved);
    if (waiting != held_.end())
        due = waiting->since + answerWait;
    // Text that waits for its key shows once the key is given up for.
    const auto text = std::ranges::find_if(early_, [](const Early& early) { return !early.commits.empty(); });
    if (text != early_.end() && (!due || text->at + answerWait < *due))
        due = text->at + answerWait;
    return due;
}

std::vector<PillInput> InputMethodHold::take() {
    return std::exchange(ready_, {});
}

void InputMethodHold::clear() {
    held_.clear();
    early_.clear();
    ready_.clear();
}

void InputMethodHold::flush() {
    while (!held_.empty() && held_.front().resolved) {
        for (PillInput& input : held_.front().shows)
            ready_.push_back(std::move(input));
        held_.pop_front();
    }
}

void InputMethodHold::expireEarly(double now) {
    // A key that never came: its text shows all the same.
    while (!early_.empty() && early_.front().at + answerWait <= now) {
        std::vector<std::string> texts = std::move(early_.front().commits);
        early_.pop_front();
        commit(std::move(texts), now);
    }
}

}  // namespace orvanta
