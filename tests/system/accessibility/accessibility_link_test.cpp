#include "system/accessibility/accessibility_link.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "support/cannot_run.h"
#include "support/temporary_folder.h"
#include "system/accessibility/accessibility_events.h"
#include "system/accessibility/accessibility_status.h"

namespace orvanta {
namespace {

constexpr const char* launcherProgram = "/usr/libexec/at-spi-bus-launcher";
// The desktop's settings, where the launcher keeps its IsEnabled status.
constexpr const char* settingsService = "/usr/share/dbus-1/services/ca.desrt.dconf.service";
constexpr const char* enabledKey = "/org/gnome/desktop/interface/toolkit-accessibility";

TEST(AccessibilityLink, EventsAreTheRegistrysSignals) {
    using Match = AccessibilityLink::SignalMatch;
    const struct {
        const char* event;
        std::optional<Match> match;
    } cases[] = {
        {"object:state-changed:focused", Match{"org.a11y.atspi.Event.Object", "StateChanged", "focused"}},
        {"window:create", Match{"org.a11y.atspi.Event.Window", "Create", ""}},
        {"object:children-changed", Match{"org.a11y.atspi.Event.Object", "ChildrenChanged", ""}},
        {"object:property-change:accessible-name",
         Match{"org.a11y.atspi.Event.Object", "PropertyChange", "accessible-name"}},
        {"focus:", Match{"org.a11y.atspi.Event.Focus", "", ""}},
        {"document", Match{"org.a11y.atspi.Event.Document", "", ""}},
        {"", std::nullopt},
        {"Object:StateChanged", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccessibilityLink::signalOf(c.event), c.match) << c.event;
}

// A session bus of the test's own that starts the accessibility bus's real launcher on demand, as a
// desktop's does; the launcher starts the bus, and the bus its registry. Everything they start ends with
// the launcher, which the test ends.
class AccessibilityLinkSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(launcherProgram))
            ORVANTA_CANNOT_RUN_HERE("the accessibility bus's launcher is not installed (at-spi2-core)");
        std::filesystem::create_directories(folder / "services");
        std::filesystem::create_directories(folder / "runtime");
        std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
        std::ofstream(folder / "services" / "org.a11y.Bus.service")
            << "[D-BUS Service]\nName=org.a11y.Bus\nExec=" << launcherProgram << "\n";
        if (QFile::exists(settingsService))
            std::filesystem::copy_file(settingsService, folder / "services" / "ca.desrt.dconf.service");
        std::ofstream(folder / "bus.conf")
            << "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
            << "<servicedir>" << (folder / "services").string() << "</servicedir>"
            << "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            << "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The launcher's bus lands in the test's folder, and no display tells applications of it.
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString((folder / "runtime").string()));
        // The desktop's settings of the test's own, and the program's support folder.
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((folder / "config").string()));
        settingsEnvironment = env;
        if (const char* before = std::getenv("XDG_DATA_HOME"))
            savedData = before;
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        env.remove("DISPLAY");
        env.remove("AT_SPI_BUS_ADDRESS");
        daemon.setProcessEnvironment(env);
        daemon.start("dbus-daemon", {"--config-file", QString::fromStdString((folder / "bus.conf").string()),
                                     "--nofork", "--print-address"});
        if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000))
            ORVANTA_CANNOT_RUN_HERE("dbus-daemon could not start");
        sessionAddress = QString::fromUtf8(daemon.readLine()).trimmed().toStdString();
        if (const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            savedSession = before;
        if (const char* before = std::getenv("AT_SPI_BUS_ADDRESS"))
            savedBus = before;
        setenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress.c_str(), 1);
        unsetenv("AT_SPI_BUS_ADDRESS");
        context = g_main_context_new();
        g_main_context_push_thread_default(context);
        session = connectTo(sessionAddress);
        ASSERT_NE(session, nullptr);
    }

    void TearDown() override {
        if (context == nullptr)
            return;
        if (const auto pid = processOf(session, "org.a11y.Bus"))
            ::kill(*pid, SIGTERM);
        for (const int32_t pid : strays)
            ::kill(pid, SIGTERM);
        g_dbus_connection_close_sync(session, nullptr, nullptr);
        g_object_unref(session);
        daemon.kill();
        daemon.waitForFinished();
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
        if (savedSession)
            setenv("DBUS_SESSION_BUS_ADDRESS", savedSession->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (savedBus)
            setenv("AT_SPI_BUS_ADDRESS", savedBus->c_str(), 1);
        if (savedData)
            setenv("XDG_DATA_HOME", savedData->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    static GDBusConnection* connectTo(const std::string& address) {
        return g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    }

    static GVariant* ask(GDBusConnection* on, const char* name, const char* path, const char* interface,
                         const char* method, GVariant* arguments, const char* replyType) {
        return g_dbus_connection_call_sync(on, name, path, interface, method, arguments,
                                           G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                                           nullptr);
    }

    static std::optional<int32_t> processOf(GDBusConnection* on, const char* name) {
        GVariant* reply = ask(on, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "GetConnectionUnixProcessID", g_variant_new("(s)", name), "(u)");
        if (reply == nullptr)
            return std::nullopt;
        guint32 pid = 0;
        g_variant_get(reply, "(u)", &pid);
        g_variant_unref(reply);
        return static_cast<int32_t>(pid);
    }

    static std::string text(GVariant* reply) {
        if (reply == nullptr)
            return {};
        const gchar* value = nullptr;
        g_variant_get(reply, "(&s)", &value);
        std::string copy = value != nullptr ? value : "";
        g_variant_unref(reply);
        return copy;
    }

    // The bus the launcher gives now (which starts one where none runs).
    std::string launchersBus() const {
        return text(
            ask(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr, "(s)"));
    }

    static std::string registryOn(GDBusConnection* bus) {
        return text(ask(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                        "GetNameOwner", g_variant_new("(s)", "org.a11y.atspi.Registry"), "(s)"));
    }

    // How many events the registry holds for the connection.
    static int registeredFor(GDBusConnection* bus, const std::string& connection) {
        GVariant* reply = ask(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                              "org.a11y.atspi.Registry", "GetRegisteredEvents", nullptr, "(a(ss))");
        if (reply == nullptr)
            return -1;
        int count = 0;
        GVariantIter* events = nullptr;
        g_variant_get(reply, "(a(ss))", &events);
        const gchar* name = nullptr;
        const gchar* event = nullptr;
        while (g_variant_iter_next(events, "(&s&s)", &name, &event))
            count += connection == name;
        g_variant_iter_free(events);
        g_variant_unref(reply);
        return count;
    }

    // An application's signal on the bus at `address`, as a toolkit sends it for the event.
    static bool emit(const std::string& address, const std::string& event) {
        const auto match = AccessibilityLink::signalOf(event);
        if (!match)
            return false;
        const std::string member = match->interface + "." + match->member;
        return QProcess::execute("dbus-send", {QString::fromStdString("--bus=" + address), "--type=signal",
                                               "/org/a11y/atspi/accessible/7", QString::fromStdString(member),
                                               QString::fromStdString("string:" + match->arg0), "int32:1",
                                               "int32:0", "variant:int32:0"}) == 0;
    }

    // Runs the link's context until `done` holds, or 20 seconds have passed.
    template <class Done>
    bool until(Done&& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            while (g_main_context_iteration(context, FALSE)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The launcher's status property; none where it does not answer.
    std::optional<bool> launcherStatus(const char* name) const {
        GVariant* reply = ask(session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                              "Get", g_variant_new("(ss)", "org.a11y.Status", name), "(v)");
        if (reply == nullptr)
            return std::nullopt;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        const bool on = g_variant_get_boolean(value) != FALSE;
        g_variant_unref(value);
        g_variant_unref(reply);
        return on;
    }
    // Sets it as another program would.
    void setLauncherStatus(const char* name, bool on) const {
        if (GVariant* reply =
                ask(session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                    g_variant_new("(ssv)", "org.a11y.Status", name, g_variant_new_boolean(on)), "()"))
            g_variant_unref(reply);
    }
    // The desktop's setting as its own tool reads it: "true", "false", or empty where it is not set.
    std::string enabledSetting() const {
        QProcess read;
        read.setProcessEnvironment(settingsEnvironment);
        read.start("dconf", {"read", enabledKey});
        read.waitForFinished(5000);
        return QString::fromUtf8(read.readAllStandardOutput()).trimmed().toStdString();
    }

    testing::TemporaryFolder folder;
    QProcessEnvironment settingsEnvironment;
    std::optional<std::string> savedData;
    QProcess daemon;
    std::string sessionAddress;
    std::optional<std::string> savedSession;
    std::optional<std::string> savedBus;
    GMainContext* context = nullptr;
    GDBusConnection* session = nullptr;
    std::vector<int32_t> strays;  // buses whose launcher was killed
};

// Every listener of the program, and everything the link holds on the buses for them, is whole again after
// each change the bus sees under a running program, within moments: the registry holds each event, each
// listener's signals reach it, and each listener is told its view was built again. An object found on a
// bus that went is no object of the next one, and what the link knew of that bus's connections is gone.
TEST_F(AccessibilityLinkSession, EveryListenerIsWholeAgainAfterEachChange) {
    AccessibilityLink link(context);
    ASSERT_TRUE(link.connect());
    struct Heard {
        std::map<std::string, int> events;
        int rebuilt = 0;
    };
    // Every listener the program holds at most, with its events.
    const std::vector<std::vector<std::string>> listeners = AccessibilityEvents::everyListener();
    std::vector<Heard> heard(listeners.size());
    std::multiset<std::string> everyEvent;
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        link.listen({listeners[i],
                     [&heard, i](const AccessibilityLink::Event& event) { ++heard[i].events[event.type]; },
                     [&heard, i] { ++heard[i].rebuilt; }});
        everyEvent.insert(listeners[i].begin(), listeners[i].end());
    }

    // The test's own connection to the bus the launcher gives now.
    GDBusConnection* bus = nullptr;
    const auto busNow = [&] {
        if (bus != nullptr) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        bus = connectTo(launchersBus());
        return bus != nullptr;
    };
    ASSERT_TRUE(busNow());
    const auto kill = [&](GDBusConnection* on, const char* name, int signal) {
        const auto pid = processOf(on, name);
        ASSERT_TRUE(pid) << name << " is not on the bus";
        ASSERT_EQ(::kill(*pid, signal), 0);
    };
    const struct {
        const char* change;
        std::function<void()> apply;
        bool newBus;
    } changes[] = {
        {"as connected", [] {}, false},
        {"the registry ends", [&] { kill(bus, "org.a11y.atspi.Registry", SIGTERM); }, false},
        {"the launcher ends and its bus with it", [&] { kill(session, "org.a11y.Bus", SIGTERM); }, true},
        // A launcher killed leaves its bus running; the next one the session starts gives another.
        {"the launcher is killed and the next one started",
         [&] {
             if (const auto orphan = processOf(bus, "org.freedesktop.DBus"))
                 strays.push_back(*orphan);
             kill(session, "org.a11y.Bus", SIGKILL);
             ASSERT_TRUE(until([&] { return !launchersBus().empty(); }));
         },
         true},
    };
    int rebuilds = 0;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        // The registry's own object, whose name every bus gives again.
        const AccessibleRef before{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                   link.generation()};
        ASSERT_TRUE(link.role(before));
        const uint64_t generation = link.generation();
        c.apply();
        if (c.change != std::string("as connected"))
            ++rebuilds;
        // Whole again: connected to the bus the launcher gives, with every event told to its registry.
        ASSERT_TRUE(until([&] {
            return heard[0].rebuilt == rebuilds && link.holdings().address == launchersBus();
        })) << "connected to "
            << link.holdings().address << ", the launcher gives " << launchersBus();
        ASSERT_TRUE(busNow());
        ASSERT_TRUE(until([&] { return link.holdings().registry == registryOn(bus); }))
            << "told " << link.holdings().registry << ", the registry is " << registryOn(bus);
        const AccessibilityLink::Holdings held = link.holdings();
        EXPECT_TRUE(held.watchingLauncher);
        EXPECT_TRUE(held.watchingRegistry);
        EXPECT_EQ(held.signals, everyEvent);
        EXPECT_EQ(held.registered, std::set<std::string>(everyEvent.begin(), everyEvent.end()));
        EXPECT_EQ(registeredFor(bus, held.connection), static_cast<int>(held.registered.size()));
        EXPECT_EQ(link.generation() != generation, c.newBus);
        // A new bus gives the same names again: what the link knew of the former one's connections is gone.
        EXPECT_EQ(link.processOf(held.registry), processOf(bus, "org.a11y.atspi.Registry"));
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            EXPECT_EQ(heard[i].rebuilt, rebuilds) << "listener " << i;
            for (const std::string& event : listeners[i]) {
                const int had = heard[i].events[event];
                ASSERT_TRUE(emit(link.holdings().address, event));
                EXPECT_TRUE(until([&] { return heard[i].events[event] > had; })) << event << " never came";
            }
        }
        EXPECT_EQ(link.role(before).has_value(), !c.newBus) << "the registry of the former bus";
    }

    // A listener that goes takes its events with it.
    for (AccessibilityLink::ListenerID id = 1; id <= listeners.size(); ++id)
        link.stopListening(id);
    const AccessibilityLink::Holdings left = link.holdings();
    EXPECT_TRUE(left.signals.empty());
    EXPECT_TRUE(left.registered.empty());
    EXPECT_EQ(registeredFor(bus, left.connection), 0);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
}

// The launcher keeps the IsEnabled status in the desktop's settings, where it outlives the launcher and the
// program and makes every application started later build its accessibility: the program turns it on only
// where it finds it off, and leaves the status and the setting as it found them once its links let go,
// also where the launcher was replaced meanwhile (the next one starts with the setting) or where a former
// run ended without putting it back.
TEST_F(AccessibilityLinkSession, TheStatusTurnedOnIsPutBackAtTheEnd) {
    if (!QFile::exists(settingsService) || QStandardPaths::findExecutable("dconf").isEmpty())
        ORVANTA_CANNOT_RUN_HERE("the desktop's settings are not installed (dconf-service, dconf-cli)");
    launchersBus();
    ASSERT_EQ(launcherStatus("IsEnabled"), false);
    const struct {
        const char* name;
        bool onBefore;  // another program turned it on first
        bool noteLeft;  // a former run turned it on and ended without putting it back
        bool launcherReplaced;
        bool onAfter;
    } cases[] = {
        {"off", false, false, false, false},
        {"on already", true, false, false, true},
        {"a former run left it on", true, true, false, false},
        {"the launcher replaced meanwhile", false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLauncherStatus("IsEnabled", c.onBefore);
        if (c.noteLeft) {
            std::filesystem::create_directories(AccessibilityStatus::notePath().parent_path());
            std::ofstream(AccessibilityStatus::notePath()) << "left by a run that crashed\n";
        }
        // The launcher writes the setting only when the status changes: off may be unset.
        ASSERT_TRUE(until([&] { return (enabledSetting() == "true") == c.onBefore; }));
        {
            AccessibilityLink link(context);
            AccessibilityLink other(context);  // a second thread's link
            ASSERT_TRUE(link.connect());
            ASSERT_TRUE(other.connect());
            EXPECT_EQ(launcherStatus("IsEnabled"), true);
            EXPECT_TRUE(until([&] { return enabledSetting() == "true"; })) << "the launcher kept nothing";
            EXPECT_EQ(std::filesystem::exists(AccessibilityStatus::notePath()), !c.onBefore || c.noteLeft);
            if (c.launcherReplaced) {
                const auto pid = processOf(session, "org.a11y.Bus");
                ASSERT_TRUE(pid);
                ::kill(*pid, SIGTERM);
                ASSERT_TRUE(until([&] {
                    return !launchersBus().empty() && link.holdings().address == launchersBus() &&
                           other.holdings().address == launchersBus();
                }));
                EXPECT_EQ(launcherStatus("IsEnabled"), true) << "the next launcher";
            }
        }
        // The links let go: the status, the setting and the note are as they were found.
        EXPECT_EQ(launcherStatus("IsEnabled"), c.onAfter);
        EXPECT_TRUE(until([&] { return (enabledSetting() == "true") == c.onAfter; }))
            << "the setting holds " << enabledSetting();
        EXPECT_FALSE(std::filesystem::exists(AccessibilityStatus::notePath()));
    }
}

}  // namespace
}  // namespace orvanta
