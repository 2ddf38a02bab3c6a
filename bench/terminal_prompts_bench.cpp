// What a key press costs while a terminal is in front: the terminal's devices asked whether a password
// prompt waits. This process plays the terminal: it holds the masters of pseudo-terminals whose settings
// are those of a shell editing its line, under the real /proc; and what a terminal coming to the front costs
// once (the walk of the process table that finds a multiplexer attached to it).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <vector>

#include "input/secure/proc_terminal_prompts.h"
#include "support/fake_proc_folder.h"

namespace orvanta {
namespace {

void terminalInFront(benchmark::State& state) {
    std::vector<std::unique_ptr<testing::TestPty>> tabs;
    for (int i = 0; i < state.range(0); ++i) {
        tabs.push_back(std::make_unique<testing::TestPty>());
        tabs.back()->set(testing::TestPty::Mode::lineEditor);
    }
    ProcTerminalPrompts prompts;
    prompts.frontChanged(::getpid());
    for (auto _ : state)
        benchmark::DoNotOptimize(prompts.waitingTerminal());
    state.counters["walks"] = prompts.resolutions();
}
BENCHMARK(terminalInFront)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void frontComesForward(benchmark::State& state) {
    testing::TestPty tab;
    tab.set(testing::TestPty::Mode::lineEditor);
    ProcTerminalPrompts prompts;
    for (auto _ : state)
        prompts.frontChanged(::getpid());
}
BENCHMARK(frontComesForward)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvanta
