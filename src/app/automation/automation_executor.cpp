#include "app/automation/automation_executor.h"

#include <fmt/format.h>

#include "app/overlay/coordinator.h"
#include "core/automation/automation_listings.h"

namespace orvanta {

AutomationExecutor::AutomationExecutor(Parts parts) : parts_(std::move(parts)) {
    brief_.setSingleShot(true);
    QObject::connect(&brief_, &QTimer::timeout, [this] { hide(); });
}

std::string_view AutomationExecutor::roadName(AutomationSource source) {
    switch (source) {
        case AutomationSource::url:
            return "A link";
        case AutomationSource::notification:
            return "A notification";
        case AutomationSource::commandLine:
            return "The command-line tool";
        case AutomationSource::intent:
            return "A session-bus intent";
    }
    return "";
}

void AutomationExecutor::refuse(AutomationSource source, std::string_view verb, std::string_view sentence) {
    if (parts_.log)
        parts_.log(fmt::format("{} asked for {}, which was ignored: {}", roadName(source), verb, sentence));
}

void AutomationExecutor::show(const ShowOptions& options, bool toggling) {
    auto coordinator = parts_.coordinator.lock();
    if (!coordinator)
        return;
    brief_.stop();
    if (toggling)
        coordinator->toggleVisible();
    else
        coordinator->showIfHidden();
    if (options.hideAfterMS && coordinator->isVisible())
        brief_.start(static_cast<int>(*options.hideAfterMS));
}

void AutomationExecutor::hide() {
    brief_.stop();
    if (auto coordinator = parts_.coordinator.lock(); coordinator && coordinator->isVisible())
        coordinator->toggleVisible();
}

void AutomationExecutor::perform(const AutomationCommand& command, AutomationSource source) {
    if (!command.isAllowed(source)) {
        refuse(source, command.verb(), AutomationError::notAllowed(std::string(command.verb())).message());
        return;
    }
    if (const auto* request = std::get_if<AutomationCommand::Show>(&command.value)) {
        show(request->options, false);
    } else if (const auto* toggle = std::get_if<AutomationCommand::Toggle>(&command.value)) {
        show(toggle->options, true);
    } else if (std::holds_alternative<AutomationCommand::Hide>(command.value)) {
        hide();
    } else if (const auto* theme = std::get_if<AutomationCommand::Theme>(&command.value)) {
        std::vector<AutomationListings::Candidate> candidates;
        if (parts_.themes)
            for (const Theme& each : parts_.themes())
                candidates.push_back({each.id, each.name});
        const auto id = AutomationListings::match(theme->name, candidates);
        auto coordinator = parts_.coordinator.lock();
        if (!id) {
            refuse(source, command.verb(), "No theme has that name or id.");
            return;
        }
        if (coordinator)
            coordinator->select(*id);
    } else {
        refuse(source, command.verb(), "Orvanta does not carry out this command yet.");
    }
}

}  // namespace orvanta
