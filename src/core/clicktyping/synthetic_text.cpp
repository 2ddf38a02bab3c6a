#include "core/clicktyping/synthetic_text.h"

#include <string>

#include "core/text/unicode.h"

namespace orvanta::SyntheticText {

namespace {

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

void appendUTF16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

class Chunker {
public:
    explicit Chunker(std::vector<SyntheticKeyEvent>& events) : events_(events) {}

    void append(const std::u16string& units) {
        if (!buffer_.empty() && buffer_.size() + units.size() > chunkUnits)
            flush();
        buffer_ += units;
    }

    void flush() {
        if (buffer_.empty())
            return;
        events_.push_back({.code = textCode, .isDown = true, .text = buffer_});
        events_.push_back({.code = textCode, .isDown = false, .text = std::move(buffer_)});
        buffer_.clear();
    }

    void typeReturn() {
        flush();
        events_.push_back({.code = returnCode, .isDown = true});
        events_.push_back({.code = returnCode, .isDown = false});
    }

private:
    std::vector<SyntheticKeyEvent>& events_;
    std::u16string buffer_;
};

}  // namespace

std::vector<SyntheticKeyEvent> events(std::string_view utf8) {
    std::vector<SyntheticKeyEvent> out;
    Chunker chunker(out);
    // The decoder turns malformed bytes into U+FFFD, so the scalars here are all encodable.
    for (const std::string& character : unicode::graphemeClusters(utf8)) {
        const std::u32string scalars = unicode::decodeUTF8(character);
        if (scalars.empty())
            continue;
        if (isLineBreak(scalars.front())) {
            chunker.typeReturn();
            continue;
        }
        std::u16string units;
        for (char32_t c : scalars)
            appendUTF16(units, c);
        if (units.size() <= chunkUnits) {
            chunker.append(units);
            continue;
        }
        for (char32_t c : scalars) {
            std::u16string one;
            appendUTF16(one, c);
            chunker.append(one);
        }
    }
    chunker.flush();
    return out;
}

}  // namespace orvanta::SyntheticText
