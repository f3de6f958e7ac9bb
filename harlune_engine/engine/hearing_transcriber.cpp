/*
 * Turns an audio file into text by trying up to two hearing servers and then the local model.
 * transcribe asks the fast server first; its answer names the language, which decides whether the
 * accurate server hears the clip too. Both requests go through server, which turns every failure
 * it detects into an empty optional. The local model is used only when the fast server gave no
 * answer at all, not when it heard nothing.
 */
#include "harlune_engine/engine/hearing_transcriber.h"

#include "harlune_core/services/speech/hearing_request.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/engine_log.h"
#include "platform/core/user_error.h"

#include <QFile>
#include <QFileInfo>

namespace harlune {

namespace {

// Full names in lower case, matching the lower-casing in needsAccurate. A name outside this list
// counts as needing the accurate server.
const QStringList kWellHeardLanguages = {QStringLiteral("english"), QStringLiteral("spanish"),
                                         QStringLiteral("french"),  QStringLiteral("german"),
                                         QStringLiteral("italian"), QStringLiteral("portuguese"),
                                         QStringLiteral("dutch")};

QString heardText(const Json& result) {
    return platform::stringOf(result.value("text", Json())).trimmed();
}

} // namespace

HearingTranscriber::HearingTranscriber(Speech& speech, std::function<QString()> sttModel,
                                       HearingServers servers)
    : _speech(speech)
    , _sttModel(std::move(sttModel))
    , _servers(std::move(servers)) {}

bool HearingTranscriber::needsAccurate(const QString& language) {
    const QString name = language.toLower();
    // Without a language name there is no reason for a second pass, so the fast result stands.
    return !name.isEmpty() && !kWellHeardLanguages.contains(name);
}

QCoro::Task<QString> HearingTranscriber::transcribe(QString path) {
    const std::optional<Json> first = co_await server(_servers.fast, path, QStringLiteral("auto"));
    if (!first) {
        const std::optional<QString> model = _speech.whisperModelPath(_sttModel ? _sttModel() : QString());
        if (!model)
            throw platform::UserError(noModel);
        // A file name with ".en" in it, such as "base.en.bin", marks an English model, which is
        // told "en"; "base.bin" is left to detect the language.
        const QString language = QFileInfo(*model).fileName().contains(QLatin1String(".en"))
                                     ? QStringLiteral("en")
                                     : QStringLiteral("auto");
        co_return co_await _speech.transcribe(path, language, *model);
    }
    const Json& language = first->value("language", Json());
    if (language.is_string() && needsAccurate(platform::stringOf(language))) {
        const std::optional<Json> second = co_await server(_servers.accurate, path, QStringLiteral("auto"));
        // The second result replaces the first only when it has text, so a failed or empty second
        // pass does not lose what the fast server heard.
        if (second && !heardText(*second).isEmpty())
            co_return heardText(*second);
    }
    co_return heardText(*first);
}

QCoro::Task<std::optional<Json>> HearingTranscriber::server(QUrl base, QString path, QString language) const {
    QFile file(path);
    // An unreadable file looks to transcribe like a server that gave no answer.
    if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    QByteArray clip = file.readAll();
    file.close();
    HearingLimits limits;
    limits.startTimeout = _servers.startTimeout;
    limits.bodyTimeout = _servers.bodyTimeout;
    const HearingAnswer answer =
        co_await postClipToHearing(base, std::move(clip), QFileInfo(path).fileName(), language, limits);
    if (!answer.ok()) {
        qCDebug(lcEngine) << "Hearing server" << base.toString() << "gave no text:" << answer.status
                          << answer.detail;
        co_return std::nullopt;
    }
    std::optional<Json> json = answer.json;
    co_return json;
}

} // namespace harlune
