/*
 * Sends one clip of speech to a hearing server and gives back the words and their language.
 * transcribe() picks the server with serverFor(), brings the clip to the hearing rate as a WAV,
 * posts it and passes the text through spokenText(). Failures of the request and answers without
 * text become a HearingError with a message fit to show, made by hearingFailureMessage(). The
 * client keeps no state between clips beyond its server list.
 */
#include "harlune_voice_agent/hearing/hearing_client.h"

#include "harlune_core/services/speech/hearing_request.h"
#include "platform/media/pcm_audio.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace harlune::voice {

namespace {

constexpr int hearingRate = 16000;

bool namesAutomatic(const QString& language) {
    return language.isEmpty() || language == u"auto";
}

QString hearingFailureMessage(HearingFailure failure, int status) {
    switch (failure) {
    case HearingFailure::unreachable:
        return QStringLiteral("The hearing server could not be reached.");
    case HearingFailure::status:
        return QStringLiteral("The hearing server answered with status %1.").arg(status);
    case HearingFailure::timedOut:
        return QStringLiteral("The hearing server took too long to answer.");
    // Both leave the switch for the message below, which also serves a readable answer that has no
    // text in it.
    case HearingFailure::unreadable:
    case HearingFailure::none:
        break;
    }
    return QStringLiteral("The hearing server sent an answer that could not be read.");
}

} // namespace

HearingClient::HearingClient(QStringList urls, std::optional<QString> accurateUrl)
    : _urls(std::move(urls))
    , _accurateUrl(std::move(accurateUrl)) {
    // Empty addresses go first, so that serverFor() cannot pick one and an empty accurate address
    // counts as none.
    _urls.removeAll(QString());
    if (_accurateUrl && _accurateUrl->isEmpty())
        _accurateUrl.reset();
}

// The accurate server takes languages that are named and not English. English and automatic clips
// share the ordinary servers, as do the rest when no accurate one is set.
QString HearingClient::serverFor(const QString& language, int callIndex) const {
    if (_accurateUrl && !namesAutomatic(language) && language != u"en")
        return *_accurateUrl;
    if (_urls.isEmpty())
        return {};
    const qsizetype count = _urls.size();
    // The second remainder keeps a negative index in range: with 3 servers, -1 % 3 is -1, plus 3
    // is 2, so server 2 is taken. Index 4 gives server 1.
    return _urls[((qsizetype(callIndex) % count) + count) % count];
}

QString HearingClient::spokenText(const QString& text) {
    // Whole marks in brackets or parentheses, whitespace between them: nothing was said.
    static const QRegularExpression onlyTags(QStringLiteral(R"(^(\s*(\[[^\[\]]*\]|\([^()]*\))\s*)+$)"));
    // The pattern must cover the whole text: "[BLANK_AUDIO] (music)" counts as silence, while
    // "(music) hello" does not match.
    const QString trimmed = text.trimmed();
    if (onlyTags.match(trimmed).hasMatch())
        return {};
    return trimmed;
}

QCoro::Task<Heard> HearingClient::transcribe(platform::AudioFrame clip, QString language, int callIndex,
                                             std::chrono::milliseconds timeout) {
    const QString server = serverFor(language, callIndex);
    if (server.isEmpty())
        throw HearingError(QStringLiteral("No hearing server is set up."));
    const QString asked = namesAutomatic(language) ? QStringLiteral("auto") : language;
    QByteArray wav = platform::wavOf(platform::resampled(clip, hearingRate));
    HearingLimits limits;
    limits.startTimeout = timeout;
    limits.bodyTimeout = timeout;
    limits.totalTimeout = timeout;
    const QUrl base(server);
    const QString fileName = QStringLiteral("clip.wav");

    // Started after the clip is resampled and packed, so took measures the request alone.
    QElapsedTimer clock;
    clock.start();
    const HearingAnswer answer = co_await postClipToHearing(base, std::move(wav), fileName, asked, limits);
    Heard heard;
    heard.took = std::chrono::milliseconds(clock.elapsed());
    // Must come before the JSON is read, since a failed answer may hold none.
    if (!answer.ok())
        throw HearingError(hearingFailureMessage(answer.failure, answer.status));
    const Json& text = answer.json->value("text", Json());
    if (!text.is_string())
        throw HearingError(hearingFailureMessage(HearingFailure::unreadable, answer.status));
    heard.text = spokenText(platform::stringOf(text));
    const Json& named = answer.json->value("language", Json());
    // Without a language from the server this is the one asked for, which can be "auto".
    heard.language =
        named.is_string() && !platform::stringOf(named).isEmpty() ? platform::stringOf(named) : asked;
    co_return heard;
}

} // namespace harlune::voice
