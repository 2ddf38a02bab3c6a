#include "shortcuts/keybindings/wezterm_reader.h"

#include <unordered_map>

#include "core/keys/key_id.h"
#include "core/text/unicode.h"
#include "shortcuts/keybindings/key_grammars.h"

namespace orvanta {

namespace {

using Token = LuaTokens::Token;
using Kind = LuaTokens::Token::Kind;

bool isSpace(unsigned char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

bool isAlpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

int hexValue(unsigned char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string repaired(std::string_view bytes) {
    return unicode::encodeUTF8(unicode::decodeUTF8(bytes));
}

bool isTwoCharacterSymbol(char a, char b) {
    static constexpr std::string_view pairs[] = {"==", "~=", "<=", ">=", "..", "::", "//", "<<", ">>"};
    for (auto p : pairs)
        if (p[0] == a && p[1] == b)
            return true;
    return false;
}

const std::unordered_map<std::string, KeyModifiers>& modifierNames() {
    static const std::unordered_map<std::string, KeyModifiers> table{
        {"CMD", KeyModifiers::command},  {"SUPER", KeyModifiers::command}, {"WIN", KeyModifiers::command},
        {"CTRL", KeyModifiers::control}, {"SHIFT", KeyModifiers::shift},   {"ALT", KeyModifiers::option},
        {"OPT", KeyModifiers::option},   {"META", KeyModifiers::option},   {"NONE", KeyModifiers{}},
    };
    return table;
}

const std::unordered_map<std::string, KeyID>& keyNames() {
    static const std::unordered_map<std::string, KeyID> table = [] {
        std::unordered_map<std::string, KeyID> made{
            {"LeftArrow", KeyID::arrowLeft},
            {"RightArrow", KeyID::arrowRight},
            {"UpArrow", KeyID::arrowUp},
            {"DownArrow", KeyID::arrowDown},
            {"Enter", KeyID::enter},
            {"Tab", KeyID::tab},
            {"Escape", KeyID::escape},
            {"Backspace", KeyID::backspace},
            {"Delete", KeyID::forwardDelete},
            {"Insert", KeyID::help},
            {"Help", KeyID::help},
            {"PageUp", KeyID::pageUp},
            {"PageDown", KeyID::pageDown},
            {"Home", KeyID::home},
            {"End", KeyID::end},
            {"Multiply", KeyID::numpadMultiply},
            {"Add", KeyID::numpadAdd},
            {"Subtract", KeyID::numpadSubtract},
            {"Decimal", KeyID::numpadDecimal},
            {"Divide", KeyID::numpadDivide},
        };
        for (int i = 0; i < 19; ++i)
            made.emplace("F" + std::to_string(i + 1), static_cast<KeyID>(static_cast<int>(KeyID::f1) + i));
        for (int d = 0; d < 10; ++d)
            made.emplace("Numpad" + std::to_string(d),
                         static_cast<KeyID>(static_cast<int>(KeyID::numpad0) + d));
        return made;
    }();
    return table;
}

bool doesNothing(std::string_view name) {
    return name == "DisableDefaultAssignment" || name == "Nop";
}

bool sendsText(std::string_view name) {
    return name == "SendString" || name == "SendKey";
}

bool isIdentifier(std::string_view text) {
    if (text.empty() || !(isAlpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    for (char c : text)
        if (!(isAlpha(static_cast<unsigned char>(c)) || isDigit(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

KeySignature physical(KeyModifiers modifiers, KeyID key) {
    return KeySignature(modifiers, macKeyCode(key), std::nullopt);
}

}  // namespace

LuaTokens::LuaTokens(std::string_view data) {
    const std::size_t n = data.size();
    std::size_t i = 0;
    long depth = 0;
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(data[at]); };
    while (i < n) {
        if (tokens.size() >= maxTokens) {
            whole = false;
            return;
        }
        const unsigned char c = byte(i);
        if (isSpace(c)) {
            ++i;
        } else if (c == '"' || c == '\'') {
            auto read = shortString(data, i);
            if (!read) {
                whole = false;
                return;
            }
            tokens.push_back({Kind::string, std::move(read->first)});
            i = read->second;
        } else if (c == '-' && i + 1 < n && byte(i + 1) == '-') {
            std::size_t j = i + 2;
            bool isLong = false;
            if (j < n && byte(j) == '[') {
                std::size_t k = j + 1;
                std::size_t level = 0;
                while (k < n && byte(k) == '=') {
                    ++level;
                    ++k;
                }
                if (k < n && byte(k) == '[') {
                    isLong = true;
                    auto end = longClose(data, k + 1, level);
                    if (!end) {
                        whole = false;
                        return;
                    }
                    i = *end;
                }
            }
            if (!isLong) {
                const auto newline = data.find('\n', j);
                i = newline == std::string_view::npos ? n : newline;
            }
        } else if (c == '[') {
            std::size_t k = i + 1;
            std::size_t level = 0;
            while (k < n && byte(k) == '=') {
                ++level;
                ++k;
            }
            if (k < n && byte(k) == '[') {
                auto end = longClose(data, k + 1, level);
                if (!end) {
                    whole = false;
                    return;
                }
                std::size_t start = k + 1;
                if (start < n && byte(start) == '\n')
                    ++start;
                const std::size_t contentEnd = *end - level - 2;
                tokens.push_back({Kind::string,
                                  repaired(data.substr(start, contentEnd > start ? contentEnd - start : 0))});
                i = *end;
            } else {
                tokens.push_back({Kind::symbol, "["});
                ++depth;
                ++i;
            }
        } else if (isAlpha(c) || c == '_') {
            std::size_t j = i;
            while (j < n && (isAlpha(byte(j)) || isDigit(byte(j)) || byte(j) == '_'))
                ++j;
            tokens.push_back({Kind::name, repaired(data.substr(i, j - i))});
            i = j;
        } else if (isDigit(c)) {
            std::size_t j = i;
            while (j < n) {
                const unsigned char d = byte(j);
                if (isDigit(d) || isAlpha(d) || d == '.' || d == '_') {
                    ++j;
                } else if ((d == '+' || d == '-') && j > i &&
                           (byte(j - 1) == 'e' || byte(j - 1) == 'E' || byte(j - 1) == 'p' ||
                            byte(j - 1) == 'P')) {
                    ++j;
                } else {
                    break;
                }
            }
            tokens.push_back({Kind::number, {}});
            i = j;
        } else {
            std::string symbol;
            if (i + 1 < n && c < 0x80 && byte(i + 1) < 0x80 && isTwoCharacterSymbol(data[i], data[i + 1])) {
                if (data[i] == '.' && data[i + 1] == '.' && i + 2 < n && data[i + 2] == '.') {
                    symbol = "...";
                } else {
                    symbol = std::string(data.substr(i, 2));
                }
            } else {
                symbol = unicode::encodeUTF8(static_cast<char32_t>(c));
            }
            if (symbol == "{" || symbol == "(")
                ++depth;
            else if (symbol == "}" || symbol == ")" || symbol == "]")
                --depth;
            i += symbol.size() == 1 || c >= 0x80 ? 1 : symbol.size();
            tokens.push_back({Kind::symbol, std::move(symbol)});
        }
    }
    whole = depth == 0;
}

std::optional<std::pair<std::string, std::size_t>> LuaTokens::shortString(std::string_view data,
                                                                          std::size_t from) {
    const char quote = data[from];
    std::string out;
    std::size_t i = from + 1;
    const std::size_t n = data.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == static_cast<unsigned char>(quote))
            return std::make_pair(repaired(out), i + 1);
        if (c == '\r' || c == '\n')
            return std::nullopt;
        if (c != '\\') {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (i + 1 >= n)
            return std::nullopt;
        const unsigned char e = static_cast<unsigned char>(data[i + 1]);
        i += 2;
        switch (e) {
            case 'n':
            case '\n':
                out += '\n';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'v':
                out += '\v';
                break;
            case 'x': {
                if (i + 2 > n)
                    return std::nullopt;
                const int high = hexValue(static_cast<unsigned char>(data[i]));
                const int low = hexValue(static_cast<unsigned char>(data[i + 1]));
                if (high < 0 || low < 0)
                    return std::nullopt;
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            case 'z':
                while (i < n && isSpace(static_cast<unsigned char>(data[i])))
                    ++i;
                if (i >= n)
                    return std::nullopt;
                break;
            case 'u': {
                if (i >= n || data[i] != '{')
                    return std::nullopt;
                const auto close = data.find('}', i + 1);
                if (close == std::string_view::npos || close == i + 1)
                    return std::nullopt;
                uint64_t value = 0;
                for (std::size_t k = i + 1; k < close; ++k) {
                    const int h = hexValue(static_cast<unsigned char>(data[k]));
                    if (h < 0 || value > 0x10FFFF)
                        return std::nullopt;
                    value = value * 16 + static_cast<uint64_t>(h);
                }
                if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                    return std::nullopt;
                out += unicode::encodeUTF8(static_cast<char32_t>(value));
                i = close + 1;
                break;
            }
            default:
                if (isDigit(e)) {
                    int value = e - '0';
                    for (int k = 0; k < 2 && i < n && isDigit(static_cast<unsigned char>(data[i])); ++k, ++i)
                        value = value * 10 + (data[i] - '0');
                    if (value > 255)
                        return std::nullopt;
                    out += static_cast<char>(value);
                } else {
                    out += static_cast<char>(e);
                }
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> LuaTokens::longClose(std::string_view data, std::size_t from, std::size_t level) {
    std::size_t i = from;
    while (true) {
        const auto close = data.find(']', i);
        if (close == std::string_view::npos)
            return std::nullopt;
        std::size_t k = close + 1;
        std::size_t equals = 0;
        while (k < data.size() && data[k] == '=' && equals < level) {
            ++equals;
            ++k;
        }
        if (equals == level && k < data.size() && data[k] == ']')
            return k + 1;
        i = close + 1;
    }
}

std::optional<std::pair<std::vector<LuaTokens::Range>, std::size_t>> LuaTokens::elements(
    const std::vector<Token>& tokens, std::size_t open, std::size_t* budget) {
    std::vector<Range> found;
    long depth = 0;
    std::size_t start = open + 1;
    for (std::size_t i = open + 1; i < tokens.size(); ++i) {
        if (budget) {
            if (*budget == 0)
                return std::nullopt;
            --*budget;
        }
        const Token& t = tokens[i];
        if (t.kind != Kind::symbol)
            continue;
        if (t.text == "{" || t.text == "(" || t.text == "[") {
            ++depth;
        } else if (t.text == "}" && depth == 0) {
            if (i > start)
                found.emplace_back(start, i);
            return std::make_pair(std::move(found), i + 1);
        } else if (t.text == "}" || t.text == ")" || t.text == "]") {
            --depth;
        } else if ((t.text == "," || t.text == ";") && depth == 0) {
            if (i > start)
                found.emplace_back(start, i);
            start = i + 1;
        }
    }
    return std::nullopt;
}

const std::string& WezTermReader::id() const {
    static const std::string value = "wezterm";
    return value;
}

const std::vector<std::string>& WezTermReader::bundleIDs() const {
    static const std::vector<std::string> value{"com.github.wez.wezterm", "org.wezfurlong.wezterm"};
    return value;
}

std::vector<std::string> WezTermReader::candidateFiles(const HomeFolders& home) const {
    // The file the variable names is the one the program reads; the usual places are not looked at then.
    if (!home.weztermFile.empty())
        return {home.weztermFile};
    std::vector<std::string> files;
    files.push_back(home.home + "/.wezterm.lua");
    files.push_back(home.config + "/wezterm/wezterm.lua");
    return files;
}

const LoadedFile* WezTermReader::fileUsed(const std::vector<LoadedFile>& files) {
    for (const auto& file : files)
        if (endsWithComponent(file.path, "wezterm/wezterm.lua"))
            return &file;
    return files.empty() ? nullptr : &files.front();
}

std::vector<std::string> WezTermReader::filesUsed(const std::vector<LoadedFile>& files) const {
    if (const LoadedFile* used = fileUsed(files))
        return {used->path};
    return {};
}

bool WezTermReader::parses(const LoadedFile& file) const {
    return LuaTokens(file.data).whole;
}

std::vector<std::size_t> WezTermReader::tableStarts(std::string_view name, const std::vector<Token>& tokens) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 2; i < tokens.size(); ++i)
        if (tokens[i].is(Kind::symbol, "{") && tokens[i - 1].is(Kind::symbol, "=") &&
            tokens[i - 2].is(Kind::name, name))
            starts.push_back(i);
    return starts;
}

WezTermReader::Fields WezTermReader::fields(const std::vector<LuaTokens::Range>& elements,
                                            const std::vector<Token>& tokens) {
    Fields found;
    for (const auto& [first, end] : elements)
        if (end - first >= 3 && tokens[first].kind == Kind::name && tokens[first + 1].is(Kind::symbol, "="))
            found.insert_or_assign(tokens[first].text, LuaTokens::Range{first + 2, end});
    return found;
}

std::vector<WezTermReader::Fields> WezTermReader::tables(std::string_view name,
                                                         const std::vector<Token>& tokens,
                                                         std::size_t* budget) {
    std::vector<Fields> found;
    for (std::size_t start : tableStarts(name, tokens))
        if (auto elements = LuaTokens::elements(tokens, start, budget))
            found.push_back(fields(elements->first, tokens));
    return found;
}

std::optional<KeySignature> WezTermReader::signature(std::string_view key, KeyModifiers modifiers) {
    if (key.starts_with("phys:")) {
        const std::string_view rest = key.substr(5);
        if (rest.size() == 1) {
            const char c =
                static_cast<char>(rest[0] >= 'a' && rest[0] <= 'z' ? rest[0] - 'a' + 'A' : rest[0]);
            if (c >= 'A' && c <= 'Z')
                return physical(modifiers, static_cast<KeyID>(static_cast<int>(KeyID::keyA) + (c - 'A')));
            if (c >= '0' && c <= '9')
                return physical(modifiers, static_cast<KeyID>(static_cast<int>(KeyID::digit0) + (c - '0')));
        }
        if (auto it = keyNames().find(std::string(rest)); it != keyNames().end())
            return physical(modifiers, it->second);
        return std::nullopt;
    }
    if (key.starts_with("raw:"))
        return std::nullopt;
    if (key.starts_with("mapped:"))
        key.remove_prefix(7);
    if (auto it = keyNames().find(std::string(key)); it != keyNames().end())
        return physical(modifiers, it->second);
    if (key == " ")
        return physical(modifiers, KeyID::space);
    auto named = NamedKey::printable(key);
    if (!named)
        return std::nullopt;
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
        modifiers |= KeyModifiers::shift;
    return KeySignature(modifiers, std::nullopt, key);
}

std::optional<std::vector<KeySignature>> WezTermReader::signature(const Fields& fields,
                                                                  const std::vector<Token>& tokens,
                                                                  const std::optional<KeySignature>& leader) {
    auto single = [&](const char* name) -> const Token* {
        auto it = fields.find(name);
        if (it == fields.end() || it->second.second - it->second.first != 1)
            return nullptr;
        const Token& t = tokens[it->second.first];
        return t.kind == Kind::string ? &t : nullptr;
    };
    const Token* key = single("key");
    if (!key)
        return std::nullopt;
    KeyModifiers modifiers;
    bool usesLeader = false;
    if (fields.contains("mods")) {
        const Token* mods = single("mods");
        if (!mods)
            return std::nullopt;
        std::string_view text = mods->text;
        std::size_t start = 0;
        while (start <= text.size()) {
            auto bar = text.find('|', start);
            if (bar == std::string_view::npos)
                bar = text.size();
            std::string_view piece = text.substr(start, bar - start);
            start = bar + 1;
            while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t'))
                piece.remove_prefix(1);
            while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t'))
                piece.remove_suffix(1);
            if (piece.empty())
                continue;
            const std::string upper = unicode::uppercased(piece);
            if (upper == "LEADER") {
                usesLeader = true;
                continue;
            }
            auto it = modifierNames().find(upper);
            if (it == modifierNames().end())
                return std::nullopt;
            modifiers |= it->second;
        }
    }
    auto last = signature(key->text, modifiers);
    if (!last)
        return std::nullopt;
    if (usesLeader) {
        if (!leader)
            return std::nullopt;
        return std::vector<KeySignature>{*leader, *last};
    }
    return std::vector<KeySignature>{*last};
}

std::optional<std::string> WezTermReader::actionName(const std::vector<Token>& tokens,
                                                     LuaTokens::Range range) {
    const auto [first, end] = range;
    const std::size_t count = end - first;
    auto at = [&](std::size_t k) -> const Token& { return tokens[first + k]; };
    if (count == 1) {
        if (at(0).kind == Kind::string && isIdentifier(at(0).text))
            return at(0).text;
        return std::nullopt;
    }
    if (count >= 3 && at(0).is(Kind::name, "act") && at(1).is(Kind::symbol, ".") && at(2).kind == Kind::name)
        return at(2).text;
    if (count >= 4 && at(0).is(Kind::name, "wezterm") && at(1).is(Kind::symbol, ".") &&
        at(2).is(Kind::name, "action")) {
        if (at(3).is(Kind::symbol, ".") && count >= 5 && at(4).kind == Kind::name)
            return at(4).text;
        std::size_t k = 3;
        if (at(3).is(Kind::symbol, "(") && count > 4)
            k = 4;
        if (k + 3 <= count && at(k).is(Kind::symbol, "{") && at(k + 1).kind == Kind::name &&
            at(k + 2).is(Kind::symbol, "="))
            return at(k + 1).text;
    }
    return std::nullopt;
}

std::vector<FileBinding> WezTermReader::read(const std::vector<LoadedFile>& files) const {
    const LoadedFile* used = fileUsed(files);
    if (!used)
        return {};
    const LuaTokens lua(used->data);
    const auto& tokens = lua.tokens;
    // Ordinary files are looked at a few times over; a file built to nest tables without end is not.
    std::size_t budget = 16 * tokens.size() + 4096;
    std::optional<KeySignature> leader;
    if (auto leaders = tables("leader", tokens, &budget); !leaders.empty())
        if (auto steps = signature(leaders.back(), tokens, std::nullopt))
            leader = steps->front();
    FileBindingList list;
    for (std::size_t start : tableStarts("keys", tokens)) {
        auto elements = LuaTokens::elements(tokens, start, &budget);
        if (!elements)
            continue;
        for (const auto& [first, end] : elements->first) {
            if (!tokens[first].is(Kind::symbol, "{"))
                continue;
            auto entry = LuaTokens::elements(tokens, first, &budget);
            if (!entry || entry->second != end)
                continue;
            const Fields entryFields = fields(entry->first, tokens);
            auto steps = signature(entryFields, tokens, leader);
            if (!steps)
                continue;
            auto action = entryFields.find("action");
            if (action == entryFields.end())
                continue;
            auto name = actionName(tokens, action->second);
            if (!name)
                continue;
            if (doesNothing(*name))
                list.add(FileBinding{std::move(*steps), {}, {}, true});
            else if (sendsText(*name))
                list.add(FileBinding{std::move(*steps), *name, "Send Text", false});
            else
                list.add(FileBinding{std::move(*steps), *name, CommandName::humanize(*name), false});
        }
    }
    return list.bindings();
}

}  // namespace orvanta
