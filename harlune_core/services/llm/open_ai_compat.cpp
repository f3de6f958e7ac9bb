/*
 * Talks to servers with an OpenAI-style chat-completions interface: it normalises the address,
 * builds headers and body, sends the request and reads the answer. Streamed and unstreamed answers
 * share one path through StreamedReply, and stream() sits on top of streamReply() to hand out only
 * visible text. Requests share no changing state; what a callback and its coroutine both need is
 * held by shared pointers. The API key travels with the error handling so that it can be redacted
 * from messages. listModels() goes its own way with a single plain request.
 */
#include "harlune_core/services/llm/open_ai_compat.h"

#include "harlune_core/services/llm/cloud_error.h"
#include "harlune_core/services/llm/model_stream.h"
#include "platform/async/timeout_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QRegularExpression>

namespace harlune {

using platform::http::ClientError;
using platform::http::ClientRequest;
using platform::http::HeaderList;

QString compatBaseUrl(const OpenAiServer& server) {
    QString base = platform::ecma::trim(server.baseUrl);
    while (base.endsWith(u'/'))
        base.chop(1);
    if (base.isEmpty())
        return base;
    if (!base.startsWith(u"http"))
        base.prepend(u"http://");
    // A full endpoint is cut back first, because the version test looks only at the end:
    // ".../v1/chat/completions" would otherwise gain a second "/v1". Any version number counts, so
    // "/v4" stays as it is.
    if (base.endsWith(u"/chat/completions"))
        base.chop(int(QStringLiteral("/chat/completions").size()));
    static const QRegularExpression version(QStringLiteral("/v\\d+$"));
    if (!version.match(base).hasMatch())
        base += u"/v1";
    return base;
}

QString pictureType(const QString& base64) {
    if (base64.startsWith(u"/9j/"))
        return QStringLiteral("image/jpeg");
    if (base64.startsWith(u"UklG"))
        return QStringLiteral("image/webp");
    // Whatever matches neither prefix, an empty string included, is labelled PNG.
    return QStringLiteral("image/png");
}

Json openAiMessages(const std::vector<ChatMessage>& messages) {
    return openAiMessages(QList<ChatMessage>(messages.begin(), messages.end()));
}

Json openAiMessages(const QList<ChatMessage>& messages) {
    Json list = Json::array();
    for (const ChatMessage& message : messages) {
        Json object = Json::object();
        object["role"] = platform::toStdString(message.role());
        // Without pictures the content is a plain string. With them it must be a list of parts,
        // where the text comes first even when it is empty.
        if (message.images().isEmpty()) {
            object["content"] = platform::toStdString(message.content());
        } else {
            Json parts = Json::array();
            parts.push_back(Json{{"type", "text"}, {"text", platform::toStdString(message.content())}});
            for (const QString& image : message.images()) {
                const QString url =
                    QStringLiteral("data:") + pictureType(image) + QStringLiteral(";base64,") + image;
                parts.push_back(
                    Json{{"type", "image_url"}, {"image_url", Json{{"url", platform::toStdString(url)}}}});
            }
            object["content"] = std::move(parts);
        }
        list.push_back(std::move(object));
    }
    return list;
}

HeaderList OpenAiCompat::headers(const OpenAiServer& server, const std::optional<UsageTag>& tag) {
    HeaderList headers;
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    // Trimming drops a line break pasted along with the key. A key of blanks only counts as none
    // and sends no Authorization field.
    const QString key = platform::ecma::trim(server.apiKey);
    if (!key.isEmpty())
        headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + key.toUtf8()));
    // The server's own label wins over the tag, and the room is then left out too: a server label
    // with a tag for room "Kitchen" sends X-HL-Usage alone.
    const QString usage = !server.usage.isEmpty() ? server.usage : tag ? tag->label : QString();
    if (!usage.isEmpty())
        headers.append(qMakePair(QByteArray("X-HL-Usage"), usage.toUtf8()));
    if (server.usage.isEmpty() && tag && !tag->room.isEmpty())
        headers.append(qMakePair(QByteArray("X-HL-Room"), tag->room.toUtf8()));
    return headers;
}

Json OpenAiCompat::body(const OpenAiServer& server, Json messages, std::optional<qint64> maxTokens,
                        const CompatBodyOptions& options) {
    Json body = Json::object();
    body["model"] = platform::toStdString(server.model.isEmpty() ? QStringLiteral("default") : server.model);
    body["messages"] = std::move(messages);
    if (options.tools.is_array() && !options.tools.empty())
        body["tools"] = options.tools;
    body["stream"] = options.stream;
    if (maxTokens)
        body["max_tokens"] = *maxTokens;
    // Optional values are tested for presence, not for zero, so a temperature or seed of 0 is
    // sent.
    if (options.temperature)
        body["temperature"] = *options.temperature;
    if (options.seed)
        body["seed"] = *options.seed;
    // A schema outranks the json flag; with both set, only the schema form is sent.
    if (options.schema) {
        body["response_format"] = Json{
            {"type", "json_schema"}, {"json_schema", Json{{"name", "answer"}, {"schema", *options.schema}}}};
    } else if (options.json) {
        body["response_format"] = Json{{"type", "json_object"}};
    }
    if (server.disableThinking)
        body["chat_template_kwargs"] = Json{{"enable_thinking", false}};
    return body;
}

namespace {

// Header values must not carry line breaks; outside text such as a room name is kept to one line.
HeaderList safeHeaders(HeaderList headers) {
    for (auto& field : headers) {
        field.second.replace('\r', ' ');
        field.second.replace('\n', ' ');
    }
    return headers;
}

} // namespace

QCoro::Task<StreamedReply> OpenAiCompat::streamReply(OpenAiServer server, Json body, PieceFn onPiece,
                                                     std::optional<UsageTag> tag) const {
    // The body itself decides how the answer is read; with "stream" absent it is read as a stream.
    const bool streamed = body.value("stream", true);
    ModelStreamRequest what;
    what.request.method = "POST";
    what.request.url = QUrl(compatBaseUrl(server) + QStringLiteral("/chat/completions"));
    what.request.headers = safeHeaders(headers(server, tag));
    what.request.body = QByteArray::fromStdString(platform::dumpJson(body));
    what.retryBrokenConnection = true;
    what.wholeBody = !streamed;
    const QStringList secrets = {server.apiKey};
    what.failure = [secrets](int status, const QString& text) {
        return cloudErrorFrom(status, text, secrets);
    };

    auto reply = std::make_shared<StreamedReply>();
    auto sawData = std::make_shared<bool>(false);
    std::function<void(const QString&)> onLine = [reply, onPiece, streamed, secrets,
                                                  sawData](const QString& line) {
        if (!streamed) {
            // StreamedReply reads event lines, so an unstreamed answer is given the "data: "
            // prefix and parsed like a single event. onPiece is not called for it.
            reply->add(QString(QStringLiteral("data: ") + line));
            *sawData = true;
            return;
        }
        // Set before the line is parsed, and also for events that carry no text, so an answer that
        // is rightly empty passes the check at the end.
        if (line.startsWith(u"data:"))
            *sawData = true;
        std::optional<QString> piece;
        try {
            piece = reply->add(line);
        } catch (const CloudError& error) {
            // The message is rebuilt so that the API key, should the text contain it, is redacted.
            throw CloudError(redactSecrets(error.message(), secrets));
        }
        if (piece && onPiece)
            onPiece(*piece, *reply);
    };
    co_await streamModelLines(_client, std::move(what), _timeouts, std::move(onLine));
    // A page or any other text with no answer line at all is not an answer, even an empty one.
    if (!*sawData)
        throw CloudError(QStringLiteral("The model server’s answer was not a chat-completions reply."));
    co_return std::move(*reply);
}

QCoro::Task<QString> OpenAiCompat::stream(OpenAiServer server, QList<ChatMessage> messages,
                                          StreamOptions options, TextFn onText,
                                          std::optional<UsageTag> tag) const {
    CompatBodyOptions bodyOptions;
    bodyOptions.json = options.json;
    bodyOptions.temperature = options.temperature;
    Json request = body(server, openAiMessages(messages), options.maxTokens, bodyOptions);
    // Holds all text handed out so far. Its length marks where the next piece begins, and the
    // coroutine still returns it after the callback has been moved away.
    auto emitted = std::make_shared<QString>();
    PieceFn onPiece = [emitted, onText](const QString&, const StreamedReply& reply) {
        const ThinkFilter& filter = reply.filter();
        QString delta;
        // Once the filter has seen a think tag, only its filtered text counts; before that, the
        // raw text is used without its leading white space.
        if (filter.sawThink()) {
            const QString visible = filter.text();
            if (visible.size() > emitted->size())
                delta = visible.mid(emitted->size());
        } else if (filter.rawTrimmedLeftSize() > emitted->size()) {
            // With raw text "  Hello" and "He" already emitted, the trimmed size is 5, skip is 7 -
            // 5 = 2 and mid(4) gives "llo".
            const qsizetype skip = filter.raw().size() - filter.rawTrimmedLeftSize();
            delta = filter.raw().mid(skip + emitted->size());
        }
        if (delta.isEmpty())
            return;
        *emitted += delta;
        if (onText)
            onText(delta);
    };
    co_await streamReply(std::move(server), std::move(request), std::move(onPiece), std::move(tag));
    co_return *emitted;
}

QCoro::Task<QStringList> OpenAiCompat::listModels(OpenAiServer server, std::optional<UsageTag> tag) const {
    const QString base = compatBaseUrl(server);
    if (base.isEmpty())
        throw CloudError(QStringLiteral("Type the server’s address first."));
    ClientRequest request;
    request.url = QUrl(base + QStringLiteral("/models"));
    request.headers = safeHeaders(headers(server, tag));
    request.timeout = _timeouts.listModels;
    platform::http::ClientResponse response;
    std::optional<QString> failure;
    bool timedOut = false;
    try {
        response = co_await _client->send(request);
    } catch (const platform::TimeoutError&) {
        timedOut = true;
    } catch (const ClientError& error) {
        failure = error.message();
    }
    if (timedOut)
        throw CloudError(QStringLiteral("No answer from %1. Is the server running?").arg(base));
    if (failure)
        throw CloudError(QStringLiteral("Couldn’t reach %1. Is the server running? (%2)")
                             .arg(base, redactSecrets(*failure, {server.apiKey})));
    // Must precede the general status test, which would report 401 and 403 as a bare number.
    if (response.status == 401 || response.status == 403)
        throw CloudError(QStringLiteral("The server refused the API key."));
    if (response.status != 200)
        throw CloudError(QStringLiteral("The server answered with error %1.").arg(response.status));
    std::optional<Json> parsed = platform::parseJson(response.body);
    if (!parsed)
        throw CloudError(QStringLiteral("The server’s list of models is not JSON."));
    Json list = Json::array();
    if (parsed->is_object()) {
        // The first key present decides, and a value that is no array fails without a look at the
        // second key. An object with neither key gives an empty list, not an error.
        for (const char* key : {"data", "models"}) {
            auto it = parsed->find(key);
            if (it == parsed->end())
                continue;
            if (!it->is_array())
                throw CloudError(QStringLiteral("The server’s list of models has the wrong form."));
            list = *it;
            break;
        }
    } else if (parsed->is_array()) {
        list = *parsed;
    }
    QStringList ids;
    for (const Json& element : list) {
        QString id;
        if (element.is_object()) {
            bool found = false;
            // The first of these keys that exists names the model. An element with none of them,
            // or one that is neither object nor string, is skipped.
            for (const char* key : {"id", "name", "model"}) {
                auto it = element.find(key);
                if (it != element.end()) {
                    id = platform::fields::textForm(*it);
                    found = true;
                    break;
                }
            }
            if (!found)
                continue;
        } else if (element.is_string()) {
            id = platform::stringOf(element);
        } else {
            continue;
        }
        // Judged by name only: "nomic-embed-text" is dropped, in upper or lower case.
        if (!id.contains(u"embed", Qt::CaseInsensitive))
            ids.append(id);
    }
    co_return ids;
}

} // namespace harlune
