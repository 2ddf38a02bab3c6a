#include "app/settings/recorder/shortcut_recorder.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include "app/settings/frame/settings_qt.h"
#include "core/shortcuts/face_builder.h"
#include "input/x11/evdev_keys.h"

namespace orvanta {

namespace {

KeyModifiers modifiersOf(Qt::KeyboardModifiers flags) {
    KeyModifiers held;
    if (flags & Qt::ShiftModifier)
        held |= KeyModifiers::shift;
    if (flags & Qt::ControlModifier)
        held |= KeyModifiers::control;
    if (flags & Qt::AltModifier)
        held |= KeyModifiers::option;
    if (flags & Qt::MetaModifier)
        held |= KeyModifiers::command;
    return held;
}

// The modifier a modifier key itself sets; Qt reports a modifier key's own press and release with the
// state from before the event on some platforms and after it on others.
std::optional<KeyModifiers> modifierOfKey(int key) {
    switch (key) {
        case Qt::Key_Shift:
            return KeyModifiers::shift;
        case Qt::Key_Control:
            return KeyModifiers::control;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return KeyModifiers::option;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return KeyModifiers::command;
        default:
            return std::nullopt;
    }
}

std::optional<KeyID> keyOf(const QKeyEvent& event) {
    const quint32 code = event.nativeScanCode();
    if (code == 0 || code > 255)
        return std::nullopt;
    return keyIDForXKeycode(static_cast<uint8_t>(code));
}

}  // namespace

ShortcutRecording& ShortcutRecording::shared() {
    static ShortcutRecording center;
    return center;
}

ShortcutRecording::Token ShortcutRecording::observe(std::function<void(bool)> changed) {
    const Token token = nextToken_++;
    observers_.emplace(token, std::move(changed));
    return token;
}

void ShortcutRecording::forget(Token token) {
    observers_.erase(token);
}

void ShortcutRecording::changed(const void* recorder, bool recording) {
    const bool before = anyRecording();
    if (recording)
        recording_.insert(recorder);
    else
        recording_.erase(recorder);
    const bool now = anyRecording();
    if (now == before)
        return;
    // An observer may forget itself while being told.
    const auto observers = observers_;
    for (const auto& [token, observer] : observers)
        if (observer)
            observer(now);
}

ShortcutRecorder::ShortcutRecorder(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setMinimumSize(160, 24);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshAccessibility();
}

ShortcutRecorder::~ShortcutRecorder() {
    if (!recording_)
        return;
    // The hot keys come back after the recorder is gone, never inside its own destruction.
    const void* self = this;
    QTimer::singleShot(0, [center = center_->weak(), self] {
        if (auto held = center.lock())
            (*held)->changed(self, false);
    });
}

void ShortcutRecorder::setShortcut(const std::optional<RecordedShortcut>& shortcut) {
    if (shortcut == shortcut_)
        return;
    shortcut_ = shortcut;
    refreshAccessibility();
    update();
}

void ShortcutRecorder::setLegends(const LegendSet& legends) {
    if (legends == legends_)
        return;
    legends_ = legends;
    refreshAccessibility();
    update();
}

void ShortcutRecorder::setLabel(const std::string& label) {
    label_ = label;
    refreshAccessibility();
}

void ShortcutRecorder::setRecordingCenter(ShortcutRecording& center) {
    if (&center == center_)
        return;
    if (recording_) {
        center_->changed(this, false);
        center.changed(this, true);
    }
    center_ = &center;
}

void ShortcutRecorder::startRecording() {
    held_ = {};
    setRecording(true);
}

void ShortcutRecorder::setRecording(bool on) {
    if (!on)
        held_ = {};
    const bool changed = on != recording_;
    recording_ = on;
    // While recording the keyboard is ours alone: a combination another client or the desktop has
    // grabbed reaches the recorder, so that the check can say who holds it.
    if (changed && on && isVisible())
        grabKeyboard();
    else if (changed && !on)
        releaseKeyboard();
    refreshAccessibility();
    update();
    if (changed)
        center_->changed(this, on);
}

std::string ShortcutRecorder::displayText() const {
    if (recording_) {
        if (held_.isEmpty())
            return std::string(Copy::recording);
        return FaceBuilder::setTitle(held_);
    }
    if (shortcut_)
        return text(*shortcut_, legends_);
    return std::string(Copy::empty);
}

void ShortcutRecorder::refreshAccessibility() {
    setAccessibleName(qt(label_));
    setAccessibleDescription(qt(displayText()));
}

bool ShortcutRecorder::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // While recording every key is ours: no menu accelerator or window shortcut may take it.
            if (recording_) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (keyPressed(*key)) {
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (modifierOfKey(key->key())) {
                modifiersChanged(*key, false);
                return true;
            }
            break;
        }
        case QEvent::WindowDeactivate:
            // The window went to the back: recording stops, the focus stays.
            stopRecording();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void ShortcutRecorder::modifiersChanged(const QKeyEvent& event, bool pressed) {
    if (!recording_)
        return;
    KeyModifiers held = modifiersOf(event.modifiers());
    if (const auto own = modifierOfKey(event.key()))
        held = pressed ? held.inserting(*own) : held.removing(*own);
    held_ = held;
    refreshAccessibility();
    update();
}

bool ShortcutRecorder::keyPressed(const QKeyEvent& event) {
    if (modifierOfKey(event.key())) {
        modifiersChanged(event, true);
        return recording_;
    }
    const KeyModifiers held = modifiersOf(event.modifiers());
    const auto key = keyOf(event);
    if (recording_) {
        if (event.isAutoRepeat())
            return true;
        if (held.isEmpty() && key == KeyID::backspace) {
            stopRecording();
            setShortcut(std::nullopt);
            if (onRecord)
                onRecord(std::nullopt);
            return true;
        }
        if (held.isEmpty() && key == KeyID::escape) {
            stopRecording();
            return true;
        }
        if (!key || kind(*key) == KeyKind::modifier)
            return true;
        const RecordedShortcut recorded{held, *key};
        stopRecording();
        setShortcut(recorded);
        if (onRecord)
            onRecord(recorded);
        return true;
    }
    if (!held.isEmpty())
        return false;
    if (key == KeyID::space) {
        startRecording();
        return true;
    }
    if (key == KeyID::enter && !shortcut_) {
        startRecording();
        return true;
    }
    return false;
}

void ShortcutRecorder::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (hasFocus() && !recording_)
        startRecording();
    event->accept();
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event) {
    stopRecording();
    QWidget::focusOutEvent(event);
}

void ShortcutRecorder::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (recordsWhenShown_) {
        setFocus(Qt::OtherFocusReason);
        startRecording();
    }
}

void ShortcutRecorder::hideEvent(QHideEvent* event) {
    stopRecording();
    QWidget::hideEvent(event);
}

void ShortcutRecorder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(outline, 6, 6);
    painter.fillPath(path, palette().color(QPalette::Base));
    const QColor accent = palette().color(QPalette::Highlight);
    painter.setPen(recording_ ? QPen(accent, 1.5) : QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(path);

    const bool content = recording_ ? !held_.isEmpty() : shortcut_.has_value();
    QFont font = this->font();
    font.setPointSizeF(10);
    font.setWeight(content ? QFont::Medium : QFont::Normal);
    painter.setFont(font);
    QColor ink = palette().color(QPalette::Text);
    if (!content)
        ink = recording_ ? accent : palette().color(QPalette::PlaceholderText);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter, qt(displayText()));
}

}  // namespace orvanta
