#pragma once
#include <QImage>
#include <cstddef>

namespace orvanta::gfx {

// Pictures of equal pixels, made apart, kept as one: every letter cap draws the same face, press
// overlay and glow. A frame that blends twenty fading caps then reads one picture twenty times, mostly
// from the processor's cache, instead of twenty pictures from memory after it has slept between keys.
// Shared by every layer and tree, behind a lock; a picture is looked up once, when it is made.
namespace SharedPictures {

// A picture equal to `image` pixel for pixel (same size, format and bytes): the one already kept when
// there is one, else `image`, now kept. Pictures too large to be worth it pass through.
QImage share(QImage image);

// Lets go of every kept picture no one else holds any more.
void dropUnused();

// For checks: how many pictures are kept.
std::size_t kept();

}  // namespace SharedPictures
}  // namespace orvanta::gfx
