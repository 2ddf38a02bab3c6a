#pragma once
#include <QSizeF>
#include <filesystem>
#include <optional>
#include <string_view>

namespace orvanta {

// The paper a cheatsheet PDF is laid out on: the default printer's, else the system's.
namespace CheatsheetPaper {

inline constexpr QSizeF a4{595.276, 841.89};
inline constexpr QSizeF letter{612, 792};

// "a4", "A4", "letter", "na_letter_8.5x11in", "iso_a4_210x297mm"...; none for other sizes.
std::optional<QSizeF> named(std::string_view name);
// The media of the default printer in a CUPS lpoptions file ("Default name media=A4 ..."), if any.
std::optional<QSizeF> fromLpoptions(const std::filesystem::path& file);
// The first word of a papersize file ("a4"), if it names a known size.
std::optional<QSizeF> fromPapersize(const std::filesystem::path& file);
// The default printer's media (~/.cups/lpoptions, then /etc/cups/lpoptions), else $PAPERSIZE, else
// /etc/papersize, else Letter.
QSizeF systemPaperSize();

}  // namespace CheatsheetPaper
}  // namespace orvanta
