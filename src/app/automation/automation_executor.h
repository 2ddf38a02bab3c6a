#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/automation/automation_command.h"
#include "core/theme/theme.h"

namespace orvanta {

class Coordinator;

// Carries out the commands that arrive by link or from the command-line tool, on the main thread and
// only through the coordinator: showing, hiding and toggling the board (with a brief showing), and
// picking a theme by name or id. Verbs not carried out yet are told in the log, never silently lost.
class AutomationExecutor final {
public:
    struct Parts {
        std::weak_ptr<Coordinator> coordinator;
        // The themes a request may name, in the order they are offered.
        std::function<std::vector<Theme>()> themes;
        std::function<void(const std::string&)> log;
    };

    explicit AutomationExecutor(Parts parts);

    void perform(const AutomationCommand& command, AutomationSource source);

    // "A link", "The command-line tool"...: how the log names a road.
    static std::string_view roadName(AutomationSource source);

private:
    void show(const ShowOptions& options, bool toggling);
    void hide();
    void refuse(AutomationSource source, std::string_view verb, std::string_view sentence);

    Parts parts_;
    // The one timer of a brief showing; a later show, hide or toggle replaces it.
    QTimer brief_;
};

}  // namespace orvanta
