#include "app/layers/desktop_launcher.h"

#include <QProcess>
#include <QStringList>
#include <sstream>

#include "core/log/log.h"
#include "system/desktop/desktop_entries.h"
#include "system/files/regular_file.h"

namespace orvanta::DesktopLauncher {

namespace {

const Logger& desktopLauncherLog() {
    static const Logger logger(LogCategory::layers);
    return logger;
}

}  // namespace

std::optional<std::vector<std::string>> arguments(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                word += exec[++i];
            } else {
                word += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(std::exchange(word, {}));
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '"') {
            quoted = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            const char code = exec[++i];
            if (code == '%')
                word += '%';
            // Every other field code stands for files, links or launcher details we do not pass.
        } else {
            word += c;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord && !word.empty())
        words.push_back(word);
    // A word that was only a field code leaves nothing behind.
    std::erase_if(words, [](const std::string& w) { return w.empty(); });
    if (words.empty())
        return std::nullopt;
    return words;
}

bool launch(const std::filesystem::path& entryFile) {
    const auto text = readRegularFile(entryFile, DesktopEntries::largestEntry);
    DesktopEntry entry;
    if (!text || !DesktopEntries::parse(*text, entryFile.stem().string(), entry)) {
        desktopLauncherLog().error("application entry could not be read ({})", priv(entryFile));
        return false;
    }
    const auto words = arguments(entry.exec);
    if (!words) {
        desktopLauncherLog().error("application entry has no command ({})", priv(entryFile));
        return false;
    }
    QStringList rest;
    for (std::size_t i = 1; i < words->size(); ++i)
        rest.push_back(QString::fromStdString((*words)[i]));
    QProcess process;
    process.setProgram(QString::fromStdString(words->front()));
    process.setArguments(rest);
    if (!process.startDetached()) {
        desktopLauncherLog().error("application could not be started ({})", priv(entryFile));
        return false;
    }
    return true;
}

}  // namespace orvanta::DesktopLauncher
