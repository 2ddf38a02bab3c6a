#include "app/automation/automation_intents.h"

#include <algorithm>

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTimer>

#include "core/automation/automation_parser.h"
#include "core/brand.h"
#include "core/text/name_order.h"
#include "core/text/unicode.h"

namespace orvanta {

QDBusArgument& operator<<(QDBusArgument& argument, const IntentChoiceRow& row) {
    argument.beginStructure();
    argument << row.id << row.name << row.detail;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, IntentChoiceRow& row) {
    argument.beginStructure();
    argument >> row.id >> row.name >> row.detail;
    argument.endStructure();
    return argument;
}

namespace IntentsCopy {

// The sentences are read by whoever calls the methods: they name the method that lists what there is.
const std::string& notReady() {
    static const std::string text = std::string(Brand::name) + " is not ready yet. Open " +
                                    std::string(Brand::name) + ", then call the method again.";
    return text;
}

const std::string& themeGone() {
    static const std::string text = "No theme of " + std::string(Brand::name) +
                                    " has that id or name. SuggestedEntities(\"theme\") lists the themes.";
    return text;
}

const std::string& profileGone() {
    static const std::string text =
        "No profile of " + std::string(Brand::name) +
        " has that id or name. SuggestedEntities(\"profile\") lists the profiles.";
    return text;
}

const std::string& layerGone() {
    static const std::string text =
        "No layer in Layers has that id. SuggestedEntities(\"layer\") lists the layers.";
    return text;
}

std::string words(std::string_view refusal) {
    if (refusal == "name must name one theme, by its id or its name. No theme has it, or more than one does.")
        return themeGone();
    if (refusal ==
            "name must name one profile, by its id or its name. No profile has it, or more than one does." ||
        refusal == "There are no profiles to pick from.")
        return profileGone();
    return std::string(refusal);
}

}  // namespace IntentsCopy

namespace IntentChoices {

std::vector<AutomationChoice> pick(std::span<const std::string> ids,
                                   std::span<const AutomationChoice> choices) {
    std::vector<AutomationChoice> picked;
    for (const std::string& id : ids)
        for (const AutomationChoice& choice : choices)
            if (choice.id == id) {
                picked.push_back(choice);
                break;
            }
    return picked;
}

std::vector<AutomationChoice> matching(std::string_view text, std::span<const AutomationChoice> choices) {
    const std::string trimmed = AutomationParameters::trimmedWhite(text);
    std::vector<AutomationChoice> found;
    for (const AutomationChoice& choice : choices)
        if (trimmed.empty() || unicode::containsIgnoringCaseAndDiacritics(choice.name, trimmed))
            found.push_back(choice);
    return found;
}

}  // namespace IntentChoices

namespace {

// The choices as a(sss): id, name and detail (empty when there is none).
QVariant choiceRows(const std::vector<AutomationChoice>& choices) {
    QList<IntentChoiceRow> rows;
    for (const AutomationChoice& choice : choices)
        rows.push_back({QString::fromStdString(choice.id), QString::fromStdString(choice.name),
                        QString::fromStdString(choice.detail.value_or(""))});
    return QVariant::fromValue(rows);
}

std::vector<AutomationChoice> choicesOf(AutomationPerforming& center, const QString& type) {
    if (type == QLatin1String("theme"))
        return center.themeChoices();
    if (type == QLatin1String("profile"))
        return center.profileChoices();
    if (type == QLatin1String("layer"))
        return center.layerChoices();
    return {};
}

}  // namespace

std::string IntentMethod::signature() const {
    std::string text;
    for (const auto& [argument, type] : arguments)
        text += type;
    return text;
}

std::string IntentMethod::written() const {
    std::string text = std::string(name) + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i)
        text +=
            (i > 0 ? ", " : "") + std::string(arguments[i].second) + " " + std::string(arguments[i].first);
    text += ")";
    if (!answer.empty())
        text += " \u2192 " + std::string(answer);
    return text;
}

const std::vector<IntentMethod>& AutomationIntents::methods() {
    static const std::vector<IntentMethod> all{
        {"ShowOverlay", {}, ""},
        {"HideOverlay", {}, ""},
        {"ToggleOverlay", {}, ""},
        {"SetTheme", {{"theme", "s"}}, ""},
        {"SetProfile", {{"profile", "s"}}, ""},
        {"ShowLayer", {{"layer", "s"}, {"seconds", "i"}}, ""},
        {"SetClickToType", {{"on", "b"}}, ""},
        {"Entities", {{"type", "s"}, {"ids", "as"}}, "a(sss)"},
        {"MatchEntities", {{"type", "s"}, {"text", "s"}}, "a(sss)"},
        {"SuggestedEntities", {{"type", "s"}}, "a(sss)"},
    };
    return all;
}

AutomationIntents::AutomationIntents(QDBusConnection bus, std::function<AutomationPerforming*()> center,
                                     std::function<double()> clock)
    : bus_(std::move(bus)), center_(std::move(center)), clock_(std::move(clock)) {
    qDBusRegisterMetaType<IntentChoiceRow>();
    qDBusRegisterMetaType<QList<IntentChoiceRow>>();
}

AutomationIntents::~AutomationIntents() {
    *self_ = nullptr;
    unregisterObject();
}

bool AutomationIntents::registerObject() {
    if (!registered_ && bus_.isConnected())
        registered_ = bus_.registerVirtualObject(QString::fromLatin1(path), this);
    return registered_;
}

void AutomationIntents::unregisterObject() {
    if (registered_)
        bus_.unregisterObject(QString::fromLatin1(path));
    registered_ = false;
}

QString AutomationIntents::introspect(const QString&) const {
    QString xml = QStringLiteral("<interface name=\"%1\">").arg(QLatin1String(interface));
    for (const IntentMethod& method : methods()) {
        xml += QStringLiteral("<method name=\"%1\">").arg(QLatin1String(method.name));
        for (const auto& [name, type] : method.arguments)
            xml += QStringLiteral("<arg name=\"%1\" type=\"%2\" direction=\"in\"/>")
                       .arg(QLatin1String(name), QLatin1String(type));
        if (!method.answer.empty())
            xml += QStringLiteral("<arg name=\"entities\" type=\"%1\" direction=\"out\"/>")
                       .arg(QLatin1String(method.answer));
        xml += QStringLiteral("</method>");
    }
    return xml + QStringLiteral("</interface>");
}

bool AutomationIntents::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.interface() != QLatin1String(interface))
        return false;
    const auto& all = methods();
    const auto method = std::find_if(all.begin(), all.end(), [&](const IntentMethod& each) {
        return message.member() == QLatin1String(each.name);
    });
    if (method == all.end())
        return false;
    const QString signature = QString::fromStdString(method->signature());
    if (message.signature() != signature) {
        connection.send(message.createErrorReply(
            QDBusError::InvalidArgs, QStringLiteral("%1 takes (%2)").arg(message.member(), signature)));
        return true;
    }
    const bool query = message.member().endsWith(QLatin1String("Entities"));
    if (!query) {
        const auto admission = rate_.admit(clock_ ? clock_() : 0);
        if (!admission.taken) {
            connection.send(
                message.createErrorReply(QString::fromLatin1(refusedError),
                                         QStringLiteral("More than 20 calls a second came. The rest "
                                                        "are dropped until they slow down.")));
            return true;
        }
    }
    // A layer that is not an id is refused at once, without waiting for the program.
    if (message.member() == QLatin1String("ShowLayer") &&
        !UUID::parse(message.arguments().at(0).toString().toStdString())) {
        connection.send(message.createErrorReply(QString::fromLatin1(refusedError),
                                                 QString::fromStdString(IntentsCopy::layerGone())));
        return true;
    }
    message.setDelayedReply(true);
    waitAndAnswer(message, (clock_ ? clock_() : 0) + readyWait);
    return true;
}

void AutomationIntents::waitAndAnswer(QDBusMessage message, double deadline) {
    if (AutomationPerforming* center = center_ ? center_() : nullptr) {
        answer(message, *center);
        return;
    }
    const bool entities = message.member().endsWith(QLatin1String("Entities"));
    if ((clock_ ? clock_() : deadline) >= deadline) {
        if (entities)
            bus_.send(message.createReply(choiceRows({})));
        else
            bus_.send(message.createErrorReply(QString::fromLatin1(refusedError),
                                               QString::fromStdString(IntentsCopy::notReady())));
        return;
    }
    QTimer::singleShot(readyStepMS, [weak = std::weak_ptr<AutomationIntents*>(self_), message, deadline] {
        if (auto self = weak.lock(); self && *self)
            (*self)->waitAndAnswer(message, deadline);
    });
}

void AutomationIntents::answer(const QDBusMessage& message, AutomationPerforming& center) {
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();
    if (member.endsWith(QLatin1String("Entities"))) {
        const std::vector<AutomationChoice> choices = choicesOf(center, arguments.at(0).toString());
        std::vector<AutomationChoice> answer;
        if (member == QLatin1String("Entities")) {
            std::vector<std::string> ids;
            for (const QString& id : arguments.at(1).toStringList())
                ids.push_back(id.toStdString());
            answer = IntentChoices::pick(ids, choices);
        } else if (member == QLatin1String("MatchEntities")) {
            answer = IntentChoices::matching(arguments.at(1).toString().toStdString(), choices);
        } else {
            answer = choices;
        }
        bus_.send(message.createReply(choiceRows(answer)));
        return;
    }
    AutomationOutcome outcome;
    if (member == QLatin1String("ShowOverlay")) {
        outcome = center.perform(AutomationCommand{AutomationCommand::Show{}}, AutomationSource::intent);
    } else if (member == QLatin1String("HideOverlay")) {
        outcome = center.perform(AutomationCommand{AutomationCommand::Hide{}}, AutomationSource::intent);
    } else if (member == QLatin1String("ToggleOverlay")) {
        outcome = center.perform(AutomationCommand{AutomationCommand::Toggle{}}, AutomationSource::intent);
    } else if (member == QLatin1String("SetTheme")) {
        outcome = center.perform(
            AutomationCommand{AutomationCommand::Theme{arguments.at(0).toString().toStdString()}},
            AutomationSource::intent);
    } else if (member == QLatin1String("SetProfile")) {
        outcome = center.perform(
            AutomationCommand{AutomationCommand::Profile{arguments.at(0).toString().toStdString()}},
            AutomationSource::intent);
    } else if (member == QLatin1String("ShowLayer")) {
        const auto id = UUID::parse(arguments.at(0).toString().toStdString());
        outcome = center.showSavedLayer(*id, arguments.at(1).toInt(), AutomationSource::intent);
    } else if (member == QLatin1String("SetClickToType")) {
        outcome = center.perform(AutomationCommand{AutomationCommand::ClickToType{arguments.at(0).toBool()}},
                                 AutomationSource::intent);
    }
    if (outcome.isDone())
        bus_.send(message.createReply());
    else
        bus_.send(message.createErrorReply(QString::fromLatin1(refusedError),
                                           QString::fromStdString(IntentsCopy::words(*outcome.ignored))));
}

}  // namespace orvanta
