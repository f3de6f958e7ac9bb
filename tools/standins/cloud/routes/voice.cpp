// A business's call voice ("/api/t/{tenant}/voice", "/preview") and the voice catalogue
// ("/api/voice-catalog", "/{id}/sample"). Samples and previews are real speech: espeak-ng's WAV output,
// made once per voice (and language) and kept in memory.

#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/process/run_and_capture.h"

#include <QHash>

#include <array>
#include <memory>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// The variant is joined to an espeak-ng language with "+", as in "en+f3", and does not appear in
// the catalogue answer. The members point to string literals, so an entry can be passed around as
// a plain pointer.
struct CatalogueVoice {
    const char* id;
    const char* name;
    const char* description;
    // The espeak-ng variant that gives the voice its sound.
    const char* variant;
};

// Clients get these entries in table order. An id removed from here can still sit in a saved
// choice, which is why servePreview has a fallback.
constexpr std::array<CatalogueVoice, 6> kVoices = {{
    {"duz", "Duz", "Warm and clear", "f3"},
    {"leo", "Leo", "Calm and helpful", "m3"},
    {"mia", "Mia", "Bright and friendly", "f2"},
    {"sam", "Sam", "Upbeat and lively", "m1"},
    {"zara", "Zara", "Soft and gentle", "f4"},
    {"max", "Max", "Firm and steady", "m7"},
}};
// Must stay an id that kVoices holds: servePreview falls back to it and then uses the result of
// voiceOf without another null check.
constexpr char kDefaultVoice[] = "duz";

// The call languages and the espeak-ng voice that speaks each ("auto" speaks English).
constexpr std::array<std::pair<const char*, const char*>, 13> kLanguages = {{
    {"auto", "en"},
    {"en", "en"},
    {"fa", "fa"},
    {"ar", "ar"},
    {"tr", "tr"},
    {"de", "de"},
    {"es", "es"},
    {"fr", "fr"},
    {"it", "it"},
    {"ru", "ru"},
    {"nl", "nl"},
    {"zh", "cmn"},
    {"hi", "hi"},
}};

// Voice price in pence a minute by tier, and the call allowance the estimate divides.
double pencePerMinute(const QString& tier) {
    // Tiers other than the two named here cost the standard price. putSettings refuses an unknown
    // tier before it can be saved.
    if (tier == u"natural")
        return 2.4;
    if (tier == u"offline")
        return 0;
    return 0.8;
}
constexpr double kCallPencePerMinute = 4.0;
constexpr double kAllowancePence = 2500;

// Gives a pointer into the constant table, valid for the whole run, or null for an id that is not
// there. The match is exact, so "Leo" does not find "leo".
const CatalogueVoice* voiceOf(const QString& id) {
    for (const CatalogueVoice& voice : kVoices) {
        if (id == QLatin1String(voice.id))
            return &voice;
    }
    return nullptr;
}

// Falls back to English for a code outside the table, so it cannot be used to test a code;
// knownLanguage does that. "zh" gives "cmn", for instance.
const char* speakerOf(const QString& language) {
    for (const auto& [code, speaker] : kLanguages) {
        if (language == QLatin1String(code))
            return speaker;
    }
    return "en";
}

// Reads the same table as speakerOf, so a language added there is both accepted by putSettings and
// spoken by previews.
bool knownLanguage(const QString& language) {
    for (const auto& entry : kLanguages) {
        if (language == QLatin1String(entry.first))
            return true;
    }
    return false;
}

// Held in memory alone and shared by the voice routes through one shared_ptr, so saved choices and
// speech are gone when the process ends.
struct VoiceStore {
    // The saved choice of each business, by business id: {"language", "tier", "offline", "voice"}.
    QHash<QString, Json> saved;
    // WAV bytes by espeak-ng voice and text.
    QHash<QString, QByteArray> spoken;
};

// Returns a copy and does not store the defaults, so reading the settings of a business that has
// saved nothing leaves the store unchanged.
Json savedOf(VoiceStore& store, const QString& business) {
    const auto found = store.saved.constFind(business);
    if (found != store.saved.constEnd())
        return *found;
    return Json{{"language", "en"}, {"tier", "standard"}, {"offline", false}, {"voice", kDefaultVoice}};
}

// The saved choice with what the cloud works out from it: the estimate and the offline voice's warning.
Json voiceSettingsAnswer(const Json& saved) {
    // The estimate and warnings go into a copy: they are worked out again for each answer and
    // never become part of the saved choice.
    Json answer = saved;
    const QString tier = platform::stringOf(saved.value("tier", Json("standard")));
    const double voicePence = pencePerMinute(tier);
    // Minutes are the allowance over the summed prices: standard gives 2500 / (4.0 + 0.8), about
    // 520.8; natural 2500 / 6.4 = 390.625; offline 2500 / 4 = 625. The call price keeps the
    // divisor above zero even when the voice is free.
    answer["estimatedMinutes"] = kAllowancePence / (kCallPencePerMinute + voicePence);
    answer["estimatedVoicePencePerMinute"] = voicePence;
    Json warnings = Json::array();
    const Json& language = saved.value("language", Json());
    // The size test limits the warning to two-letter codes: "de" with the offline tier gets one,
    // "auto" does not.
    if (tier == u"offline" && language.is_string() && language.get<std::string>().size() == 2)
        warnings.push_back(language.get<std::string>() +
                           ": Basic offline voice; better quality may be available online.");
    answer["warnings"] = std::move(warnings);
    return answer;
}

Json catalogueAnswer() {
    Json voices = Json::array();
    for (const CatalogueVoice& voice : kVoices)
        voices.push_back(Json{{"id", voice.id}, {"name", voice.name}, {"description", voice.description}});
    return Json{{"voices", std::move(voices)}, {"default", kDefaultVoice}};
}

Response getSettings(VoiceStore& store, CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    return Response::json(voiceSettingsAnswer(savedOf(store, member.business().id)));
}

// Replaces the whole choice rather than merging: tier, offline and voice must be in each request,
// and nothing is stored until all the checks have passed.
Response putSettings(VoiceStore& store, CloudState& state, const Request& request) {
    const Member member = requireMember(state, request);
    requireRole(member, {"owner", "admin"});
    const Json body = bodyObject(request);
    // A missing member reads as null here and below, so it fails the same type test as a member of
    // the wrong type.
    const Json& tier = body.value("tier", Json());
    if (!tier.is_string() ||
        !QStringList{QStringLiteral("standard"), QStringLiteral("natural"), QStringLiteral("offline")}
             .contains(platform::stringOf(tier)))
        throw badRequest(QStringLiteral("Choose a voice quality."), "tier");
    const Json& language = body.value("language", Json());
    // A settings object without a language sends null: the cloud then picks the language by itself.
    if (!language.is_null() && (!language.is_string() || !knownLanguage(platform::stringOf(language))))
        throw badRequest(QStringLiteral("Choose a call language."), "language");
    const Json& offline = body.value("offline", Json());
    if (!offline.is_boolean())
        throw badRequest(QStringLiteral("Say whether the voice works offline."), "offline");
    const Json& voice = body.value("voice", Json());
    if (!voice.is_string() || !voiceOf(platform::stringOf(voice)))
        throw CloudError(400, QStringLiteral("voice_unknown"), QStringLiteral("That voice isn’t available."),
                         Json{{"field", "voice"}});
    // A null language is stored as "auto", so later reads answer "auto" and speakerOf turns it
    // into English.
    Json saved = Json{{"language", language.is_null() ? Json("auto") : language},
                      {"tier", tier},
                      {"offline", offline},
                      {"voice", voice}};
    store.saved.insert(member.business().id, saved);
    return Response::json(voiceSettingsAnswer(saved));
}

// The arguments are taken by value because the coroutine suspends while espeak-ng runs; its frame
// must own the texts and a share of the store until it resumes.
QCoro::Task<Response> spoken(std::shared_ptr<VoiceStore> store, QString speaker, QString text) {
    // The line break keeps speaker and text apart. Speakers are built from the fixed tables, which
    // contain no line break, so two different pairs cannot give the same key.
    const QString key = speaker + u'\n' + text;
    if (const auto found = store->spoken.constFind(key); found != store->spoken.constEnd()) {
        Response cached(200, *found, "audio/wav");
        co_return cached;
    }
    platform::ProcessCommand command;
    command.program = QStringLiteral("espeak-ng");
    command.arguments = {QStringLiteral("--stdout"), QStringLiteral("-v"),  speaker,
                         QStringLiteral("-s"),       QStringLiteral("165"), text};
    std::optional<platform::CapturedRun> run;
    // A failure to start and a failure while waiting both end here with an empty run, so the
    // single check below covers them along with bad output.
    try {
        auto running = platform::runAndCapture(command, std::chrono::seconds(20), 8 * 1024 * 1024);
        run = co_await std::move(running);
    } catch (const std::exception& failure) {
        qWarning("espeak-ng did not run: %s", failure.what());
    }
    // Output that was cut short or is not a RIFF file counts as a failure too. Throwing before the
    // insert keeps failures out of the cache, so the next request tries again.
    if (!run || !run->exit.succeeded() || run->truncated || !run->standardOutput.startsWith("RIFF"))
        throw CloudError(503, QStringLiteral("voice_unavailable"),
                         QStringLiteral("Voice samples aren’t available right now."));
    // Requests for the same key that arrive before the first one finishes each run espeak-ng; the
    // later insert then replaces the earlier entry.
    store->spoken.insert(key, run->standardOutput);
    Response made(200, run->standardOutput, "audio/wav");
    co_return made;
}

QCoro::Task<Response> serveSample(std::shared_ptr<VoiceStore> store, CloudState* state, Request request) {
    // A sample belongs to no business, so a bearer is enough and no membership is looked up.
    requireBearer(*state, request);
    const CatalogueVoice* voice = voiceOf(request.param(QStringLiteral("id")));
    if (!voice)
        throw CloudError(404, QStringLiteral("voice_unknown"), QStringLiteral("That voice isn’t available."));
    const QString text =
        QStringLiteral("Hi, this is %1. How can I help you today?").arg(QLatin1String(voice->name));
    // Samples are spoken in English whatever language a business has saved: "leo" is spoken by
    // "en+m3".
    auto speaking = spoken(store, QStringLiteral("en+") + QLatin1String(voice->variant), text);
    Response answer = co_await std::move(speaking);
    co_return answer;
}

QCoro::Task<Response> servePreview(std::shared_ptr<VoiceStore> store, CloudState* state, Request request) {
    const Member member = requireMember(*state, request);
    // Works on a copy, so a settings change made while the speech is being produced does not
    // affect this preview.
    const Json saved = savedOf(*store, member.business().id);
    const CatalogueVoice* voice = voiceOf(platform::stringOf(saved.value("voice", Json())));
    if (!voice)
        voice = voiceOf(QString::fromLatin1(kDefaultVoice));
    // Language and variant are joined for espeak-ng: a saved "zh" with "leo" becomes "cmn+m3".
    const QString speaker =
        QString::fromLatin1(speakerOf(platform::stringOf(saved.value("language", Json())))) + u'+' +
        QString::fromLatin1(voice->variant);
    // Both values go through one arg call, so a business name that itself contains "%1" is not
    // filled in a second time.
    const QString text = QStringLiteral("Hi, this is %1 from %2. How can I help?")
                             .arg(QLatin1String(voice->name), member.business().name);
    auto speaking = spoken(store, speaker, text);
    Response answer = co_await std::move(speaking);
    co_return answer;
}

} // namespace

// The handlers keep a bare pointer to the state, which must therefore outlive the routes; the
// store is kept alive by the handlers that capture it.
void addVoiceRoutes(CloudRoutes& routes, CloudState& state) {
    CloudState* s = &state;
    auto store = std::make_shared<VoiceStore>();
    const QString settings = QStringLiteral("/api/t/{tenant}/voice");
    routes.add("GET", settings,
               [s, store](const Request& request) { return getSettings(*store, *s, request); });
    routes.add("PUT", settings,
               [s, store](const Request& request) { return putSettings(*store, *s, request); });
    // The request is moved into the coroutine, which may still need it after this handler has
    // returned.
    routes.addServed("POST", settings + QStringLiteral("/preview"),
                     [s, store](Request request) { return servePreview(store, s, std::move(request)); }, {});
    routes.add("GET", QStringLiteral("/api/voice-catalog"), [s](const Request& request) {
        requireBearer(*s, request);
        return Response::json(catalogueAnswer());
    });
    routes.addServed("GET", QStringLiteral("/api/voice-catalog/{id}/sample"),
                     [s, store](Request request) { return serveSample(store, s, std::move(request)); }, {});
}

} // namespace cloud_standin
