#pragma once
#include <cstdio>
#include <optional>
#include <string>

#include "system/bundle/app_bundle.h"

namespace orvanta {

// The options that answer at once and start nothing: no overlay, no display, no word to a running copy.
namespace CommandLine {

// The usage text `--help` prints.
std::string usage();
// "Orvanta 0.1.0 (1)", from the application directory's Info.json; without one, the name alone.
std::string version(const AppBundle& bundle);

// The first argument that looks like an option and is neither ours nor the toolkit's; nothing when all
// are known. Arguments after "--" are links and files whatever they look like.
std::optional<std::string> unknownOption(int argc, char** argv);

// With `--help` (or `-h`) or `--version` among the arguments, prints the answer to `out` and gives the
// exit status; an unknown option prints the usage to `err` and gives 2; otherwise nothing, and the
// program starts as usual.
std::optional<int> main(int argc, char** argv, const AppBundle& bundle, std::FILE* out = stdout,
                        std::FILE* err = stderr);

}  // namespace CommandLine
}  // namespace orvanta
