/*
 * Gives a confirmed order, booking or message a second chance to be stored after the assistant's
 * reply. A run first checks whether the last message confirms something and whether this kind of
 * record is still wanted, then settles on one kind. Orders and bookings go to the business app's
 * save tool first; when that path reports false, and for messages at once, the abilities path
 * stores the request instead. Both paths have the model extract JSON from the transcript under a
 * time limit. Exceptions stop at the app path or at the run itself, so none reaches the code that
 * started it.
 */
#include "harlune_engine/engine/message_safety_net.h"

#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/save_on_yes.h"
#include "harlune_engine/caller/write_key.h"
#include "harlune_engine/engine/ability_names.h"
#include "harlune_engine/engine/after_reply_lines.h"
#include "harlune_engine/engine/engine_log.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/async/timeout_error.h"
#include "platform/async/with_timeout.h"
#include "platform/json/json.h"

#include <QCoroSignal>
#include <QDateTime>

namespace harlune {

using AbilityNames::kBooking;
using AbilityNames::kMessage;
using AbilityNames::kOrder;

namespace {

// The ability action that stores a kind, and the keys the model is asked to fill for it. Both
// point to string literals, so copies stay valid.
struct KindOf {
    const char* action;
    const char* keys;
};

KindOf kindOf(const QString& kind) {
    if (kind == kOrder)
        return {"place_order",
                "name, phone, items (with quantities and prices), total, delivery (address and "
                "postcode, or \"collection\"), notes"};
    if (kind == kBooking)
        return {"book", "name, phone, when (date and time), service, people (number), notes"};
    // Any kind other than an order or a booking is stored as a message, including an unfamiliar
    // first ability.
    return {"take_message", "name, phone, message, urgent (true/false)"};
}

// The first "{" to the last "}" of the model's answer, as an object.
std::optional<Json> jsonIn(const QString& text) {
    // Models often wrap JSON in prose. In 'Sure: {"name":"Ann"} ok' the braces are at 6 and 19, so
    // the 14 characters from 6 are parsed. A "}" before the only "{" gives a close below open and
    // no result.
    const qsizetype open = text.indexOf(u'{');
    const qsizetype close = text.lastIndexOf(u'}');
    if (open < 0 || close < open)
        return std::nullopt;
    std::optional<Json> json = platform::parseJson(text.mid(open, close - open + 1));
    if (!json || !json->is_object())
        return std::nullopt;
    return json;
}

// Writes one line per message and leaves out system messages, so the assistant's instructions do
// not reach the extraction. Every role but "user" gets the assistant's label.
QString transcript(const Conversation& conversation, const QString& assistantLabel) {
    QStringList lines;
    for (const ChatMessage& message : conversation) {
        if (message.role() == QStringLiteral("system"))
            continue;
        lines.append((message.role() == QStringLiteral("user") ? QStringLiteral("Caller") : assistantLabel) +
                     QStringLiteral(": ") + message.content());
    }
    return lines.join(u'\n');
}

const QRegularExpression& bookingWords() {
    static const QRegularExpression p =
        compileEcma(QStringLiteral("book|reserv|appointment|table"), kIgnoreCase);
    return p;
}

QSet<QString> allScopes() {
    return {QStringLiteral("all")};
}

} // namespace

// _deps is declared before _timers, so it is already filled when its clock is read here. The clock
// is held by reference or pointer and has to outlive this object.
MessageSafetyNet::MessageSafetyNet(MessageNetDeps deps, QObject* parent)
    : QObject(parent)
    , _deps(std::move(deps))
    , _timers(_deps.clock ? *_deps.clock : platform::systemClock(), this) {}

void MessageSafetyNet::start(QStringList abilities, Conversation conversation, QString agentName,
                             std::optional<QString> number) {
    platform::startGuarded(this, messageSafetyNet(std::move(abilities), std::move(conversation),
                                                  std::move(agentName), std::move(number)));
}

// The local calendar date by the injected clock, which lets the prompt resolve words such as
// "tomorrow".
QString MessageSafetyNet::today() const {
    const qint64 now = _deps.clock ? _deps.clock->nowMs() : QDateTime::currentMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(now).date().toString(Qt::ISODate);
}

QCoro::Task<void> MessageSafetyNet::messageSafetyNet(QStringList abilities, Conversation conversation,
                                                     QString agentName, std::optional<QString> number) {
    try {
        if (abilities.isEmpty() || conversation.empty() || !_deps.aiReady || !_deps.aiReady() ||
            !_deps.chatStream)
            co_return;
        // Only the last message is tested for a confirmation, so a run has to start once the reply
        // is in the conversation.
        const QString spoken = conversation.back().content();
        if (!has(Pat::confirmed, spoken))
            co_return;
        ToolBindings tools;
        if (_deps.customerAppTools)
            tools = co_await _deps.customerAppTools(allScopes(), number);
        const bool wanted = _deps.wantsMessage && _deps.wantsMessage(conversation);
        const bool fresh = wantsNewRecord(conversation);
        // Two reasons to stop. With app tools at hand, a run goes on only if the caller wants a
        // message; without the message ability, it needs a new record. So an order with app tools
        // present and wanted false ends here.
        if ((!tools.empty() && !wanted) || (!abilities.contains(kMessage) && !fresh))
            co_return;
        // Looks through all the caller's turns, not just the latest, because the request may have
        // come long before the confirmation.
        bool asked = false;
        for (const ChatMessage& message : conversation)
            if (message.role() == QStringLiteral("user") && _deps.asksForMessage &&
                _deps.asksForMessage(callerWords(message.content())))
                asked = true;
        QString kind;
        // The order of the tests decides mixed replies: with both abilities and a fresh record,
        // "your order and table are confirmed" becomes an order. The last branch is reached only
        // without the message ability.
        if (abilities.contains(kOrder) && fresh && spoken.contains(kOrder, Qt::CaseInsensitive))
            kind = kOrder;
        else if (abilities.contains(kBooking) && fresh && found(bookingWords(), spoken))
            kind = kBooking;
        else if (abilities.contains(kMessage))
            kind = kMessage;
        else
            kind = abilities.first();
        // A reply that sounds like a confirmation is not enough to store a message; the caller
        // must have asked for one.
        if (kind == kMessage && !asked)
            co_return;
        if (kind != kMessage) {
            // False covers every way the app can fail to save, from no matching tool to a tool
            // error, and leads on to the abilities path.
            const bool savedInApp = co_await appPath(kind, conversation, number);
            if (savedInApp)
                co_return;
        }
        co_await abilitiesPath(kind, std::move(conversation), std::move(agentName), std::move(number));
    } catch (const std::exception& error) {
        qCDebug(lcEngine) << "Message safety net gave up:" << error.what();
    }
}

// Saves through the app's own tool, with the prompt's keys taken from that tool's input schema so
// that the model's answer fits it. Returns true only after a result without an error, because true
// stops the run from storing the request a second time.
QCoro::Task<bool> MessageSafetyNet::appPath(QString kind, Conversation conversation,
                                            std::optional<QString> number) {
    try {
        ToolBindings tools;
        if (_deps.customerAppTools)
            tools = co_await _deps.customerAppTools(allScopes(), number);
        const ToolBindingPtr tool = toolKind(tools, kind);
        if (!tool || !_deps.executor)
            co_return false;
        const Json& schema = tool->tool.inputSchema();
        const Json properties =
            schema.is_object() && schema.contains("properties") ? schema.at("properties") : Json::object();
        // The throws in this part are caught at the end of this method, so an unusable schema
        // counts as not saved and the abilities path takes over.
        if (!properties.is_object())
            throw std::runtime_error("The save tool's properties are not an object.");
        QStringList keys;
        for (const auto& [key, property] : properties.items()) {
            if (!property.is_object())
                throw std::runtime_error("A property of the save tool is not an object.");
            const QString description = platform::stringOf(property.value("description", Json()));
            const QString about =
                description.isEmpty() ? platform::stringOf(property.value("type", Json())) : description;
            // Each key carries its description, or its type when it has none: a key "when"
            // described as "date and time" becomes "when (date and time)".
            keys.append(platform::toQString(key) + QStringLiteral(" (") + about + u')');
        }
        const QString system =
            QStringLiteral("From this phone call, extract the confirmed ") + kind +
            QStringLiteral(" as one JSON object with these keys: ") + keys.join(QStringLiteral(", ")) +
            QStringLiteral(". Dates as YYYY-MM-DD (today is ") + today() +
            QStringLiteral("), times as HH:MM. Use only what was said; leave unknown keys out. "
                           "Output only the JSON.");
        QList<ChatMessage> messages{
            ChatMessage(QStringLiteral("system"), system),
            ChatMessage(QStringLiteral("user"), transcript(conversation, QStringLiteral("Assistant")))};
        // JSON output is requested here, while the abilities path leaves it off; the answers of
        // both go through jsonIn.
        const QString text = co_await extract(std::move(messages), true);
        const std::optional<Json> details = jsonIn(text);
        if (!details)
            co_return false;
        ToolLoop::Call save = _deps.executor(tool, conversation, number);
        const ToolOutcome result = co_await save(tool, *details);
        if (_deps.log) {
            QString line = (result.isError ? QStringLiteral("Could not save") : QStringLiteral("Saved")) +
                           QStringLiteral(" a ") + kind + QStringLiteral(" from a call into ") +
                           tool->serverName;
            if (result.isError)
                line += QStringLiteral(": ") + result.text;
            // The log task gets no context object, so it is not tied to the life of this one.
            platform::startGuarded(nullptr, _deps.log(line));
        }
        if (result.isError)
            co_return false;
        if (_deps.changed)
            _deps.changed();
        co_return true;
    } catch (const std::exception& error) {
        qCDebug(lcEngine) << "Message safety net could not save through the app:" << error.what();
        co_return false;
    }
}

// The fallback store, with fixed keys per kind instead of a tool schema. Errors are not caught
// here but go up to messageSafetyNet.
QCoro::Task<void> MessageSafetyNet::abilitiesPath(QString kind, Conversation conversation, QString agentName,
                                                  std::optional<QString> number) {
    const KindOf what = kindOf(kind);
    const QString system =
        QStringLiteral("From this phone call, extract the confirmed ") + kind +
        QStringLiteral(" as one JSON object with keys: ") + QString::fromUtf8(what.keys) +
        QStringLiteral(". Use only what was said; leave unknown keys out. Output only the JSON.");
    QList<ChatMessage> messages{ChatMessage(QStringLiteral("system"), system),
                                ChatMessage(QStringLiteral("user"), transcript(conversation, agentName))};
    const QString text = co_await extract(std::move(messages), false);
    const std::optional<Json> details = jsonIn(text);
    if (!details || !_deps.db)
        co_return;
    const QString action = QString::fromUtf8(what.action);
    // A key is built only when both the caller's number and the call memory exist; otherwise the
    // request is stored without one.
    std::optional<QString> key;
    if (number && _deps.memory)
        key = callKey(*_deps.memory, *number, action, conversation);
    co_await Abilities::perform(*_deps.db, action, *details, agentName, key, _deps.tellTeam);
    if (_deps.changed)
        _deps.changed();
}

// Races the model's stream against extractionLimit and returns the collected text. The limit holds
// for each extraction, so a run that times out in the app path and tries again through the
// abilities can wait 80 seconds in all.
QCoro::Task<QString> MessageSafetyNet::extract(QList<ChatMessage> messages, bool json) {
    struct Collected {
        QString text;
        bool givenUp = false;
    };
    // Shared rather than local, because the stream's callback can outlive this coroutine after a
    // time-out.
    auto collected = std::make_shared<Collected>();
    auto state = std::make_shared<platform::detail::RaceState<void>>();
    MessageNetDeps::PieceFn onPiece = [collected](const QString& piece) {
        // Pieces that arrive after the time-out are dropped, since nobody will read them.
        if (!collected->givenUp && !piece.isEmpty())
            collected->text += piece;
    };
    auto runner = platform::detail::runRace<void>(
        _deps.chatStream(std::move(messages), json, std::move(onPiece)), state);
    // A stream that has already finished skips the wait: its signal has been sent, and waiting for
    // it now would end only with the timer.
    if (!state->done) {
        // The timer sends the same signal as the finished stream, so a single wait serves both.
        // Afterwards done tells them apart: an answer at 12 seconds finds it true, while the timer
        // at 40 seconds finds it false and leads to the TimeoutError.
        const platform::ClockTimers::Id timer =
            _timers.start(extractionLimit, [state] { emit state->signal.finished(); });
        auto* signal = &state->signal;
        co_await qCoro(signal, &platform::detail::RaceSignal::finished);
        _timers.cancel(timer);
    }
    if (!state->done) {
        collected->givenUp = true;
        throw platform::TimeoutError(QStringLiteral("The AI model"), extractionLimit);
    }
    // A failure of the stream is passed on before the text is returned, so a partly received
    // answer is not taken for a complete one.
    if (state->error)
        std::rethrow_exception(state->error);
    co_return collected->text;
}

} // namespace harlune

#include "moc_message_safety_net.cpp"
