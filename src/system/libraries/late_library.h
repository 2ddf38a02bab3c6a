#pragma once

namespace orvanta {

// A shared library opened the first time one of its functions is called instead of being linked with
// the program. Every library linked is loaded and relocated before main() runs, at every start, while
// the board is the only thing a start must wait for; libraries that only later parts use (the
// accessibility bus, the desktop's settings, update signatures, hyphenation) come when first asked for.
// Opened once and kept for the process: callbacks into it may run until the end.
class LateLibrary final {
public:
    // `file` is the library's versioned name ("libgio-2.0.so.0"), as the loader finds it.
    explicit LateLibrary(const char* file);
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // The address of the function `name`. A library or function that is missing ends the program with a
    // line that names it: it was linked before, so the program could not even start without it.
    void* symbol(const char* name) const;

    // Whether the process has the library loaded, by us or by anyone else.
    static bool isLoaded(const char* file);

private:
    const char* file_;
    void* handle_;
};

// Calls the function `Stand` stands in for in `library`, looked up once. `Stand` is the program's own
// definition of that name, whose type (from the library's header) is the real function's.
template <auto Stand, typename... Arguments>
decltype(auto) callLate(const LateLibrary& library, const char* name, Arguments... arguments) {
    static const auto real = reinterpret_cast<decltype(Stand)>(library.symbol(name));
    return real(arguments...);
}

}  // namespace orvanta

// The definition of `function` that forwards to the library: the name is written once.
#define ORVANTA_LATE_CALL(library, function, ...) \
    ::orvanta::callLate<&function>(library, #function __VA_OPT__(, ) __VA_ARGS__)
