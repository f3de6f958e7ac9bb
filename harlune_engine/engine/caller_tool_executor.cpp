/*
 * Runs a save on a business app during a call, mending or refusing the arguments before they reach
 * the McpManager. A forced save goes through repairAgreedSave, gets the caller's number and
 * confirmation where the tool needs them, passes the name checks in checkedSave and ends in
 * saveThroughApp, which makes the request. callerToolExecutor enters that path at the name checks.
 * SaveOnce wraps such a callable for one pass and keeps the last result and error count, because a
 * successful pass ends in a thrown Cancelled and not a return value.
 */
#include "harlune_engine/engine/caller_tool_executor.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/call_postcode.h"
#include "harlune_engine/caller/caller_details.h"
#include "harlune_engine/caller/ecma_pattern.h"
#include "harlune_engine/caller/times_from_words.h"
#include "harlune_engine/caller/write_key.h"
#include "harlune_engine/engine/caller_tool_args.h"
#include "harlune_engine/engine/customer_app_tools.h"
#include "harlune_engine/engine/saved_records.h"
#include "harlune_model/llm/day_words.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/text/ecma_text.h"

#include <QDateTime>

namespace harlune {

namespace {

using namespace CallerToolArgs;

const QRegularExpression& postcodeProperty() {
    static const QRegularExpression pattern = compileEcma(QStringLiteral("^(post_?code|zip)$"), {});
    return pattern;
}

// After a leading 0 or +44 exactly ten digits must follow. The lookahead keeps +44 out of the
// general case, which would otherwise accept a UK number of the wrong length.
const QRegularExpression& validPhone() {
    static const QRegularExpression pattern =
        compileEcma(QStringLiteral("^(0\\d{10}|\\+44\\d{10}|\\+(?!44)\\d{8,14})$"), {});
    return pattern;
}

const QRegularExpression& toolAsName() {
    static const QRegularExpression pattern = compileEcma(
        QStringLiteral("^\\w*__\\w+$|^(add|change|change_my|find|check|cancel|get|list)_\\w+$"), {});
    return pattern;
}

// Failures that end a SaveOnce pass at the first error. The first three phrases must open the
// text, the others may stand anywhere in it.
const QRegularExpression& finalFailure() {
    static const QRegularExpression pattern = compileEcma(
        QStringLiteral(
            "^(Ask the caller|Sorry, nothing is free|Nothing)|already booked|not free then|too small"),
        {});
    return pattern;
}

bool acceptsPostcode(const ToolBinding& binding) {
    const Json& schema = binding.tool.inputSchema();
    if (!schema.is_object() || !schema.contains("properties") || !schema["properties"].is_object())
        return false;
    for (auto it = schema["properties"].begin(); it != schema["properties"].end(); ++it)
        if (postcodeProperty().match(QString::fromStdString(it.key())).hasMatch())
            return true;
    return false;
}

bool isCustomerServer(McpManager& mcp, qint64 serverId) {
    for (const McpServer& server : mcp.servers())
        if (server.id() == serverId)
            return CustomerAppTools::customerSecret(server, mcp.secrets()).has_value();
    return false;
}

QString firstLineOf(const QString& text) {
    const qsizetype end = text.indexOf(u'\n');
    return end < 0 ? text : text.left(end);
}

} // namespace

SaveOnce::SaveOnce(Conversation conversation, CallerToolCall inner, std::optional<QString> availabilityDate,
                   QDate today)
    : _conversation(std::move(conversation))
    , _inner(std::move(inner))
    , _availabilityDate(std::move(availabilityDate))
    , _today(today) {}

std::optional<ToolOutcome> repairAgreedSave(const ToolBinding& binding, Json& arguments,
                                            const Conversation& conversation,
                                            const std::optional<QString>& availabilityDate, QDate today) {
    Json args = arguments.is_object() ? arguments : Json::object();
    const std::optional<QString> said = phoneSaid(conversation);
    // A spoken number replaces a different one but is not added where the arguments have no phone.
    if (said && args.contains("phone") && !sameNumber(argumentText(args["phone"]), *said))
        args["phone"] = said->toStdString();
    if (postcodeMissing(args, conversation)) {
        arguments = std::move(args);
        return ToolOutcome{QStringLiteral("Ask the caller for their postcode first, then save it."), true};
    }
    // Runs from the inside out: the date is settled, then "_heard" is added, then the guardian's
    // field is filled. The arguments end up as an object even when they did not start as one.
    arguments = guardianName(
        binding, withHeard(dateFromWords(args, conversation, availabilityDate, today), conversation),
        conversation);
    return std::nullopt;
}

QCoro::Task<ToolOutcome> SaveOnce::call(ToolBindingPtr binding, Json arguments) {
    Json args = std::move(arguments);
    if (std::optional<ToolOutcome> refused =
            repairAgreedSave(*binding, args, _conversation, _availabilityDate, _today)) {
        // A refusal does not reach the inner call, is not counted as an error and does not end the
        // pass, so the model can call again.
        _last = *refused;
        co_return *refused;
    }
    const ToolOutcome result = co_await _inner(std::move(args));
    // Stored before the throws below, because the result of a successful save can be read from
    // lastResult alone.
    _last = result;
    if (!result.isError)
        throw Cancelled();
    ++_errors;
    // An ordinary first error is returned to the model, and a second one ends the pass at a count
    // of two. An error such as "too small" ends it at a count of one.
    if (_errors == 1 && !finalFailure().match(result.text).hasMatch())
        co_return result;
    throw Cancelled();
}

CallerToolExecutor::CallerToolExecutor(CallerToolServices services)
    : _services(std::move(services)) {}

// The day is that of the machine's local time zone, taken from the services' clock.
QDate CallerToolExecutor::today() const {
    return QDateTime::fromMSecsSinceEpoch(_services.clock.nowMs()).date();
}

// The line is taken by value because saveThroughApp starts this coroutine without awaiting it, so
// it must own its text.
QCoro::Task<void> CallerToolExecutor::logSave(QString line) {
    if (_services.log)
        co_await _services.log(std::move(line));
}

QCoro::Task<ToolOutcome> CallerToolExecutor::saveThroughApp(ToolBindingPtr binding, Json arguments,
                                                            std::optional<QString> number,
                                                            Conversation conversation) {
    const QString name = binding->tool.name();
    Json args = arguments.is_object() ? arguments : Json::object();
    bool ukBusiness = false;
    if (savesOrChanges(name) && _services.isUkBusiness) {
        ToolBindings checkedTools{binding};
        ukBusiness = co_await _services.isUkBusiness(std::move(checkedTools));
    }
    if (ukBusiness) {
        auto [checked, refusal] =
            CallPostcode::checkArgs(args, callerTexts(conversation), acceptsPostcode(*binding));
        if (refusal)
            co_return ToolOutcome{*refusal, true};
        args = std::move(checked);
    }
    // Tools other than "add_" and calls without a number take the short way: phone, time and write
    // key are not touched here.
    if (!number || !name.startsWith(QStringLiteral("add_"))) {
        const McpToolResult result =
            co_await _services.mcp.run(binding->serverId, name, std::move(args), binding->tool.readOnly());
        const ToolOutcome outcome{result.text, result.isError};
        noteSavedRecord(_services.memory, _services.mcp, _services.clock, number, *binding, outcome);
        co_return outcome;
    }
    // Checks the number without its spacing, so "07700 900123" passes and stays as written. A
    // missing or malformed one is replaced by the number of the call.
    if (!validPhone().match(phoneChars(argumentIn(args, "phone"))).hasMatch())
        args["phone"] = number->toStdString();
    // A time the caller said wins over the model's, but is not added where the arguments hold
    // none. Comparing through clockTime leaves a value alone when it already reads as the heard
    // time.
    if (const std::optional<QString> heard = heardTime(conversation); heard && args.contains("time")) {
        if (clockTime(argumentText(args["time"])) != heard)
            args["time"] = heard->toStdString();
    }
    // The key is asked for by server and tool, as in "7:add_booking", so two tools used on one
    // call do not share a scope.
    if (isCustomerServer(_services.mcp, binding->serverId))
        args["_key"] =
            callKey(_services.memory, *number, QString::number(binding->serverId) + u':' + name, conversation)
                .toStdString();
    const McpToolResult result =
        co_await _services.mcp.run(binding->serverId, name, std::move(args), binding->tool.readOnly());
    // The app may answer without an error and still not have saved, so the text must also begin
    // with "Done".
    const bool made = !result.isError && result.text.startsWith(QStringLiteral("Done"));
    platform::startGuarded(
        nullptr, logSave((made ? QStringLiteral("Saved") : QStringLiteral("Did not save")) +
                         QStringLiteral(" with ") + binding->serverName + QStringLiteral(" \u203a ") + name +
                         QStringLiteral(" on a call: ") + firstLineOf(result.text)));
    if (made) {
        const ToolOutcome outcome{result.text, false};
        noteSavedRecord(_services.memory, _services.mcp, _services.clock, number, *binding, outcome);
        co_return outcome;
    }
    // A reply that is neither an error nor "Done" becomes an error, so SaveOnce does not take it
    // for a finished save.
    co_return ToolOutcome{result.isError ? result.text : QStringLiteral("Not saved: ") + result.text, true};
}

QCoro::Task<ToolOutcome> CallerToolExecutor::checkedSave(ToolBindingPtr binding, Json arguments,
                                                         std::optional<QString> number,
                                                         Conversation conversation) {
    QSet<QString> agentNames;
    for (const DbRow& row : _services.db.query(QStringLiteral("agents"))) {
        const QString agent = platform::ecma::trim(row.text(QStringLiteral("name"))).toLower();
        // An agent without a name is left out; otherwise an empty name field would be refused as
        // the assistant's.
        if (!agent.isEmpty())
            agentNames.insert(agent);
    }
    Json args = arguments.is_object() ? arguments : Json::object();
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (!isNameField(QString::fromStdString(it.key())))
            continue;
        const QString written = argumentText(it.value());
        const QString value = platform::ecma::trim(written);
        if (agentNames.contains(value.toLower()))
            co_return ToolOutcome{QStringLiteral("Ask the caller for their name first (\"") + written +
                                      QStringLiteral("\" is the assistant's name), then save it."),
                                  true};
        // A tool's name in a name field is replaced by a name the caller gave, looking from the
        // newest turn back, and the save is refused when there is none.
        if (!toolAsName().match(value).hasMatch())
            continue;
        std::optional<QString> given;
        const QStringList texts = callerTexts(conversation);
        for (qsizetype i = texts.size() - 1; i >= 0 && !given; --i)
            given = nameFromWords(texts[i]);
        if (!given)
            co_return ToolOutcome{QStringLiteral("Ask the caller for their name first, then save it."), true};
        it.value() = given->toStdString();
    }
    co_return co_await saveThroughApp(std::move(binding), std::move(args), std::move(number),
                                      std::move(conversation));
}

CallerToolCall CallerToolExecutor::callerToolExecutor(ToolBindingPtr binding, Conversation conversation,
                                                      std::optional<QString> number) {
    // The callable holds copies of the call's data but a plain pointer to this executor, which
    // must outlive it.
    return [this, binding, conversation, number](Json arguments) {
        return checkedSave(binding, std::move(arguments), number, conversation);
    };
}

ToolLoop::Call CallerToolExecutor::agreedSaveCall(Conversation conversation, std::optional<QString> number,
                                                  std::optional<QString> availabilityDate) {
    return [this, conversation, number, availabilityDate](ToolBindingPtr binding, Json arguments) {
        return agreedSave(std::move(binding), std::move(arguments), conversation, number, availabilityDate);
    };
}

QCoro::Task<ToolOutcome> CallerToolExecutor::agreedSave(ToolBindingPtr binding, Json arguments,
                                                        Conversation conversation,
                                                        std::optional<QString> number,
                                                        std::optional<QString> availabilityDate) {
    if (std::optional<ToolOutcome> refused =
            repairAgreedSave(*binding, arguments, conversation, availabilityDate, today()))
        co_return *refused;
    // The forced save of a change to the caller's own record finds it by the number they call from and
    // carries their yes, as the tool guard gives both to the model's own calls.
    const QString name = binding->tool.name();
    // Replaces even a number the caller spoke, which the repair may have put there.
    if (number && arguments.is_object() && CallerToolArgs::ownRecordTool(name))
        arguments["phone"] = number->toStdString();
    // The number is tested before it is read, so a call without one counts as having saved
    // nothing.
    arguments = CallerToolArgs::withConfirmed(name, std::move(arguments), conversation,
                                              number && _services.memory.savedOnCall(*number));
    co_return co_await checkedSave(std::move(binding), std::move(arguments), std::move(number),
                                   std::move(conversation));
}

std::shared_ptr<SaveOnce>
CallerToolExecutor::saveOnceExecutor(Conversation conversation, CallerToolCall inner,
                                     std::optional<QString> availabilityDate) const {
    // The date is read once here, so day words are resolved against one day for the whole pass,
    // even past midnight.
    return std::make_shared<SaveOnce>(std::move(conversation), std::move(inner), std::move(availabilityDate),
                                      today());
}

} // namespace harlune
