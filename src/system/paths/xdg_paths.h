#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// The per-user base folders of the XDG base directory rules. A variable counts only when it holds an
// absolute path; otherwise the rules' default applies. Computed on each call, never created here.
namespace XDGPaths {
// $XDG_CONFIG_HOME, or ~/.config.
std::filesystem::path configHome();
// $XDG_DATA_HOME, or ~/.local/share (the same folder the support folder lives in).
std::filesystem::path dataHome();
// The absolute folders of $XDG_DATA_DIRS in order, or /usr/local/share and /usr/share.
std::vector<std::filesystem::path> dataDirs();
// $XDG_RUNTIME_DIR, or /run/user/<uid> when that exists, or the temporary folder when nothing else does.
std::filesystem::path runtimeDir();

// The person's own desktop, documents and downloads folders, relative to the home folder, as
// `user-dirs.dirs` names them in the person's language. A folder the text does not name keeps its
// English default; one set to the home folder itself (how a folder is switched off) or outside it is
// left out.
std::vector<std::string> userDocumentFolders(std::string_view userDirsText);
// The same from $XDG_CONFIG_HOME/user-dirs.dirs, read on each call.
std::vector<std::string> userDocumentFolders();
}  // namespace XDGPaths

}  // namespace orvanta
