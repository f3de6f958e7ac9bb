#include "harlune_apps/scenarios/desk_test_call.h"

#include "harlune_apps/scenarios/scenario_runner.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/async/clock.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include <chrono>
#include <optional>

namespace harlune {

namespace {

using platform::http::ClientRequest;
using platform::http::ClientResponse;

// The prompt below spells this mark out as literal text, so the two must be changed together.
// testCall strips it, and it never reaches the conversation.
const QString kDeskEndMark = QStringLiteral("[END]");
const QString kDeskHangup = QStringLiteral("[hangup]");

// The first "- " belongs to the fixed text and join adds the rest, so two facts give two bullets
// and an empty list leaves one bare bullet.
QString deskCallSystemPrompt(const QString& goal, const QStringList& facts) {
    return QStringLiteral("You are role-playing a CUSTOMER phoning a business. You are NOT the assistant. "
                          "Your goal: ") +
           goal + QStringLiteral("\nFacts you know (use exactly these, never invent others):\n- ") +
           facts.join(QStringLiteral("\n- ")) +
           QStringLiteral(
               "\nSpeak like a real phone caller: one or two short sentences. Answer what you were "
               "just asked. If the assistant suggests a detail that is not in your facts, say no "
               "and give the right one. When your goal is done (they clearly confirmed it) or "
               "clearly cannot be done, say a short goodbye and end with [END]. Output only what "
               "you say.");
}

// The local time of day as "HH:mm:ss".
QString deskCallAt(const platform::Clock& clock) {
    return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toString(QStringLiteral("HH:mm:ss"));
}

// Uses the steady clock, so a change of the system time during a call cannot distort the measured
// milliseconds.
qint64 deskCallMsSince(const platform::Clock& clock, std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.steadyNow() - since).count();
}

// The query must be empty or end in '&', because "token=" is appended directly:
// "room=x&mode=caller&" becomes "?room=x&mode=caller&token=...". The token is percent-encoded so
// that a '&' or '+' inside it stays part of its value.
QUrl deskCallUrl(const EngineHost& host, const QString& path, const QString& query) {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(host.port()) + path + u'?' + query +
                QStringLiteral("token=") + QString::fromUtf8(QUrl::toPercentEncoding(host.engineToken())));
}

// Turns any status outside 200 to 299 into an exception that carries the status, body and headers.
void deskCallRequireSuccess(const ClientResponse& answer) {
    if (answer.status < 200 || answer.status > 299)
        throw platform::http::HttpStatusError(answer.status, answer.body, answer.headers);
}

// A chunk of the stream that carries the beginning of real words.
bool deskCallHasWords(const QByteArray& chunk) {
    // The character after the opening quote must not be a quote, a backslash or white space, so
    // "content":"" and "content":"\n" do not count as words, while "content":"Hi" does.
    static const QRegularExpression words(QStringLiteral(R"("content"\s*:\s*"[^"\\\s])"));
    return words.match(QString::fromUtf8(chunk)).hasMatch();
}

// The AI ended the call: "[hangup]" after a goodbye, and not after a question.
bool deskCallHungUp(const QString& reply) {
    // Looks for the farewell only in the last 90 characters before the mark, so an early "thanks
    // for calling" in a long reply does not count. "All set, goodbye! [hangup]" ends the call;
    // "Bye, or is there anything else? [hangup]" does not.
    static const QRegularExpression farewell(
        QStringLiteral(
            R"(\b(bye|goodbye|take care|have a (great|good|nice|lovely)|see you|thanks for calling)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const qsizetype at = reply.indexOf(kDeskHangup);
    if (at < 0)
        return false;
    const QString before = reply.left(at);
    return farewell.match(before.right(90)).hasMatch() && !before.trimmed().endsWith(u'?');
}

// The reply as the conversation keeps it: hand-over markers as hold labels or a space, no "[hangup]".
QString deskCallMessage(const QString& reply) {
    // The capture is the part after '|': "[voice:x|Ana]" gives "Ana", and "[voice:x]" gives an
    // empty name, shown as "teammate". With the white space around the marker swallowed, "One
    // moment. [voice:x|Ana] Hi" becomes "One moment. ⏸ (on hold) Ana: Hi".
    static const QRegularExpression voice(QStringLiteral(R"(\s*\[voice:[^\]|]*\|?([^\]]*)\]\s*)"));
    static const QRegularExpression connect(QStringLiteral(R"(\s*\[connect:[^\]]*\]\s*)"));
    QString message;
    qsizetype last = 0;
    for (auto it = voice.globalMatch(reply); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        message += reply.mid(last, match.capturedStart() - last) + QStringLiteral(" ⏸ (on hold) ") +
                   (name.isEmpty() ? QStringLiteral("teammate") : name) + QStringLiteral(": ");
        last = match.capturedEnd();
    }
    message += reply.mid(last);
    // A single space takes the marker's place so that the words on either side do not run
    // together.
    message.replace(connect, QStringLiteral(" "));
    message.remove(kDeskHangup);
    return message.trimmed();
}

Json deskCallMessageJson(const QString& role, const QString& content) {
    return Json{{"role", role.toStdString()}, {"content", content.toStdString()}};
}

} // namespace

DeskTestCall::DeskTestCall(AppEngine& engine)
    : _engine(&engine) {}

QString DeskTestCall::callName(const QString& goal) {
    // A goal of exactly 60 stays whole; one of 61 becomes its first 60 and the ellipsis.
    constexpr qsizetype longest = 60;
    return QStringLiteral("Test call: ") +
           (goal.size() > longest ? goal.left(longest) + QStringLiteral("…") : goal);
}

// The QPointer turns null when the engine is destroyed, which can happen while testCall is
// suspended. That is why testCall asks here again after a co_await instead of keeping a reference
// across it.
AppEngine& DeskTestCall::alive() const {
    if (!_engine)
        throw platform::UserError(QStringLiteral("The app's call service isn't running."));
    return *_engine;
}

// The parameters are taken by value because the coroutine outlives the calling expression; its
// frame owns the copies, and the line lambda refers to the onLine kept there.
QCoro::Task<Json> DeskTestCall::testCall(QStringList facts, QString goal, QString number, LineFn onLine,
                                         StopFn stopped) {
    {
        // The block ends the life of these references before the first co_await.
        AppEngine& engine = alive();
        const EngineHost* host = engine.hostServer();
        if (!host || !host->listening())
            throw platform::UserError(QStringLiteral("The app's call service isn't running."));
        if (!engine.ai().aiReady())
            throw platform::UserError(QStringLiteral("Set up the AI first (Settings)."));
    }
    const auto line = [&onLine](const QString& who, const QString& text, const Json& details) {
        if (onLine)
            onLine(who, text, details);
    };

    // Must be read before the first request: it makes the room name distinct, marks where the
    // audit rows of this call begin and is the base of the duration.
    const qint64 startedAt = alive().clock().nowMs();
    const QString room =
        QStringLiteral("pstn-in-0-_") + number + QStringLiteral("_test") + QString::number(startedAt);
    // A number may hold a '+', which a query string can read as a space, so the room is encoded
    // here.
    const QString roomQuery = QString::fromUtf8(QUrl::toPercentEncoding(room));

    ClientRequest config;
    config.url = deskCallUrl(*alive().hostServer(), QStringLiteral("/api/voice-config"),
                             QStringLiteral("room=") + roomQuery + QStringLiteral("&mode=caller&"));
    auto configTask = alive().http().sendJson(std::move(config));
    const Json configAnswer = co_await std::move(configTask);
    if (!configAnswer.is_object())
        throw platform::http::ClientError(QStringLiteral("The engine's voice set-up could not be read."));
    // A missing greeting becomes an empty text, and the conversation still opens with an assistant
    // entry.
    const auto greetingAt = configAnswer.find("greeting");
    const QString greeting = greetingAt == configAnswer.end() ? QString() : platform::stringOf(*greetingAt);

    Json conversation = Json::array({deskCallMessageJson(QStringLiteral("assistant"), greeting)});
    Json details = Json::array({Json{{"at", deskCallAt(alive().clock()).toStdString()}}});
    line(QStringLiteral("ai"), greeting, details.back());

    // With 10 turns of two lines each and the greeting, the conversation holds at most 21 entries.
    for (int turn = 0; turn < maxTurns; ++turn) {
        // Breaks instead of returning, so a stopped call still gets its row and its end report.
        if (stopped && stopped())
            break;

        // The roles are swapped for the customer's model: it sees its own earlier lines as
        // "assistant" and the engine's lines as "user". The list is rebuilt from conversation each
        // turn.
        QList<ChatMessage> messages{ChatMessage(QStringLiteral("system"), deskCallSystemPrompt(goal, facts))};
        for (const Json& message : conversation) {
            const bool fromAi = message.at("role") == "assistant";
            messages.append(ChatMessage(fromAi ? QStringLiteral("user") : QStringLiteral("assistant"),
                                        platform::stringOf(message.at("content"))));
        }
        // This cue goes only into the model's messages, never into conversation, so neither the
        // engine nor the transcript sees it.
        if (turn == 0)
            messages.append(
                ChatMessage(QStringLiteral("user"), QStringLiteral("(Say your opening line now.)")));
        const std::optional<QString> sourceModel;
        const std::optional<UsageTag> noTag;
        auto asking = alive().ai().chatText(std::move(messages), false, sourceModel,
                                            QStringLiteral("test_caller"), noTag);
        const QString answer = (co_await std::move(asking)).trimmed();
        // Must be read before the mark is removed on the next line.
        const bool customerEnded = answer.contains(kDeskEndMark);
        const QString said = QString(answer).remove(kDeskEndMark).trimmed();
        // An empty answer, or one that is just "[END]", ends the call without adding a line or
        // asking the engine again.
        if (said.isEmpty())
            break;
        conversation.push_back(deskCallMessageJson(QStringLiteral("user"), said));
        details.push_back(Json{{"at", deskCallAt(alive().clock()).toStdString()}});
        line(QStringLiteral("them"), said, details.back());

        Json body = Json::object();
        body["model"] = (QStringLiteral("caller:en:") + room).toStdString();
        body["stream"] = true;
        // Each request carries the whole conversation so far, including the customer line just
        // added.
        body["messages"] = conversation;
        ClientRequest chat;
        chat.method = "POST";
        chat.url = deskCallUrl(*alive().hostServer(), QStringLiteral("/v1/chat/completions"), QString());
        chat.setHeader("Content-Type", "application/json");
        chat.body = QByteArray::fromStdString(platform::dumpJson(body));

        // Taken before sending, so a reply's "at" is the time its request left, not the time it
        // was complete.
        const QString sentAt = deskCallAt(alive().clock());
        const auto sent = alive().clock().steadyNow();
        auto opening = alive().http().openStream(std::move(chat));
        auto stream = co_await std::move(opening);
        QByteArray streamed;
        std::optional<qint64> firstMs;
        while (true) {
            auto reading = stream->nextChunk();
            const std::optional<QByteArray> chunk = co_await std::move(reading);
            if (!chunk)
                break;
            // Only the first chunk with words sets firstMs; if none has any, first_ms below falls
            // back to the full time.
            if (!firstMs && deskCallHasWords(*chunk))
                firstMs = deskCallMsSince(alive().clock(), sent);
            // Bytes are gathered and decoded once at the end, since a UTF-8 character can be split
            // between two chunks.
            streamed += *chunk;
        }
        const qint64 ms = deskCallMsSince(alive().clock(), sent);
        stream.reset();

        const QString reply = ScenarioRunner::replyText(QString::fromUtf8(streamed));
        static const QRegularExpression marker(QStringLiteral(R"(\[(voice|connect):([^\]]*)\])"));
        const QRegularExpressionMatch handOver = marker.match(reply);
        const bool toPerson = handOver.hasMatch() && handOver.captured(1) == u"connect";
        // Needs the raw reply, because deskCallMessage removes the mark it looks for.
        const bool hungUp = deskCallHungUp(reply);
        const QString message = deskCallMessage(reply);
        conversation.push_back(deskCallMessageJson(QStringLiteral("assistant"), message));

        // A note goes only to the listener; storing it in one of the two arrays would shift their
        // pairing.
        if (handOver.hasMatch())
            line(QStringLiteral("note"),
                 toPerson ? QStringLiteral("Passing the call to a person")
                          : QStringLiteral("Passed to another agent"),
                 Json::object());
        details.push_back(Json{{"at", sentAt.toStdString()}, {"ms", ms}, {"first_ms", firstMs.value_or(ms)}});
        line(QStringLiteral("ai"), message, details.back());

        // A customer's [END] does not close the call while the assistant is still asking: after
        // "Thanks, bye [END]" a reply of "What name is it under?" gets another turn. A pass to
        // another agent continues too; a pass to a person ends it.
        if (hungUp || toPerson || (customerEnded && !message.trimmed().endsWith(u'?')))
            break;
    }

    // This reference is used only up to the next co_await; after that alive() is called again.
    AppEngine& engine = alive();
    QStringList saved;
    for (const DbRow& row : engine.db().query(
             QStringLiteral("audit"), DbQuery{QStringLiteral("at >= ?"), {startedAt}, QStringLiteral("id")}))
        saved.append(row.text(QStringLiteral("what")));
    Json transcript = Json::array();
    // Joins the two arrays by index: the customer's entries get who, text and at, while the
    // replies also get ms and first_ms.
    for (size_t i = 0; i < conversation.size(); ++i) {
        Json entry = Json::object();
        entry["who"] = conversation[i]["role"] == "user" ? "them" : "ai";
        entry["text"] = conversation[i]["content"];
        for (const auto& [key, value] : details[i].items())
            entry[key] = value;
        transcript.push_back(std::move(entry));
    }
    // The duration is an integer division, so 61,900 ms is stored as 61 seconds.
    engine.db().insert(
        QStringLiteral("calls"),
        DbRow{{QStringLiteral("direction"), QStringLiteral("test")},
              {QStringLiteral("name"), callName(goal)},
              {QStringLiteral("number"), number},
              {QStringLiteral("line"), QStringLiteral("Simulated caller")},
              {QStringLiteral("started_at"), startedAt},
              {QStringLiteral("duration_s"), (engine.clock().nowMs() - startedAt) / 1000},
              {QStringLiteral("outcome"), QStringLiteral("Test")},
              {QStringLiteral("summary"),
               saved.isEmpty() ? QStringLiteral("Nothing was saved.") : saved.join(QStringLiteral(" · "))},
              {QStringLiteral("transcript"), platform::dumpJsonQ(transcript)}});

    // The route reads the JSON whatever the type, so the end report goes as plain text.
    ClientRequest ended;
    ended.method = "POST";
    ended.url = deskCallUrl(*engine.hostServer(), QStringLiteral("/api/call-ended"), QString());
    ended.setHeader("Content-Type", "text/plain; charset=utf-8");
    ended.body = QByteArray::fromStdString(platform::dumpJson(Json{{"room", room.toStdString()},
                                                                   {"transcript", Json::array()},
                                                                   {"answered", true},
                                                                   {"number", number.toStdString()}}));
    auto ending = engine.http().send(std::move(ended));
    const ClientResponse endAnswer = co_await std::move(ending);
    // The status of the end report is checked here, so a refusal makes testCall throw before the
    // log entry and the listeners' notice.
    deskCallRequireSuccess(endAnswer);

    auto logging = alive().log(QStringLiteral("Ran a test call: ") + goal);
    co_await std::move(logging);
    alive().notifyListeners();
    co_return conversation;
}

} // namespace harlune
