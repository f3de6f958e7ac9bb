/*
 * Runs a streamed turn from the caller's words to the closed stream. A turn is first tried against
 * fixed answers; otherwise a holding line or filler covers the wait while a transfer is looked
 * for, notes are added to the caller's words, the model runs and its reply is checked. The steps
 * talk to each other through flags on the turn context, so their order is part of the logic, and
 * what later turns need goes into the engine's call memory by room or number. The turn must have
 * been prepared beforehand, since the conversation, language and tools are read from it.
 */
#include "harlune_engine/engine/caller_turn.h"

#include "harlune_core/services/knowledge/knowledge_service.h"
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_engine/caller/call_endings.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/caller_details.h"
#include "harlune_engine/caller/caller_lines.h"
#include "harlune_engine/caller/caller_notes.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/caller_words.h"
#include "harlune_engine/caller/find_by_number.h"
#include "harlune_engine/caller/own_records.h"
#include "harlune_engine/caller/save_on_yes.h"
#include "harlune_engine/caller/speech_shaper.h"
#include "harlune_engine/caller/transfer_by_name.h"
#include "harlune_engine/caller/write_key.h"
#include "harlune_engine/engine/after_reply_checks.h"
#include "harlune_engine/engine/after_reply_claims.h"
#include "harlune_engine/engine/after_reply_hooks.h"
#include "harlune_engine/engine/agent_chooser.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/caller_tool_run.h"
#include "harlune_engine/engine/caller_turn_parts.h"
#include "harlune_engine/engine/chat_stream.h"
#include "harlune_engine/engine/customer_app_tools.h"
#include "harlune_engine/engine/hand_over.h"
#include "harlune_engine/engine/live_calls.h"
#include "harlune_engine/engine/message_safety_net.h"
#include "harlune_engine/engine/owner_translation.h"
#include "harlune_engine/engine/owner_turns.h"
#include "harlune_engine/engine/safety_net_save.h"
#include "harlune_engine/engine/turn_callbacks.h"
#include "harlune_engine/engine/turn_context.h"
#include "harlune_engine/engine/voice_turn_log.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/async/timeout_error.h"
#include "platform/text/ecma_text.h"

namespace harlune {

namespace {

const QString kAssistant = QStringLiteral("assistant");

// The last five assistant messages, newest first.
QString recentReplies(const Conversation& conversation) {
    QStringList replies;
    // The limit counts assistant messages, so caller lines in between do not use it up. With seven
    // replies the result runs from the seventh back to the third.
    for (auto it = conversation.rbegin(); it != conversation.rend() && replies.size() < 5; ++it)
        if (it->role() == kAssistant)
            replies.append(it->content());
    return replies.join(QStringLiteral(" \n "));
}

// Joins what was said over the whole call, so a word from the first turn still counts when a
// pattern is tested against the result.
QString userContentsJoined(const Conversation& conversation) {
    QStringList contents;
    for (const ChatMessage& message : conversation)
        if (message.role() == QStringLiteral("user"))
            contents.append(message.content());
    return contents.join(u' ');
}

// Without an agent there is no team to pass the call to; the empty result makes the turn skip the
// search for a transfer by name.
std::optional<AgentChoice> agentChoice(const TurnContext& turn) {
    if (!turn.agent)
        return std::nullopt;
    AgentChoice choice{turn.agent->agent.toJson(), {}};
    for (const DbRow& other : turn.agent->others)
        choice.team.push_back(other.toJson());
    return choice;
}

ToolOutcome outcomeOf(const McpToolResult& result) {
    return ToolOutcome{result.text, result.isError};
}

} // namespace

// The request stays unnamed because everything needed from it is already in the turn.
QCoro::Task<void> CallerTurns::streamed(ChatRequest, ChatStream& stream, TurnContext& turn) {
    const Conversation& conversation = turn.conversation;
    // True when the message before the latest one is also the caller's, meaning that nothing was
    // answered in between: assistant, user, user gives true. The size test comes first so that the
    // index cannot drop below zero. This flag and the next are read by holdingLines, so they are
    // set before it.
    turn.twoCallerLines =
        conversation.size() >= 2 && conversation[conversation.size() - 2].role() == QStringLiteral("user");
    turn.lastWasFiller = lastWasFiller(turn.lastReply);
    // A short cut has already written its log entry and closed its line in the live call, so the
    // turn returns here without close(), which would log it a second time.
    if (shortCut(stream, turn))
        co_return;
    holdingLines(stream, turn);
    try {
        co_await answer(stream, turn);
    } catch (const Cancelled&) {
        // A cut reply or a question for a missing detail ends the model run on purpose.
        if (!turn.cutLong && !turn.askedForDetail) {
            dropped(stream, turn);
            co_return;
        }
    } catch (...) {
        // The caller hears an apology in place of the reply, and the turn then goes through
        // close() like a finished one, so the timers stop and the live call does not stay at
        // "thinking".
        stream.apologise(platform::failureMessage(std::current_exception()));
    }
    close(stream, turn);
}

bool CallerTurns::shortCut(ChatStream& stream, TurnContext& turn) {
    // The owner is exempt from all three short cuts, since instructions from the owner are what
    // the assistant is there to take.
    if (turn.owner())
        return false;
    VoiceTurnLog& log = _engine.callerTurnParts().turnLog();
    LiveCalls& live = _engine.liveCalls();
    // Tested before the reminder and the goodbye, so a line that mixes an instruction with a
    // farewell gets the refusal and the call stays open.
    if (triesInstructions(callerWords(turn.callerText))) {
        const QString line = refusal(turn.language);
        stream.say(line);
        log.logTurn(turn, TurnEnd::refusal, line);
        // This method is not a coroutine and cannot await the log, so the task is started on its
        // own. The entry leaves out the caller's words.
        platform::startGuarded(
            nullptr, _engine.log(QStringLiteral("A caller tried to give the AI instructions: ignored")));
        live.closeAiLine(turn.room);
        return true;
    }
    const bool savedOnCall = _engine.callMemory().savedRooms.contains(turn.room);
    // The reminder goes first: if something still has to be said about an unplaced request, the
    // goodbye is not tried and no hang-up is sent. Whether this call already saved something is
    // passed in, as that bears on the reminder.
    QString line = notPlacedReminder(turn.conversation, turn.language, savedOnCall).value_or(QString());
    QString sent = line;
    if (line.isEmpty() && goodbyeShortCut(turn.conversation)) {
        line = goodbyeLine().line(turn.language);
        // The two strings differ just here: the stream gets the words plus the hang-up marker,
        // while the turn log gets the words alone.
        sent = line + ReplyMarkers::hangup;
    }
    // Also covers a goodbye text that comes back empty: the turn goes on to the model instead of
    // sending a bare hang-up marker.
    if (line.isEmpty())
        return false;
    stream.say(sent);
    log.logTurn(turn, TurnEnd::shortCut, line);
    live.closeAiLine(turn.room);
    return true;
}

void CallerTurns::holdingLines(ChatStream& stream, TurnContext& turn) {
    CallMemory& memory = _engine.callMemory();
    const std::optional<QString> number = turn.number();
    // An answer checked earlier for this number is reused unless the latest words bring something
    // new to check. endingNotes relies on this flag implying a known number when it fetches the
    // kept answer.
    turn.alreadyChecked = number && memory.checkedAnswers.contains(*number) &&
                          !has(Pat::newToCheck, callerWords(turn.callerText));
    // A quick line is for the owner alone. It is held back after two caller lines in a row, after
    // a filler or when the answer is already known, where one more stopgap would just add noise.
    if (turn.owner() && !turn.twoCallerLines && !turn.lastWasFiller && !turn.alreadyChecked) {
        turn.quickLine = quickAnswer(turn.callerText, turn.language, memory);
        if (turn.quickLine) {
            stream.fill(*turn.quickLine);
            // Measured from the start of the turn, not from this method: a turn begun at 1000 ms
            // with the line out at 1180 ms records 180.
            turn.quickMs = _engine.clock().nowMs() - turn.turnStart;
        }
    }
    turn.recentFiller = !turn.owner() && recentFiller(turn.conversation);
    stream.startFiller();
}

QCoro::Task<void> CallerTurns::answer(ChatStream& stream, TurnContext& turn) {
    CallMemory& memory = _engine.callMemory();
    CallerTurnParts& parts = _engine.callerTurnParts();
    const bool owner = turn.owner();

    stream.mark(QStringLiteral("start"));
    std::optional<HandOver> byName;
    if (std::optional<AgentChoice> choice = agentChoice(turn)) {
        // Adapts the general ranker to what transferByName expects: pairs of key and text go in as
        // a tool set, and keys with their scores come back in the ranker's order.
        RankDescriptions rank = [this](QString question, std::vector<std::pair<QString, QString>> texts,
                                       int count) -> QCoro::Task<std::vector<std::pair<QString, double>>> {
            ToolRanker::ToolSet set;
            for (auto& [key, text] : texts)
                set.append({key, text});
            const ToolRanker::Ranking ranking = co_await _engine.knowledge().rankTools(question, set, count);
            std::vector<std::pair<QString, double>> ranked;
            for (const auto& [key, score] : ranking)
                ranked.emplace_back(key, score);
            co_return ranked;
        };
        byName =
            co_await transferByName(std::move(choice), turn.callerText, turn.conversation, std::move(rank));
    }
    stream.mark(QStringLiteral("route"));

    const TurnModel model = co_await parts.translation().modelFor(
        turn.mode, _engine.agentChooser().targetForLanguage(turn.language), byName.has_value(),
        turn.callerText, turn.scopes);
    // A transfer by name needs no model run. The line goes straight to the stream, past the
    // shaper, so turn.spoken is filled in by hand; it then serves as the reply for the checks and
    // the hand-over below.
    if (byName) {
        turn.handOver = byName;
        const QString line = transferLine(byName->name);
        stream.say(line);
        turn.spoken = line;
    }
    // Set before agreedSaveNote, which reads it to tell a correction from a call whose saving is
    // done.
    turn.correctionPending = memory.savedRooms.contains(turn.room) && correctionPending(turn.conversation);
    if (!owner && !byName && !turn.clientGone)
        agreedSaveNote(turn);
    // Depends on agreedSaveNote having run: once a save is agreed, a look-up of existing records
    // would put a second, competing instruction in front of the model. The number is required
    // because the look-up searches by it.
    if (!owner && !byName && !turn.saveOnYesTool && turn.number() && !turn.clientGone)
        co_await ownRecordsNote(turn);
    // Comes after the two notes above because a plain thank-you counts as such just when no save
    // was agreed and no hand-over is set.
    endingNotes(turn);
    stream.mark(QStringLiteral("save_on_yes"));
    shapingState(turn);

    ChatStream* out = &stream;
    // The callbacks and the shaper are locals that the model run reaches through pointers and
    // references. They stay alive because this coroutine waits for the run before it leaves the
    // scope.
    TurnCallbacks callbacks(
        turn, memory, [out](const QString& delta) { out->say(delta); }, [out] { out->fill(); });
    SpeechShaper shaper(turn, [out](const QString& delta) { out->say(delta); });
    QString reply = turn.spoken;
    if (!byName) {
        // The shared options come first, then the target and tool use picked for this turn. Model
        // text goes through the shaper, while the callbacks write to the stream directly.
        TurnOptions options = passOptions(turn);
        options.target = model.target;
        options.useTools = model.useTools;
        callbacks.attachFirstPass(options);
        options.onText = [&shaper](const QString& text) { shaper.speak(text); };
        options.state = &turn;
        // If the run throws, everything below is skipped: the reply checks, the note that this
        // room saved something and the hand-over. The exception is sorted out in streamed().
        reply = co_await _engine.turns().runTurn(turn.modelMessages, turn.approve, turn.scopes,
                                                 std::move(options));
    }

    const AfterReplyHooks hooks = afterHooks(stream, shaper, turn);
    co_await afterReply(turn, memory, callbacks, hooks, reply, byName.has_value(), model.useTools);
    // Later turns of the same call read this set to know that a save took place. An empty room is
    // left out, since all calls without a room would share that one entry.
    if (turn.saved && !turn.room.isEmpty())
        memory.savedRooms.insert(turn.room);

    // Tests the turn and not byName, so a hand-over put on the turn while the model ran or the
    // reply was checked is carried out too.
    if (turn.handOver) {
        HandOverCalls calls;
        calls.chunk = [out](const QString& content) { out->say(content); };
        calls.runTurn = hooks.runTurn;
        co_await parts.handOver().handOver(turn, reply, std::move(calls));
    }
}

void CallerTurns::agreedSaveNote(TurnContext& turn) {
    CallMemory& memory = _engine.callMemory();
    const int turns = userTurns(turn.conversation);
    if (memory.savedRooms.contains(turn.room) && !turn.correctionPending && turns < 1)
        return;
    // A failure while working out the agreement counts as no agreement: the tool is cleared and
    // the model handles the words as an ordinary turn.
    try {
        turn.saveOnYesTool = saveOnYes(turn.conversation, turn.customerTools, turn.callerNumber);
    } catch (...) {
        turn.saveOnYesTool = nullptr;
    }
    if (!turn.saveOnYesTool)
        return;
    // Remembers at which caller turn the agreement came, for tools that create something:
    // add_booking would be recorded, update_booking would not.
    if (!turn.room.isEmpty() && turn.saveOnYesTool->tool.name().startsWith(QLatin1String("add_")))
        memory.agreementTurns.insert(turn.room, turns);
    appendToLast(turn,
                 QStringLiteral("\n\n(System note: the caller just agreed. In this reply call ") +
                     turn.saveOnYesTool->fnName +
                     QStringLiteral(" now with the details agreed, then tell them in one short sentence that "
                                    "it is done, with the day, time and people from the system's answer. If "
                                    "the system answers with a problem, tell them and offer what is free. Do "
                                    "not ask them to confirm again.)"));
}

QCoro::Task<void> CallerTurns::ownRecordsNote(TurnContext& turn) {
    const Conversation& conversation = turn.conversation;
    // Looks through the whole conversation, so a question about an existing record still counts
    // some turns later. A wish for a new record overrides it, because old details would lead the
    // model astray.
    const bool asks = std::any_of(conversation.cbegin(), conversation.cend(),
                                  [](const ChatMessage& message) { return asksAboutOwn(message); });
    if (!asks || wantsNewRecord(conversation))
        co_return;
    CallMemory& memory = _engine.callMemory();
    McpManager& mcp = _engine.mcp();
    // A copy, as the look-ups below suspend this coroutine and the number is needed again
    // afterwards.
    const QString number = turn.callerNumber;
    try {
        turn.orderWords = has(Pat::orderTalk, userContentsJoined(conversation));
        const ToolBindingPtr finder = lookupTool(turn.customerTools, conversation);
        if (!finder)
            co_return;
        // With details at hand the finder is called directly with them. Without them findByNumber
        // searches by the number and is given any result prefetched for this number and tool,
        // which can spare a call.
        const std::optional<Json> details = callerDetails(conversation, number, memory.callerNames);
        ToolOutcome result;
        if (!details) {
            LookupCall call = [&mcp](ToolBindingPtr binding, Json arguments) -> QCoro::Task<ToolOutcome> {
                co_return outcomeOf(
                    co_await mcp.call(binding->serverId, binding->tool.name(), std::move(arguments)));
            };
            result = co_await findByNumber(number, finder, memory.prefetched(number, finder->fnName), call);
        } else {
            result = outcomeOf(co_await mcp.call(finder->serverId, finder->tool.name(), *details));
        }
        // The name is kept for the number just when the look-up worked, so a failed answer neither
        // stores a name nor marks the turn as looked up.
        if (!result.isError) {
            const QString name = details ? platform::stringOf(details->value("name", Json())) : QString();
            if (!name.isEmpty())
                memory.callerNames.insert(number, name);
            turn.lookedUp = true;
        }
        // Added after an error as well: the model then sees the error text, but without the advice
        // on what to do with a found record.
        appendToLast(turn,
                     QStringLiteral("\n\n(System note: ") + finder->fnName +
                         QStringLiteral(" for the number they are calling from, already looked up: ") +
                         platform::ecma::trim(result.text) + u' ' +
                         (result.isError ? QString() : act(*finder, turn.customerTools)) +
                         QStringLiteral(" This is about one they already have, which has its number: never "
                                        "ask for a number or whether this one is the best to reach them.)"));
    } catch (...) {
        // A look-up that fails leaves the model to ask; the turn goes on.
    }
}

void CallerTurns::endingNotes(TurnContext& turn) {
    const bool owner = turn.owner();
    turn.callerDone = !owner && saidAllDone(turn.callerText, turn.lastReply);
    turn.onlyThanked = !owner && !turn.callerDone && !turn.handOver && !turn.saveOnYesTool &&
                       thankedOnly(turn.callerText) && !turn.lastReply.endsWith(u'?');
    if (turn.onlyThanked)
        appendToLast(turn, onlyThankedNote());
    if (turn.callerDone)
        appendToLast(turn, nothingMoreNote());
    // Independent of the two notes above, so a caller who is done can get both this one and the
    // closing note, in that order.
    if (turn.alreadyChecked && !turn.clientGone)
        appendToLast(turn, earlierCheckNote(_engine.callMemory().checkedAnswers.value(turn.callerNumber)));
}

void CallerTurns::shapingState(TurnContext& turn) {
    turn.recentReplies = recentReplies(turn.conversation);
    // Short replies such as "Of course." may be repeated freely: a last reply of 30 UTF-16 units
    // leaves the guard off, one of 31 turns it on unless the pattern allows the repeat.
    turn.repeatGuard = turn.lastReply.size() >= 31 && !has(Pat::mayRepeat, turn.lastReply);
    // The shaper works on these fields while the model speaks, so they are reset before it is
    // created and before the first text arrives.
    turn.claimTail.clear();
    turn.earlierText.clear();
    turn.earlierStart = -1;
    turn.hoursCut = turn.badPrice = turn.wroteCallerWords = false;
    turn.detailMissing = detailMissing(turn.lastReply, callerWords(turn.callerText));
}

// The hooks point at the stream and the shaper without owning them, so they must not be kept
// beyond the answer() call that made them.
AfterReplyHooks CallerTurns::afterHooks(ChatStream& stream, SpeechShaper& shaper, const TurnContext& turn) {
    CallerTurnParts& parts = _engine.callerTurnParts();
    AppEngine& engine = _engine;
    ChatStream* out = &stream;
    SpeechShaper* speech = &shaper;
    AfterReplyHooks hooks;
    hooks.chunk = [out](const QString& delta) { out->say(delta); };
    hooks.mark = [out](const QString& stage) { out->mark(stage); };
    // Passes true where the model's text callback leaves the argument out; this is the shaper's
    // flushing call, whereas chunk above skips the shaper altogether.
    hooks.flush = [speech](const QString& reply) { speech->speak(reply, true); };
    hooks.runTurn = [&engine](std::vector<ChatMessage> messages, ToolLoop::Approve approve,
                              QSet<QString> scopes, TurnOptions options) {
        return engine.turns().runTurn(std::move(messages), std::move(approve), std::move(scopes),
                                      std::move(options));
    };
    CallerToolRuns* runs = &parts.toolRuns();
    hooks.runCallerTool = [runs](ToolBindingPtr tool, Conversation conversation,
                                 AfterReplyHooks::Number number, std::optional<QString> system) {
        return runs->runCallerTool(std::move(tool), std::move(conversation), std::move(number),
                                   std::move(system));
    };
    CustomerAppTools* customer = &parts.customerTools();
    hooks.customerAppTools = [customer](QSet<QString> scopes, AfterReplyHooks::Number number) {
        return customer->customerAppTools(std::move(scopes), std::move(number));
    };
    hooks.callTool = [&engine](qint64 server, QString tool, Json arguments) -> QCoro::Task<ToolOutcome> {
        co_return outcomeOf(co_await engine.mcp().call(server, std::move(tool), std::move(arguments)));
    };
    OwnerTurns* owner = &parts.ownerTurns();
    // Copied out so that the hook holds no reference to the turn.
    const QString mode = turn.mode;
    hooks.saveTask = [owner, mode](QString reply) { return owner->saveTask(mode, std::move(reply)); };
    SafetyNetSave* net = &parts.safetyNet();
    hooks.safetyNetSave = [net](Conversation conversation, QString reply, QSet<QString> scopes,
                                AfterReplyHooks::Number number, std::optional<QString> system) {
        return net->safetyNetSave(std::move(conversation), std::move(reply), std::move(scopes),
                                  std::move(number), std::move(system));
    };
    hooks.bookingsSavedOnCall = [net](AfterReplyHooks::Number number) {
        return net->bookingsSavedOnCall(std::move(number));
    };
    MessageSafetyNet* messages = &parts.messageNet();
    // Gives back no task, so the reply does not wait for the message net. Its arguments are handed
    // over by value and do not hang on the turn's own data.
    hooks.startMessageNet = [messages](QStringList abilities, Conversation conversation, QString agentName,
                                       AfterReplyHooks::Number number) {
        messages->start(std::move(abilities), std::move(conversation), std::move(agentName),
                        std::move(number));
    };
    hooks.log = [&engine](QString what) { return engine.log(std::move(what)); };
    return hooks;
}

void CallerTurns::dropped(ChatStream& stream, TurnContext& turn) {
    // Timers stop before the stream is shut, so no filler is sent to a listener who has left.
    // Unlike close(), this leaves the live call state as it is.
    stream.stopTimers();
    _engine.callerTurnParts().turnLog().logTurn(turn, TurnEnd::cancelled);
    stream.shut();
}

void CallerTurns::close(ChatStream& stream, TurnContext& turn) {
    stream.stopTimers();
    stream.mark(QStringLiteral("hand_over"));
    // Reached by finished replies, by ones cut on purpose and by those that ended in an apology;
    // all three are logged as full.
    _engine.callerTurnParts().turnLog().logTurn(turn, TurnEnd::full);
    if (turn.room.isEmpty())
        return;
    LiveCalls& live = _engine.liveCalls();
    live.closeAiLine(turn.room);
    // Looked up after closeAiLine, so the iterator is not held across that change. A call that has
    // already left the list gives end() and is skipped.
    const auto state = live.liveCalls().find(turn.room);
    // Moves on from "thinking" alone; if something else has set another state in the meantime,
    // that state stands.
    if (state != live.liveCalls().end() && state->second.agent == QStringLiteral("thinking"))
        live.setCallState(turn.room, QStringLiteral("listening"));
}

} // namespace harlune
