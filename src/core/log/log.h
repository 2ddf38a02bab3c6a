#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/core.h>

#include "core/brand.h"

namespace orvanta {

// `trace` is for what the program decided moment by moment (a face applied, a look at our windows), which
// the session tests wait on and a person's log has no use for: written only while tracing is on.
enum class LogLevel { trace, debug, info, notice, error, fault };

// "trace", "debug", "info", "notice", "error", "fault".
std::string_view rawValue(LogLevel level);

// The areas the program logs under, one category each.
namespace LogCategory {
inline constexpr std::string_view app = "app";
inline constexpr std::string_view tap = "tap";
inline constexpr std::string_view layers = "layers";
inline constexpr std::string_view render = "render";
inline constexpr std::string_view themes = "themes";
inline constexpr std::string_view profiles = "profiles";
inline constexpr std::string_view settings = "settings";
inline constexpr std::string_view documents = "documents";
inline constexpr std::string_view shortcuts = "shortcuts";
inline constexpr std::string_view hotkey = "hotkey";
inline constexpr std::string_view mouse = "mouse";
inline constexpr std::string_view recording = "recording";
inline constexpr std::string_view automation = "automation";
inline constexpr std::string_view keybindings = "keybindings";
inline constexpr std::string_view packs = "packs";
inline constexpr std::string_view sheets = "sheets";
inline constexpr std::string_view updates = "updates";
inline constexpr std::string_view welcome = "welcome";
inline constexpr std::string_view codenameMove = "codename-move";
}  // namespace LogCategory

struct LogRecord {
    std::string subsystem;
    std::string category;
    LogLevel level = LogLevel::info;
    std::string message;

    bool operator==(const LogRecord&) const = default;
};

// Where records go. Writes are serialised by the facade, so a sink need not be thread-safe itself;
// a sink must not log.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogRecord& record) = 0;
};

namespace Logging {
// Installs the one process-wide sink (nullptr: none, records are dropped) and answers the one it
// replaces. Until a sink is installed nothing is formatted.
std::shared_ptr<LogSink> installSink(std::shared_ptr<LogSink> sink);
bool hasSink();
// Private arguments are written as "<private>" unless this is on (a debug setting).
void setShowPrivate(bool show);
bool showsPrivate();
// Records at `trace` are written only while this is on (off unless the program is asked, see main);
// otherwise they are not even formatted.
void setTracing(bool on);
bool tracing();
}  // namespace Logging

// A private argument: file paths, typed text, names the person chose. Holds a reference to an
// lvalue and a copy of a temporary, so it never outlives what it shows.
template <class T>
struct Private {
    T value;
};

template <class T>
Private<T> priv(T&& value) {
    return Private<T>{std::forward<T>(value)};
}

class Logger final {
public:
    explicit Logger(std::string_view category, std::string_view subsystem = Brand::bundleIdentifier);

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    template <class... Args>
    void trace(fmt::format_string<Args...> format, Args&&... args) const {
        if (Logging::tracing()) {
            log(LogLevel::trace, format, std::forward<Args>(args)...);
        }
    }
    template <class... Args>
    void debug(fmt::format_string<Args...> format, Args&&... args) const {
        log(LogLevel::debug, format, std::forward<Args>(args)...);
    }
    template <class... Args>
    void info(fmt::format_string<Args...> format, Args&&... args) const {
        log(LogLevel::info, format, std::forward<Args>(args)...);
    }
    template <class... Args>
    void notice(fmt::format_string<Args...> format, Args&&... args) const {
        log(LogLevel::notice, format, std::forward<Args>(args)...);
    }
    template <class... Args>
    void error(fmt::format_string<Args...> format, Args&&... args) const {
        log(LogLevel::error, format, std::forward<Args>(args)...);
    }
    template <class... Args>
    void fault(fmt::format_string<Args...> format, Args&&... args) const {
        log(LogLevel::fault, format, std::forward<Args>(args)...);
    }

    template <class... Args>
    void log(LogLevel level, fmt::format_string<Args...> format, Args&&... args) const {
        if (!Logging::hasSink()) {
            return;
        }
        emit(level, fmt::vformat(format, fmt::make_format_args(args...)));
    }

private:
    void emit(LogLevel level, std::string message) const;

    std::string subsystem_;
    std::string category_;
};

}  // namespace orvanta

// A private argument takes no format spec of its own.
template <class T>
struct fmt::formatter<orvanta::Private<T>> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }

    template <class FormatContext>
    auto format(const orvanta::Private<T>& arg, FormatContext& ctx) const {
        if (!orvanta::Logging::showsPrivate()) {
            return fmt::format_to(ctx.out(), "<private>");
        }
        // Paths are written as they are, without the quoting some formatters add.
        if constexpr (std::is_same_v<std::remove_cvref_t<T>, std::filesystem::path>) {
            return fmt::format_to(ctx.out(), "{}", arg.value.string());
        } else {
            return fmt::format_to(ctx.out(), "{}", arg.value);
        }
    }
};
