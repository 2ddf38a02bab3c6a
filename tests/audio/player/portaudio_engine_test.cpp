#include <gtest/gtest.h>

#include "audio/player/audio_engine.h"
#include "audio/player/render_core.h"
#include "support/cannot_run.h"

namespace orvanta {
namespace {

// Where no sound server or card answers (as on a build machine), starting says so in one line, once,
// and nothing of the backends it tried (JACK's failed connection above all) reaches standard error.
TEST(PortAudioEngine, WithoutAnOutputOneLineAndNoBackendNoise) {
    RenderCore core;
    auto engine = makePortAudioEngine(core);
    ::testing::internal::CaptureStderr();
    const bool started = engine->start();
    const bool again = engine->start();
    const std::string said = ::testing::internal::GetCapturedStderr();
    engine->stop();
    if (started || again)
        ORVANTA_CANNOT_RUN_HERE("this machine has a sound output");
    EXPECT_EQ(said, "Key sounds: no sound output could be opened.\n");
}

}  // namespace
}  // namespace orvanta
