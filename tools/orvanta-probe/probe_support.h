#pragma once
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

// What the probe's subcommands share: the table they are listed in, standard input, JSON lines out and
// the GUI set-up of the drawing ones.
namespace orvanta::probe {

// One subcommand: its name, its argument form and one line on what it does. `run` gets the
// arguments after the name and answers the exit code.
struct Subcommand {
    std::string_view name;
    std::string_view arguments;
    std::string_view summary;
    int (*run)(int argc, char** argv);
};

// Runs the entry of `table` named by argv[0] with the arguments after it; prints `usage` when the
// name is missing or unknown. `what` names the table in the error ("subcommand", "picture").
int dispatch(std::span<const Subcommand> table, std::string_view usage, std::string_view what, int argc,
             char** argv);

// The lines of a help text listing `table`, names and arguments in one column.
std::string listing(std::span<const Subcommand> table);

// All of standard input.
std::string readStandardInput();

// One compact JSON value and a line break.
void printJSONLine(const JSONValue& value, std::FILE* to = stdout);

// The application object that fonts and painting need. Without a display it draws off screen, so the
// drawing subcommands work on machines with no X server.
class GuiSession final {
public:
    GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    int argc_ = 1;
    char name_[14] = "orvanta-probe";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

}  // namespace orvanta::probe
