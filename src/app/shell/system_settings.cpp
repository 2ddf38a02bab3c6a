#include "app/shell/system_settings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariant>
#include <utility>

#include "core/log/log.h"
#include "input/xkb/key_repeat.h"

namespace orvanta {

namespace {

constexpr int portalTimeoutMs = 500;

// One call to the portal, waiting at most the time-out.
QDBusMessage callPortal(QDBusConnection& bus, const char* method, const QString& nameSpace,
                        const QString& key) {
    QDBusMessage call =
        QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                       "org.freedesktop.portal.Settings", method);
    call << nameSpace << key;
    return bus.call(call, QDBus::Block, portalTimeoutMs);
}

// Errors that say the portal itself is missing or stuck, rather than a key it does not have.
bool portalAbsent(const QDBusMessage& answer) {
    if (answer.type() != QDBusMessage::ErrorMessage) {
        return false;
    }
    const QString name = answer.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
           name == QLatin1String("org.freedesktop.DBus.Error.TimedOut") ||
           name == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
}

}  // namespace

// The portal's answer to one key: ReadOne where the portal has it, else the older Read, whose answer
// comes wrapped in one more variant.
std::optional<QVariant> PortalDesktopSettings::read(std::string_view nameSpace, std::string_view key) {
    if (absent_ || !bus_.isConnected()) {
        return std::nullopt;
    }
    const QString space = QString::fromUtf8(nameSpace.data(), static_cast<qsizetype>(nameSpace.size()));
    const QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    QDBusMessage answer = callPortal(bus_, "ReadOne", space, name);
    if (answer.type() == QDBusMessage::ErrorMessage &&
        answer.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
        answer = callPortal(bus_, "Read", space, name);
    }
    // A portal that is missing or does not answer is not asked again by this reader, so one reading of
    // the options waits at most one time-out.
    if (portalAbsent(answer)) {
        absent_ = true;
        return std::nullopt;
    }
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        return std::nullopt;
    }
    QVariant value = answer.arguments().constFirst();
    // Unwrap every variant layer (Read adds one).
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

PortalDesktopSettings::PortalDesktopSettings(QDBusConnection bus) : bus_(std::move(bus)) {}

std::optional<std::uint32_t> PortalDesktopSettings::readUInt(std::string_view nameSpace,
                                                             std::string_view key) {
    auto value = read(nameSpace, key);
    if (!value || value->metaType() != QMetaType::fromType<uint>()) {
        return std::nullopt;
    }
    return value->toUInt();
}

std::optional<bool> PortalDesktopSettings::readBool(std::string_view nameSpace, std::string_view key) {
    auto value = read(nameSpace, key);
    if (!value || value->metaType() != QMetaType::fromType<bool>()) {
        return std::nullopt;
    }
    return value->toBool();
}

namespace {

constexpr const char* portalService = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* portalInterface = "org.freedesktop.portal.Settings";

// The settings the display options are made of (see AccessibilityDisplayOptions::from).
bool isDisplayOption(const QString& nameSpace, const QString& key) {
    static const std::pair<QLatin1String, QLatin1String> keys[] = {
        {QLatin1String("org.freedesktop.appearance"), QLatin1String("contrast")},
        {QLatin1String("org.freedesktop.appearance"), QLatin1String("reduced-motion")},
        {QLatin1String("org.gnome.desktop.a11y.interface"), QLatin1String("high-contrast")},
        {QLatin1String("org.gnome.desktop.interface"), QLatin1String("enable-animations")},
    };
    for (const auto& [space, name] : keys) {
        if (nameSpace == space && key == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

AccessibilityOptionsWatcher::AccessibilityOptionsWatcher(QDBusConnection bus, std::function<void()> changed)
    : bus_(std::move(bus)), changed_(std::move(changed)) {
    if (!bus_.isConnected())
        return;
    // The slot's argument types are looked up by name when the match is made: a type never registered in
    // the process by then refuses the match.
    qRegisterMetaType<QDBusVariant>();
    // The portal may come after the program (a desktop that starts it on demand, or late) and may be
    // started again: each new owner of its name is listened to and its settings read.
    portal_ = new QDBusServiceWatcher(QString::fromLatin1(portalService), bus_,
                                      QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(portal_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &AccessibilityOptionsWatcher::portalOwnerChanged);
    listen();
}

void AccessibilityOptionsWatcher::listen() {
    if (listening_)
        return;
    // Only the portal itself is heard: the bus checks that the signal comes from the name's owner.
    listening_ = bus_.connect(portalService, portalPath, portalInterface, "SettingChanged", this,
                              SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void AccessibilityOptionsWatcher::portalOwnerChanged(const QString&, const QString&,
                                                     const QString& newOwner) {
    if (newOwner.isEmpty())
        return;
    listen();
    if (changed_)
        changed_();
}

AccessibilityOptionsWatcher::~AccessibilityOptionsWatcher() {
    if (listening_) {
        bus_.disconnect(portalService, portalPath, portalInterface, "SettingChanged", this,
                        SLOT(settingChanged(QString, QString, QDBusVariant)));
    }
}

void AccessibilityOptionsWatcher::settingChanged(const QString& nameSpace, const QString& key,
                                                 const QDBusVariant&) {
    if (changed_ && isDisplayOption(nameSpace, key)) {
        changed_();
    }
}

AccessibilityDisplayOptions AccessibilityDisplayOptions::from(DesktopSettingsReading& desktop) {
    AccessibilityDisplayOptions options;
    // The standard keys first; the GNOME settings the portal also passes on where the standard ones are
    // missing (older portals). Unknown values of the standard keys count as no preference.
    if (auto contrast = desktop.readUInt("org.freedesktop.appearance", "contrast")) {
        options.increaseContrast = *contrast == 1;
    } else if (auto high = desktop.readBool("org.gnome.desktop.a11y.interface", "high-contrast")) {
        options.increaseContrast = *high;
    }
    if (auto motion = desktop.readUInt("org.freedesktop.appearance", "reduced-motion")) {
        options.reduceMotion = *motion == 1;
    } else if (auto animations = desktop.readBool("org.gnome.desktop.interface", "enable-animations")) {
        options.reduceMotion = !*animations;
    }
    // No desktop names a reduced-transparency setting; it stays off.
    return options;
}

AccessibilityDisplayOptions AccessibilityDisplayOptions::live() {
    PortalDesktopSettings portal;
    return from(portal);
}

DisplayOptionsReader::DisplayOptionsReader(Read read, Queue offMain, Queue toMain)
    : read_(std::move(read)), offMain_(std::move(offMain)), toMain_(std::move(toMain)) {}

void DisplayOptionsReader::refresh() {
    // The answer holds the state weakly: a reader gone before it comes is not reached.
    std::weak_ptr<State> weak = state_;
    offMain_([read = read_, toMain = toMain_, weak] {
        const AccessibilityDisplayOptions options = read();
        toMain([weak, options] {
            const auto state = weak.lock();
            if (!state)
                return;
            static const Logger log(LogCategory::app);
            log.debug("display options read: more contrast {}, less motion {}, less transparency {}",
                      options.increaseContrast ? "on" : "off", options.reduceMotion ? "on" : "off",
                      options.reduceTransparency ? "on" : "off");
            if (state->current == options)
                return;
            state->current = options;
            if (state->changed)
                state->changed();
            else
                state->untold = true;
        });
    });
}

void DisplayOptionsReader::observe(std::function<void()> changed) {
    state_->changed = std::move(changed);
    if (state_->untold && state_->changed) {
        state_->untold = false;
        state_->changed();
    }
}

TypingSettings TypingSettings::from(KeyRepeatReading& keyboard) {
    TypingSettings settings;
    if (auto repeat = keyboard.keyRepeat()) {
        settings.repeatDelay = repeat->delay;
        settings.repeatInterval = repeat->interval;
    }
    return settings;
}

TypingSettings TypingSettings::live() {
    XkbKeyRepeat keyboard;
    return from(keyboard);
}

}  // namespace orvanta
