#include "harlune_engine/engine/hearing_transcriber.h"

#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/engine_log.h"
#include "platform/core/user_error.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace harlune {

namespace {

const QStringList kWellHeardLanguages = {QStringLiteral("english"), QStringLiteral("spanish"),
                                         QStringLiteral("french"),  QStringLiteral("german"),
                                         QStringLiteral("italian"), QStringLiteral("portuguese"),
                                         QStringLiteral("dutch")};

QHttpPart hearingFormField(const QByteArray& name, const QByteArray& value) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"" + name + "\""));
    part.setBody(value);
    return part;
}

// The audio file as the "file" part, read from disk while it is sent.
std::optional<QHttpPart> hearingFilePart(const QString& path, QHttpMultiPart* owner) {
    auto* file = new QFile(path, owner);
    if (!file->open(QIODevice::ReadOnly))
        return std::nullopt;
    // Quotes and line breaks would end the header field early.
    QString name = QFileInfo(path).fileName();
    name.remove(u'"').remove(u'\r').remove(u'\n');
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"file\"; filename=\"") + name.toUtf8() + "\"");
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    part.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
    part.setBodyDevice(file);
    return part;
}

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
    return !name.isEmpty() && !kWellHeardLanguages.contains(name);
}

QCoro::Task<QString> HearingTranscriber::transcribe(QString path) {
    const std::optional<Json> first = co_await server(_servers.fast, path, QStringLiteral("auto"));
    if (!first) {
        const std::optional<QString> model = _speech.whisperModelPath(_sttModel ? _sttModel() : QString());
        if (!model)
            throw platform::UserError(noModel);
        const QString language = QFileInfo(*model).fileName().contains(QLatin1String(".en"))
                                     ? QStringLiteral("en")
                                     : QStringLiteral("auto");
        co_return co_await _speech.transcribe(path, language, *model);
    }
    const Json& language = first->value("language", Json());
    if (language.is_string() && needsAccurate(platform::stringOf(language))) {
        const std::optional<Json> second = co_await server(_servers.accurate, path, QStringLiteral("auto"));
        if (second && !heardText(*second).isEmpty())
            co_return heardText(*second);
    }
    co_return heardText(*first);
}

QCoro::Task<std::optional<Json>> HearingTranscriber::server(QUrl base, QString path, QString language) const {
    // A client of its own per request, gone with the request: released on a later turn of the event loop,
    // never inside its reply's own signal.
    auto* manager = new QNetworkAccessManager();
    const std::unique_ptr<QObject, void (*)(QObject*)> release(
        manager, [](QObject* object) { object->deleteLater(); });
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const std::optional<QHttpPart> file = hearingFilePart(path, form);
    if (!file) {
        delete form;
        co_return std::nullopt;
    }
    form->append(*file);
    form->append(hearingFormField("response_format", "verbose_json"));
    form->append(hearingFormField("language", language.toUtf8()));
    form->append(hearingFormField("temperature", "0"));

    QUrl url = base;
    url.setPath(QStringLiteral("/inference"));
    QNetworkReply* reply = manager->post(QNetworkRequest(url), form);
    form->setParent(reply);

    // The answer must begin within the start limit, and its body then follow within the body limit.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [reply] { reply->abort(); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, limit,
                     [limit, body = _servers.bodyTimeout] { limit->start(body); });
    limit->start(_servers.startTimeout);
    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        qCDebug(lcEngine) << "Hearing server" << base.toString() << "gave no text:" << status
                          << reply->errorString();
        co_return std::nullopt;
    }
    std::optional<Json> answer = platform::parseJson(reply->readAll());
    if (!answer || !answer->is_object())
        co_return std::nullopt;
    co_return answer;
}

} // namespace harlune
