/*
 * Sends the requests whose answer is read as a whole and turns the JSON into records. Each request
 * is built by request() and goes through fetchBounded with a time limit of its own and one shared
 * size limit. After that there are two policies: version, capabilities and unload swallow
 * failures, while models, loaded, load and deleteModel raise OllamaError. fetchList does the work
 * that models and loaded share, and status joins version with the search for the program.
 */
#include "harlune_core/services/ollama/ollama.h"

#include "platform/http/bounded_fetch.h"
#include "platform/http/http_client.h"
#include "platform/json/json_fields.h"

namespace harlune {

namespace {

namespace fields = platform::fields;

// Model lists and small answers: far below this; a server sending more is not Ollama.
constexpr qsizetype kMaxAnswerBytes = 16 * 1024 * 1024;

// `what` has to start with a verb, as it continues the sentence: "/api/tags" with "is not a JSON
// object" gives "Ollama's answer to /api/tags is not a JSON object." Both values are filled in by
// one call, so a "%1" inside `what` stays as it is.
[[noreturn]] void badList(const char* path, const QString& what) {
    throw OllamaError(QStringLiteral("Ollama's answer to %1 %2.").arg(QLatin1String(path), what));
}

// A number made whole; 0 when missing or null.
qint64 wholeNumber(const Json& object, const char* key, const char* path) {
    // Relies on member giving a null value for a missing key, so that one test covers both cases.
    const Json& value = fields::member(object, key);
    if (value.is_null())
        return 0;
    if (!value.is_number())
        badList(path, QStringLiteral("has a \"%1\" that is not a number").arg(QLatin1String(key)));
    return fields::truncatedInteger(value);
}

// A missing or null text becomes an empty string, but a value of another type fails the whole
// answer.
QString optionalText(const Json& object, const char* key, const char* path) {
    const Json& value = fields::member(object, key);
    if (value.is_null())
        return {};
    if (!value.is_string())
        badList(path, QStringLiteral("has a \"%1\" that is not text").arg(QLatin1String(key)));
    return platform::stringOf(value);
}

// The name is the one field that may not be missing, because load, unload and deleteModel address
// a model by it.
QString requiredName(const Json& model, const char* path) {
    const Json& name = fields::member(model, "name");
    if (!name.is_string())
        badList(path, QStringLiteral("lists a model without a name"));
    return platform::stringOf(name);
}

} // namespace

// The keys differ from the ones Ollama uses: what models() reads from "parameter_size" and
// "quantization_level" leaves here as "params" and "quant".
Json OllamaModel::toJson() const {
    Json object = Json::object();
    object["name"] = platform::toStdString(name);
    object["size"] = size;
    object["params"] = platform::toStdString(parameterSize);
    object["quant"] = platform::toStdString(quantization);
    return object;
}

Ollama::Ollama(platform::http::HttpClient& client, SessionEnvironment session, OllamaPlaces places,
               OllamaTimeouts timeouts)
    : _client(&client)
    , _session(std::move(session))
    , _places(std::move(places))
    , _timeouts(timeouts) {}

platform::http::ClientRequest Ollama::request(const char* method, const char* path, const Json& body) const {
    platform::http::ClientRequest request;
    request.method = method;
    request.url = QUrl(_places.baseUrl + QLatin1String(path));
    // A null body means a request without content, which then carries no Content-Type either; an
    // empty JSON object would still be sent.
    if (!body.is_null()) {
        request.body = QByteArray::fromStdString(platform::dumpJson(body));
        request.setHeader("Content-Type", "application/json");
    }
    return request;
}

// Also serves as the test for a running server in status, tune and ensureRunning. A time-out, a
// status other than 200, a body that is not a JSON object and a version that is not text all count
// as not running.
QCoro::Task<std::optional<QString>> Ollama::version() const {
    try {
        platform::http::ClientRequest ask = request("GET", "/api/version", Json());
        const platform::http::ClientResponse response = co_await platform::http::fetchBounded(
            *_client, std::move(ask), _timeouts.version, kMaxAnswerBytes);
        if (response.status != 200)
            co_return std::nullopt;
        const std::optional<Json> body = platform::parseJson(response.body);
        if (!body || !body->is_object())
            co_return std::nullopt;
        const Json& version = fields::member(*body, "version");
        if (!version.is_string())
            co_return std::nullopt;
        co_return platform::stringOf(version);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<Json> Ollama::fetchList(const char* path) const {
    platform::http::ClientRequest ask = request("GET", path, Json());
    platform::http::ClientResponse response;
    try {
        response =
            co_await platform::http::fetchBounded(*_client, std::move(ask), _timeouts.list, kMaxAnswerBytes);
    } catch (const platform::UserError& error) {
        // Callers handle one error type for everything Ollama does, so the client's error is
        // rethrown with its message kept. Exceptions that are not a UserError pass through
        // unchanged.
        throw OllamaError(error.message());
    }
    const std::optional<Json> body = platform::parseJson(response.body);
    if (!body || !body->is_object())
        badList(path, QStringLiteral("is not a JSON object"));
    const Json& models = fields::member(*body, "models");
    // An object without "models" means that there are none, and is not a malformed answer.
    if (models.is_null())
        co_return Json::array();
    if (!models.is_array())
        badList(path, QStringLiteral("has a \"models\" that is not a list"));
    co_return models;
}

QCoro::Task<QList<OllamaModel>> Ollama::models() const {
    const Json list = co_await fetchList("/api/tags");
    QList<OllamaModel> models;
    // The helpers throw on the first bad entry, so the caller gets the full list or an error,
    // never a part of it.
    for (const Json& entry : list) {
        OllamaModel model;
        model.name = requiredName(entry, "/api/tags");
        model.size = wholeNumber(entry, "size", "/api/tags");
        const Json& details = fields::member(entry, "details");
        // Missing details are accepted and leave both texts empty; only a wrong type inside them
        // fails the list.
        if (details.is_object()) {
            model.parameterSize = optionalText(details, "parameter_size", "/api/tags");
            model.quantization = optionalText(details, "quantization_level", "/api/tags");
        }
        models.append(model);
    }
    co_return models;
}

QCoro::Task<QList<LoadedModel>> Ollama::loaded() const {
    const Json list = co_await fetchList("/api/ps");
    QList<LoadedModel> models;
    for (const Json& entry : list) {
        LoadedModel model;
        model.name = requiredName(entry, "/api/ps");
        model.size = wholeNumber(entry, "size", "/api/ps");
        // A server that leaves out "size_vram" gives 0 here, the same as a model with nothing in
        // GPU memory.
        model.sizeVram = wholeNumber(entry, "size_vram", "/api/ps");
        models.append(model);
    }
    co_return models;
}

// The name is taken by value because the coroutine may still need it after the caller's string is
// gone. An empty result can mean a model without capabilities or a failed request; the caller
// cannot tell them apart.
QCoro::Task<QStringList> Ollama::capabilities(QString model) const {
    Json body = Json::object();
    body["model"] = platform::toStdString(model);
    try {
        platform::http::ClientRequest ask = request("POST", "/api/show", body);
        const platform::http::ClientResponse response = co_await platform::http::fetchBounded(
            *_client, std::move(ask), _timeouts.capabilities, kMaxAnswerBytes);
        if (response.status != 200)
            co_return QStringList();
        const std::optional<Json> answer = platform::parseJson(response.body);
        if (!answer || !answer->is_object())
            co_return QStringList();
        const Json& list = fields::member(*answer, "capabilities");
        QStringList words;
        // Anything but a list leaves `words` empty, in line with the other failures.
        if (list.is_array()) {
            for (const Json& word : list)
                words.append(fields::textForm(word));
        }
        co_return words;
    } catch (const std::exception&) {
        co_return QStringList();
    }
}

QCoro::Task<void> Ollama::load(QString model) const {
    Json body = Json::object();
    body["model"] = platform::toStdString(model);
    // A negative value tells Ollama to keep the model in memory with no time limit. The request
    // has no prompt, so the model is loaded and no text is generated.
    body["keep_alive"] = -1;
    platform::http::ClientRequest ask = request("POST", "/api/generate", body);
    platform::http::ClientResponse response;
    try {
        response =
            co_await platform::http::fetchBounded(*_client, std::move(ask), _timeouts.load, kMaxAnswerBytes);
    } catch (const platform::UserError& error) {
        throw OllamaError(error.message());
    }
    // A refusal arrives as an ordinary answer, not as an exception, so the status has to be
    // checked separately.
    if (response.status != 200)
        throw OllamaError(errorText(response.body));
}

QCoro::Task<void> Ollama::unload(QString model) const {
    Json body = Json::object();
    body["model"] = platform::toStdString(model);
    // Zero makes Ollama free the model at once; otherwise this is the same request as in load.
    body["keep_alive"] = 0;
    platform::http::ClientRequest ask = request("POST", "/api/generate", body);
    try {
        co_await platform::http::fetchBounded(*_client, std::move(ask), _timeouts.load, kMaxAnswerBytes);
    } catch (const std::exception&) {
        // Freeing memory is a courtesy to the server: nothing waits on it.
    }
}

QCoro::Task<void> Ollama::deleteModel(QString name) const {
    Json body = Json::object();
    body["model"] = platform::toStdString(name);
    platform::http::ClientRequest ask = request("DELETE", "/api/delete", body);
    platform::http::ClientResponse response;
    try {
        response =
            co_await platform::http::fetchBounded(*_client, std::move(ask), _timeouts.list, kMaxAnswerBytes);
    } catch (const platform::UserError& error) {
        throw OllamaError(error.message());
    }
    // The server's own text is not used here: a 404 for "llama3.2:3b" reads "Could not delete
    // llama3.2:3b (404)."
    if (response.status != 200)
        throw OllamaError(QStringLiteral("Could not delete %1 (%2).").arg(name).arg(response.status));
}

// A body of {"error":"model not found"} gives "model not found", and plain text such as "busy" is
// shown as it came. The checks run in this order because has needs a parsed object. readLines uses
// this too.
QString Ollama::errorText(const QByteArray& body) {
    const std::optional<Json> parsed = platform::parseJson(body);
    if (parsed && parsed->is_object() && fields::has(*parsed, "error"))
        return fields::textForm(fields::member(*parsed, "error"));
    return QString::fromUtf8(body);
}

QCoro::Task<EngineStatus> Ollama::status() const {
    const std::optional<QString> known = co_await version();
    // The program is searched for even when a version is known; ollamaEngineStatus then ignores
    // the result.
    co_return ollamaEngineStatus(known, findProgram().has_value());
}

} // namespace harlune
