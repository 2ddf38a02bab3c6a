#include <array>

#include "commands.h"
#include "probe_support.h"
#include "render_commands.h"

// orvanta-probe render board|pill|spotlight|page ...
int runRender(int argc, char** argv) {
    using orvanta::probe::Subcommand;
    static constexpr std::array pictures{
        Subcommand{"board", "", "", runRenderBoard},
        Subcommand{"pill", "", "", runRenderPill},
        Subcommand{"spotlight", "", "", runRenderSpotlight},
        Subcommand{"page", "", "", runRenderPage},
    };
    return orvanta::probe::dispatch(
        pictures, "usage: orvanta-probe render board|pill|spotlight|page [OPTIONS] --out FILE\n", "picture",
        argc, argv);
}
