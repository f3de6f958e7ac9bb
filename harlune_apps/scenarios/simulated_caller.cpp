/*
 * Plays the customer in a test phone call and can pass a line of it through a speech service.
 * callerTurn answers with a scripted line when the step has one for that turn; otherwise it builds
 * a role-play prompt and a role-swapped history, asks one of two model backends and tidies the
 * reply. callerVoice picks a voice from the case number, and roundtrip sends text in a given voice
 * to the speech lab. A step without facts or a case without a number throws a UserError, while a
 * failed speech request only yields an empty result.
 */
#include "harlune_apps/scenarios/scenario_runner.h"

#include "harlune_core/services/llm/model_target.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_core/services/llm/think_filter.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <utility>
#include <variant>
#include <vector>

namespace harlune {

namespace {
namespace simulated_caller {

using platform::fields::textForm;

const QByteArray callerJsonType = QByteArrayLiteral("application/json; charset=utf-8");
const QString callerFallbackModel = QStringLiteral("qwen3:4b-instruct");
constexpr int callerMaxTokens = 90;
constexpr double callerTemperature = 0.6;
// Loading a local model the first time can take a while; the answer itself is short.
constexpr std::chrono::milliseconds callerModelTimeout{180'000};
constexpr std::chrono::milliseconds roundtripTimeout{60'000};

struct CallerVoices {
    const char* language;
    std::vector<const char*> voices;
};

// Order matters twice here. The first list is the fallback for a language without its own, so
// English has to stay in front, and callerVoice picks by position, so inserting or moving a voice
// changes which one existing cases speak with. No list may be empty, because its size is used as a
// divisor.
const std::vector<CallerVoices>& callerVoiceLists() {
    static const std::vector<CallerVoices> lists = {
        {"en", {"am_adam", "bf_alice", "am_eric", "af_sarah", "bm_lewis", "af_nicole", "am_liam", "bf_lily"}},
        {"es", {"ef_dora", "em_alex"}},
        {"fr", {"ff_siwis"}},
        {"it", {"if_sara", "im_nicola"}},
        {"pt", {"pf_dora", "pm_alex"}},
        {"hi", {"hf_alpha", "hm_omega"}},
        {"ja", {"jf_alpha"}},
        {"zh", {"zf_xiaobei"}},
    };
    return lists;
}

// The languages the speech lab both speaks and hears: exactly those with caller voices.
bool labSpeaks(const QString& language) {
    for (const CallerVoices& list : callerVoiceLists())
        if (language == QLatin1String(list.language))
            return true;
    return false;
}

QString callerLanguageOf(const Json& scenario) {
    const Json& lang = platform::fields::member(scenario, "lang");
    return lang.is_null() ? QStringLiteral("en") : textForm(lang);
}

// In the stored turns "user" is the simulated caller, since the history is kept from the
// assistant's side.
bool isCallerRole(const Json& message) {
    return textForm(platform::fields::member(message, "role")) == u"user";
}

QString systemPromptFor(const QString& business, const Json& step, const Json& scenario) {
    // Checked before the prompt is built; callerMessages runs later over the same list and does
    // not check it again.
    const Json& facts = platform::fields::member(step, "facts");
    if (!facts.is_array())
        throw platform::UserError(QStringLiteral("The call step has no list of \"facts\" for the caller."));
    QStringList factTexts;
    for (const Json& fact : facts)
        factTexts.append(textForm(fact));

    QString prompt = QStringLiteral("You are role-playing a CUSTOMER phoning ") + business +
                     QStringLiteral(". You are NOT the assistant. Your goal: ") +
                     textForm(platform::fields::member(step, "goal"));
    prompt +=
        QStringLiteral("\nFacts you know (use exactly these; never invent other names, numbers, dates or "
                       "items):\n- ") +
        factTexts.join(QStringLiteral("\n- ")) + QStringLiteral("\n");
    if (platform::fields::has(step, "wrong"))
        prompt += QStringLiteral("Mistake to make: ") + textForm(step["wrong"]) + QStringLiteral("\n");
    prompt += QStringLiteral("How you talk: ") + (platform::fields::has(step, "style_text")
                                                      ? textForm(step["style_text"])
                                                      : QStringLiteral("Natural and brief."));
    prompt += QStringLiteral(
        "\nRules: speak like a real phone caller, ONE or TWO short sentences, no lists, no stage directions. "
        "Answer the question the assistant just asked. A fixed timetable time for your course or class is "
        "fine. "
        "If asked to confirm details that are right, say yes. If the assistant suggests or reads back a day, "
        "time, number of people, item or detail that is NOT in your facts, say no and give the right one "
        "from "
        "your facts \u2014 never accept a wrong suggestion (except: when a fact says flexible, or your goal "
        "says "
        "to take another option, and they say yours is not free, say yes to the first other option they "
        "offer). ");
    // The rule above tells the caller to refuse details that are not in its facts. When it asks
    // after an existing booking, the details read out are just such new ones, so an intent
    // starting with "find" or "cancel" adds an exception. Only the start counts: "cancel_table"
    // matches, "table_cancel" does not.
    static const QRegularExpression findOrCancel(QStringLiteral("^(find|cancel)"));
    if (findOrCancel.match(textForm(platform::fields::member(scenario, "intent"))).hasMatch())
        prompt +=
            QStringLiteral("You are asking about a booking you already have: the day, time, room or people "
                           "they find for it are the answer, not a suggestion \u2014 accept them. ");
    // The [END] marker named here is also what cleanCallerAnswer returns for an empty reply, so
    // the two must change together.
    prompt += QStringLiteral(
        "A calendar date the assistant adds (like \"Saturday 2026-10-10\") is fine when the weekday matches "
        "yours: never argue about date numbers, and never say date numbers yourself (no \"10 October\", no "
        "\"the 10th\"): say the day only as your facts do. Prices, delivery fees and totals the assistant "
        "tells "
        "you are not in your facts: accept them, never argue about money. Always give your name when asked. "
        "Never say the same sentence twice in a row; if asked for a time or detail you have no fact for, say "
        "any "
        "time is fine / not needed. If asked something not in your facts (e.g. allergies, special requests, "
        "email) say no / not needed. When your goal is done (they clearly confirmed it) or clearly cannot be "
        "done, say a short goodbye and end with [END]. If the assistant keeps repeating itself or does not "
        "help "
        "after several tries, say goodbye and [END]. Output only what you say.");
    return prompt;
}

Json userMessage(const QString& text) {
    return Json{{"role", "user"}, {"content", platform::toStdString(text)}};
}

// The conversation from the caller's side: the AI's lines are what it hears, its own lines what it said.
Json callerMessages(const QString& prompt, const Json& step, const Json& turns, int turn) {
    Json messages = Json::array();
    messages.push_back(Json{{"role", "system"}, {"content", platform::toStdString(prompt)}});
    for (const Json& message : turns) {
        Json swapped = Json::object();
        // Roles are swapped so that the model continues as the assistant: a stored "user" line
        // becomes "assistant", and a line with any other role becomes "user".
        swapped["role"] = isCallerRole(message) ? "assistant" : "user";
        swapped["content"] = platform::fields::member(message, "content");
        messages.push_back(std::move(swapped));
    }
    const bool lastIsCaller = !turns.empty() && isCallerRole(turns.back());
    // Keeps the history from ending on the model's own line, so there is a user message to answer.
    if (lastIsCaller)
        messages.push_back(userMessage(QStringLiteral("(continue)")));

    bool flexible = false;
    for (const Json& fact : platform::fields::member(step, "facts"))
        flexible = flexible || textForm(fact).contains(QStringLiteral("(flexible)"));
    if (flexible && !turns.empty() && !lastIsCaller) {
        // The dot in isn.t stands for one character of any kind, so a straight and a curly
        // apostrophe both match.
        static const QRegularExpression notFree(
            QStringLiteral("\\b(isn.t|not) (free|available)\\b|nothing is free|already (booked|taken)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression digit(QStringLiteral("\\d"));
        const QString latest = textForm(platform::fields::member(turns.back(), "content"));
        if (notFree.match(latest).hasMatch() && digit.match(latest).hasMatch())
            messages.push_back(userMessage(QStringLiteral(
                "(Your time is not free and it is flexible: say yes to the other time they just "
                "offered.)")));
    }

    const Json& caller = platform::fields::member(step, "caller");
    // Added last, so it is the final thing the model reads. With no turns yet it is also the only
    // user message beside the system prompt.
    if (turn == 0 && platform::fields::has(caller, "name"))
        messages.push_back(userMessage(QStringLiteral("(You are ") + textForm(caller["name"]) +
                                       QStringLiteral(". Say your opening line now.)")));
    return messages;
}

qint64 caseNumberOf(const Json& scenario) {
    const Json& n = platform::fields::member(scenario, "n");
    // The seed needs a real whole number, so "7" in quotes or 7.0 is refused here, whereas
    // callerVoice falls back to 0.
    if (!n.is_number_integer())
        throw platform::UserError(
            QStringLiteral("The case has no whole number \"n\" for the caller's seed."));
    return n.get<qint64>();
}

// A model's habit of labelling its line, or quoting it, is not what the caller says.
QString cleanCallerAnswer(const QString& answer) {
    static const QRegularExpression label(QStringLiteral("^(customer|caller|me)\\s*:\\s*"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString text = answer;
    // The label goes first because a quotation mark may follow it: Customer: "Hi there" becomes Hi
    // there. Each quote is removed on its own, without looking for a partner.
    text.remove(label);
    if (text.startsWith(u'"'))
        text.remove(0, 1);
    if (text.endsWith(u'"'))
        text.chop(1);
    text = text.trimmed();
    return text.isEmpty() ? QStringLiteral("[END]") : text;
}

// Runs as a coroutine, so server and messages are taken by value and live in its frame until the
// reply is in; client is a plain pointer and must outlive the wait.
QCoro::Task<QString> askCompatServer(platform::http::HttpClient* client, OpenAiServer server, Json messages,
                                     qint64 seed) {
    OpenAiCompat compat(*client);
    CompatBodyOptions options;
    options.seed = seed;
    options.stream = false;
    options.temperature = callerTemperature;
    Json body = OpenAiCompat::body(server, std::move(messages), callerMaxTokens, options);
    const StreamedReply reply = co_await compat.streamReply(server, body);
    co_return stripThink(reply.buffer());
}

QCoro::Task<QString> askOllama(platform::http::HttpClient* client, QString url, QString model, Json messages,
                               qint64 seed) {
    Json body = Json::object();
    body["model"] = platform::toStdString(model);
    body["messages"] = std::move(messages);
    body["stream"] = false;
    // In Ollama a negative keep_alive holds the model in memory after the request, so later turns
    // need not load it again.
    body["keep_alive"] = -1;
    body["options"] = Json{{"num_ctx", 16384},
                           {"num_predict", callerMaxTokens},
                           {"temperature", callerTemperature},
                           {"seed", seed}};
    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(url);
    request.setHeader("Content-Type", callerJsonType);
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    request.timeout = callerModelTimeout;
    const Json answer = co_await client->sendJson(request);
    const Json& message = platform::fields::member(answer, "message");
    co_return textForm(platform::fields::member(message, "content")).trimmed();
}

} // namespace simulated_caller
} // namespace

// Step, turns and scenario are taken by value since the body can suspend and the references made
// below point into them. Scripted lines are used by position and returned as written, without
// cleanCallerAnswer: with two of them, turns 0 and 1 are scripted and turn 2 goes to the model.
QCoro::Task<QString> ScenarioRunner::callerTurn(Json step, Json turns, Json scenario, int turn) {
    using namespace simulated_caller;
    const Json& script = platform::fields::member(step, "script");
    if (script.is_array() && script.size() > static_cast<std::size_t>(std::max(turn, 0)))
        co_return textForm(script[static_cast<std::size_t>(turn)]);

    const QString business = textForm(platform::fields::member(scenario, "app"));
    const auto spec = appSpecs.constFind(business);
    if (spec == appSpecs.cend())
        throw platform::UserError(QStringLiteral("The test business \"%1\" was not set up.").arg(business));
    const QString prompt = systemPromptFor(platform::toQString(spec->name), step, scenario);
    Json messages = callerMessages(prompt, step, turns, turn);
    // Gives each case its own run of 31 seeds: case 4, turn 2 is 2 + 31 * 4 = 126, and case 5
    // starts at 155. Calls of up to 31 turns therefore share no seed between cases.
    const qint64 seed = turn + 31 * caseNumberOf(scenario);

    std::optional<OpenAiServer> server;
    // A set callerModel means Ollama, even when the engine's own target is an OpenAI-compatible
    // server.
    if (!callerModel) {
        try {
            const ModelTarget target = engine.ai().targetFor(std::nullopt);
            if (const auto* compat = std::get_if<OpenAiTarget>(&target))
                server = compat->server;
        } catch (const std::exception&) {
            // No model chosen for Ollama: the caller still asks Ollama, with its own fallback model.
        }
    }

    QString answer;
    if (server) {
        auto asked = askCompatServer(client.get(), *server, std::move(messages), seed);
        answer = co_await std::move(asked);
    } else {
        QString model = callerFallbackModel;
        if (callerModel)
            model = *callerModel;
        else if (engine.ai().llmModel() && !engine.ai().llmModel()->isEmpty())
            model = *engine.ai().llmModel();
        auto asked = askOllama(client.get(), ollamaChatUrl, model, std::move(messages), seed);
        answer = co_await std::move(asked);
    }
    co_return cleanCallerAnswer(answer);
}

QString ScenarioRunner::callerVoice(const Json& scenario) {
    using namespace simulated_caller;
    const QString language = callerLanguageOf(scenario);
    // An unknown language keeps the first list, which is English, so a voice still comes back.
    // roundtrip is stricter and skips such a language.
    const std::vector<const char*>* voices = &callerVoiceLists().front().voices;
    for (const CallerVoices& list : callerVoiceLists())
        if (language == QLatin1String(list.language))
            voices = &list.voices;
    const Json& n = platform::fields::member(scenario, "n");
    const qint64 number = n.is_number_integer() ? n.get<qint64>() : 0;
    const auto size = static_cast<qint64>(voices->size());
    // The remainder in C++ keeps the sign of the number, so size is added and the remainder taken
    // again. With eight English voices, case 10 gives 2, am_eric, and case -3 gives -3 + 8 = 5,
    // af_nicole.
    const qint64 at = ((number % size) + size) % size;
    return QString::fromLatin1((*voices)[static_cast<std::size_t>(at)]);
}

QCoro::Task<std::optional<Json>> ScenarioRunner::roundtrip(QString text, QString voice, QString language) {
    using namespace simulated_caller;
    if (!speechLab || text.trimmed().isEmpty() || !labSpeaks(language) || voice.isEmpty())
        co_return std::nullopt;
    static const QString kokoro = QStringLiteral("kokoro:");
    // The test businesses write their voices in the form kokoro:bf_emma, while callerVoice returns
    // bare names; the lab gets the bare form either way.
    if (voice.startsWith(kokoro))
        voice.remove(0, kokoro.size());
    Json body = Json::object();
    body["text"] = platform::toStdString(text);
    body["voice"] = platform::toStdString(voice);
    body["lang"] = platform::toStdString(language);

    platform::http::ClientRequest request;
    request.method = "POST";
    request.url = QUrl(*speechLab + QStringLiteral("/roundtrip"));
    request.setHeader("Content-Type", callerJsonType);
    request.body = QByteArray::fromStdString(platform::dumpJson(body));
    request.timeout = roundtripTimeout;
    // Speech never fails a call: whatever goes wrong, the turn goes on as text.
    try {
        auto opened = client->openStream(request, roundtripTimeout);
        std::unique_ptr<platform::http::ClientStream> stream = co_await std::move(opened);
        QByteArray answer;
        while (true) {
            const std::optional<QByteArray> piece = co_await stream->nextChunk();
            if (!piece)
                break;
            answer += *piece;
        }
        std::optional<Json> parsed = platform::parseJson(answer);
        if (!parsed || !parsed->is_object())
            co_return std::nullopt;
        co_return std::move(parsed);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

} // namespace harlune
