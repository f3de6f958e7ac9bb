/*
 * Sends one clip as a multipart POST and sorts the outcome into a HearingAnswer. Timers parented
 * to the reply abort it when a limit runs out, and the coroutine then resumes and classifies the
 * finished reply. The checks run from timeout through status and network error to the body, and
 * the first that matches decides.
 */
#include "harlune_core/services/speech/hearing_request.h"

#include "platform/http/network_access.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace harlune {

namespace {

QHttpPart hearingRequestField(const QByteArray& name, const QByteArray& value) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"" + name + "\""));
    part.setBody(value);
    return part;
}

QHttpPart hearingRequestClip(QByteArray wav, QString fileName) {
    // Quotes and line breaks would end the header field early.
    fileName.remove(u'"').remove(u'\r').remove(u'\n');
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"file\"; filename=\"") + fileName.toUtf8() + "\"");
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    part.setBody(wav);
    return part;
}

} // namespace

QCoro::Task<HearingAnswer> postClipToHearing(QUrl base, QByteArray wav, QString fileName, QString language,
                                             HearingLimits limits) {
    // A client of its own per request, gone with the request: released on a later turn of the event loop,
    // never inside its reply's own signal.
    auto* manager = new platform::http::NetworkAccess();
    const std::unique_ptr<QObject, void (*)(QObject*)> release(
        manager, [](QObject* object) { object->deleteLater(); });
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->append(hearingRequestClip(std::move(wav), std::move(fileName)));
    form->append(hearingRequestField("response_format", "verbose_json"));
    form->append(hearingRequestField("language", language.toUtf8()));
    form->append(hearingRequestField("temperature", "0"));

    QUrl url = base;
    url.setPath(QStringLiteral("/inference"));
    QNetworkReply* reply = manager->post(QNetworkRequest(url), form);
    // The upload reads from the form until it is done, so the form lives as long as the reply.
    form->setParent(reply);

    // The answer must begin within the start limit, and its body then follow within the body limit.
    auto timedOut = std::make_shared<bool>(false);
    // As a child of the reply the timer cannot fire after it. An abort also ends the reply with an
    // error, so the shared flag is what marks it as a timeout.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    // Starting the same timer again replaces the start limit: with 30 s each, headers at 29 s
    // leave the body until 59 s.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, limit,
                     [limit, body = limits.bodyTimeout] { limit->start(body); });
    limit->start(limits.startTimeout);
    // This timer is not restarted by the headers, so it caps both phases together.
    if (limits.totalTimeout) {
        auto* whole = new QTimer(reply);
        whole->setSingleShot(true);
        QObject::connect(whole, &QTimer::timeout, reply, [reply, timedOut] {
            *timedOut = true;
            reply->abort();
        });
        whole->start(*limits.totalTimeout);
    }
    // A reply that has already finished would not signal again. The wait has no limit of its own
    // (-1), as the timers end it.
    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));

    HearingAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*timedOut) {
        answer.failure = HearingFailure::timedOut;
        answer.detail = QStringLiteral("timed out");
        co_return answer;
    }
    // Tested before error(), because Qt also reports statuses such as 404 as errors.
    if (answer.status != 0 && answer.status != 200) {
        answer.failure = HearingFailure::status;
        co_return answer;
    }
    // Also catches a 200 whose connection broke before the body was complete.
    if (reply->error() != QNetworkReply::NoError || answer.status == 0) {
        answer.failure = HearingFailure::unreachable;
        answer.detail = reply->errorString();
        co_return answer;
    }
    std::optional<Json> body = platform::parseJson(reply->readAll());
    if (!body || !body->is_object()) {
        answer.failure = HearingFailure::unreadable;
        co_return answer;
    }
    answer.json = std::move(body);
    co_return answer;
}

} // namespace harlune
