#pragma once
#include <QImage>
#include <expected>
#include <string>
#include <string_view>

namespace orvanta::probe {

// The largest picture the gates judge: more than a whole board at three pixels a point, far less than
// a small file can claim to be.
inline constexpr int kMaxGateImageSide = 8192;
inline constexpr qint64 kMaxGateImagePixels = 16LL * 1024 * 1024;

// Decodes an image handed to the gates, premultiplied; refuses one whose header claims more than the
// limits before any pixel is decoded.
std::expected<QImage, std::string> decodeGateImage(std::string_view bytes);

}  // namespace orvanta::probe
