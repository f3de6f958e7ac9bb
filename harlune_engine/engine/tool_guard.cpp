/*
 * Stands between a tool call chosen by the model and the code that runs it: the call is refused
 * with a text saying what to do instead, or its arguments are corrected from what the caller
 * really said and it goes ahead. toolGuard() is the way in, through hook(), and applies its rules
 * in a fixed order, since later ones read arguments that earlier ones have set. Saves made on a
 * phone call go to the executor, other app calls to run(). What must be remembered between calls,
 * such as names, checked days and failed lookups, sits in the shared CallMemory under the caller's
 * number.
 */
#include "harlune_engine/engine/tool_guard.h"

#include "harlune_core/services/llm/abilities.h"
#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/call_postcode.h"
#include "harlune_engine/caller/caller_details.h"
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/ecma_pattern.h"
#include "harlune_engine/caller/save_on_yes.h"
#include "harlune_engine/caller/speakable.h"
#include "harlune_engine/caller/times_from_words.h"
#include "harlune_engine/caller/write_key.h"
#include "harlune_engine/caller/yes_words.h"
#include "harlune_engine/engine/business_guidance.h"
#include "harlune_engine/engine/caller_tool_args.h"
#include "harlune_engine/engine/caller_tool_executor.h"
#include "harlune_engine/engine/saved_records.h"
#include "harlune_engine/engine/turn_context.h"
#include "harlune_model/llm/day_words.h"
#include "platform/text/ecma_text.h"

namespace harlune {

namespace {

using namespace CallerToolArgs;

// Case-sensitive, for tool names; the folded variant below is mostly for spoken words.
QRegularExpression guardPattern(const char* source) {
    return compileEcma(QString::fromUtf8(source), {});
}

QRegularExpression guardPatternFolded(const char* source) {
    return compileEcma(QString::fromUtf8(source), {.ignoreCase = true});
}

// QRegularExpression fails to match text with broken UTF-16, such as half a surrogate pair, so the
// text goes through wellFormed() first.
bool guardMatches(const QRegularExpression& pattern, const QString& text) {
    return pattern.match(wellFormed(text)).hasMatch();
}

// Like the patterns below, compiled once on first use and then shared. It takes `add_order` and
// `staff_add_order`, but no name with `add_` further in.
const QRegularExpression& addOrStaffAdd() {
    static const QRegularExpression pattern = guardPattern("^(staff_)?add_");
    return pattern;
}

const QRegularExpression& payOnCall() {
    static const QRegularExpression pattern = guardPattern("^(text|check)_pay_");
    return pattern;
}

const QRegularExpression& changeOrCancel() {
    static const QRegularExpression pattern = guardPattern("^(cancel|change)_my_");
    return pattern;
}

// Matches anywhere in the text: "preorder", "pre-order" or "for my table" is enough.
const QRegularExpression& preorderWords() {
    static const QRegularExpression pattern =
        guardPatternFolded("pre-?order|for (my|our|the) "
                           "(booking|reservation|table)|\u067e\u06cc\u0634.?\u0633\u0641\u0627\u0631\u0634");
    return pattern;
}

// Looks anywhere in a tool's name: `add_booking` matches, `add_order` does not.
const QRegularExpression& bookingName() {
    static const QRegularExpression pattern = guardPatternFolded("book|reserv");
    return pattern;
}

// Tools whose date is worked out again from the caller's words. `change_my_booking` is one,
// `cancel_my_booking` is not.
const QRegularExpression& datedTool() {
    static const QRegularExpression pattern = guardPattern("^(add|check|change_my)_");
    return pattern;
}

// An optional plus and 7 to 15 digits with nothing between them: 11 digits pass, 6 digits or a
// number with spaces do not.
const QRegularExpression& phoneShape() {
    static const QRegularExpression pattern = guardPattern("^\\+?\\d{7,15}$");
    return pattern;
}

// Signs that the caller wants something passed on. A single word such as "manager" or "refund" is
// enough.
const QRegularExpression& messageIntent() {
    static const QRegularExpression pattern = guardPatternFolded(
        "\\b((leave|take|pass( on)?|give|send) (a |my |this |that )?message|message (for|to)\\b|"
        "pass (it|this|that) on|(call|ring|phone) (me|us) back|"
        "(you|someone|somebody|they|he|she) (to )?(call|ring|phone) (me|us)\\b|get back to (me|us)|"
        "(manager|owner|boss)\\b|speak (to|with) (someone|somebody|a person|a human)|"
        "talk (to|with) (someone|somebody|a person|a human)|complain\\w*|refund|not happy|unhappy)");
    return pattern;
}

const QRegularExpression& messageIsBooking() {
    static const QRegularExpression pattern = guardPatternFolded(
        "\\b(confirmed|booked|booking is|reservation is|order (is|placed)|sign(ed)? (me |you )?up|"
        "i.?d like to (book|order|sign)|the (cost|price) of|costs? \u00a3|\u00a3\\d)");
    return pattern;
}

// The key is looked for first because reading a missing one through [] on a const Json is
// undefined.
std::optional<Json> argumentValue(const Json& args, const char* key) {
    if (!args.is_object() || !args.contains(key))
        return std::nullopt;
    return args[key];
}

// Marks the text as an error, unlike the pre-order answer in phoneCallRules(), which is returned
// with the flag off.
ToolOutcome guardRefusal(const QString& text) {
    return ToolOutcome{text, true};
}

// The early return for an empty list has to come first, as the rest of the text names the server
// of the first tool.
QString messageRefusal(const ToolBindings& appTools) {
    QString text = QStringLiteral(
        "Not saved: a message is only for something the caller asked you to pass to the manager or owner (a "
        "call-back, a complaint); never offer one. ");
    if (appTools.empty())
        return text +
               QStringLiteral("Answer them yourself, or say plainly what can't be done on this call. ");
    return text + QStringLiteral("Do what they asked with ") + appTools.front()->serverName +
           QStringLiteral("'s tools: an order or a booking with its add_ tool, a change with its change_my_ "
                          "tool, a note about their food or order (\"no onions\", \"ring the bell\") in the "
                          "order's notes, answers from its list_/get_ tools.");
}

// The conversation with each caller message reduced to their own words, without the assistant's.
Conversation callersOnly(const Conversation& conversation) {
    Conversation callers;
    for (const ChatMessage& message : conversation)
        if (message.role() == QStringLiteral("user"))
            callers.emplace_back(message.role(), callerWords(message.content()));
    return callers;
}

// Falls back to the raw text, so a date that can't be parsed can still be compared with the
// checked day and not count as the same.
QString localDay(const std::optional<QString>& parsed, const QString& text) {
    return parsed ? *parsed : text;
}

} // namespace

ToolGuard::ToolGuard(CallerToolServices services, CallerToolExecutor& executor)
    : _services(std::move(services))
    , _executor(executor) {}

// The returned function holds `this`, so the guard must outlive it. It only forwards, and the work
// is done by the coroutine it starts.
std::function<QCoro::Task<ToolOutcome>(TurnContext&, ToolBindingPtr, Json)> ToolGuard::hook() {
    return [this](TurnContext& turn, ToolBindingPtr binding, Json arguments) {
        return toolGuard(turn, std::move(binding), std::move(arguments));
    };
}

// Joins the caller's last three messages, newest first, and wants a sign of a message in them and
// no sign of a booking in the `message` argument. "Can the manager ring me" with the message
// "Please call back" passes; with "Table booked for two" it doesn't.
bool ToolGuard::wantsMessage(const Json& arguments, const Conversation& conversation) {
    QStringList recent;
    for (auto it = conversation.rbegin(); it != conversation.rend() && recent.size() < 3; ++it)
        if (it->role() == QStringLiteral("user"))
            recent.append(callerWords(it->content()));
    return guardMatches(messageIntent(), recent.join(u' ')) &&
           !guardMatches(messageIsBooking(), argumentIn(arguments, "message"));
}

// Any role but `user` gets the given label.
QString ToolGuard::transcriptLine(const QString& label, const ChatMessage& message) {
    if (message.role() == QStringLiteral("user"))
        return QStringLiteral("Caller: ") + message.content();
    return label + QStringLiteral(": ") + message.content();
}

// The fallback splits on everything but letters, so "O'Brien" gives "o" and "brien", and "it's
// Brien" is a match through the second. A name made only of one- and two-letter words never
// matches there.
bool ToolGuard::namesMatch(const QString& name, const QString& heard) const {
    if (_services.apps.namesMatch)
        return _services.apps.namesMatch(name, heard);
    // Without the apps' fuzzy matching: some word of three letters or more said as it is written.
    const QStringList heardWords = heard.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}]+")));
    for (const QString& word : name.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}]+"))))
        if (word.size() >= 3 && heardWords.contains(word))
            return true;
    return false;
}

// Judges the words alone, without the look at the message's text that wantsMessage() adds.
bool ToolGuard::asksForMessage(const QString& callerWords) {
    return guardMatches(messageIntent(), callerWords);
}

// `binding` and `arguments` are taken by value so that they live in the coroutine across its
// waits; `turn` is a reference and must outlive the task.
QCoro::Task<ToolOutcome> ToolGuard::toolGuard(TurnContext& turn, ToolBindingPtr binding, Json arguments) {
    turn.check();
    const QString name = binding->tool.name();
    const Conversation& conversation = turn.messages;
    const std::optional<QString> number = turn.number();
    // Comes before the built-in abilities and the apps, so a call refused here reaches neither.
    // inviteRefused leaves a mark of it on the turn.
    if (std::optional<QString> refused = turn.madeUp(*binding, arguments)) {
        turn.inviteRefused = true;
        co_return guardRefusal(*refused);
    }
    if (binding->serverId == Abilities::serverId) {
        // Only take_message on a phone call has to show that the caller wants a message; other
        // abilities, and calls without a number, go straight on. The key is likewise made only
        // when there is a number.
        if (!number || name != QStringLiteral("take_message") || wantsMessage(arguments, conversation)) {
            std::optional<QString> key;
            if (number)
                key = callKey(_services.memory, *number, name, conversation);
            co_return co_await Abilities::perform(_services.db, name, std::move(arguments), turn.agentName,
                                                  key, _services.tellTeam);
        }
        co_return guardRefusal(messageRefusal(turn.appTools));
    }

    // Arguments that aren't an object are replaced by an empty one, so the key lookups below hold.
    Json args = arguments.is_object() ? arguments : Json::object();
    // The underscore fields are for this code to fill in. Whatever the model wrote there is
    // dropped before the real values are set further down.
    if (args.contains("_room") || args.contains("_caller") || args.contains("_key")) {
        args.erase("_room");
        args.erase("_caller");
        args.erase("_key");
    }
    // Without a number, the key for an add comes from the conversation, together with server and
    // tool: server 5 and `add_order` give "5:add_order". Two tools in one conversation thus pass
    // different text to writeKey().
    if (!number && turn.conversationId && guardMatches(addOrStaffAdd(), name) &&
        (binding->serverId < -999 || turn.appServers.contains(binding->serverId)))
        args["_key"] =
            writeKey(*turn.conversationId, QString::number(binding->serverId) + u':' + name, conversation)
                .toStdString();
    if (args.contains("_by") || args.contains("_picture")) {
        args.erase("_by");
        args.erase("_picture");
    }
    // Searches from the newest message back and takes the last picture of the first caller message
    // that has any. With no picture in the conversation, `_picture` stays unset.
    if (turn.managerServers.contains(binding->serverId) && name.endsWith(QStringLiteral("_from_photo"))) {
        for (auto it = conversation.rbegin(); it != conversation.rend(); ++it) {
            if (it->role() == QStringLiteral("user") && !it->images().isEmpty()) {
                args["_picture"] = it->images().last().toStdString();
                break;
            }
        }
    }
    // Both fields are set together or not at all: a number with no known room gets neither.
    if (guardMatches(payOnCall(), name) && number && _services.memory.roomByNumber.contains(*number)) {
        args["_room"] = _services.memory.roomByNumber.value(*number).toStdString();
        args["_caller"] = number->toStdString();
    }
    // Refuses servers numbered -1000 and below. The built-in abilities have already returned by
    // now, so their own id is not tested here.
    if (binding->serverId < -999)
        co_return guardRefusal(QStringLiteral("Not allowed."));
    // The number on the line replaces whatever phone the model gave, so a caller's own record is
    // looked up under the phone they ring from. callerDetailsRule() relies on this having run, as
    // it only deals with the phone when there is no number.
    if (number && CallerToolArgs::ownRecordTool(name))
        args["phone"] = number->toStdString();
    if (std::optional<ToolOutcome> refused = callerDetailsRule(turn, *binding, args))
        co_return *refused;
    if (std::optional<ToolOutcome> refused = phoneCallRules(turn, *binding, args))
        co_return *refused;

    const QString agent = platform::ecma::trim(turn.agentName.value_or(QString())).toLower();
    // An empty agent name has to skip this check, or it would equal each name field left blank and
    // refuse the save.
    if (!agent.isEmpty() && savesOrChanges(name)) {
        for (auto it = args.begin(); it != args.end(); ++it) {
            if (!isNameField(QString::fromStdString(it.key())))
                continue;
            const QString written = argumentText(it.value());
            // Compared without outer spaces or case, so " sara" is caught for an agent called
            // Sara.
            if (platform::ecma::trim(written).toLower() == agent)
                co_return guardRefusal(QStringLiteral("Ask the caller for their name first (\"") + written +
                                       QStringLiteral("\" is your own name), then save it."));
        }
    }
    // run() counts the misses. Two answers of "No ..." bring the count to 2, and the third
    // find_my_ call stops here.
    if (number && name.startsWith(QStringLiteral("find_my_")) &&
        _services.memory.lookupMisses.value(*number) >= 2)
        co_return guardRefusal(
            QStringLiteral("Already looked twice on this call: nothing under this number. Don't look again. "
                           "Tell the caller you "
                           "can't find it from this number, and ask what else you can help with."));
    // The type is checked first because get<std::string>() throws on a number. The tidied phone is
    // used only if it has the right shape; otherwise the argument stays as given.
    if (name.startsWith(QStringLiteral("add_")) && args.contains("phone") && args["phone"].is_string()) {
        const QString phone = phoneChars(QString::fromStdString(args["phone"].get<std::string>()));
        if (guardMatches(phoneShape(), phone))
            args["phone"] = phone.toStdString();
    }
    // A save goes through the executor on a phone call, or when a system message carries the
    // postcode rule. It then returns without passing through run() below, so the notes run() makes
    // in the call memory are not made here.
    if (savesOrChanges(name)) {
        bool underRule = number.has_value();
        for (const ChatMessage& message : conversation)
            underRule = underRule || (message.role() == QStringLiteral("system") &&
                                      message.content().contains(BusinessGuidance::kUkPostcodeRule));
        if (underRule)
            co_return co_await _executor.saveThroughApp(std::move(binding), std::move(args), number,
                                                        conversation);
    }
    co_return co_await run(turn, std::move(binding), std::move(args));
}

// Rebuilds the fields that identify the caller on tools for their own records. An empty result
// means go ahead with the changed `args`; a turn with the `me` scope is left alone.
std::optional<ToolOutcome> ToolGuard::callerDetailsRule(TurnContext& turn, const ToolBinding& binding,
                                                        Json& args) const {
    const QString name = binding.tool.name();
    if (turn.scopes.contains(QStringLiteral("me")) || !CallerToolArgs::ownRecordTool(name))
        return std::nullopt;
    const Conversation& conversation = turn.messages;
    const std::optional<QString> number = turn.number();
    const QStringList heard = callerTexts(conversation);
    const QString onCall = number ? _services.memory.callerNames.value(*number) : QString();

    // The model's name comes first, then the name remembered for this number, then one found in
    // the conversation. If all three are empty the call still goes on, with an empty name.
    QString person = platform::ecma::trim(argumentIn(args, "name"));
    if (person.isEmpty())
        person = onCall;
    if (person.isEmpty())
        person = CallerDetails::nameGiven(conversation).value_or(QString());
    // A name must have been heard from the caller, unless it is exactly the one remembered for
    // this number. This stops a lookup under a name the model came up with.
    if (!person.isEmpty() && !namesMatch(person, heard.join(u' ')) && person != onCall)
        return guardRefusal(QStringLiteral("The caller has not said the name \"") + person +
                            QStringLiteral("\". Ask them for the name it is under; never suggest one."));

    // When the argument gives nothing against the caller's texts, the texts alone are searched.
    // The order number below works the same way.
    QString postcode = postcodeHeard(argumentValue(args, "postcode"), heard);
    if (postcode.isEmpty())
        postcode = CallerDetails::details(heard).value_or(QString());
    QString order = orderNumberHeard(argumentValue(args, "order_number"), heard);
    if (order.isEmpty())
        order = CallerDetails::orderNumberIn(heard).value_or(QString());
    // Written even when empty, so that a postcode or order number the caller never gave doesn't
    // stay in the arguments.
    args["name"] = person.toStdString();
    args["postcode"] = postcode.toStdString();
    args["order_number"] = order.toStdString();
    // With no line to take it from, a phone in the arguments is only the model's word, so it is
    // blanked.
    if (!number)
        args["phone"] = "";
    // A missing note becomes the caller's last two texts: with five texts, mid(3) gives the fourth
    // and fifth. max() keeps the start at 0 when there are fewer than two.
    if (name.startsWith(QStringLiteral("chase_my_")) &&
        platform::ecma::trim(argumentIn(args, "note")).isEmpty())
        args["note"] = heard.mid(std::max<qsizetype>(0, heard.size() - 2)).join(u' ').toStdString();
    // Dropped first, so that a confirmation written by the model isn't there when withConfirmed()
    // decides from the conversation and from what was saved on this call.
    args.erase("_confirmed");
    args = CallerToolArgs::withConfirmed(name, std::move(args), conversation,
                                         number && _services.memory.savedOnCall(*number));
    return std::nullopt;
}

// Applies to phone calls only, and like callerDetailsRule() either refuses or corrects `args` in
// place. The order matters: dates are corrected before a checked day is stored, and before a save
// is compared with it.
std::optional<ToolOutcome> ToolGuard::phoneCallRules(TurnContext& turn, const ToolBinding& binding,
                                                     Json& args) {
    const std::optional<QString> number = turn.number();
    if (!number)
        return std::nullopt;
    const QString name = binding.tool.name();
    const Conversation& conversation = turn.messages;
    CallMemory& memory = _services.memory;
    const bool adds = name.startsWith(QStringLiteral("add_"));
    const bool savedOnCall = memory.savedRooms.contains(memory.roomByNumber.value(*number));

    // Reads only the caller's own words, so an assistant's "a new booking?" can't trigger it. Once
    // something has been saved on this call, the rule is off.
    if (guardMatches(changeOrCancel(), name) && !savedOnCall && wantsNewRecord(callersOnly(conversation)))
        return guardRefusal(QStringLiteral(
            "Not done: the caller is making a new one, not changing or cancelling one. Do not call this."));
    // Catches a food order meant for a table booking: `add_order` after "for our table" is sent to
    // the preorder_my_ tool, if the apps have one. The answer isn't flagged as an error.
    if (adds && !guardMatches(bookingName(), name)) {
        const auto preorder =
            std::find_if(turn.appTools.cbegin(), turn.appTools.cend(), [](const ToolBindingPtr& b) {
                return b->tool.name().startsWith(QStringLiteral("preorder_my_"));
            });
        const QStringList heard = callerTexts(conversation);
        const bool forBooking = std::any_of(heard.cbegin(), heard.cend(), [](const QString& words) {
            return guardMatches(preorderWords(), words);
        });
        if (preorder != turn.appTools.cend() && forBooking)
            return ToolOutcome{
                QStringLiteral("Not done: this is food for their table booking, so it is pre-ordered "
                               "with ") +
                    (*preorder)->fnName + QStringLiteral(" (with the dishes), not a new order."),
                false};
    }
    if (adds) {
        const bool offered =
            std::any_of(turn.appTools.cbegin(), turn.appTools.cend(),
                        [&](const ToolBindingPtr& b) { return b->fnName == binding.fnName; });
        // An add on one of the turn's app tools needs a proposal found in the conversation first.
        // This keeps the model from saving before the caller has heard the details and agreed.
        if (offered && !proposedAction(conversation, *number, memory))
            return guardRefusal(QStringLiteral(
                "Not done yet: nothing is saved. First read back what it holds (what, when or for how many, "
                "delivery or collection, address, name, total) and ask if you should place it; call this "
                "only "
                "once the caller says yes."));
        // A number the caller spoke beats the one they ring from. A `phone` that differs from it
        // is overwritten, but one that is absent is not added.
        const QString heardPhone = phoneSaid(conversation).value_or(*number);
        if (args.contains("phone") && !sameNumber(argumentText(args["phone"]), heardPhone))
            args["phone"] = heardPhone.toStdString();
        if (postcodeMissing(args, conversation))
            return guardRefusal(QStringLiteral("Ask the caller for their postcode first, then save it."));
    }
    if (name.startsWith(QStringLiteral("change_my_")))
        args = keepHeardFields(args, conversation);
    // The looked-up day is handed on for adds only, and only after a check on this number;
    // otherwise the date has to come from the words alone.
    if (guardMatches(datedTool(), name)) {
        std::optional<QString> lookedUp;
        if (adds && memory.availabilityDates.contains(*number))
            lookedUp = memory.availabilityDates.value(*number);
        args = dateFromWords(args, conversation, lookedUp, _executor.today());
    }
    if (savesOrChanges(name)) {
        const bool offered =
            std::any_of(turn.appTools.cbegin(), turn.appTools.cend(),
                        [&](const ToolBindingPtr& b) { return b->fnName == binding.fnName; });
        if (offered)
            args = guardianName(binding, withHeard(args, conversation), conversation);
    }
    // Stores the day as corrected above, taken from `check_in` if there is no `date`. A day that
    // can't be parsed is stored as an empty string, which replaces an earlier one and turns off
    // the comparison below.
    if (name.startsWith(QStringLiteral("check_"))) {
        const QString day = args.contains("date") ? argumentIn(args, "date") : argumentIn(args, "check_in");
        memory.availabilityDates.insert(*number, parseDay(day, _executor.today()).value_or(QString()));
    }
    // A save for another day than the one checked is refused once for each number and day. After a
    // check for Friday, a save for Saturday is refused, but the same save again goes through, so a
    // caller who really wants Saturday isn't stuck.
    if (adds && args.contains("date")) {
        const QString dateText = argumentIn(args, "date");
        const QString day = localDay(parseDay(dateText, _executor.today()), dateText);
        const QString checked = memory.availabilityDates.value(*number);
        const QString warned = *number + u' ' + day;
        if (!checked.isEmpty() && checked != day && !memory.warnedDays.contains(warned)) {
            memory.warnedDays.insert(warned);
            return guardRefusal(
                QStringLiteral("Not saved yet: you checked ") + spokenDate(checked) +
                QStringLiteral(" but are saving ") + spokenDate(day) +
                QStringLiteral(". Which day did the caller ask for? Call again with that date."));
        }
    }
    return std::nullopt;
}

// Sends the call to the app's server and notes what the answer teaches about this caller. Without
// a number there is nothing to file it under, so the answer is returned as it came.
QCoro::Task<ToolOutcome> ToolGuard::run(TurnContext& turn, ToolBindingPtr binding, Json args) {
    const QString name = binding->tool.name();
    const std::optional<QString> number = turn.number();
    // Read before `args` is moved into the call below, as it would be gone afterwards.
    const QString finalName = argumentIn(args, "name");
    const McpToolResult result =
        co_await _services.mcp.run(binding->serverId, name, std::move(args), binding->tool.readOnly());
    ToolOutcome outcome{result.text, result.isError};
    if (!number)
        co_return outcome;
    CallMemory& memory = _services.memory;
    if (name.startsWith(QStringLiteral("check_"))) {
        // Only a successful check is kept, cut to its first 400 characters before being made
        // speakable.
        if (!outcome.isError)
            memory.checkedAnswers.insert(*number, speakable(outcome.text.left(400)));
        co_return outcome;
    }
    if (!CallerToolArgs::ownRecordTool(name))
        co_return outcome;
    const QString& said = outcome.text;
    // Success is read from how the answer begins, so these openings are a contract with the apps:
    // rewording "Found" or "Done" there would stop the caller's name from being remembered.
    const bool found = said.startsWith(QStringLiteral("Found")) || said.startsWith(QStringLiteral("Done")) ||
                       said.startsWith(QStringLiteral("Cancelled"));
    if (!outcome.isError && found && !finalName.isEmpty())
        memory.callerNames.insert(*number, finalName);
    // Feeds the limit in toolGuard(). A number not seen before starts from 0.
    if (said.startsWith(QStringLiteral("No ")) || said.contains(QStringLiteral("not under the name")))
        memory.lookupMisses[*number] += 1;
    noteSavedRecord(memory, _services.mcp, _services.clock, number, *binding, outcome);
    if (!outcome.isError)
        co_return outcome;
    // A failure on a caller's own record is returned as a plain answer, with the error flag off
    // and "Not done: " in front: "We are closed" becomes "Not done: We are closed". Text that
    // already begins with "Not done" isn't prefixed twice.
    co_return ToolOutcome{
        said.startsWith(QStringLiteral("Not done")) ? said : QStringLiteral("Not done: ") + said, false};
}

} // namespace harlune
