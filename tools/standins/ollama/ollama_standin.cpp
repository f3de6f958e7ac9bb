/*
 * Answers the HTTP routes of an Ollama server from a StandinState in memory, without a real model.
 * standinRoutes wraps the /api handlers in `route`, which records the request, applies the set
 * delay and fault, and only then calls the handler; the /standin routes go round it, so a test can
 * inspect and steer a server whose API is failing. All handlers share one state, and as they are
 * coroutines, another request may change it wherever one of them waits. The first embedding also
 * starts this same executable again as a runner process, which ends up in runRunner.
 */
#include "tools/standins/ollama/ollama_standin.h"

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/response_stream.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

namespace standin {

namespace {

using platform::http::Request;
using platform::http::Response;
using platform::http::ResponseStream;

const QByteArray kNdjson = "application/x-ndjson";

// The timer lives in the coroutine's frame and so lasts as long as the wait. Only this coroutine
// is held up: the event loop goes on serving other requests.
QCoro::Task<void> pause(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

QByteArray line(const Json& value) {
    return QByteArray::fromStdString(platform::dumpJson(value)) + '\n';
}

Response errorAnswer(int status, const std::string& text) {
    Json body = Json::object();
    body["error"] = text;
    return Response::json(body, status);
}

// The body as JSON; an object with nothing in it when it is not JSON.
Json bodyOf(const Request& request) {
    std::optional<Json> body = platform::parseJson(request.body());
    // Callers use find and value on the result, and value throws on anything but an object, so an
    // array or a plain string is replaced as well.
    return body && body->is_object() ? *body : Json::object();
}

QString modelOf(const Json& body) {
    auto model = body.find("model");
    return model != body.end() && model->is_string() ? platform::toQString(model->get<std::string>())
                                                     : QString();
}

// Holds its own shared_ptr, so the stream outlives the wait. The check for an open stream has to
// come first: a `closed` signal that was already emitted would not come again, and the wait would
// not end.
QCoro::Task<void> waitUntilClosed(std::shared_ptr<ResponseStream> stream) {
    if (stream && stream->isOpen())
        co_await qCoro(stream.get(), &ResponseStream::closed);
}

// A line of the kind the route streams, for the endless fault.
QByteArray endlessLine(const QString& path) {
    if (path == u"/api/chat")
        return R"({"message":{"role":"assistant","content":"x"},"done":false})"
               "\n";
    if (path == u"/api/pull")
        return R"({"status":"pulling","completed":1,"total":2})"
               "\n";
    return R"({"name":"x"})"
           "\n";
}

// Takes the request by value because the coroutine still needs it after its first wait. The kinds
// that open a stream send their data through it and then return an empty Response.
QCoro::Task<Response> faultAnswer(Fault fault, Request request) {
    switch (fault) {
    case Fault::garbage:
        co_return Response(200, QByteArray("\x01\x02garbage\xff\xfe{{{[\n", 17), "application/json");
    case Fault::html:
        co_return Response(200, "<!DOCTYPE html>\n<html><body><h1>It works!</h1></body></html>\n",
                           "text/html");
    case Fault::notFound:
        co_return Response(404, "404 page not found", "text/plain");
    case Fault::hugeLine: {
        std::shared_ptr<ResponseStream> stream = request.startStream(Response(200, {}, kNdjson));
        // 160 pieces of 64 KiB make a single line of 10 MiB before its newline, so a reader that
        // collects whole lines has to hold it all or give up. The pause after each 16 pieces (1
        // MiB) lets the event loop run, and a failed write ends the loop early.
        const QByteArray piece(64 * 1024, 'x');
        for (int i = 0; stream && i < 160 && stream->write(piece); ++i) {
            if (i % 16 == 15)
                co_await pause(std::chrono::milliseconds(1));
        }
        if (stream)
            stream->write("\n");
        co_return Response();
    }
    case Fault::endless: {
        std::shared_ptr<ResponseStream> stream = request.startStream(Response(200, {}, kNdjson));
        const QByteArray batch = endlessLine(request.path()).repeated(64);
        // A failed write is the only way out, so this runs until the stream no longer takes data.
        // Without the pause the loop would never return to the event loop, and no other request
        // would be served.
        while (stream && stream->write(batch))
            co_await pause(std::chrono::milliseconds(1));
        co_return Response();
    }
    // Opens a stream and writes nothing into it, whereas `hang` does not even begin an answer for
    // ten minutes.
    case Fault::stall: {
        std::shared_ptr<ResponseStream> stream = request.startStream(Response(200, {}, kNdjson));
        co_await waitUntilClosed(stream);
        co_return Response();
    }
    case Fault::hang:
        co_await pause(std::chrono::minutes(10));
        co_return Response();
    // `route` does not call this function for `none`; the case keeps the switch complete.
    case Fault::none:
        break;
    }
    co_return Response();
}

// An empty path stands for every wrapped route. The delay uses the same test, so the fault's path
// narrows it too: with "@/api/chat" and a delayMs of 200, no fault is set and only /api/chat is
// slowed down.
bool appliesTo(const StandinState& state, const QString& path) {
    return state.fault.path.isEmpty() || state.fault.path == path;
}

using RouteFn = std::function<QCoro::Task<Response>(Request, std::shared_ptr<StandinState>)>;

// Records the request and applies the fault before the route's own answer.
platform::http::Handler route(std::shared_ptr<StandinState> state, RouteFn handler) {
    // The captures belong to the lambda object, not to the coroutine's frame, so the stored
    // handler has to outlive each request that is still suspended in it.
    return [state, handler](Request request) -> QCoro::Task<Response> {
        Json seen = Json::object();
        seen["method"] = request.method().toStdString();
        seen["path"] = platform::toStdString(request.path());
        std::optional<Json> body = platform::parseJson(request.body());
        // A body that is not JSON is kept as a plain string, so a test can see that as well.
        seen["body"] = body ? *body : Json(request.body().toStdString());
        state->lastRequest = seen;
        state->requests.push_back(seen);
        // Keeps the newest 500 requests, so a long run does not grow without end.
        if (state->requests.size() > 500)
            state->requests.erase(state->requests.begin());
        // The delay comes before the fault, so one request can meet both. The fault is read after
        // the wait: a script call made during the delay still decides what this request gets.
        if (state->delayMs > 0 && appliesTo(*state, request.path()))
            co_await pause(std::chrono::milliseconds(state->delayMs));
        if (state->fault.fault != Fault::none && appliesTo(*state, request.path()))
            co_return co_await faultAnswer(state->fault.fault, request);
        co_return co_await handler(request, state);
    };
}

QCoro::Task<Response> version(Request, std::shared_ptr<StandinState>) {
    Json body = Json::object();
    body["version"] = "0.6.2";
    co_return Response::json(body);
}

QCoro::Task<Response> tags(Request, std::shared_ptr<StandinState> state) {
    Json models = Json::array();
    // Works on a copy, so the erase leaves the stored model whole and /api/show can still report
    // its capabilities.
    for (Json model : state->models) {
        model.erase("capabilities");
        models.push_back(model);
    }
    Json body = Json::object();
    body["models"] = models;
    co_return Response::json(body);
}

QCoro::Task<Response> running(Request, std::shared_ptr<StandinState> state) {
    Json models = Json::array();
    // Goes by the loaded names, not by the installed models. A loaded model that a script call has
    // since taken off the list is therefore still shown, with size 0.
    for (const QString& name : state->loaded) {
        const Json* model = state->find(name);
        Json entry = Json::object();
        entry["name"] = platform::toStdString(name);
        entry["model"] = platform::toStdString(name);
        const qint64 size = model ? model->value("size", qint64(0)) : 0;
        entry["size"] = size;
        // Integer division: a size of 2019393189 gives 1009696594.
        entry["size_vram"] = size / 2;
        models.push_back(entry);
    }
    Json body = Json::object();
    body["models"] = models;
    co_return Response::json(body);
}

QCoro::Task<Response> show(Request request, std::shared_ptr<StandinState> state) {
    const QString name = modelOf(bodyOf(request));
    const Json* model = state->find(name);
    if (!model)
        co_return errorAnswer(404, "model '" + name.toStdString() + "' not found");
    Json body = Json::object();
    // A model may have neither member, as "bare:latest" does; the answer then holds {} and [].
    body["details"] = model->value("details", Json::object());
    body["capabilities"] = model->value("capabilities", Json::array());
    co_return Response::json(body);
}

// Pulling an installed model again changes nothing, so names are not doubled and a default model
// keeps its details. A new entry has only a name and a size.
void install(StandinState& state, const QString& name) {
    if (state.find(name))
        return;
    Json model = Json::object();
    model["name"] = platform::toStdString(name);
    model["size"] = 1000;
    state.models.push_back(model);
}

QCoro::Task<Response> pull(Request request, std::shared_ptr<StandinState> state) {
    const Json body = bodyOf(request);
    const QString name = modelOf(body);
    // Streaming is the default when the member is absent. The same failure takes two forms: a
    // status of 500 here, but an error line inside a 200 answer further down, where the stream has
    // already begun.
    if (body.value("stream", true) == false) {
        if (name.startsWith(u"missing"))
            co_return errorAnswer(500, "pull model manifest: file does not exist");
        install(*state, name);
        co_return Response::json(Json{{"status", "success"}});
    }
    std::shared_ptr<ResponseStream> stream = request.startStream(Response(200, {}, kNdjson));
    if (!stream)
        co_return Response();
    stream->write(R"({"status":"pulling manifest"})"
                  "\n");
    if (name.startsWith(u"missing")) {
        stream->write(R"({"error":"pull model manifest: file does not exist"})"
                      "\n");
        co_return Response();
    }
    // Gives five lines, for 0, 250, 500, 750 and 1000. The first has a total but no `completed`,
    // so a reader has to cope with its absence.
    for (int completed = 0; completed <= 1000; completed += 250) {
        Json progress = Json::object();
        progress["status"] = "pulling 6a0746a1ec1a";
        progress["digest"] = "sha256:6a0746a1ec1a";
        progress["total"] = 1000;
        if (completed > 0)
            progress["completed"] = completed;
        if (!stream->write(line(progress)))
            co_return Response();
        // Long enough for a reader that stops to be seen gone before the end, even on a busy machine.
        co_await pause(std::chrono::milliseconds(40));
    }
    // Like Ollama, a pull whose reader has gone is not finished.
    if (!stream->write(R"({"status":"verifying sha256 digest"})"
                       "\n"
                       R"({"status":"success"})"
                       "\n"))
        co_return Response();
    install(*state, name);
    co_return Response();
}

// Starts one runner per server, however many embeddings are asked for. A failed start leaves the
// id at 0, so the next embedding tries again.
void startRunner(StandinState& state) {
    if (state.runnerPid != 0)
        return;
    // The application object owns the process, and deleting a QProcess kills a child that still
    // runs. When the server is killed outright no destructor runs, and the runner has to notice
    // the loss by itself, as it does in runRunner.
    auto* runner = new QProcess(QCoreApplication::instance());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Read only at the start: a later change of orphanRunner does not reach a runner that is
    // already there.
    if (state.orphanRunner)
        environment.insert(QStringLiteral("OLLAMA_STANDIN_RUNNER_STAYS"), QStringLiteral("1"));
    // The runner watches this id: read after its start, its parent id may already be init's.
    environment.insert(QStringLiteral("OLLAMA_STANDIN_SERVER_PID"),
                       QString::number(QCoreApplication::applicationPid()));
    runner->setProcessEnvironment(environment);
    runner->setProcessChannelMode(QProcess::ForwardedChannels);
    runner->start(QCoreApplication::applicationFilePath(),
                  QStringList{QStringLiteral("runner"), QStringLiteral("llama-server")});
    // Blocks the event loop, so no other request is served until the process has started or 5 s
    // have passed. The id is only valid after the start.
    if (runner->waitForStarted(5000))
        state.runnerPid = runner->processId();
}

// The model is loaded (a runner started) by the first embedding, as the real server does.
QCoro::Task<Response> embed(Request request, std::shared_ptr<StandinState> state) {
    const Json body = bodyOf(request);
    const QString name = modelOf(body);
    // "bare" is accepted here for "bare:latest", while show, chat, generate and remove need the
    // exact name.
    if (!state->find(name) && !state->find(name + QStringLiteral(":latest")))
        co_return errorAnswer(404, "model \"" + name.toStdString() + "\" not found, try pulling it first");
    const Json input = body.value("input", Json());
    // One string or a list of them; the embeddings come back in the order of the texts. Without an
    // input the list is empty, but the runner is started all the same.
    QStringList texts;
    if (input.is_string())
        texts.append(platform::stringOf(input));
    else if (input.is_array())
        for (const Json& text : input)
            texts.append(platform::stringOf(text));
    startRunner(*state);
    Json embeddings = Json::array();
    for (const QString& text : texts)
        embeddings.push_back(hashedFeatures(text, state->embedDim));
    Json answer = Json::object();
    answer["model"] = platform::toStdString(name);
    answer["embeddings"] = std::move(embeddings);
    co_return Response::json(answer);
}

// Replies with the pieces of the last message's text split at "|"; a piece "!error" becomes an error line.
QCoro::Task<Response> chat(Request request, std::shared_ptr<StandinState> state) {
    const Json body = bodyOf(request);
    const QString name = modelOf(body);
    // Checked before the stream is opened, while the answer can still carry a status of its own.
    if (!state->find(name))
        co_return errorAnswer(404, "model \"" + name.toStdString() + "\" not found, try pulling it first");
    QString text;
    if (auto messages = body.find("messages");
        messages != body.end() && messages->is_array() && !messages->empty())
        text = platform::stringOf(messages->back().value("content", Json()));
    std::shared_ptr<ResponseStream> stream = request.startStream(Response(200, {}, kNdjson));
    // "a|b" streams "a", then "b", then the closing line with `done` true. "a|!error|b" streams
    // "a" and the error and ends there, without "b" or a closing line. A request without messages
    // still gets one piece with no text.
    for (const QString& piece : text.split(u'|')) {
        if (!stream)
            break;
        Json answer = Json::object();
        if (piece == u"!error") {
            answer["error"] = "an error was encountered while running the model";
            stream->write(line(answer));
            co_return Response();
        }
        answer["model"] = platform::toStdString(name);
        answer["message"] = {{"role", "assistant"}, {"content", platform::toStdString(piece)}};
        answer["done"] = false;
        if (!stream->write(line(answer)))
            co_return Response();
        co_await pause(std::chrono::milliseconds(1));
    }
    Json done = Json::object();
    done["model"] = platform::toStdString(name);
    done["message"] = {{"role", "assistant"}, {"content", ""}};
    done["done"] = true;
    done["done_reason"] = "stop";
    if (stream)
        stream->write(line(done));
    co_return Response();
}

QCoro::Task<Response> generate(Request request, std::shared_ptr<StandinState> state) {
    const Json body = bodyOf(request);
    const QString name = modelOf(body);
    if (!state->find(name))
        co_return errorAnswer(404, "model \"" + name.toStdString() + "\" not found, try pulling it first");
    const Json keepAlive = body.value("keep_alive", Json());
    Json answer = Json::object();
    answer["model"] = platform::toStdString(name);
    answer["done"] = true;
    // The number 0 unloads the model. Any other value, the string "0" included, or none at all
    // loads it, and a name is listed only once. The answer holds no generated text in either case.
    if (keepAlive.is_number() && keepAlive.get<double>() == 0) {
        state->loaded.removeAll(name);
        answer["done_reason"] = "unload";
    } else if (!state->loaded.contains(name)) {
        state->loaded.append(name);
    }
    co_return Response::json(answer);
}

// Removes an installed model (and frees it), 404 for one the server does not hold.
QCoro::Task<Response> remove(Request request, std::shared_ptr<StandinState> state) {
    const QString name = modelOf(bodyOf(request));
    // Searches on its own instead of through StandinState::find, because erase needs an iterator
    // and find gives a pointer to const.
    auto found = std::find_if(state->models.begin(), state->models.end(), [&name](const Json& model) {
        return model.is_object() && platform::stringOf(model.value("name", Json())) == name;
    });
    if (found == state->models.end())
        co_return errorAnswer(404, "model '" + name.toStdString() + "' not found");
    state->models.erase(found);
    state->loaded.removeAll(name);
    co_return Response(200, {}, "text/plain");
}

// The process ids let a test follow the server and its runner from outside; `runner` is 0 until an
// embedding has started one. `env` shows which settings reached this process.
QCoro::Task<Response> info(Request, std::shared_ptr<StandinState> state) {
    Json environment = Json::object();
    for (const char* name :
         {"OLLAMA_NUM_PARALLEL", "OLLAMA_FLASH_ATTENTION", "OLLAMA_KV_CACHE_TYPE", "LLAMA_ARG_CACHE_RAM"})
        environment[name] = qgetenv(name).toStdString();
    Json body = Json::object();
    body["pid"] = QCoreApplication::applicationPid();
    body["runner"] = state->runnerPid;
    body["env"] = environment;
    co_return Response::json(body);
}

QCoro::Task<Response> last(Request, std::shared_ptr<StandinState> state) {
    co_return Response::json(state->lastRequest);
}

QCoro::Task<Response> requests(Request, std::shared_ptr<StandinState> state) {
    co_return Response::json(state->requests);
}

// Changes the behaviour while the server runs: {"fault": "kind@/path" or "", "delayMs", "dim", "models",
// "orphanRunner", "clear": true (forget the requests seen)}; only the members given change.
QCoro::Task<Response> script(Request request, std::shared_ptr<StandinState> state) {
    const Json body = bodyOf(request);
    // The type checks here and below make a wrong value count as absent: a delayMs given as the
    // string "5" leaves the delay as it was.
    if (auto fault = body.find("fault"); fault != body.end() && fault->is_string())
        state->fault = FaultSwitch::parse(platform::stringOf(*fault));
    if (auto delay = body.find("delayMs"); delay != body.end() && delay->is_number_integer())
        state->delayMs = delay->get<int>();
    if (auto dim = body.find("dim"); dim != body.end() && dim->is_number_integer() && dim->get<int>() > 0)
        state->embedDim = dim->get<int>();
    // Replaces the whole list at once. The loaded names are kept, even those of models no longer
    // in it.
    if (auto models = body.find("models"); models != body.end() && models->is_array())
        state->models = *models;
    if (auto orphan = body.find("orphanRunner"); orphan != body.end() && orphan->is_boolean())
        state->orphanRunner = orphan->get<bool>();
    // Empties the list alone; lastRequest keeps its value, so /standin/last still answers with the
    // latest request.
    if (body.value("clear", false) == true)
        state->requests = Json::array();
    co_return Response::json(Json::object());
}

} // namespace

// "stall@/api/chat" gives the stall fault for that path alone, and "404" gives notFound with an
// empty path, which means all wrapped routes. An unknown kind leaves `fault` at its default.
FaultSwitch FaultSwitch::parse(const QString& text) {
    static const std::pair<const char*, Fault> kinds[] = {
        {"garbage", Fault::garbage}, {"html", Fault::html},   {"huge-line", Fault::hugeLine},
        {"endless", Fault::endless}, {"stall", Fault::stall}, {"404", Fault::notFound},
        {"hang", Fault::hang},
    };
    FaultSwitch parsed;
    const QString kind = text.section(u'@', 0, 0);
    parsed.path = text.section(u'@', 1);
    for (const auto& [name, fault] : kinds) {
        if (kind == QLatin1String(name))
            parsed.fault = fault;
    }
    return parsed;
}

Json StandinState::defaultModels() {
    // The last entry has only a name, so the routes and their callers also meet a model without
    // size, details or capabilities.
    return Json::parse(R"([
        {"name": "llama3.2:3b", "model": "llama3.2:3b", "size": 2019393189,
         "details": {"format": "gguf", "parameter_size": "3.2B", "quantization_level": "Q4_K_M"},
         "capabilities": ["completion", "tools"]},
        {"name": "gemma3:4b", "model": "gemma3:4b", "size": 3338801804,
         "details": {"format": "gguf", "parameter_size": "4.3B", "quantization_level": "Q4_K_M"},
         "capabilities": ["completion", "vision"]},
        {"name": "bare:latest"}
    ])");
}

// Compares the exact name, tag included. Entries that are not objects are skipped, since a list
// from the models file or a script call is only checked to be an array. The pointer leads into
// `models` and is void once that array changes, so a coroutine must not keep it across a wait.
const Json* StandinState::find(const QString& name) const {
    for (const Json& model : models) {
        if (model.is_object() && platform::stringOf(model.value("name", Json())) == name)
            return &model;
    }
    return nullptr;
}

platform::http::Router standinRoutes(std::shared_ptr<StandinState> state) {
    platform::http::Router router;
    router.get("/api/version", route(state, version));
    router.get("/api/tags", route(state, tags));
    router.get("/api/ps", route(state, running));
    router.post("/api/show", route(state, show));
    router.post("/api/pull", route(state, pull));
    router.post("/api/chat", route(state, chat));
    router.post("/api/generate", route(state, generate));
    router.post("/api/embed", route(state, embed));
    router.add("DELETE", "/api/delete", route(state, remove));
    // Registered without `route`, so these requests are not recorded, delayed or failed. Reading
    // /standin/last does not replace what it reports, and a script call can lift a fault that
    // covers every wrapped path.
    router.get("/standin/info", [state](Request request) { return info(request, state); });
    router.get("/standin/last", [state](Request request) { return last(request, state); });
    router.get("/standin/requests", [state](Request request) { return requests(request, state); });
    router.post("/standin/script", [state](Request request) { return script(request, state); });
    return router;
}

// Counts each word in the place its hash picks, so word order and case have no effect and texts
// that share words get similar vectors: "The cat, the CAT" adds 2 for "the" and 2 for "cat".
// Different words may share a place. A text without letters or digits gives only zeros.
Json hashedFeatures(const QString& text, int dim) {
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
    // At least one place, because the modulo below must not divide by zero.
    std::vector<double> values(size_t(std::max(dim, 1)), 0.0);
    for (auto match = word.globalMatch(text.toLower()); match.hasNext();) {
        // FNV-1a over the word's UTF-8: the same word lands on the same place in every run.
        quint64 hash = 14695981039346656037ull;
        for (char byte : match.next().captured().toUtf8()) {
            // The cast keeps bytes from 128 up from being sign-extended where char is signed;
            // otherwise the hash would differ between platforms.
            hash ^= quint8(byte);
            hash *= 1099511628211ull;
        }
        values[size_t(hash % quint64(values.size()))] += 1.0;
    }
    Json vector = Json::array();
    for (double value : values)
        vector.push_back(value);
    return vector;
}

// Body of the runner process: it does no work, but waits and checks every 100 ms whether the
// server is still its parent. When the server dies the process gets another parent, getppid
// changes and the runner ends. Without a server id in the environment it ends at the first check,
// unless it was told to stay.
int runRunner() {
    bool known = false;
    const pid_t server = pid_t(qEnvironmentVariableIntValue("OLLAMA_STANDIN_SERVER_PID", &known));
    const bool stays = qEnvironmentVariable("OLLAMA_STANDIN_RUNNER_STAYS") == u"1";
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [server, known, stays] {
        if (!stays && (!known || ::getppid() != server))
            QCoreApplication::exit(0);
    });
    watch.start(100);
    // Limits a runner that was told to stay as well, so a test that leaves one behind does not
    // leave it for good.
    QTimer::singleShot(std::chrono::minutes(5), [] { QCoreApplication::exit(0); });
    return QCoreApplication::exec();
}

} // namespace standin
