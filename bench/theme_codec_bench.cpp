// Reading and writing theme files: the theme library reads every file of the Themes folder at launch
// and the Theme Studio writes the theme being edited, so both must stay well below a frame per theme.
#include <benchmark/benchmark.h>

#include <string>

#include "core/catalogue/built_in_themes.h"
#include "core/theme/theme_codec.h"

namespace {

using ThemeMember = const orvanta::Theme& (*)();

void decodeTheme(benchmark::State& state, ThemeMember member) {
    const std::string text = orvanta::ThemeCodec::encode(member()).value();
    for (auto _ : state) {
        auto theme = orvanta::ThemeCodec::decode(text);
        benchmark::DoNotOptimize(theme);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void encodeTheme(benchmark::State& state, ThemeMember member) {
    const orvanta::Theme& theme = member();
    for (auto _ : state) {
        auto text = orvanta::ThemeCodec::encode(theme);
        benchmark::DoNotOptimize(text);
    }
}

}  // namespace

// Space Black is the default look; Ocean SA carries radial gradient fills on every cap.
BENCHMARK_CAPTURE(decodeTheme, spaceBlack, &orvanta::BuiltInThemes::spaceBlack);
BENCHMARK_CAPTURE(decodeTheme, oceanSA, &orvanta::BuiltInThemes::oceanSA);
BENCHMARK_CAPTURE(encodeTheme, spaceBlack, &orvanta::BuiltInThemes::spaceBlack);
BENCHMARK_CAPTURE(encodeTheme, oceanSA, &orvanta::BuiltInThemes::oceanSA);
