/*
 * Answers whisper-server's HTTP requests by turning an uploaded WAV clip into text with the shared
 * recogniser. A POST to /inference is split into its form fields, its "file" field is decoded to
 * samples, and the transcript is wrapped in the format the form asks for. A missing or unreadable
 * clip ends the request with status 400 before any recognition. The state is shared with the
 * handler and must already hold a loaded recogniser, which is used without a null check.
 */
#include "tools/standins/whisper/inference.h"

#include "platform/json/json.h"
#include "tools/standins/whisper/wav_audio.h"

#include <QMap>
#include <QTimer>

#include <QCoroTimer>

namespace standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// The fields of a multipart/form-data body by name; empty when the body is not one.
QMap<QByteArray, QByteArray> formFields(const Request& request) {
    QMap<QByteArray, QByteArray> fields;
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return fields;
    // For boundary="abc"; charset=x this keeps "abc", drops the quotes and gives --abc, the
    // delimiter as it appears in the body.
    QByteArray boundary = type.mid(at + 9);
    if (const qsizetype end = boundary.indexOf(';'); end >= 0)
        boundary.truncate(end);
    boundary = "--" + boundary.trimmed().replace("\"", "");
    const QByteArray& body = request.body();
    qsizetype start = body.indexOf(boundary);
    // At the top of each round start is at a delimiter. A delimiter followed by "--" ends the
    // form, and a part with no header end or no following delimiter stops the parsing, keeping the
    // fields read so far.
    while (start >= 0) {
        start += boundary.size();
        if (body.mid(start, 2) == "--")
            break;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", start);
        // Searching with the line break in front keeps it out of the field's value, which matters
        // for binary audio.
        const qsizetype next = body.indexOf("\r\n" + boundary, start);
        if (headEnd < 0 || next < 0 || next < headEnd)
            break;
        const QByteArray head = body.mid(start, headEnd - start);
        const qsizetype nameAt = head.indexOf("name=\"");
        if (nameAt >= 0) {
            const qsizetype nameEnd = head.indexOf('"', nameAt + 6);
            // A later field with the same name replaces the earlier one.
            fields.insert(head.mid(nameAt + 6, nameEnd - nameAt - 6),
                          body.mid(headEnd + 4, next - headEnd - 4));
        }
        start = next + 2;
    }
    return fields;
}

Response error(const QString& message, int status) {
    return Response::json(Json{{"error", message.toStdString()}}, status);
}

} // namespace

platform::http::Router routes(std::shared_ptr<ServerState> state) {
    platform::http::Router router;
    router.get("/", [](Request) -> QCoro::Task<Response> {
        co_return Response(200,
                           "<html><head><title>Whisper.cpp Server</title></head><body>"
                           "<h1>Whisper.cpp Server</h1><p>POST audio to /inference</p></body></html>",
                           "text/html");
    });
    platform::http::RouteOptions options;
    // Each second of the richest format takes 48000 * 2 * 2 = 192,000 bytes; the extra 1 MiB
    // leaves room for the WAV header and the form's own text.
    options.maxBodyBytes = qint64(maxAudioSeconds) * 48000 * 2 * 2 + 1024 * 1024;
    router.post(
        "/inference",
        [state](Request request) -> QCoro::Task<Response> {
            const QMap<QByteArray, QByteArray> fields = formFields(request);
            if (!fields.contains("file"))
                co_return error(QStringLiteral("no 'file' field in the request"), 400);
            QString problem;
            const std::optional<std::vector<int16_t>> samples = readWav(fields.value("file"), problem);
            if (!samples)
                co_return error(QStringLiteral("failed to read audio data: ") + problem, 400);
            // Awaiting a timer keeps the event loop running, so other requests can be served
            // during the delay.
            if (state->faults.slow) {
                QTimer delay;
                delay.setSingleShot(true);
                delay.start(state->faults.delayMs);
                co_await qCoro(delay).waitForTimeout();
            }
            const QString heard = state->recogniser->transcribe(*samples);
            const std::string text =
                " " + (heard.isEmpty() ? std::string("[BLANK_AUDIO]") : heard.toStdString()) + "\n";
            // A missing or unknown format falls through to the plain JSON answer at the end.
            const QByteArray format = fields.value("response_format", "json").trimmed();
            if (format == "text")
                co_return Response(200, QByteArray::fromStdString(text), "text/plain; charset=utf-8");
            if (format == "verbose_json")
                co_return Response::json(Json{{"task", "transcribe"},
                                              {"language", state->args.language.toStdString()},
                                              {"duration", double(samples->size()) / 16000.0},
                                              {"text", text},
                                              {"segments", Json::array()}});
            co_return Response::json(Json{{"text", text}});
        },
        options);
    return router;
}

} // namespace standin
