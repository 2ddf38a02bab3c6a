#pragma once
#include <span>
#include <vector>

#include "core/clicktyping/key_post.h"

namespace orvanta {

// Posts synthetic key requests to the system, in order and without delay between them.
class KeyPosting {
public:
    virtual ~KeyPosting() = default;
    // Answers the requests that failed, in order: one that could not be turned into events, or a
    // caps-lock toggle the system refused. Nothing is logged here: the caller acts on them.
    virtual std::vector<KeyPost> post(std::span<const KeyPost> requests) = 0;
};

}  // namespace orvanta
