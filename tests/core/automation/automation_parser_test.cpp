#include <gtest/gtest.h>

#include "core/automation/automation_parser.h"
#include "core/automation/link_text.h"
#include "core/automation/trigger_text.h"

namespace orvanta {
namespace {

using Command = AutomationCommand;
using Kind = AutomationError::Kind;

// Options with the fields given (designated initialisers that leave fields out warn with g++ 12).
ShowOptions showOptions(std::optional<PositionRequest> position, std::optional<double> width,
                        std::optional<FillMode> fill = std::nullopt) {
    ShowOptions options;
    options.position = position;
    options.width = width;
    options.fill = fill;
    return options;
}

std::expected<Command, AutomationError> link(std::string_view text) {
    return AutomationParser::parseLink(text);
}

AutomationError failure(std::string_view text) {
    auto parsed = link(text);
    EXPECT_FALSE(parsed) << text;
    return parsed ? AutomationError{} : parsed.error();
}

TEST(AutomationError, Sentences) {
    const struct {
        AutomationError error;
        std::string sentence;
    } cases[] = {
        {AutomationError::unknownVerb("layer"),
         "layer is not an Orvanta command. The commands are show, hide, toggle, profile, theme, layer/show, "
         "layer/reset, layer/store, layer/edit, layer/remove, export and import."},
        {AutomationError::unknownVerb("sh0w"),
         "That is not an Orvanta command. The commands are show, hide, toggle, profile, theme, layer/show, "
         "layer/reset, layer/store, layer/edit, layer/remove, export and import."},
        {AutomationError::missing("name"),
         "name is missing. It must be the name of a layer, a theme or a profile, not empty."},
        {AutomationError::missing("modifiers"),
         "modifiers is missing. Every Orvanta layer is held on modifier keys, so give them, such as "
         "rsuper-rshift or "
         "hyper; for layer/edit and layer/remove the layer's name will do."},
        {AutomationError::missing("other"), "A parameter is missing."},
        {AutomationError::badValue("width"),
         "width must be a number of points, at least 300. More than 4000 reads as 4000."},
        {AutomationError::badValue("f5"),
         "The key f5 must be given once, as text, s:symbol, a:desktop.id or s:symbol|text, with at most 120 "
         "characters of text."},
        {AutomationError::badValue("F5"), "A parameter has a value that does not fit."},
        {AutomationError::notAllowed("export"),
         "export works only from an orvanta:// link or the command-line tool, never from a notification."},
        {AutomationError::notAllowed("show"), "show is not available from here."},
        {AutomationError::badArgument("Done as told."), "Done as told."},
        {AutomationError::tooLarge(),
         "The command is too large. Send at most 16384 bytes, 200 parameters, 80 keys and 2000 characters in "
         "a value."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error.message(), c.sentence) << caseName(c.error.kind) << " " << c.error.text;
}

TEST(AutomationError, SafeVerb) {
    EXPECT_EQ(AutomationError::safeVerb("layer/show"), "layer/show");
    for (std::string_view unsafe :
         {"", "a1", "a.b", "a b", "\u00E9t\u00E9", "/show", "abcdefghijklmnopqrstuvwxyzabcdefg"})
        EXPECT_EQ(AutomationError::safeVerb(unsafe), "") << unsafe;
}

TEST(AutomationParser, VerbsAndSources) {
    EXPECT_EQ(link("orvanta://show"), Command{Command::Show{}});
    EXPECT_EQ(link("ORVANTA://Show/"), Command{Command::Show{}});
    EXPECT_EQ(link("orvanta:show"), Command{Command::Show{}});
    EXPECT_EQ(link("orvanta:///show"), Command{Command::Show{}});
    EXPECT_EQ(link("orvanta://reset"), Command{Command::LayerReset{}});
    EXPECT_EQ(link("orvanta://Reset?x=1&x=2"), Command{Command::LayerReset{}});
    EXPECT_EQ(failure("orvanta://layer"), AutomationError::unknownVerb("layer"));
    EXPECT_EQ(failure("orvanta://"), AutomationError::unknownVerb(""));
    EXPECT_EQ(failure("https://show"), AutomationError::unknownVerb(""));
    EXPECT_EQ(failure("show"), AutomationError::unknownVerb(""));
    EXPECT_EQ(failure("orvanta://show?a=%zz").kind, AutomationError::Kind::badArgument);

    for (AutomationSource source :
         {AutomationSource::url, AutomationSource::notification, AutomationSource::commandLine})
        EXPECT_EQ(AutomationParser::parse("clickToType", ParameterPairs{{"on", "1"}}, source).error(),
                  AutomationError::notAllowed("clickToType"));
    EXPECT_EQ(AutomationParser::parse("clickToType", ParameterPairs{{"on", "1"}}, AutomationSource::intent),
              Command{Command::ClickToType{true}});
    EXPECT_EQ(AutomationParser::parse("export", ParameterPairs{{"file", "/tmp/a.json"}},
                                      AutomationSource::notification)
                  .error(),
              AutomationError::notAllowed("export"));
}

TEST(AutomationParser, Notifications) {
    EXPECT_EQ(AutomationParser::verb("com.brindlewick.orvanta.layer.show"), "layer/show");
    EXPECT_EQ(AutomationParser::verb("com.brindlewick.orvanta.reset"), "layer/reset");
    EXPECT_EQ(AutomationParser::verb("com.brindlewick.orvanta.Show"), std::nullopt);
    EXPECT_EQ(AutomationParser::verb("com.brindlewick.orvanta.clicktotype"), std::nullopt);
    EXPECT_EQ(AutomationParser::verb("org.other.show"), std::nullopt);
    const auto& names = AutomationParser::notificationNames();
    ASSERT_EQ(names.size(), 17u);
    EXPECT_EQ(names[12], "com.brindlewick.orvanta.clickToType");
    EXPECT_EQ(names[13], "com.brindlewick.orvanta.edit");
    EXPECT_EQ(names[16], "com.brindlewick.orvanta.store");
}

TEST(AutomationParser, Limits) {
    const std::string prefix = "orvanta://show?n=";
    EXPECT_EQ(failure(prefix + std::string(16385 - prefix.size(), 'a')), AutomationError::tooLarge());
    // 16,384 bytes pass the size check and reach the scheme check.
    EXPECT_EQ(failure("https://" + std::string(16384 - 8, 'a')), AutomationError::unknownVerb(""));

    ParameterPairs pairs(200, {"ignored", "x"});
    EXPECT_TRUE(AutomationParser::parse("show", pairs, AutomationSource::url));
    pairs.emplace_back("ignored", "x");
    EXPECT_EQ(AutomationParser::parse("layer/reset", pairs, AutomationSource::url).error(),
              AutomationError::tooLarge());

    // Scalars, not bytes: 2000 two-byte letters pass, one more fails even where the verb ignores it.
    std::string value;
    for (int i = 0; i < 2000; ++i)
        value += "\u00E9";
    EXPECT_TRUE(AutomationParser::parse("show", ParameterPairs{{"zzz", value}}, AutomationSource::url));
    EXPECT_EQ(
        AutomationParser::parse("layer/reset", ParameterPairs{{"zzz", value + "e"}}, AutomationSource::url)
            .error(),
        AutomationError::tooLarge());

    ParameterPairs keys;
    const std::string names = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (char c : names)
        keys.emplace_back(std::string(1, c), "x");
    for (int i = 1; i <= 19; ++i)
        keys.emplace_back("f" + std::to_string(i), "x");
    for (const char* named : {"left",     "right",  "up",  "down",  "home",   "end",    "pageup",
                              "pagedown", "return", "tab", "space", "delete", "escape", "forwarddelete",
                              "-",        "=",      "[",   "]",     ";",      "'",      ",",
                              ".",        "/",      "`",   "\\",    "enter",  "+"})
        keys.emplace_back(named, "x");
    ASSERT_GE(keys.size(), 81u);
    keys.resize(80);
    EXPECT_TRUE(AutomationParser::parse("show", keys, AutomationSource::url));
    keys.emplace_back("enter", "x");
    EXPECT_EQ(AutomationParser::parse("show", keys, AutomationSource::url).error(),
              AutomationError::tooLarge());

    // Every read passes, but the command written back is too long: percent-encoding triples each byte.
    ParameterPairs wide;
    for (std::size_t i = 0; i < 50; ++i) {
        const std::string key = i < 26 ? std::string(1, static_cast<char>('a' + i))
                                       : (i < 36 ? std::to_string(i - 26) : "f" + std::to_string(i - 35));
        wide.emplace_back(key, std::string(120, '&'));
    }
    EXPECT_TRUE(AutomationParser::parse("show", ParameterPairs(wide.begin(), wide.begin() + 40),
                                        AutomationSource::notification));
    EXPECT_EQ(AutomationParser::parse("show", wide, AutomationSource::notification).error(),
              AutomationError::tooLarge());
}

TEST(AutomationParser, ParameterReaders) {
    const auto options = [](std::string_view query) {
        auto parsed = link("orvanta://show?" + std::string(query));
        EXPECT_TRUE(parsed) << query << " " << (parsed ? "" : parsed.error().message());
        return parsed ? std::get<Command::Show>(parsed->value).options : ShowOptions{};
    };
    EXPECT_EQ(options("width=300").width, 300);
    EXPECT_EQ(options("width=5000").width, 4000);
    EXPECT_EQ(options("width=1e3").width, 1000);
    EXPECT_EQ(options("hideAfterMS=3600001").hideAfterMS, 3600000);
    EXPECT_EQ(options("fadeOutMS=%2B250").fadeOutMS, 250);
    EXPECT_EQ(options("fill=Dim").fill, FillMode::dimmed);
    EXPECT_EQ(options("blank=1").fill, FillMode::blank);
    EXPECT_EQ(options("blank=0").fill, std::nullopt);
    EXPECT_EQ(options("fill=visible&blank=maybe").fill, FillMode::visible);
    EXPECT_EQ(options("position=Top-Left").position, PositionRequest(NamedPosition::topLeft));
    EXPECT_EQ(options("position=top_left").position, PositionRequest(NamedPosition::topLeft));
    EXPECT_EQ(options("position=TOP%20LEFT").position, PositionRequest(NamedPosition::topLeft));
    EXPECT_EQ(options("position=centre").position, PositionRequest(NamedPosition::center));
    EXPECT_EQ(options("position=120:80").position, PositionRequest(PointRequest{120, 80}));
    EXPECT_EQ(options("position=top&x:y=10:20").position, PositionRequest(PointRequest{10, 20}));
    EXPECT_EQ(options("x:y=%2010:20%20").position, PositionRequest(PointRequest{10, 20}));
    EXPECT_EQ(options("screen=2").screen, ScreenRequest(ScreenNumber{2}));
    EXPECT_EQ(options("screen=Projector").screen, ScreenRequest(ScreenName{"Projector"}));
    EXPECT_EQ(options("seconds=2").hideAfterMS, 2000);
    EXPECT_EQ(options("seconds=2&hideAfterMS=500").hideAfterMS, 500);
    EXPECT_TRUE(options("").isEmpty());
    EXPECT_FALSE(options("fadeOutMS=0").isEmpty());

    const struct {
        std::string link;
        AutomationError error;
    } refused[] = {
        {"show?width=299", AutomationError::badValue("width")},
        {"show?width=-1", AutomationError::badValue("width")},
        {"show?width=abc", AutomationError::badValue("width")},
        {"show?width=", AutomationError::badValue("width")},
        {"show?width=inf", AutomationError::badValue("width")},
        {"show?fadeOutMS=2.5", AutomationError::badValue("fadeOutMS")},
        {"show?position=120%20:%2080", AutomationError::badValue("position")},
        {"show?position=120:80:5", AutomationError::badValue("position")},
        {"show?position=upper&x:y=oops", AutomationError::badValue("position")},
        {"show?position=topLeft&x:y=oops", AutomationError::badValue("x:y")},
        {"show?x:y=10", AutomationError::badValue("x:y")},
        {"show?screen=4294967296", AutomationError::badValue("screen")},
        {"show?screen=", AutomationError::badValue("screen")},
        {"show?blank=maybe", AutomationError::badValue("blank")},
        {"show?Name=Nav&name=Map", AutomationError::givenTwice("name")},
        {"show?esc=Stop&escape=Quit", AutomationError::badValue("escape")},
        {"show?A=x&a=y", AutomationError::badValue("a")},
        {"show?q=s:Bad", AutomationError::badValue("q")},
        {"layer/store?modifiers=hyper&holdDelay=nan", AutomationError::badValue("holdDelay")},
        {"layer/store?name=Nav", AutomationError::missing("modifiers")},
        {"layer/store?modifiers=windows", AutomationError::badValue("modifiers")},
        {"layer/edit?app=org.gnome.TextEditor", AutomationError::missing("modifiers")},
        {"layer/remove?name=x&app=.hidden", AutomationError::badValue("app")},
        {"layer/remove?name=x&app=a..b", AutomationError::badValue("app")},
        {"layer/remove?name=x&app=%C3%A9.b", AutomationError::badValue("app")},
        {"profile", AutomationError::missing("name")},
        {"theme?name=%20", AutomationError::badValue("name")},
        {"theme?name=%20%20", AutomationError::badValue("name")},
        {"import?file=~/b.json", AutomationError::badValue("file")},
        {"import?file=/a%09b.json", AutomationError::badValue("file")},
        {"import", AutomationError::missing("file")},
        {"export?file=/tmp/keys.json&what=Sheet", AutomationError::missing("app")},
        {"export?file=/tmp/keys.json&what=pdf", AutomationError::badValue("what")},
        {"hide?fadeOutMS=-1", AutomationError::badValue("fadeOutMS")},
    };
    for (const auto& c : refused)
        EXPECT_EQ(failure("orvanta://" + c.link), c.error) << c.link;
}

TEST(AutomationParser, Commands) {
    EXPECT_EQ(
        link("orvanta://layer/"
             "store?holdDelay=0x1p1&modifiers=rcmd-rshift&name=Nav&h=s:arrow.left&s=a:org.gnome.TextEditor"),
        (Command{Command::LayerStore{StoredLayerSpec{*TriggerText::parse("rcmd-rshift"),
                                                     "Nav",
                                                     std::nullopt,
                                                     2.0,
                                                     std::nullopt,
                                                     {{"h", KeyAssignment::symbol("arrow.left")},
                                                      {"s", KeyAssignment::app("org.gnome.TextEditor")}}}}}));
    // Links written for either keyboard name the same layer.
    EXPECT_EQ(link("orvanta://layer/remove?modifiers=RSuper-rshift"),
              link("orvanta://layer/remove?modifiers=rcmd-rshift"));
    EXPECT_EQ(link("orvanta://layer/edit?modifiers=ctrl%2Baltgr&q=-"),
              link("orvanta://layer/edit?modifiers=ctrl-ropt&q=-"));
    EXPECT_EQ(link("orvanta://export?file=/tmp/keys.json"),
              (Command{Command::Export{ExportKind::layers, "/tmp/keys.json", std::nullopt, std::nullopt}}));
    EXPECT_EQ(link("orvanta://import?file=/Users/a/b%20"), (Command{Command::ImportFile{"/Users/a/b "}}));
    EXPECT_EQ(link("orvanta://show?name=Demo"), Command{Command::Show{}});
    EXPECT_EQ(link("orvanta://show?name=Demo&fill=dimmed"),
              (Command{Command::Show{showOptions(std::nullopt, std::nullopt, FillMode::dimmed),
                                     TemporaryLayerSpec{"Demo", {}}}}));
    EXPECT_EQ(link("orvanta://layer/show?name=Demo"),
              (Command{Command::LayerShow{TemporaryLayerSpec{"Demo", {}}, {}}}));
    EXPECT_EQ(link("orvanta://layer/edit?name=Work&q=%20-%20&w=text:-"),
              (Command{Command::LayerEdit{LayerSelector{std::nullopt, std::nullopt, "Work"},
                                          {{"q", std::nullopt}, {"w", KeyAssignment::text("-")}}}}));
    EXPECT_EQ(link("orvanta://clickToType?on"), std::unexpected(AutomationError::notAllowed("clickToType")));
    for (const auto& [value, on] : {std::pair{"", true}, {"OFF", false}, {"yes", true}})
        EXPECT_EQ(
            AutomationParser::parse("clickToType", ParameterPairs{{"on", value}}, AutomationSource::intent),
            Command{Command::ClickToType{on}});
    EXPECT_EQ(
        AutomationParser::parse("clickToType", ParameterPairs{{"on", "maybe"}}, AutomationSource::intent)
            .error(),
        AutomationError::badValue("on"));
}

TEST(AutomationCommand, AppsNamedAndSources) {
    const Command store{Command::LayerStore{StoredLayerSpec{LayerTrigger::hyper(),
                                                            {},
                                                            {},
                                                            {},
                                                            {},
                                                            {{"a", KeyAssignment::app("x.one")},
                                                             {"b", KeyAssignment::app("x.one")},
                                                             {"c", KeyAssignment::app("x.two")}}}}};
    EXPECT_EQ(store.appsNamed(), (std::set<std::string>{"x.one", "x.two"}));
    EXPECT_TRUE(Command{Command::Hide{}}.appsNamed().empty());
    const Command edit{Command::LayerEdit{{}, {{"a", std::nullopt}, {"b", KeyAssignment::app("x.three")}}}};
    EXPECT_EQ(edit.appsNamed(), (std::set<std::string>{"x.three"}));
    EXPECT_FALSE(Command{Command::ClickToType{}}.isAllowed(AutomationSource::commandLine));
    EXPECT_TRUE(Command{Command::ClickToType{}}.isAllowed(AutomationSource::intent));
    EXPECT_FALSE(Command{Command::ImportFile{}}.isAllowed(AutomationSource::notification));
    EXPECT_TRUE(Command{Command::LayerReset{}}.isAllowed(AutomationSource::notification));
    EXPECT_EQ(AutomationCommand::tooManyApps(), "A command may name at most 8 apps. Name fewer.");
}

TEST(AutomationParser, WritesLinksThatReadBack) {
    const struct {
        Command command;
        std::string link;
    } cases[] = {
        {Command{Command::LayerReset{}}, "orvanta://layer/reset"},
        {Command{Command::Hide{}}, "orvanta://hide"},
        {Command{Command::Hide{250}}, "orvanta://hide?fadeOutMS=250"},
        {Command{Command::Show{showOptions(PointRequest{120, 80.5}, 800), std::nullopt}},
         "orvanta://show?position=120:80.5&width=800"},
        {Command{Command::Show{showOptions(std::nullopt, 800.25), std::nullopt}},
         "orvanta://show?width=800.25"},
        {Command{Command::Theme{"A b&c=d+\u00E9/:@"}}, "orvanta://theme?name=A%20b%26c%3Dd%2B%C3%A9/:@"},
        {Command{Command::LayerEdit{LayerSelector{LayerTrigger::hyper(), std::nullopt, std::nullopt},
                                    {{"q", std::nullopt}, {"s", KeyAssignment::text("s:star")}}}},
         "orvanta://layer/edit?modifiers=hyper&q=-&s=text:s:star"},
        {Command{Command::Export{ExportKind::sheet, "/tmp/a.orvantasheet", "N", "x.y"}},
         "orvanta://export?what=sheet&file=/tmp/a.orvantasheet&name=N&app=x.y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AutomationParser::link(c.command), c.link);
        EXPECT_EQ(link(c.link), c.command) << c.link;
    }
    EXPECT_EQ(AutomationParser::number(0.1), "0.1");
    EXPECT_EQ(AutomationParser::number(-12), "-12");
    EXPECT_EQ(AutomationParameters::readNumber("+250"), 250);
    EXPECT_EQ(AutomationParameters::readNumber("0x1p1"), 2);
    for (std::string_view refused : {" 1", "1 ", "inf", "nan", "1e999", "", "1,5"})
        EXPECT_EQ(AutomationParameters::readNumber(refused), std::nullopt) << refused;
}

TEST(LinkText, SplitsWithoutChangingCaseOrEscapes) {
    const auto parts = LinkText::split("Orvanta://Layer/Show?A=%41&b&c=1+2#frag");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, "Orvanta");
    EXPECT_EQ(parts->host, "Layer");
    EXPECT_EQ(parts->path, "/Show");
    EXPECT_EQ(parts->query,
              (std::vector<std::pair<std::string, std::string>>{{"A", "A"}, {"b", ""}, {"c", "1+2"}}));
    EXPECT_EQ(LinkText::split("orvanta://show?a=%4").error(), LinkText::Problem::brokenEscape);
    EXPECT_EQ(LinkText::split("orvanta://show?a=%FF").error(), LinkText::Problem::notUTF8);
    EXPECT_EQ(LinkText::split("://show").error(), LinkText::Problem::noScheme);
}

// A link that cannot be read, or that asks for something twice or too long, is told what is wrong
// with it rather than being called no command.
TEST(AutomationParser, RefusedLinksNameTheirProblem) {
    const std::string brokenEscape =
        "The link has a broken percent escape: each % must be followed by two hexadecimal digits.";
    const std::string notUTF8 = "The link is not valid UTF-8 text once its percent escapes are decoded.";
    const struct {
        std::string link;
        std::string sentence;
    } cases[] = {
        {"orvanta://show?width=%4", brokenEscape},
        {"ORVANTA://sh%zzow", brokenEscape},
        {"orvanta://show?theme=%FF", notUTF8},
        {"orvanta://show?%C3%28=1", notUTF8},
        {"orvanta://show?width=800&Width=900", "width is given twice. Give it once."},
        {"orvanta://show?a=" + std::string(121, 'x'),
         "The text for the key a is too long. Give at most 120 characters."},
        {"orvanta://show?a=text:" + std::string(121, 'x'),
         "The text for the key a is too long. Give at most 120 characters."},
        // Not too long: the sentence of a value that does not fit stays.
        {"orvanta://show?a=s:Not%20a%20symbol",
         "The key a must be given once, as text, s:symbol, a:desktop.id or s:symbol|text, with at most 120 "
         "characters of text."},
        {"http://show?width=%4",
         "That is not an Orvanta command. The commands are show, hide, toggle, profile, theme, layer/show, "
         "layer/reset, layer/store, layer/edit, layer/remove, export and import."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failure(c.link).message(), c.sentence) << c.link;
}

}  // namespace
}  // namespace orvanta
