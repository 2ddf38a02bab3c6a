#pragma once
#include <string_view>

namespace orvanta {

// Types a text (UTF-8) into the front application, as the events of SyntheticText::events.
class TextPosting {
public:
    virtual ~TextPosting() = default;
    virtual void post(std::string_view text) = 0;
};

}  // namespace orvanta
