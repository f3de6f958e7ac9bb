/*
 * Runs the two streaming calls, pull and chat, over one shared reader. Each builds a JSON body and
 * a callback; readLines opens the stream, passes the chunks through NdjsonLines and calls the
 * callback for each object. The callback ends the reading by returning false and reports an error
 * line by throwing. A last line without a line end is picked up by finish after the stream is
 * over.
 */
#include "harlune_core/services/ollama/ndjson_lines.h"
#include "harlune_core/services/ollama/ollama.h"
#include "harlune_core/services/ollama/think_gate.h"
#include "platform/async/timeout_error.h"
#include "platform/http/client_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

namespace harlune {

namespace {

namespace fields = platform::fields;

// Fails with the "error" a line carries.
void throwIfError(const Json& line) {
    if (fields::has(line, "error"))
        throw OllamaError(fields::textForm(fields::member(line, "error")));
}

// Feeds every line of `body` to `onLine` until it returns false; false when it did.
bool feedLines(NdjsonLines& lines, const QByteArray& body, const std::function<bool(const Json&)>& onLine) {
    lines.feed(body);
    // When the callback returns false, later lines stay unread in the reader, so callers must not
    // go on to finish after a false.
    while (std::optional<Json> line = lines.next()) {
        if (!onLine(*line))
            return false;
    }
    return true;
}

} // namespace

QCoro::Task<void> Ollama::readLines(platform::http::ClientRequest request, bool failOnStatus,
                                    std::function<bool(const Json&)> onLine) const {
    request.timeout = _timeouts.streamIdle;
    NdjsonLines reader;
    std::unique_ptr<platform::http::ClientStream> stream;
    try {
        // The inner try deals with an answer refused by its status, the outer one with time-outs
        // and connection errors at any point of the stream. An OllamaError thrown inside, also by
        // the callback, matches neither outer handler and reaches the caller unchanged.
        try {
            stream = co_await _client->openStream(std::move(request), _timeouts.streamIdle);
        } catch (const platform::http::HttpStatusError& error) {
            // chat passes true and fails with the text of the body. pull passes false, so a body
            // of {"error":"no such model"} goes through its callback, which throws the same text.
            if (failOnStatus)
                throw OllamaError(errorText(error.body()));
            // The status of this answer is not looked at: its lines say what went wrong.
            if (feedLines(reader, error.body(), onLine)) {
                if (std::optional<Json> last = reader.finish())
                    onLine(*last);
            }
            co_return;
        }
        while (std::optional<QByteArray> piece = co_await stream->nextChunk()) {
            // Returning early skips finish, as the caller asked for no more, and destroys the
            // stream together with the coroutine's frame.
            if (!feedLines(reader, *piece, onLine))
                co_return;
        }
    } catch (const platform::TimeoutError& error) {
        throw OllamaError(error.message());
    } catch (const platform::http::ClientError& error) {
        throw OllamaError(error.message());
    }
    // The callback's answer is ignored here because nothing is left to stop.
    if (std::optional<Json> last = reader.finish())
        onLine(*last);
}

QCoro::Task<void> Ollama::pull(QString model, PullFn onProgress) const {
    Json body = Json::object();
    body["model"] = platform::toStdString(model);
    body["stream"] = true;
    std::function<bool(const Json&)> onLine = [onProgress](const Json& line) {
        // The error check comes first, since a download can fail midway in an answer that began
        // with status 200; the line would otherwise be reported as progress of 0 of 0.
        throwIfError(line);
        PullProgress progress;
        // A line such as {"status":"pulling manifest"} has no numbers and reports 0 of 0, while
        // "completed" 50 with "total" 200 reports 50 of 200.
        if (fields::member(line, "completed").is_number())
            progress.completed = fields::truncatedInteger(fields::member(line, "completed"));
        if (fields::member(line, "total").is_number())
            progress.total = fields::truncatedInteger(fields::member(line, "total"));
        return onProgress(progress);
    };
    platform::http::ClientRequest ask = request("POST", "/api/pull", body);
    co_await readLines(std::move(ask), false, std::move(onLine));
}

QCoro::Task<void> Ollama::chat(QString model, QList<ChatMessage> messages, OllamaChatOptions options,
                               PieceFn onPiece) const {
    Json body = Json::object();
    body["model"] = platform::toStdString(model);
    Json list = Json::array();
    for (const ChatMessage& message : messages) {
        Json entry = Json::object();
        entry["role"] = platform::toStdString(message.role());
        entry["content"] = platform::toStdString(message.content());
        // The key is added only for messages that have images, so plain text messages carry just
        // role and content.
        if (!message.images().isEmpty()) {
            Json images = Json::array();
            for (const QString& image : message.images())
                images.push_back(platform::toStdString(image));
            entry["images"] = images;
        }
        list.push_back(entry);
    }
    body["messages"] = list;
    body["stream"] = true;
    // Sent with each chat so that the model stays loaded afterwards, as load() asks for; without
    // it Ollama's own time limit would apply again.
    body["keep_alive"] = -1;
    body["options"] = Json::object();
    // Ollama reads the context size and the temperature from the nested "options" object, but
    // "format", "think" and "keep_alive" from the top level.
    body["options"]["num_ctx"] = options.contextSize;
    body["options"]["temperature"] = options.temperature;
    if (options.json)
        body["format"] = "json";
    // Sent only to turn reasoning off; when the key is absent the model's default applies.
    if (options.noThink)
        body["think"] = false;
    // One gate serves the whole reply, as text inside a reasoning part can span many lines. The
    // shared pointer makes copies of the callback use the same gate.
    auto gate = std::make_shared<ThinkGate>();
    std::function<bool(const Json&)> onLine = [onPiece, gate](const Json& line) {
        throwIfError(line);
        const QString piece =
            gate->pass(fields::textForm(fields::member(fields::member(line, "message"), "content")));
        // An empty piece, for instance when the gate holds text back, keeps the reading going
        // without a call to onPiece. Otherwise onPiece is called, and its answer decides whether
        // to go on.
        return piece.isEmpty() || onPiece(piece);
    };
    platform::http::ClientRequest ask = request("POST", "/api/chat", body);
    co_await readLines(std::move(ask), true, std::move(onLine));
}

} // namespace harlune
