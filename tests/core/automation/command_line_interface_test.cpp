#include <gtest/gtest.h>

#include <regex>

#include "core/automation/automation_parser.h"
#include "core/automation/command_line_interface.h"
#include "core/automation/key_name.h"
#include "core/legends/command_key_map.h"

namespace orvanta {
namespace {

namespace CLI = CommandLineInterface;
using Action = CommandLineAction;
using Command = AutomationCommand;

CLI::Context context(std::function<AppMatch(const std::string&)> resolve = nullptr) {
    return {"/home/ada/work", "/home/ada", std::move(resolve)};
}

std::expected<Action, AutomationError> parse(std::vector<std::string> arguments,
                                             std::function<AppMatch(const std::string&)> resolve = nullptr) {
    return CLI::parse(arguments, context(std::move(resolve)));
}

std::string refusal(std::vector<std::string> arguments,
                    std::function<AppMatch(const std::string&)> resolve = nullptr) {
    auto parsed = parse(arguments, std::move(resolve));
    EXPECT_FALSE(parsed) << arguments.front();
    return parsed ? std::string() : CLI::message(parsed.error());
}

Action sent(std::string_view link) {
    auto command = AutomationParser::parseLink(link);
    EXPECT_TRUE(command) << link;
    return Action{Action::Send{*command}};
}

TEST(CommandLineInterface, HelpAndVersion) {
    EXPECT_EQ((parse({})), Action{Action::Help{}});
    EXPECT_EQ((parse({"HELP"})), Action{Action::Help{}});
    EXPECT_EQ((parse({"help", "LAYERS"})), Action{Action::Help{"layers"}});
    EXPECT_EQ((parse({"show", "--help"})), Action{Action::Help{"show"}});
    EXPECT_EQ((parse({"layers", "store", "--name", "x", "-h"})), Action{Action::Help{"layers"}});
    EXPECT_EQ((parse({"version"})), Action{Action::Version{}});
    EXPECT_EQ((parse({"-v"})), Action{Action::Version{}});
    EXPECT_EQ(refusal({"show", "--", "-h"}),
              "orvanta show does not take the option “-h”. Run orvanta help show to see what it takes.");
    EXPECT_EQ(refusal({"show", "-H"}),
              "orvanta show does not take the option “-H”. Run orvanta help show to see what it takes.");
    EXPECT_EQ(refusal({"help", "version"}),
              "“version” is not an orvanta command. Run orvanta help to see the commands.");
    // Neither help nor version is a help topic, so their refusals point at the whole help, which works.
    EXPECT_EQ(refusal({"help", "show", "hide"}),
              "orvanta help does not take “hide”. Run orvanta help to see what it takes.");
    EXPECT_EQ(refusal({"version", "now"}),
              "orvanta version does not take “now”. Run orvanta help to see what it takes.");
    EXPECT_EQ((parse({"help"})), Action{Action::Help{}});
}

// The key words a person types are Linux's; the link the tool sends names the same keys for every version
// of the program, whose links keep their earlier words ("delete" Backspace, "enter" the keypad's Enter).
TEST(CommandLineInterface, KeyWordsMeanTheLinuxKeys) {
    const struct {
        std::string typed;
        KeyID key;
    } cases[] = {
        {"delete", KeyID::forwardDelete},
        {"Del", KeyID::forwardDelete},
        {"forwarddelete", KeyID::forwardDelete},
        {"backspace", KeyID::backspace},
        {"enter", KeyID::enter},
        {"Return", KeyID::enter},
        {"kpenter", KeyID::numpadEnter},
        {"insert", KeyID::help},
        {"ins", KeyID::help},
        {"esc", KeyID::escape},
        {"[NumpadEnter]", KeyID::numpadEnter},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"layers", "store", "--modifiers", "hyper", "--text", c.typed + "=x"},
              std::vector<std::string>{"layers", "edit", "--name", "Work", "--unset-key", c.typed}}) {
            auto action = parse(arguments);
            ASSERT_TRUE(action) << c.typed;
            const auto& command = std::get<Action::Send>(action->value).command;
            // As the running program reads the link the tool hands it.
            const auto read = AutomationParser::parseLink(AutomationParser::link(command));
            ASSERT_TRUE(read) << AutomationParser::link(command);
            std::vector<std::string> names;
            if (const auto* store = std::get_if<Command::LayerStore>(&read->value))
                for (const auto& [name, assignment] : store->layer.keys)
                    names.push_back(name);
            if (const auto* edit = std::get_if<Command::LayerEdit>(&read->value))
                for (const auto& [name, assignment] : edit->changes)
                    names.push_back(name);
            ASSERT_EQ(names.size(), 1u) << AutomationParser::link(command);
            EXPECT_EQ(KeyName::key(names.front(), CommandKeyMap::us()), c.key)
                << c.typed << " sent as " << AutomationParser::link(command);
        }
    }
    // Two words for one key are one key given twice, told in the Linux words.
    EXPECT_EQ(
        refusal({"layers", "store", "--modifiers", "hyper", "--text", "delete=a", "--text", "del=b"}),
        "The key delete must be given once, with --text, --symbol, --app or --symtext, with at most 120 "
        "characters of text.");
    EXPECT_EQ(
        refusal({"show", "--text", "backspace=a", "--symbol", "BackSpace=arrow.left"}),
        "The key backspace must be given once, with --text, --symbol, --app or --symtext, with at most 120 "
        "characters of text.");
}

TEST(CommandLineInterface, SendsCommands) {
    EXPECT_EQ((parse({"Show"})), sent("orvanta://show"));
    EXPECT_EQ((parse({"show", "--width=800"})), parse({"show", "--width", "800"}));
    EXPECT_EQ((parse({"show", "--seconds", "2"})), sent("orvanta://show?hideAfterMS=2000"));
    EXPECT_EQ((parse({"theme", "Paper", "White"})), sent("orvanta://theme?name=Paper%20White"));
    EXPECT_EQ((parse({"theme", "--", "-x"})), sent("orvanta://theme?name=-x"));
    EXPECT_EQ((parse({"show", "--text", "q=Quit", "--symbol", "h=arrow.left"})),
              sent("orvanta://show?q=Quit&h=s:arrow.left"));
    EXPECT_EQ((parse({"show", "--text", "Q=Quit"})), sent("orvanta://show?q=Quit"));
    EXPECT_EQ((parse({"show", "--text", "esc=Stop"})), sent("orvanta://show?escape=Stop"));
    EXPECT_EQ((parse({"show", "--name", "-x", "--fill", "dim"})), sent("orvanta://show?name=-x&fill=dimmed"));
    EXPECT_EQ((parse({"layer", "reset"})), sent("orvanta://layer/reset"));
    EXPECT_EQ((parse({"layers", "edit", "--name", "Work", "--unset-key", "q"})),
              sent("orvanta://layer/edit?name=Work&q=-"));
    // Both keyboards' words name the trigger; the link keeps the words every version of the program reads.
    EXPECT_EQ((parse({"layers", "store", "--modifiers", "rsuper-rshift", "--app", "o=org.gnome.TextEditor"})),
              sent("orvanta://layer/store?modifiers=rcmd-rshift&o=a:org.gnome.TextEditor"));
    EXPECT_EQ((parse({"layers", "store", "--modifiers", "rcmd-rshift", "--app", "o=org.gnome.TextEditor"})),
              parse({"layers", "store", "--modifiers", "rsuper-rshift", "--app", "o=org.gnome.TextEditor"}));
    EXPECT_EQ((parse({"layers", "remove", "--modifiers", "ctrl-altgr"})),
              sent("orvanta://layer/remove?modifiers=ropt-ctrl"));
    EXPECT_EQ((parse({"layers", "import", "old.fennicklayer"})),
              sent("orvanta://import?file=/home/ada/work/old.fennicklayer"));
    EXPECT_EQ((parse({"themes", "import", "~/Desktop/Work.ORVANTATHEME"})),
              sent("orvanta://import?file=/home/ada/Desktop/Work.ORVANTATHEME"));
}

TEST(CommandLineInterface, ResolvesApplicationNames) {
    const auto resolver = [](const std::string& name) {
        if (name == "Firefox")
            return AppMatch::one("org.mozilla.firefox");
        if (name == "Editor")
            return AppMatch::several();
        return AppMatch::none();
    };
    EXPECT_EQ((parse({"layers", "store", "--modifiers", "hyper", "--app", "f=Firefox.app"}, resolver)),
              sent("orvanta://layer/store?modifiers=hyper&f=a:org.mozilla.firefox"));
    EXPECT_EQ((parse({"layers", "remove", "--name", "x", "--for-app", "Firefox"}, resolver)),
              sent("orvanta://layer/remove?name=x&app=org.mozilla.firefox"));
    EXPECT_EQ((parse({"show", "-k", "f=a:Firefox"}, resolver)),
              sent("orvanta://show?f=a:org.mozilla.firefox"));
    EXPECT_EQ(
        refusal({"layers", "store", "--modifiers", "hyper", "--app", "o=Firefox"}),
        "Orvanta could not find an app named “Firefox” on this computer. Give --app its desktop id, such as "
        "org.gnome.TextEditor.");
    EXPECT_EQ(refusal({"layers", "store", "--modifiers", "hyper", "--app", "o=Editor"}, resolver),
              "More than one app on this computer is named “Editor”. Give --app its desktop id, such as "
              "org.gnome.TextEditor.");

    std::vector<std::string> nine{"show"};
    for (int i = 0; i < 9; ++i) {
        nine.push_back("--app");
        nine.push_back(std::string(1, static_cast<char>('a' + i)) + "=x.app" + std::to_string(i));
    }
    EXPECT_EQ(refusal(nine), "A command may name at most 8 apps. Name fewer.");
    nine.resize(17);
    EXPECT_TRUE(parse(nine));
}

TEST(CommandLineInterface, ListsAndExports) {
    EXPECT_EQ((parse({"layers", "list"})), Action{Action::ListLayers{false}});
    EXPECT_EQ((parse({"themes", "LIST", "--json"})), Action{Action::ListThemes{true}});
    EXPECT_EQ((parse({"sheets", "list"})), Action{Action::ListSheets{false}});
    EXPECT_EQ((parse({"layers", "export", "-f", "out.orvantalayer"})),
              (Action{Action::ExportLayers{std::nullopt, "/home/ada/work/out.orvantalayer"}}));
    EXPECT_EQ((parse({"themes", "export", "--name", "Ink", "--file=/tmp/ink.orvantatheme"})),
              (Action{Action::ExportTheme{"Ink", "/tmp/ink.orvantatheme"}}));
    // Into a folder, the file is named after what is asked for, and never climbs out of that folder.
    EXPECT_EQ((parse({"themes", "export", "--name", "Ink", "--to", "/tmp/out"})),
              (Action{Action::ExportTheme{"Ink", "/tmp/out/Ink.orvantatheme"}}));
    EXPECT_EQ((parse({"themes", "export", "--name", "../x", "--to", "/tmp/out/"})),
              (Action{Action::ExportTheme{"../x", "/tmp/out/-x.orvantatheme"}}));
    EXPECT_EQ((parse({"layers", "export", "--to", "~"})),
              (Action{Action::ExportLayers{std::nullopt, "/home/ada/Layers.orvantalayer"}}));
    EXPECT_EQ((parse({"sheets", "export", "--app", "org.gnome.TextEditor", "-f", "/tmp/a.orvantasheet"})),
              (Action{Action::ExportSheet{"org.gnome.TextEditor", "/tmp/a.orvantasheet"}}));
}

TEST(CommandLineInterface, RefusalSentences) {
    const struct {
        std::vector<std::string> arguments;
        std::string sentence;
    } cases[] = {
        {{"frobnicate"}, "“frobnicate” is not an orvanta command. Run orvanta help to see the commands."},
        {{"layers", "list", "--json=1"},
         "orvanta layers list does not take the option “--json=1”. Run orvanta help layers to see what it "
         "takes."},
        {{"layer", "start"}, "orvanta layer takes show or reset, not “start”. Run orvanta help layer."},
        {{"layer"}, "orvanta layer needs one of show or reset. Run orvanta help layer."},
        {{"layers"},
         "orvanta layers needs one of list, store, edit, remove, export or import. Run orvanta help layers."},
        {{"show", "--width"}, "--width needs a value. Run orvanta help show to see what it takes."},
        {{"show", "-width", "800"},
         "orvanta show does not take the option “-width”. Run orvanta help show to see what it takes."},
        {{"show", "--width", "10"},
         "--width must be a number of points, at least 300. More than 4000 reads as 4000."},
        {{"show", "--text", "Quit"}, "--text takes KEY=VALUE, such as --text q=Quit."},
        {{"show", "--symbol", "cmd+q=star"},
         "“cmd+q” is not the name of a key. Name keys as a, 1, f5, esc or left, such as --symbol "
         "h=arrow.left."},
        {{"show", "--symbol", "q=Star"},
         "The key q must be given once, with --text, --symbol, --app or --symtext, with at most 120 "
         "characters of text."},
        {{"layers", "edit", "--name", "Work", "--unset-key", "cmd+q"},
         "“cmd+q” is not the name of a key. Name keys as a, 1, f5, esc or left, such as --unset-key q."},
        {{"layers", "store", "--name", "x"},
         "--modifiers is missing. Every Orvanta layer is held on modifier keys, so give them, such as "
         "--modifiers "
         "rsuper-rshift or --modifiers hyper; for edit and remove, --name will do."},
        {{"layers", "store", "--modifiers", "rsuper-rightshift"},
         "--modifiers must be modifier keys such as rsuper-rshift, lsuper, ctrl-alt or hyper."},
        {{"layers", "store", "--modifiers", "hyper", "--for-app", "Nothing"},
         "Orvanta could not find an app named “Nothing” on this computer. Give --for-app its desktop id, "
         "such as org.gnome.TextEditor."},
        {{"theme"}, "NAME is missing. It must be the name or the id of a profile or a theme."},
        {{"layers", "export"}, "-f is missing. It must be the file to write, such as layers.orvantalayer."},
        {{"sheets", "export", "-f", "a.orvantasheet"},
         "--app is missing. It must be a desktop id such as org.gnome.TextEditor, or an app's name."},
        {{"themes", "import", "a.orvantatheme", "b.orvantatheme"},
         "orvanta themes import takes one FILE. Put quotes around a name with spaces."},
        {{"themes", "import", "layers.orvantalayer"}, "orvanta themes import takes a .orvantatheme file."},
        {{"layers", "import"}, "FILE is missing. It must be the file to import."},
        // The real problem, not the sentence of a value that does not fit.
        {{"show", "--text", "a=" + std::string(121, 'x')},
         "The text for the key a is too long. Give at most 120 characters."},
        {{"show", "--symtext", "a=star|" + std::string(121, 'x')},
         "The text for the key a is too long. Give at most 120 characters."},
        {{"show", "--width", "800", "--width", "900"}, "--width is given twice. Give it once."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.arguments), c.sentence) << c.arguments.back();
}

TEST(CommandLineInterface, Texts) {
    const std::string& usage = CLI::usage();
    EXPECT_TRUE(usage.starts_with(
        "orvanta controls Orvanta, the keyboard overlay, from a terminal and scripts.\n\nUsage:\n"));
    EXPECT_TRUE(usage.ends_with("\n5 Orvanta did not take the command."));
    EXPECT_EQ(CLI::help("LAYERS"), CLI::help("layers"));
    EXPECT_NE(CLI::help("layers").find("KEYS put words"), std::string::npos);
    EXPECT_EQ(CLI::help("hide").find("KEYS put words"), std::string::npos);
    // The brief showing in seconds, as the README writes it, is in the help of every showing.
    for (const std::string& text : {usage, CLI::help("show"), CLI::help("toggle")})
        EXPECT_NE(text.find("[--seconds S | --hide-after-ms N]"), std::string::npos) << text;
    EXPECT_TRUE(CLI::help("themes").ends_with("\n\nRun orvanta help to see every command."));
    for (const char* other : {"help", "version", "nothing"})
        EXPECT_EQ(CLI::help(std::string(other)), usage);

    EXPECT_EQ(
        CLI::help("layers"),
        "Usage:\n"
        "  orvanta layers list [--json]\n"
        "      | store --modifiers M [--name N] [--for-app APP] [--hold-delay S] [--fill F] [KEYS]\n"
        "      | edit (--modifiers M | --name N) [--for-app APP] [KEYS] [--unset-key KEY]\n"
        "      | remove (--modifiers M | --name N) [--for-app APP]\n"
        "      | export [--name N] -f FILE | import FILE\n"
        "\n"
        "KEYS put words, symbols or apps on keys:\n"
        "  --text KEY=TEXT   --symbol KEY=NAME   --app KEY=APP   --symtext KEY=SYMBOL|TEXT   -k KEY=VALUE\n"
        "  KEY is a key's name: a, 1, f5, esc, left. APP is a desktop id such as org.gnome.TextEditor, or "
        "an app's name.\n"
        "  Keys only show words and symbols, or open apps: automation never types or presses keys for "
        "you.\n"
        "\n"
        "M names the modifier keys held for a layer, joined by -: super, alt, altgr (the right Alt), ctrl,\n"
        "  shift and fn, each but fn and altgr with l or r in front for one side: rsuper-rshift, lsuper,\n"
        "  ctrl-alt. hyper is ctrl-alt-shift-super.\n"
        "\n"
        "Run orvanta help to see every command.");
    // What a person reads names this desktop's keys and ids, in plain grammar.
    const std::regex otherPlatform(R"(\b(cmd|opt|Option|Command|bundle|a orvanta)\b|\u2318|\u2325)");
    for (const std::string& text : {usage, CLI::help("show"), CLI::help("layers"), CLI::help("sheets")})
        EXPECT_FALSE(std::regex_search(text, otherPlatform)) << text;
    EXPECT_NE(usage.find("an orvanta:// link"), std::string::npos);

    EXPECT_EQ(CLI::shown(std::string(40, 'x')), "“" + std::string(40, 'x') + "”");
    EXPECT_EQ(CLI::shown(std::string(41, 'x')), "“" + std::string(39, 'x') + "…”");
    EXPECT_EQ(CLI::shown("\x01\x02"), "That");
    EXPECT_EQ(CLI::shown("a\tb c"), "“ab c”");

    EXPECT_EQ(CLI::versionLine("2.1", "214"), "orvanta 2.1 (214)");
    EXPECT_EQ(CLI::versionLine("2.1", std::nullopt), "orvanta 2.1");
    EXPECT_EQ(CLI::versionLine(std::nullopt, "214"), "orvanta, build 214");
    EXPECT_EQ(CLI::versionLine(std::nullopt, std::nullopt), "orvanta, a development build");
    EXPECT_EQ(CLI::notInstalled(), "Orvanta is not installed. Get it at orvanta.brindlewick.com.");

    EXPECT_NE(CLI::message(ExportRefusal::nothingToExport, ExportKind::layers, true),
              CLI::message(ExportRefusal::nothingToExport, ExportKind::layers, false));
    EXPECT_EQ(CLI::message(ExportRefusal::nothingToExport, ExportKind::theme, true),
              CLI::message(ExportRefusal::nothingToExport, ExportKind::theme, false));
    EXPECT_EQ(CLI::message(ExportRefusal::exists, ExportKind::theme, false),
              "A file is already there. orvanta never replaces a file, so give -f a new name.");
    EXPECT_EQ(CLI::exitFromRaw(5), CLI::Exit::notDelivered);
    EXPECT_EQ(CLI::exitFromRaw(4), std::nullopt);
    EXPECT_EQ(CLI::importKind("~/Desktop/Work.ORVANTATHEME"), ExportKind::theme);
    EXPECT_EQ(CLI::importKind("notes.json"), std::nullopt);
    EXPECT_EQ(CLI::importKind(".orvantalayer"), std::nullopt);
}

}  // namespace
}  // namespace orvanta
