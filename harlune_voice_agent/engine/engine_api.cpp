/*
 * Asks the engine for what a call needs and tells it how the call goes, over HTTP. The public
 * methods build an encoded query or a JSON body and leave the request to call(), which adds the
 * bearer key and throws unless status 200 and a JSON object come back. callState() and callText()
 * go through report() instead, which swallows failures. VoiceConfig::fromJson() reads the settings
 * leniently: a field of the wrong kind does not fail the whole answer.
 */
#include "harlune_voice_agent/engine/engine_api.h"

#include "platform/core/user_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

#include <QUrl>
#include <QUrlQuery>

namespace harlune::voice {

namespace {

using platform::fields::member;
using platform::fields::textForm;

constexpr std::chrono::milliseconds kConfigTimeout{20'000};
constexpr std::chrono::milliseconds kSlotTimeout{10'000};
// The engine waits up to 135 s for staff; a little more here.
constexpr std::chrono::milliseconds kAnswerTimeout{140'000};
// Ringing a member's device and dialling their number take up to about 35 s.
constexpr std::chrono::milliseconds kConnectTimeout{45'000};
constexpr std::chrono::milliseconds kReportTimeout{10'000};

// Encodes one value, not a whole query: "+123" becomes "%2B123", so the plus cannot be read as a
// space, and a "&" inside a value cannot begin a new parameter. The encoded text is plain ASCII,
// which is why Latin-1 loses nothing.
QString inQuery(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

VoiceConfig VoiceConfig::fromJson(const Json& answer) {
    VoiceConfig config;
    // Recording needs a JSON true; the text "true" or the number 1 leaves it off.
    config.record = member(answer, "record") == Json(true);
    config.greeting = textForm(member(answer, "greeting"));
    config.name = textForm(member(answer, "name"));
    // A blank language keeps the default "auto" instead of overwriting it with nothing.
    const QString language = textForm(member(answer, "language")).trimmed();
    if (!language.isEmpty())
        config.language = language;
    const Json& voices = member(answer, "voices");
    if (voices.is_object()) {
        // Entries that are not text are skipped one by one, so a bad voice does not cost the
        // others.
        for (auto it = voices.begin(); it != voices.end(); ++it) {
            if (it.value().is_string())
                config.voices.insert(platform::toQString(it.key()), textForm(it.value()));
        }
    }
    // Stays unset for a blank name, so a set agentVoice holds a name that is not empty.
    const Json& voice = member(answer, "agentVoice");
    if (voice.is_string() && !textForm(voice).trimmed().isEmpty())
        config.agentVoice = textForm(voice).trimmed();
    const Json& plan = member(answer, "answer");
    if (plan.is_object())
        config.answer = plan;
    return config;
}

EngineApi::EngineApi(platform::http::HttpClient& http, QString appUrl, QString key)
    : _http(http)
    , _appUrl(std::move(appUrl))
    , _key(std::move(key)) {
    // The paths given to call() begin with "/", so a base address ending in "//" must lose both
    // slashes or the joined URL would hold doubled ones.
    while (_appUrl.endsWith(u'/'))
        _appUrl.chop(1);
}

// The shared request path. A body makes it a JSON POST; without one the request keeps its default
// method. The query must arrive already encoded, because it is joined to the path as it stands.
QCoro::Task<Json> EngineApi::call(QString path, QString query, std::optional<Json> body,
                                  std::chrono::milliseconds timeout) {
    platform::http::ClientRequest request;
    request.url = QUrl(_appUrl + path + (query.isEmpty() ? QString() : u'?' + query));
    request.setHeader("Authorization", "Bearer " + _key.toUtf8());
    if (body) {
        request.method = "POST";
        request.setHeader("Content-Type", "application/json; charset=utf-8");
        request.body = QByteArray::fromStdString(platform::dumpJson(*body));
    }
    request.timeout = timeout;
    request.maxBodyBytes = 1024 * 1024;
    const platform::http::ClientResponse response = co_await _http.send(request);
    if (response.status != 200)
        throw platform::UserError(
            QStringLiteral("The engine answered %1 with status %2.").arg(path).arg(response.status));
    const std::optional<Json> answer = platform::parseJson(response.body);
    // Checked here so that callers can look up fields without testing the kind of the answer
    // themselves.
    if (!answer || !answer->is_object())
        throw platform::UserError(
            QStringLiteral("The engine's answer to %1 was not a JSON object.").arg(path));
    co_return *answer;
}

// Failures end here, but the answer is still awaited: a caller that awaits a report can be held up
// for as long as kReportTimeout.
QCoro::Task<void> EngineApi::report(QString path, Json body) {
    try {
        const Json answer = co_await call(std::move(path), QString(), std::move(body), kReportTimeout);
        Q_UNUSED(answer);
    } catch (const std::exception&) {
        // The call goes on without the engine's live view of it.
    }
}

QCoro::Task<VoiceConfig> EngineApi::voiceConfig(QString room, QString mode, QString language) {
    QString query = QStringLiteral("room=") + inQuery(room) + QStringLiteral("&mode=") + inQuery(mode);
    if (!language.isEmpty())
        query += QStringLiteral("&lang=") + inQuery(language);
    const Json answer =
        co_await call(QStringLiteral("/api/voice-config"), query, std::nullopt, kConfigTimeout);
    co_return VoiceConfig::fromJson(answer);
}

QCoro::Task<CallSlot> EngineApi::callSlot(QString room) {
    const QString query = QStringLiteral("room=") + inQuery(room);
    const Json answer = co_await call(QStringLiteral("/api/call-slot"), query, std::nullopt, kSlotTimeout);
    CallSlot slot;
    // As with recording, a slot counts as given for a JSON true and nothing else.
    slot.ok = member(answer, "ok") == Json(true);
    slot.busy = int(platform::fields::truncatedInteger(member(answer, "busy")));
    slot.max = int(platform::fields::truncatedInteger(member(answer, "max")));
    co_return slot;
}

QCoro::Task<Json> EngineApi::callAnswer(QString room, QString language) {
    QString query = QStringLiteral("room=") + inQuery(room);
    if (!language.isEmpty())
        query += QStringLiteral("&lang=") + inQuery(language);
    co_return co_await call(QStringLiteral("/api/call-answer"), query, std::nullopt, kAnswerTimeout);
}

QCoro::Task<Json> EngineApi::connect(QString room) {
    const QString query = QStringLiteral("room=") + inQuery(room);
    co_return co_await call(QStringLiteral("/api/connect"), query, std::nullopt, kConnectTimeout);
}

QCoro::Task<void> EngineApi::callState(QString room, QString agent, QString caller, QString number) {
    Json body = Json::object();
    body["room"] = platform::toStdString(room);
    body["agent"] = platform::toStdString(agent);
    body["caller"] = platform::toStdString(caller);
    body["number"] = platform::toStdString(number);
    co_await report(QStringLiteral("/api/call-state"), std::move(body));
}

QCoro::Task<void> EngineApi::callText(QString room, QString who, QString text, bool final) {
    Json body = Json::object();
    body["who"] = platform::toStdString(who);
    body["room"] = platform::toStdString(room);
    body["text"] = platform::toStdString(text);
    body["final"] = final;
    co_await report(QStringLiteral("/api/call-text"), std::move(body));
}

// Uses call() and not report(), so a failed end report reaches the caller as an exception, unlike
// the live reports made during the call.
QCoro::Task<void> EngineApi::callEnded(Json report) {
    const Json answer =
        co_await call(QStringLiteral("/api/call-ended"), QString(), std::move(report), kReportTimeout);
    Q_UNUSED(answer);
}

} // namespace harlune::voice
