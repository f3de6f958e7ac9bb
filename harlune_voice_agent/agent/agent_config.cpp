/*
 * Turns the process environment into a checked AgentConfig, or into one problem text. Blank
 * required variables are gathered first and reported together; after that the required addresses
 * are checked in turn and the first bad one ends the read. Optional settings do not make it fail:
 * an unusable value is dropped or replaced by a default. The media server's HTTP address is
 * derived on request from the stored livekitUrl.
 */
#include "harlune_voice_agent/agent/agent_config.h"

#include <QUrl>

#include <algorithm>

namespace harlune::voice {

namespace {

const char* const kRequiredNames[] = {"LIVEKIT_URL", "LIVEKIT_API_KEY", "LIVEKIT_API_SECRET", "HL_APP_URL",
                                      "HL_LLM_BASE", "HL_LLM_KEY",      "HL_WHISPER_URL"};

bool isServerUrl(const QString& text, const QStringList& schemes) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && schemes.contains(url.scheme()) && !url.host().isEmpty();
}

} // namespace

std::optional<AgentConfig> AgentConfig::fromEnvironment(const QProcessEnvironment& environment,
                                                        QString& problem) {
    QStringList missing;
    for (const char* name : kRequiredNames) {
        if (environment.value(QLatin1String(name)).trimmed().isEmpty())
            missing.append(QLatin1String(name));
    }
    if (!missing.isEmpty()) {
        problem = QStringLiteral("missing ") + missing.join(QStringLiteral(", "));
        return std::nullopt;
    }
    AgentConfig config;
    // Addresses are trimmed, but the keys and the secret are kept exactly as given, surrounding
    // spaces included.
    config.livekitUrl = environment.value(QStringLiteral("LIVEKIT_URL")).trimmed();
    config.apiKey = environment.value(QStringLiteral("LIVEKIT_API_KEY"));
    config.apiSecret = environment.value(QStringLiteral("LIVEKIT_API_SECRET"));
    config.appUrl = environment.value(QStringLiteral("HL_APP_URL")).trimmed();
    config.llmBase = environment.value(QStringLiteral("HL_LLM_BASE")).trimmed();
    config.llmKey = environment.value(QStringLiteral("HL_LLM_KEY"));
    const QStringList http = {QStringLiteral("http"), QStringLiteral("https")};
    if (!isServerUrl(config.livekitUrl, {QStringLiteral("ws"), QStringLiteral("wss"), QStringLiteral("http"),
                                         QStringLiteral("https")})) {
        problem = QStringLiteral("LIVEKIT_URL is not a server address");
        return std::nullopt;
    }
    for (const char* name : {"HL_APP_URL", "HL_LLM_BASE"}) {
        if (!isServerUrl(environment.value(QLatin1String(name)).trimmed(), http)) {
            problem = QLatin1String(name) + QStringLiteral(" is not a server address");
            return std::nullopt;
        }
    }
    for (QString url : environment.value(QStringLiteral("HL_WHISPER_URLS")).split(u',', Qt::SkipEmptyParts)) {
        url = url.trimmed();
        if (isServerUrl(url, http) && !config.hearingUrls.contains(url))
            config.hearingUrls.append(url);
    }
    // Checked even when the list above already has servers, though it is used only when that list
    // is empty.
    const QString main = environment.value(QStringLiteral("HL_WHISPER_URL")).trimmed();
    if (!isServerUrl(main, http)) {
        problem = QStringLiteral("HL_WHISPER_URL is not a server address");
        return std::nullopt;
    }
    if (config.hearingUrls.isEmpty())
        config.hearingUrls.append(main);
    const QString accurate = environment.value(QStringLiteral("HL_WHISPER_ACCURATE_URL")).trimmed();
    if (isServerUrl(accurate, http))
        config.accurateHearingUrl = accurate;
    // Unset or non-numeric text gives 1; "0" is raised to 1 and "25" is lowered to 10.
    bool numeric = false;
    const int lines = environment.value(QStringLiteral("HL_LINES")).toInt(&numeric);
    config.lines = numeric ? std::clamp(lines, 1, 10) : 1;
    config.voicesDir = environment.value(QStringLiteral("HL_VOICES_DIR"));
    config.kokoroDir = environment.value(QStringLiteral("HL_KOKORO_DIR"));
    config.recordingsDir = environment.value(QStringLiteral("HL_RECORDINGS_DIR"));
    return config;
}

QString AgentConfig::mediaServerHttpUrl() const {
    QUrl url(livekitUrl);
    if (url.scheme() == u"ws")
        url.setScheme(QStringLiteral("http"));
    else if (url.scheme() == u"wss")
        url.setScheme(QStringLiteral("https"));
    url.setPath(QString());
    url.setQuery(QString());
    return url.toString(QUrl::StripTrailingSlash);
}

} // namespace harlune::voice
