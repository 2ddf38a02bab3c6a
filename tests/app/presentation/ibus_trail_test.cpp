#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/presentation/ibus_trail.h"
#include "input/x11/evdev_keys.h"
#include "system/files/regular_file.h"

namespace orvanta {
namespace {

// A trace of tests/data/ibus, one message a line (see its README).
std::vector<IBusMessage> trace(const std::string& name) {
    const auto text = readRegularFile(std::string(ORVANTA_TEST_DATA) + "/ibus/" + name, 1 << 20);
    EXPECT_TRUE(text) << name;
    std::vector<IBusMessage> messages;
    std::istringstream lines(text ? std::string(text->begin(), text->end()) : std::string());
    std::string line;
    auto number = [](const std::string& field) {
        return field.empty() ? 0u : static_cast<uint32_t>(std::stoul(field));
    };
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        fields.resize(15);
        IBusMessage message;
        message.kind = fields[0] == "call"    ? IBusMessage::Kind::call
                       : fields[0] == "reply" ? IBusMessage::Kind::reply
                       : fields[0] == "error" ? IBusMessage::Kind::error
                                              : IBusMessage::Kind::signal;
        message.sender = fields[1];
        message.destination = fields[2];
        message.path = fields[3];
        message.interface = fields[4];
        message.member = fields[5];
        message.serial = number(fields[6]);
        message.replySerial = number(fields[7]);
        message.keyval = number(fields[8]);
        message.keycode = number(fields[9]);
        message.state = number(fields[10]);
        if (!fields[11].empty())
            message.truth = fields[11] == "true";
        message.text = fields[12];
        message.visible = fields[13] == "true";
        message.newOwner = fields[14];
        messages.push_back(std::move(message));
    }
    return messages;
}

// Replays a trace as the program lives it: each key press the application hands ibus reaches the program
// too, as the pill would show it, when the client asks ibus about it or, `late`, only once ibus answered.
// `engine` is what the bus said of its engine when the program began to follow it: nothing where it
// could not name one. Answers what the pill was given as text.
std::string replay(const std::string& name, bool late, std::optional<std::string_view> engine) {
    IBusTrail trail;
    InputMethodHold hold;
    for (const IBusTrail::Said& said : trail.engine(engine))
        hold.hear(said.news, 0);
    std::string shown;
    auto press = [&](uint32_t keyval, uint32_t keycode) {
        const auto key = keyIDForXKeycode(static_cast<uint8_t>(keycode + 8));
        ASSERT_TRUE(key);
        ASSERT_TRUE(hold.holds());
        const PillInput typed =
            keyval == ' ' ? PillInput::space(false, true) : PillInput::typed(std::string(1, char(keyval)));
        hold.hold(*key, typed, PillInput::special({KeyCapText::text("?")}, std::nullopt, false), 0);
    };
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> onTheirWay;  // keyval and keycode by the call's serial
    for (const IBusMessage& message : trace(name)) {
        // Shortcuts and modifiers the pill shows at once; releases show nothing.
        const bool typing = message.member == "ProcessKeyEvent" && message.keyval >= ' ' &&
                            message.keyval < 127 && (message.state & (IBusTrail::releaseMask | 4 | 8)) == 0;
        if (typing && !late)
            press(message.keyval, message.keycode);
        if (typing && late)
            onTheirWay[message.serial] = {message.keyval, message.keycode};
        for (const IBusTrail::Said& said : trail.read(message)) {
            InputMethodNews news = said.news;
            if (auto* answer = std::get_if<InputMethodNews::Answer>(&news.value))
                answer->key = *keyIDForXKeycode(said.xKeycode);
            hold.hear(news, 0);
        }
        if (message.kind == IBusMessage::Kind::reply && onTheirWay.contains(message.replySerial)) {
            const auto [keyval, keycode] = onTheirWay[message.replySerial];
            press(keyval, keycode);
            onTheirWay.erase(message.replySerial);
        }
        for (const PillInput& input : hold.take()) {
            if (const auto* typed = std::get_if<PillInput::Typed>(&input.value))
                shown += typed->text;
            else if (std::holds_alternative<PillInput::Space>(input.value))
                shown += " ";
            else
                shown += "?";
        }
    }
    EXPECT_EQ(hold.nextDeadline(), std::nullopt) << name << ": keys never answered";
    // A stand-in that cannot name its engine has its keys held wherever the focus is.
    EXPECT_EQ(hold.holds(), !engine) << name << ": the focus left ibus's client at the end";
    return shown;
}

// The text is what mousepad saved, each time.
TEST(IBusTrail, TellsWhatTheApplicationGot) {
    const std::optional<std::string_view> layout = "xkb:us::eng";
    const struct {
        const char* trace;
        bool late;
        std::optional<std::string_view> engine;
        std::string got;
    } cases[] = {
        {"xim-greek.tsv", false, layout, "καλιμερα"},
        {"xim-greek.tsv", true, layout, "καλιμερα"},
        {"xim-devanagari.tsv", false, layout, "नम स्ते"},
        {"xim-devanagari.tsv", true, layout, "नम स्ते"},
        {"gtk-devanagari.tsv", false, layout, "नमस्ते "},
        {"gtk-devanagari.tsv", true, layout, "नमस्ते "},
        {"gtk-russian.tsv", false, layout, "привет щи "},
        {"gtk-russian.tsv", true, layout, "привет щи "},
        // Another input method standing in for ibus, which answers each key before it commits its text.
        {"fcitx-gtk-russian.tsv", false, std::nullopt, "привет щи "},
        {"fcitx-gtk-russian.tsv", true, std::nullopt, "привет щи "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replay(c.trace, c.late, c.engine), c.got) << c.trace << (c.late ? ", keys late" : "");
}

// However late the program sees each key after the client asked ibus about it, the pill gets what
// mousepad saved. (fcitx5 answers before it commits: a key seen before the text of the key ahead of it
// could come before that text, which no trace here leaves to chance.)
TEST(IBusTrail, TellsWhatTheApplicationGotWheneverTheKeysAreSeen) {
    const struct {
        const char* trace;
        std::string got;
    } cases[] = {
        {"xim-greek.tsv", "καλιμερα"},
        {"xim-devanagari.tsv", "नम स्ते"},
        {"gtk-devanagari.tsv", "नमस्ते "},
        {"gtk-russian.tsv", "привет щи "},
    };
    std::mt19937 random(116);
    for (const auto& c : cases) {
        const std::vector<IBusMessage> messages = trace(c.trace);
        for (int round = 0; round < 100; ++round) {
            IBusTrail trail;
            InputMethodHold hold;
            for (const IBusTrail::Said& said : trail.engine("xkb:us::eng"))
                hold.hear(said.news, 0);
            std::vector<std::pair<uint32_t, uint32_t>> asked;  // keyval and keycode of each press asked about
            std::size_t seen = 0;
            std::string shown;
            auto see = [&] {
                const auto [keyval, keycode] = asked[seen++];
                const PillInput typed = keyval == ' ' ? PillInput::space(false, true)
                                                      : PillInput::typed(std::string(1, char(keyval)));
                hold.hold(*keyIDForXKeycode(static_cast<uint8_t>(keycode + 8)), typed,
                          PillInput::special({KeyCapText::text("?")}, std::nullopt, false), 0);
            };
            for (const IBusMessage& message : messages) {
                if (message.member == "ProcessKeyEvent" && message.keyval >= ' ' && message.keyval < 127 &&
                    (message.state & (IBusTrail::releaseMask | 4 | 8)) == 0)
                    asked.push_back({message.keyval, message.keycode});
                while (seen < asked.size() && random() % 3 == 0)
                    see();
                for (const IBusTrail::Said& said : trail.read(message)) {
                    InputMethodNews news = said.news;
                    if (auto* answer = std::get_if<InputMethodNews::Answer>(&news.value))
                        answer->key = *keyIDForXKeycode(said.xKeycode);
                    hold.hear(news, 0);
                }
            }
            while (seen < asked.size())
                see();
            for (const PillInput& input : hold.take())
                shown += std::holds_alternative<PillInput::Space>(input.value)
                             ? std::string(" ")
                             : std::get<PillInput::Typed>(input.value).text;
            EXPECT_EQ(shown, c.got) << c.trace << ", round " << round;
        }
    }
}

TEST(IBusTrail, FollowsTheFocusAndTheEngine) {
    const struct {
        const char* engine;
        bool composes;
    } engines[] = {
        {"xkb:us::eng", false}, {"xkb:de:nodeadkeys:ger", false}, {"", false}, {"m17n:el:kbd", true},
        {"anthy", true},        {"table:cangjie5", true}};
    for (const auto& c : engines)
        EXPECT_EQ(IBusTrail::composes(c.engine), c.composes) << c.engine;

    IBusTrail trail;
    auto said = [&](IBusMessage message) {
        std::vector<InputMethodNews> news;
        for (const auto& one : trail.read(message))
            news.push_back(one.news);
        return news;
    };
    const std::string context = "/org/freedesktop/IBus/InputContext_3";
    const std::string interface = "org.freedesktop.IBus.InputContext";
    auto call = [&](std::string sender, std::string member) {
        IBusMessage message;
        message.kind = IBusMessage::Kind::call;
        message.sender = std::move(sender);
        message.path = context;
        message.interface = interface;
        message.member = std::move(member);
        return message;
    };
    using News = std::vector<InputMethodNews>;
    EXPECT_EQ(said(call(":1.7", "FocusIn")), News{{InputMethodNews::Focus{InputMethodFocus::context}}});
    EXPECT_EQ(said(call(":1.7", "FocusOut")), News{{InputMethodNews::Focus{InputMethodFocus::none}}});
    EXPECT_EQ(said(call(":1.7", "FocusOut")), News{});

    // A client that goes with the focus takes it along; a press with a composition open answers before the
    // composition is told closed.
    said(call(":1.7", "FocusIn"));
    IBusMessage key = call(":1.7", "ProcessKeyEvent");
    key.serial = 12;
    key.keycode = 30;
    said(key);
    IBusMessage composing;
    composing.destination = ":1.7";
    composing.path = context;
    composing.interface = interface;
    composing.member = "UpdatePreeditText";
    composing.text = "a";
    composing.visible = true;
    EXPECT_EQ(said(composing), News{});
    IBusMessage answer;
    answer.kind = IBusMessage::Kind::reply;
    answer.destination = ":1.7";
    answer.replySerial = 12;
    answer.truth = true;
    const auto told = trail.read(answer);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].xKeycode, 38);
    EXPECT_EQ(told[1].news, InputMethodNews{InputMethodNews::Preedit{true}});
    IBusMessage gone;
    gone.member = "NameOwnerChanged";
    gone.interface = "org.freedesktop.DBus";
    gone.text = ":1.7";
    EXPECT_EQ(said(gone),
              (News{{InputMethodNews::Focus{InputMethodFocus::none}}, {InputMethodNews::Preedit{false}}}));
}

}  // namespace
}  // namespace orvanta
