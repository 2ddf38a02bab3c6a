#include "system/trace/key_stages.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace orvanta {

namespace {

constexpr std::size_t stageCount = static_cast<std::size_t>(KeyStage::frame) + 1;

int openFile() {
    const char* path = std::getenv("ORVANTA_KEY_STAGES");
    if (path == nullptr || *path == '\0')
        return 0;
    return ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) + 1;
}

std::uint64_t nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}

// The press under way; none reached is 0.
std::array<std::uint64_t, stageCount> times{};
bool underWay = false;

void writeLine(int file) {
    char line[stageCount * 24];
    int length = 0;
    for (std::uint64_t time : times) {
        const int room = static_cast<int>(sizeof line) - length;
        length += time != 0
                      ? std::snprintf(line + length, room, "%llu ", static_cast<unsigned long long>(time))
                      : std::snprintf(line + length, room, "- ");
    }
    line[length - 1] = '\n';
    [[maybe_unused]] const ssize_t written = ::write(file, line, static_cast<std::size_t>(length));
}

}  // namespace

const int KeyStages::fileNumber_ = openFile();

void KeyStages::begin(std::uint64_t readNs) {
    // A press whose frame never went out (it changed nothing on screen) is told as far as it came.
    if (underWay)
        writeLine(fileNumber_ - 1);
    times = {};
    times[static_cast<std::size_t>(KeyStage::read)] = readNs;
    underWay = true;
}

void KeyStages::reach(KeyStage stage) {
    if (!underWay)
        return;
    std::uint64_t& time = times[static_cast<std::size_t>(stage)];
    if (time == 0)
        time = nowNs();
    if (stage == KeyStage::uploaded) {
        writeLine(fileNumber_ - 1);
        underWay = false;
    }
}

}  // namespace orvanta
