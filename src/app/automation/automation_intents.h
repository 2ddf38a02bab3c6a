#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVirtualObject>

#include "app/automation/automation_controller.h"
#include "app/shell/command_rate.h"

namespace orvanta {

// One choice on the bus: id, name and detail (empty when there is none).
struct IntentChoiceRow {
    QString id;
    QString name;
    QString detail;
};
QDBusArgument& operator<<(QDBusArgument& argument, const IntentChoiceRow& row);
const QDBusArgument& operator>>(const QDBusArgument& argument, IntentChoiceRow& row);

// The words of the intents road, and its choice logic, which needs no bus.
namespace IntentsCopy {
const std::string& notReady();
const std::string& themeGone();
const std::string& profileGone();
const std::string& layerGone();
// The sentence a person reads for an executor's refusal: a theme or profile that cannot be found reads
// as gone; any other sentence stays as it is.
std::string words(std::string_view refusal);
}  // namespace IntentsCopy

namespace IntentChoices {
// The choices with these ids, in the order of the ids (an id given twice yields its choice twice).
std::vector<AutomationChoice> pick(std::span<const std::string> ids,
                                   std::span<const AutomationChoice> choices);
// The choices whose name contains the trimmed text, case and diacritics ignored; all for an empty text.
std::vector<AutomationChoice> matching(std::string_view text, std::span<const AutomationChoice> choices);
}  // namespace IntentChoices

// One method of the intents: its name, its arguments (name and bus type) and the type of its answer
// (empty when it answers nothing).
struct IntentMethod {
    std::string_view name;
    std::vector<std::pair<std::string_view, std::string_view>> arguments;
    std::string_view answer;

    std::string signature() const;
    // As a developer reads it: "ShowLayer(s layer, i seconds)", "SuggestedEntities(s type) → a(sss)".
    std::string written() const;
};

// The intents on the program's session-bus name: interface com.brindlewick.orvanta.Intents at
// /com/brindlewick/orvanta/Intents. Each call waits for the executor for at most 5 seconds, looking every
// 50 ms without blocking the main loop, and is admitted through a rate of its own; a refusal is answered
// with its sentence as the error message. Nothing of ours comes forward.
class AutomationIntents final : public QDBusVirtualObject {
public:
    // Beside the single-instance object at the root path.
    static constexpr const char* path = "/com/brindlewick/orvanta/Intents";
    static constexpr const char* interface = "com.brindlewick.orvanta.Intents";
    static constexpr const char* refusedError = "com.brindlewick.orvanta.Intents.Refused";
    static constexpr double readyWait = 5.0;
    static constexpr int readyStepMS = 50;
    static constexpr int maxPerSecond = 20;

    // Every method, in the order the bus's introspection lists them.
    static const std::vector<IntentMethod>& methods();

    AutomationIntents(QDBusConnection bus, std::function<AutomationPerforming*()> center,
                      std::function<double()> clock);
    ~AutomationIntents() override;

    bool registerObject();
    void unregisterObject();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void waitAndAnswer(QDBusMessage message, double deadline);
    void answer(const QDBusMessage& message, AutomationPerforming& center);

    QDBusConnection bus_;
    std::function<AutomationPerforming*()> center_;
    std::function<double()> clock_;
    CommandRate rate_{maxPerSecond};
    bool registered_ = false;
    std::shared_ptr<AutomationIntents*> self_ = std::make_shared<AutomationIntents*>(this);
};

}  // namespace orvanta

Q_DECLARE_METATYPE(orvanta::IntentChoiceRow)
