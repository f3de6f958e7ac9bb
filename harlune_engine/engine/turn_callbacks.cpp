/*
 * Turns finished tool calls into flags on the turn and lines in the call's memory. attachFirstPass
 * puts the handlers on the runner's options; onEvent then passes each result through keep before
 * it sets the flags for look-ups, failed adds and saves. A failed add whose result asks for a
 * detail is spoken through the chunk callback, after which cancelled answers true and the pass can
 * stop. onMoreEvent shares the keep step but sets no flag except saved.
 */
#include "harlune_engine/engine/turn_callbacks.h"

#include "harlune_core/services/llm/abilities.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/tool_wording.h"
#include "harlune_engine/engine/turn_context.h"
#include "harlune_engine/engine/turn_runner.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

namespace harlune {

namespace {

constexpr int kActionsPerRoom = 8;
constexpr int kActionRooms = 200;
constexpr int kActionText = 300;

const QRegularExpression& readOnlyTool() {
    static const QRegularExpression pattern(QStringLiteral("^(list|get|find|check|search|count|read|show)_"));
    return pattern;
}

const QRegularExpression& lookUpTool() {
    static const QRegularExpression pattern(QStringLiteral("^(find|get|list)_my_"));
    return pattern;
}

const QRegularExpression& namedRecordTool() {
    static const QRegularExpression pattern(QStringLiteral("^(find|cancel|change)_my_"));
    return pattern;
}

QString toolName(const ToolEvent& event) {
    return event.binding ? event.binding->tool.name() : QString();
}

// A name that is not a string is used as its JSON text, so 42 gives "42"; a missing name, or
// arguments that are not an object, give an empty string.
QString nameArgument(const Json& args) {
    if (!args.is_object() || !args.contains("name"))
        return QString();
    const Json& name = args["name"];
    return platform::ecma::trim(name.is_string() ? platform::stringOf(name) : platform::dumpJsonQ(name));
}

} // namespace

void recordAction(CallMemory& memory, const QString& room, const ToolEvent& event) {
    const QString name = toolName(event);
    // Failed calls pass this test and are kept, while declined ones and names with a reading verb
    // in front are not: add_booking leaves a line, get_menu does not.
    if (room.isEmpty() || event.denied || readOnlyTool().match(name).hasMatch())
        return;
    QString text = platform::ecma::trim(event.result).replace(u'\n', QStringLiteral(" | "));
    // The ellipsis comes on top of the limit, so a result of 500 characters is kept as 301.
    if (text.size() > kActionText)
        text = text.left(kActionText) + u'…';
    if (!memory.callActions.contains(room)) {
        // Rooms are dropped in the order of their first action, however recently they were used.
        // actionRooms and callActions must change together, since the count is taken from the list
        // and the lines from the map.
        while (memory.actionRooms.size() >= kActionRooms)
            memory.callActions.remove(memory.actionRooms.takeFirst());
        memory.actionRooms.append(room);
    }
    QStringList& lines = memory.callActions[room];
    lines.append(name + QStringLiteral(": ") + (event.ok ? QString() : QStringLiteral("NOT DONE — ")) + text);
    while (lines.size() > kActionsPerRoom)
        lines.removeFirst();
}

TurnCallbacks::TurnCallbacks(TurnContext& turn, CallMemory& memory, Chunk chunk, Fill fill)
    : _turn(turn)
    , _memory(memory)
    , _chunk(std::move(chunk))
    , _fill(std::move(fill)) {}

void TurnCallbacks::onFacts(const QString& facts) {
    _turn.turnFacts += u' ' + facts;
}

void TurnCallbacks::keep(const ToolEvent& event) {
    recordAction(_memory, _turn.room, event);
    _turn.turnFacts += u' ' + event.result;
    _memory.callToolLog[_turn.room] += u' ' + event.result;
}

void TurnCallbacks::onEvent(const ToolEvent& event) {
    const QString name = toolName(event);
    _turn.toolRan = true;
    keep(event);
    if (event.ok && lookUpTool().match(name).hasMatch())
        _turn.lookedUp = true;
    const QString caller = nameArgument(event.args);
    // A successful look-up can still have found nothing; a result starting with "No " therefore
    // does not tie the name to the caller's number.
    if (event.ok && !_turn.callerNumber.isEmpty() && !caller.isEmpty() &&
        namedRecordTool().match(name).hasMatch() && !event.result.startsWith(QStringLiteral("No ")))
        _memory.callerNames.insert(_turn.callerNumber, caller);
    const bool adds = name.startsWith(QStringLiteral("add_"));
    if (!event.ok && adds)
        _turn.addFailed = true;
    const qsizetype ask = event.result.indexOf(QStringLiteral("Ask the caller for"));
    const QString question =
        ask < 0 ? QString() : platform::ecma::trim(saveQuestion(platform::ecma::trim(event.result.mid(ask))));
    // askedForDetail lets one question through per turn. The line joins the spoken text even when
    // there is no chunk callback, so later readers of the turn see it.
    if (!event.ok && !_turn.askedForDetail && !question.isEmpty() && adds) {
        _turn.askedForDetail = true;
        const QString line = u' ' + question;
        if (_chunk)
            _chunk(line);
        _turn.spoken += line;
    }
    if (!event.ok)
        return;
    // A successful built-in tool counts as a save without a look at its result, unless
    // saveOnYesTool is set; then, as for other servers' tools, savedAction decides.
    const bool builtIn = event.binding && event.binding->serverId == Abilities::serverId;
    if ((!builtIn || _turn.saveOnYesTool) && !savedAction(name, event.result))
        return;
    _turn.saved = true;
}

void TurnCallbacks::onMoreEvent(const ToolEvent& event) {
    keep(event);
    if (!event.ok)
        return;
    const bool builtIn = event.binding && event.binding->serverId == Abilities::serverId;
    if (!builtIn && !savedAction(toolName(event), event.result))
        return;
    _turn.saved = true;
}

void TurnCallbacks::onToolStart() {
    if (_turn.mode == QStringLiteral("owner") && _fill)
        _fill();
}

bool TurnCallbacks::cancelled() const {
    return _turn.clientGone || _turn.askedForDetail;
}

void TurnCallbacks::attachFirstPass(TurnOptions& options) {
    options.onFacts = [this](const QString& facts) { onFacts(facts); };
    options.onEvent = [this](const ToolEvent& event) { onEvent(event); };
    options.onToolStart = [this](const ToolBindingPtr&) { onToolStart(); };
    options.cancelled = [this] { return cancelled(); };
}

QCoro::Task<bool> TurnCallbacks::approveNothing(ToolBindingPtr, Json) {
    co_return false;
}

} // namespace harlune
