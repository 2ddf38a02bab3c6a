#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shortcuts/keybindings/keybinding_reader.h"

namespace orvanta {

// Lua source cut into tokens, without running any of it. Tokenising stops at an unterminated string
// or long bracket and after maxTokens tokens; `whole` says the file was read to its end with its
// brackets balanced.
struct LuaTokens {
    static constexpr std::size_t maxTokens = 500'000;

    struct Token {
        enum class Kind { name, string, symbol, number };
        Kind kind = Kind::symbol;
        std::string text;  // empty for numbers
        bool operator==(const Token&) const = default;
        bool is(Kind k, std::string_view t) const { return kind == k && text == t; }
    };
    using Range = std::pair<std::size_t, std::size_t>;  // [first, end)

    std::vector<Token> tokens;
    bool whole = false;

    explicit LuaTokens(std::string_view data);

    static std::optional<std::pair<std::string, std::size_t>> shortString(std::string_view data,
                                                                          std::size_t from);
    static std::optional<std::size_t> longClose(std::string_view data, std::size_t from, std::size_t level);
    // The top-level elements of the table constructor whose "{" is at `open`, and the index after its "}".
    // Each token looked at costs one unit of the budget, when one is given; an exhausted budget answers
    // nothing, so that tables nested thousands deep cannot make reading quadratic.
    static std::optional<std::pair<std::vector<Range>, std::size_t>> elements(
        const std::vector<Token>& tokens, std::size_t open, std::size_t* budget = nullptr);
};

// WezTerm's Lua configuration: the tables assigned to `keys` and `leader`, recognised by their tokens.
class WezTermReader final : public KeybindingReader {
public:
    using Fields = std::map<std::string, LuaTokens::Range>;

    const std::string& id() const override;
    const std::vector<std::string>& bundleIDs() const override;
    std::vector<std::string> candidateFiles(const HomeFolders& home) const override;
    std::vector<FileBinding> read(const std::vector<LoadedFile>& files) const override;
    bool parses(const LoadedFile& file) const override;
    std::vector<std::string> filesUsed(const std::vector<LoadedFile>& files) const override;

    static const LoadedFile* fileUsed(const std::vector<LoadedFile>& files);
    static std::vector<std::size_t> tableStarts(std::string_view name,
                                                const std::vector<LuaTokens::Token>& tokens);
    static Fields fields(const std::vector<LuaTokens::Range>& elements,
                         const std::vector<LuaTokens::Token>& tokens);
    static std::vector<Fields> tables(std::string_view name, const std::vector<LuaTokens::Token>& tokens,
                                      std::size_t* budget = nullptr);
    static std::optional<std::vector<KeySignature>> signature(const Fields& fields,
                                                              const std::vector<LuaTokens::Token>& tokens,
                                                              const std::optional<KeySignature>& leader);
    static std::optional<KeySignature> signature(std::string_view key, KeyModifiers modifiers);
    static std::optional<std::string> actionName(const std::vector<LuaTokens::Token>& tokens,
                                                 LuaTokens::Range range);
};

}  // namespace orvanta
