#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>

namespace orvanta {

class KeyRepeatReading;

// Values of the desktop's settings, as its settings portal (or a test) answers them.
class DesktopSettingsReading {
public:
    virtual ~DesktopSettingsReading() = default;
    // Nothing when the desktop does not answer for that key or answers another type.
    virtual std::optional<std::uint32_t> readUInt(std::string_view nameSpace, std::string_view key) = 0;
    virtual std::optional<bool> readBool(std::string_view nameSpace, std::string_view key) = 0;
};

// The desktop's settings portal on the session bus (org.freedesktop.portal.Settings). Each read is one
// call with a short time-out; without a session bus or a portal every read answers nothing, and a
// portal that is missing or stuck is asked no more by the same reader.
class PortalDesktopSettings final : public DesktopSettingsReading {
public:
    explicit PortalDesktopSettings(QDBusConnection bus = QDBusConnection::sessionBus());

    std::optional<std::uint32_t> readUInt(std::string_view nameSpace, std::string_view key) override;
    std::optional<bool> readBool(std::string_view nameSpace, std::string_view key) override;

private:
    std::optional<QVariant> read(std::string_view nameSpace, std::string_view key);

    QDBusConnection bus_;
    bool absent_ = false;
};

// The desktop's accessibility display settings that change how the overlay is drawn. A desktop that
// does not say leaves them all off.
struct AccessibilityDisplayOptions {
    bool increaseContrast = false;
    bool reduceMotion = false;
    bool reduceTransparency = false;

    bool operator==(const AccessibilityDisplayOptions&) const = default;

    // The current values, asked anew on every call.
    static AccessibilityDisplayOptions live();
    static AccessibilityDisplayOptions from(DesktopSettingsReading& desktop);
};

// The accessibility display options as last read, read off the main thread. The portal may be started
// only when first asked, which can take a good part of a second; the overlay draws with what is known
// (all off until the first answer) and is told when an answer differs. Asking costs nothing.
class DisplayOptionsReader final {
public:
    using Read = std::function<AccessibilityDisplayOptions()>;
    using Queue = std::function<void(std::function<void()>)>;
    // `read` runs through `offMain`; its answers come back through `toMain`.
    DisplayOptionsReader(Read read, Queue offMain, Queue toMain);

    AccessibilityDisplayOptions current() const { return state_->current; }
    // Reads the options again; answers come in the order asked.
    void refresh();
    // Runs on the main thread after each answer that changed the options. An answer that changed them
    // before anyone listened is told at once.
    void observe(std::function<void()> changed);

private:
    struct State {
        AccessibilityDisplayOptions current;
        std::function<void()> changed;
        bool untold = false;
    };
    Read read_;
    Queue offMain_;
    Queue toMain_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Tells when the desktop changes one of the settings the accessibility display options are read from,
// through the settings portal's SettingChanged signal, and when a portal takes its name on the bus (one
// started after the program, or started again), whose settings may differ from what was read without
// it. Without a session bus nothing is told.
class AccessibilityOptionsWatcher final : public QObject {
    Q_OBJECT
public:
    AccessibilityOptionsWatcher(QDBusConnection bus, std::function<void()> changed);
    ~AccessibilityOptionsWatcher() override;

    bool isListening() const { return listening_; }

private Q_SLOTS:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
    void portalOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void listen();

    QDBusConnection bus_;
    std::function<void()> changed_;
    QDBusServiceWatcher* portal_ = nullptr;
    bool listening_ = false;
};

// The keyboard's repeat timing and whether the top-row keys act as standard function keys.
struct TypingSettings {
    // The X server's own defaults, used when it cannot be asked.
    static constexpr double defaultRepeatDelay = 0.66;
    static constexpr double defaultRepeatInterval = 0.04;

    double repeatDelay = defaultRepeatDelay;
    double repeatInterval = defaultRepeatInterval;
    // Fn is invisible here, so the function keys always act as media keys as far as we know.
    bool fnKeysAreStandard = false;

    bool operator==(const TypingSettings&) const = default;

    // The current values, read anew on every call (from the X server's keyboard controls).
    static TypingSettings live();
    static TypingSettings from(KeyRepeatReading& keyboard);
};

}  // namespace orvanta
