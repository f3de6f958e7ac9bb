/*
 * Carries out a customer tool with arguments drawn from the conversation. The tool's name prefix
 * picks the route: chase and cancel build their JSON arguments here and go straight to the MCP
 * manager, while other names go to the plugged-in save pass. Both direct routes turn the tool's
 * answer into a CallerToolResult through runOutcome. The executor is held by reference and
 * supplies the shared services, so it must outlive this object.
 */
#include "harlune_engine/engine/caller_tool_run.h"

#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/caller_details.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/tool_wording.h"
#include "harlune_engine/caller/yes_words.h"
#include "harlune_engine/engine/saved_records.h"

namespace harlune {

namespace {

// Success needs both an answer without the error flag and a text that savedAction accepts for this
// tool. The text is passed on in either case, so the wording of a failure is kept.
CallerToolResult runOutcome(const QString& tool, const McpToolResult& result) {
    return CallerToolResult{!result.isError && savedAction(tool, result.text), result.text};
}

} // namespace

CallerToolRuns::CallerToolRuns(CallerToolExecutor& executor, SaveAgreed saveAgreed)
    : _executor(executor)
    , _saveAgreed(std::move(saveAgreed)) {}

// The parameters are taken by value because a coroutine may suspend, and references to a caller's
// temporaries could then dangle.
QCoro::Task<std::optional<CallerToolResult>> CallerToolRuns::runCallerTool(ToolBindingPtr binding,
                                                                           Conversation conversation,
                                                                           std::optional<QString> number,
                                                                           std::optional<QString> system) {
    const QString name = binding->tool.name();
    if (name.startsWith(QStringLiteral("chase_my_")))
        co_return co_await chase(std::move(binding), std::move(conversation), std::move(number));
    if (name.startsWith(QStringLiteral("cancel_my_")))
        co_return co_await cancel(std::move(binding), std::move(conversation), std::move(number));
    if (!_saveAgreed)
        co_return std::nullopt;
    CallMemory& memory = _executor.services().memory;
    SaveAgreedRequest request;
    request.binding = binding;
    request.conversation = conversation;
    // The contains check keeps "no day looked up" as an unset optional instead of an empty string.
    if (number && memory.availabilityDates.contains(*number))
        request.availabilityDate = memory.availabilityDates.value(*number);
    // The conversation was copied into the request, not moved, because it is still read here. The
    // date must be set before this line, as the call is built with it.
    request.executor = _executor.agreedSaveCall(conversation, number, request.availabilityDate);
    request.number = number;
    request.system = std::move(system);
    co_return co_await _saveAgreed(std::move(request));
}

QCoro::Task<CallerToolResult> CallerToolRuns::chase(ToolBindingPtr binding, Conversation conversation,
                                                    std::optional<QString> number) {
    const QStringList texts = callerTexts(conversation);
    QStringList newestFirst;
    // Takes at most the last three texts. Texts a, b, c, d give newestFirst d, c, b, and the
    // reversal below gives b, c, d for the note.
    for (qsizetype i = texts.size() - 1; i >= 0 && newestFirst.size() < 3; --i)
        newestFirst.append(texts[i]);
    QStringList oldestFirst(newestFirst.crbegin(), newestFirst.crend());
    QString lastAssistant;
    for (auto it = conversation.rbegin(); it != conversation.rend(); ++it) {
        if (it->role() == QStringLiteral("assistant")) {
            lastAssistant = it->content();
            break;
        }
    }
    const CallMemory& memory = _executor.services().memory;
    // Unlike a cancel, a chase goes ahead without details: it then starts from an empty object and
    // still sends phone, note and callback.
    Json args =
        callerDetails(conversation, number.value_or(QString()), memory.callerNames).value_or(Json::object());
    args["phone"] = number.value_or(QString()).toStdString();
    args["note"] = oldestFirst.join(u' ').toStdString();
    // The assistant's last message is searched too, so a call back that it offered counts even if
    // the caller only agreed.
    args["callback"] = has(Pat::callBack, lastAssistant + u' ' + newestFirst.join(u' '));
    const QString name = binding->tool.name();
    const McpToolResult result =
        co_await _executor.services().mcp.call(binding->serverId, name, std::move(args));
    co_return runOutcome(name, result);
}

QCoro::Task<CallerToolResult> CallerToolRuns::cancel(ToolBindingPtr binding, Conversation conversation,
                                                     std::optional<QString> number) {
    CallerToolServices& services = _executor.services();
    std::optional<Json> details =
        callerDetails(conversation, number.value_or(QString()), services.memory.callerNames);
    // Stops before the tool is run, so nothing is cancelled without details to find the booking
    // by.
    if (!details)
        co_return CallerToolResult{false,
                                   QStringLiteral("First ask the caller for the name it is booked under.")};
    Json args = *details;
    args["_confirmed"] = askedYes(conversation);
    const QString name = binding->tool.name();
    const McpToolResult result = co_await services.mcp.run(binding->serverId, name, std::move(args), false);
    // Runs after failures too, with the error flag handed along in the outcome.
    noteSavedRecord(services.memory, services.mcp, services.clock, number, *binding,
                    ToolOutcome{result.text, result.isError});
    co_return runOutcome(name, result);
}

} // namespace harlune
