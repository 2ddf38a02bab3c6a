#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/automation/automation_command.h"
#include "core/automation/export_path.h"
#include "core/layers/layer.h"
#include "core/shortcuts/sheet_overrides.h"
#include "core/theme/theme.h"
#include "system/loop/main_thread_queue.h"
#include "system/scheduling/task_queue.h"

namespace orvanta {

// Writes a copy of the person's layers, of one theme or of one application's changed cheatsheet to a new
// file for the "export" verb. The destination's form is judged and the document encoded at once, on the
// main thread, from the state the request found; the disk checks and the write run on a serial queue of
// their own, and the final answer comes back on the main thread.
class AutomationExports final {
public:
    using Written = std::expected<std::string, ExportRefusal>;

    struct Parts {
        // Each answers none when its source is gone.
        std::function<std::optional<std::vector<Layer>>()> layers;
        std::function<std::optional<std::vector<Theme>>()> ownThemes;
        std::function<std::optional<SheetOverrides>(const std::string& bundleID)> sheet;
        std::function<std::optional<std::string>()> themeInUse;
        ExportPath::Places places;
        std::shared_ptr<TaskQueue> queue;
        MainThreadQueue* mainQueue = nullptr;
        // The write itself; the live one is ExportWriter::writeNew.
        std::function<Written(const std::string& path, ExportKind kind, const ExportPath::Places& places,
                              const std::string& bytes)>
            write;
    };

    explicit AutomationExports(Parts parts);
    ~AutomationExports();
    AutomationExports(const AutomationExports&) = delete;
    AutomationExports& operator=(const AutomationExports&) = delete;

    // The path that will be written, or the refusal (then `done` is never called). `done` is told the
    // final answer once, later, on the main thread.
    Written exportFile(ExportKind kind, const std::string& path, const std::optional<std::string>& name,
                       const std::optional<std::string>& app, std::function<void(Written)> done);

private:
    std::optional<std::string> data(ExportKind kind, const std::optional<std::string>& name,
                                    const std::optional<std::string>& app) const;

    Parts parts_;
};

}  // namespace orvanta
