#include "app/overlay/coordinator.h"

#include <utility>

#include "core/layers/layer_key.h"
#include "core/log/log.h"
#include "render/legends/legend_metrics.h"
#include "system/trace/key_stages.h"

namespace orvanta {
namespace {

bool isFunctionRowKey(KeyID key) {
    constexpr KeySet row{KeyID::f1, KeyID::f2, KeyID::f3, KeyID::f4,  KeyID::f5,  KeyID::f6,
                         KeyID::f7, KeyID::f8, KeyID::f9, KeyID::f10, KeyID::f11, KeyID::f12};
    return row.contains(key);
}

}  // namespace

// MARK: the pill

bool Coordinator::pillActive() const {
    return pill_ && shown() && mode() != OverlayMode::keyboard;
}

void Coordinator::syncPill() {
    if (!pill_)
        return;
    if (pillActive()) {
        // In mode "both" the board carries the notice.
        pill_->showPermissionNotice(needsPermission_ && mode() == OverlayMode::pill);
        if (mode() == OverlayMode::both) {
            if (boardFrame_)
                pill_->dock(boardFrame_);
        } else {
            pill_->dock(std::nullopt);
        }
        pill_->show();
        return;
    }
    pillModel_.clear();
    inputMethodHold_.clear();
    chordFirst_.reset();
    deadKeyState_ = 0;
    renderPill();
    pill_->showPermissionNotice(false);
    pill_->hide();
}

void Coordinator::renderPill() {
    if (!pill_)
        return;
    openKeyTransaction();
    transactions_.begin();
    pill_->render(pillModel_.items());
    transactions_.commit();
}

void Coordinator::feedPill(const KeyEvent& event, const KeySet& held, double now, bool typingVisible,
                           bool repeated) {
    if (!pillActive() || privacy_.hearsNoKeys() || !pill_ || !book_)
        return;
    const uint64_t t0 = uptimeNs_ ? uptimeNs_() : 0;
    const auto* down = std::get_if<KeyDown>(&event);
    const TopRowMode topRow = down && isFunctionRowKey(down->key) && topRow_ ? topRow_() : TopRowMode::media;
    const bool repeat = repeated || (down && down->isRepeat);
    const bool dotted = privacy_.typing == TypingVisibility::dots;
    const bool capsLock = keyState_.snapshot().capsLockOn;
    // Spelled with the keymap the key arrived in, which a tool may have changed for this one key.
    const KeyTyping* inForce = typingInForce_ ? typingInForce_->typing() : nullptr;
    const KeyTyping* typing = inForce ? inForce : legends_.typing.get();
    const KeySet composeKeys = inForce ? typingInForce_->composeKeys() : legends_.composeKeys;
    // A pending dead key is a state of the typing it was typed with.
    if (typing != deadKeyTyping_) {
        deadKeyState_ = 0;
        deadKeyTyping_ = typing;
    }
    const ShortcutBookReader& book = *book_;

    if (composingTakes(event, held, typing, capsLock, repeat, typingVisible, dotted, now))
        return;

    // A pending dead key may leave text behind before this event's own entry; asked on a private copy
    // of the state, which this never changes.
    bool accentChanged = false;
    if (deadKeyState_ != 0 && typing) {
        uint32_t state = deadKeyState_;
        auto compose = [&](KeyID key, KeyModifiers modifiers) {
            return typing->type(key, modifiers.contains(KeyModifiers::shift),
                                modifiers.contains(KeyModifiers::option), capsLock, false, state);
        };
        if (auto text = PillClassifier::accent(event, held, typingVisible, compose))
            accentChanged =
                pillModel_.apply(PillInput::typed(dotted ? PrivacyRules::dotted(*text) : *text), now);
    }

    uint32_t working = deadKeyState_;
    bool composed = false;
    auto name = [&](const Combo& combo) -> std::optional<std::string> {
        if (dotted && PrivacyRules::isTyping(combo))
            return std::nullopt;
        return book.name(combo);
    };
    auto focused = [&] { return textInputFocused_ && textInputFocused_(); };
    auto tool = [&](const Combo& combo) -> std::optional<std::string> {
        if (dotted)
            return std::nullopt;
        return book.toolName(combo);
    };
    auto chord = [&](const Combo& first, const Combo& then) -> std::optional<std::string> {
        if (dotted && PrivacyRules::isTyping(then))
            return std::nullopt;
        return book.chordName(first, then);
    };
    auto compose = [&](KeyID key, KeyModifiers modifiers) -> std::optional<ComposedText> {
        if (!typing)
            return std::nullopt;
        composed = true;
        return typing->type(key, modifiers.contains(KeyModifiers::shift),
                            modifiers.contains(KeyModifiers::option), capsLock, repeat, working);
    };
    auto keypad = [&](KeyID key, bool shift, bool numLock) -> std::optional<KeypadLevel> {
        return typing ? typing->keypad(key, shift, numLock) : std::nullopt;
    };
    std::optional<PillInput> answer = PillClassifier::classify(
        event, held, capsLock, legends_, isPC(geometry_.model), topRow, name, tool, typingVisible, repeated,
        focused, chordFirst_, chord, compose, faceState_.levelThreeKeys(), composeKeys, keypad);
    // Hidden typing is hidden with its corrections.
    if (!typingVisible && answer)
        if (const auto combo = PillClassifier::combo(event, held); combo && PrivacyRules::editsTyping(*combo))
            answer.reset();
    const bool answeredTyped = !answer || std::holds_alternative<PillInput::Typed>(answer->value);
    const bool answeredChord = answer && std::holds_alternative<PillInput::Chord>(answer->value);

    if (dotted && answer) {
        if (auto* text = std::get_if<PillInput::Typed>(&answer->value)) {
            text->text = PrivacyRules::dotted(text->text);
        } else if (const auto* shortcut = std::get_if<PillInput::Shortcut>(&answer->value);
                   shortcut && !shortcut->name) {
            if (auto combo = PillClassifier::combo(event, held); combo && PrivacyRules::isTyping(*combo))
                answer = PillInput::typed("\u2022");
        }
    }

    if (down) {
        // A dead key now pending, or a composed character, keeps the layout's state; anything else ends it.
        deadKeyState_ = composed && answeredTyped ? working : 0;
        deadKeyApp_ = book.frontApp();
    } else if (std::holds_alternative<UnplacedKeyDown>(event)) {
        deadKeyState_ = 0;
    }
    if (auto combo = PillClassifier::combo(event, held)) {
        if (answeredChord || (combo->modifiers.rawValue & chordStarters.rawValue) == 0)
            chordFirst_.reset();
        else
            chordFirst_ = combo;
    }

    bool changed = accentChanged;
    if (answer && down && inputMethodHolds(*answer, event, held)) {
        PillInput asKeys = PillInput::special({Combo::glyph(down->key, legends_, isPC(geometry_.model))},
                                              std::nullopt, repeat);
        if (!std::holds_alternative<PillInput::Typed>(answer->value) &&
            !std::holds_alternative<PillInput::Space>(answer->value))
            asKeys = *answer;
        inputMethodHold_.hold(down->key, std::move(*answer), std::move(asKeys), now);
        answer.reset();
        changed = applyInputMethod(now) || changed;
    }
    if (answer) {
        const bool applied = pillModel_.apply(std::move(*answer), now);
        KeyStages::mark(KeyStage::model);
        changed = applied || changed;
    }
    if (changed) {
        openKeyTransaction();
        transactions_.begin();
        pill_->render(pillModel_.items());
        const uint64_t t1 = uptimeNs_ ? uptimeNs_() : 0;
        transactions_.commit();
        perf_.recordPill(static_cast<double>(t1 - t0) / 1000.0);
    }
    // A key held past the time its press's chip would have left by, as its repeats come: said once a
    // hold, after the repeat is drawn, so that a look at the pill then sees what the repeats kept.
    if (down && !repeat) {
        heldSince_ = now;
        heldPastChip_ = false;
    } else if (down && heldSince_ && !heldPastChip_ &&
               now >= *heldSince_ + pillModel_.settings().fadeAfter() + PillModel::leaveDuration) {
        heldPastChip_ = true;
        static const Logger log(LogCategory::app);
        log.trace("a held key repeats past its chip's time");
    }
}

bool Coordinator::composingTakes(const KeyEvent& event, const KeySet& held, const KeyTyping* typing,
                                 bool capsLock, bool repeat, bool typingVisible, bool dotted, double now) {
    const auto* down = std::get_if<KeyDown>(&event);
    if (!down || !typing || !typing->composing(deadKeyState_) || kind(down->key) == KeyKind::modifier)
        return false;
    // A shortcut goes to the application as it is.
    const auto combo = PillClassifier::combo(event, held);
    if (!combo || !combo->modifiers.removing(KeyModifiers::shift).removing(KeyModifiers::option).isEmpty())
        return false;
    // Every other key belongs to the input method until the sequence ends: the one that completes it
    // types what it composes, one that cancels it (Escape, Backspace, a key the sequence cannot take)
    // reaches no application and shows nothing.
    const auto typed = typing->type(
        down->key, combo->modifiers.contains(KeyModifiers::shift),
        combo->modifiers.contains(KeyModifiers::option) && held.intersects(faceState_.levelThreeKeys()),
        capsLock, repeat, deadKeyState_);
    const auto* text = typed ? std::get_if<TypedText>(&*typed) : nullptr;
    if (!text || text->text.empty() || !typingVisible)
        return true;
    if (pillModel_.apply(PillInput::typed(dotted ? PrivacyRules::dotted(text->text) : text->text), now)) {
        openKeyTransaction();
        transactions_.begin();
        pill_->render(pillModel_.items());
        transactions_.commit();
    }
    return true;
}

bool Coordinator::noteTyping(const KeyEvent& event, const KeySet& before) {
    if (const auto* up = std::get_if<KeyUp>(&event)) {
        const bool hidden = hiddenDown_.erase(up->key);
        const bool typed = typedDown_.erase(up->key);
        return hidden || typed;
    }
    const auto* down = std::get_if<KeyDown>(&event);
    if (!down || (down->isRepeat && before.contains(down->key)))
        return false;
    const KeySet& pressed = pressedKeys();
    const bool typing =
        PrivacyRules::isTyping(down->key, pressed, faceState_.levelThreeKeys()) ||
        (privacy_.typing == TypingVisibility::hidden && PrivacyRules::editsTyping(down->key, pressed));
    if (pressed.contains(down->key) && typing) {
        const bool hiddenChanged = privacy_.typing == TypingVisibility::shown ? hiddenDown_.erase(down->key)
                                                                              : hiddenDown_.insert(down->key);
        const bool typedChanged = typedDown_.insert(down->key);
        return hiddenChanged || typedChanged;
    }
    const bool hidden = hiddenDown_.erase(down->key);
    const bool typed = typedDown_.erase(down->key);
    return hidden || typed;
}

bool Coordinator::inputMethodHolds(const PillInput& answer, const KeyEvent& event, const KeySet& held) const {
    if (!inputMethodHold_.holds())
        return false;
    if (std::holds_alternative<PillInput::Typed>(answer.value) ||
        std::holds_alternative<PillInput::Space>(answer.value))
        return true;
    // Enter, Backspace, Escape and the arrows go to the input method too, which may end or edit its
    // composition with them; a shortcut goes to the application.
    if (!std::holds_alternative<PillInput::Special>(answer.value))
        return false;
    const auto combo = PillClassifier::combo(event, held);
    return combo && combo->modifiers.removing(KeyModifiers::shift).isEmpty();
}

bool Coordinator::applyInputMethod(double now) {
    bool changed = false;
    for (PillInput& input : inputMethodHold_.take()) {
        if (!pillActive() || privacy_.hearsNoKeys())
            continue;
        if (auto* typed = std::get_if<PillInput::Typed>(&input.value)) {
            if (privacy_.typing == TypingVisibility::hidden)
                continue;
            if (privacy_.typing == TypingVisibility::dots)
                typed->text = PrivacyRules::dotted(typed->text);
        }
        changed = pillModel_.apply(std::move(input), now) || changed;
    }
    return changed;
}

void Coordinator::inputMethodSaid(const InputMethodNews& news) {
    const double now = clock_();
    inputMethodHold_.hear(news, now);
    if (applyInputMethod(now))
        renderPill();
    armTimer();
}

void Coordinator::mouseClicked(const PillInput& click) {
    if (!pillActive() || privacy_.paused)
        return;
    if (pillModel_.apply(click, clock_()))
        renderPill();
    armTimer();
}

void Coordinator::layerRan(const Layer& layer, KeyID key) {
    if (!pillActive() || privacy_.hearsNoKeys())
        return;
    auto entry = layer.keys.find(key);
    if (entry == layer.keys.end())
        return;
    const ComboNamer name = [this](const Combo& combo) -> std::optional<std::string> {
        return book_ ? book_->name(combo) : std::nullopt;
    };
    const InstalledTest installed = [this](const std::string& bundleID) {
        return layers_ && layers_->isInstalled(bundleID);
    };
    std::vector<KeyCapText> keycaps = layer.trigger.keycaps();
    keycaps.push_back(Combo::glyph(key, legends_));
    if (pillModel_.apply(PillInput::layer(std::move(keycaps), caption(entry->second, name, installed)),
                         clock_()))
        renderPill();
    armTimer();
}

void Coordinator::showNotice(const std::string& text) {
    surface_->showNotice(text, noticeSeconds);
    if (!pillActive())
        return;
    if (pillModel_.apply(PillInput::notice(text), clock_()))
        renderPill();
    armTimer();
}

PillTextFace Coordinator::pillTextFace(const Theme& theme) {
    const LegendFont font = theme.legends.font;
    if (font != LegendFont::mono && font != LegendFont::pixel)
        return PillTextFace::system;
    // A theme that names an installed family sets its legends in it; the pill keeps the system face then.
    if (theme.legends.family && LegendMetrics::isInstalled(*theme.legends.family))
        return PillTextFace::system;
    return font == LegendFont::pixel ? PillTextFace::pixel : PillTextFace::mono;
}

}  // namespace orvanta
