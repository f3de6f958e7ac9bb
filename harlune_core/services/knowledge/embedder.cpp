/*
 * Turns texts into unit-length vectors through an Ollama server and fills in the vectors that
 * stored chunks lack. `queryVector` and `embedMissing` both go through `embed`, which cuts the
 * texts into batches and sends them one after another. A batch answered with 404 has the model
 * looked up or pulled and is repeated once. A time-out opens a down window in which `embed` fails
 * at once. Since the object may be destroyed while a request is out, `queryVector` and
 * `embedMissing` check a QPointer before they touch members again.
 */
#include "harlune_core/services/knowledge/embedder.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/embed_error.h"
#include "harlune_core/services/knowledge/embed_text.h"
#include "harlune_core/services/knowledge/vector_blob.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/async/timeout_error.h"
#include "platform/http/bounded_fetch.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/process/child_process.h"

#include <QPointer>
#include <QUrl>

namespace harlune {

namespace {

// The most texts in one request; the time-out is counted per request, not for the whole list.
constexpr qsizetype kBatchSize = 32;
// Chunks per round of `embedMissing`: four full requests, saved in one transaction.
constexpr int kBackfillBatch = 128;
// 32 vectors of a few thousand numbers each as JSON text come to a few megabytes.
constexpr qsizetype kAnswerLimit = 64 * 1024 * 1024;
// Bounds the answers to the model list and the pull.
constexpr qsizetype kListLimit = 8 * 1024 * 1024;
// Enough of a refusal to say what went wrong, never a whole page on the knowledge screen.
constexpr qsizetype kShownBody = 1000;

// A null `body` sends no body at all, as the GET request needs. `cancel` lets the owner of the
// source break the request off.
platform::http::ClientRequest jsonRequest(const char* method, const QString& url, const Json& body,
                                          QPointer<platform::CancelSource> cancel) {
    platform::http::ClientRequest request;
    request.method = method;
    request.url = QUrl(url);
    request.cancel = std::move(cancel);
    if (!body.is_null())
        request.body = QByteArray::fromStdString(platform::dumpJson(body));
    return request;
}

// The "embeddings" of an answer, one unit-length vector per text; EmbedError when they are not there.
QList<QList<float>> vectorsOf(const QByteArray& body, qsizetype expected) {
    const std::optional<Json> answer = platform::parseJson(body);
    const Json* embeddings = nullptr;
    if (answer && answer->is_object()) {
        auto found = answer->find("embeddings");
        if (found != answer->end() && found->is_array())
            embeddings = &*found;
    }
    // Callers match vectors to texts by position, so an answer with one too few or too many is
    // refused as a whole.
    if (!embeddings || qsizetype(embeddings->size()) != expected)
        throw EmbedError(
            QStringLiteral("Embedding failed: the model's answer did not hold one vector per text."));
    QList<QList<float>> vectors;
    vectors.reserve(expected);
    for (const Json& values : *embeddings) {
        if (!values.is_array())
            throw EmbedError(
                QStringLiteral("Embedding failed: the model's answer held something other than a vector."));
        QList<float> vector;
        vector.reserve(qsizetype(values.size()));
        for (const Json& value : values) {
            if (!value.is_number())
                throw EmbedError(QStringLiteral(
                    "Embedding failed: the model's answer held something other than a vector."));
            vector.append(value.get<float>());
        }
        scaleToUnitLength(vector);
        vectors.append(std::move(vector));
    }
    return vectors;
}

} // namespace

Embedder::Embedder(Db& db, platform::Clock& clock, QObject* parent)
    : QObject(parent)
    , _db(db)
    , _clock(clock)
    , _http(std::make_unique<platform::http::HttpClient>()) {}

Embedder::~Embedder() = default;

// Whole pairs count: one text gets the base alone, five get the base and two steps, a full batch
// of 32 gets sixteen.
std::chrono::milliseconds Embedder::batchTimeout(qsizetype texts) const {
    return _settings.batchBase + _settings.perTwoTexts * (texts / 2);
}

QCoro::Task<QList<QList<float>>> Embedder::embed(QStringList texts) {
    // The steady clock keeps the window's length unaffected by changes to the system time.
    if (_downUntil && _clock.steadyNow() < *_downUntil)
        throw EmbedError(QStringLiteral("The embedding model is not answering."));
    try {
        // Awaited inside the `try`, so that a time-out in a batch reaches the handler below.
        co_return co_await embedBatches(std::move(texts));
    } catch (const platform::TimeoutError&) {
        // Other kinds of failure leave the window closed, so the next call sends a request again.
        // The check is handed to `_work` because a handler cannot `co_await`; the caller gets the
        // time-out without waiting for it.
        _downUntil = _clock.steadyNow() + _settings.downWindow;
        _work.start(checkEmbedder());
        throw;
    }
}

// 70 texts go out as 32, 32 and 6, in order, so the vectors line up with the texts. If one batch
// throws, the vectors of the earlier ones are lost too; an empty list sends nothing.
QCoro::Task<QList<QList<float>>> Embedder::embedBatches(QStringList texts) {
    QList<QList<float>> vectors;
    vectors.reserve(texts.size());
    for (qsizetype first = 0; first < texts.size(); first += kBatchSize)
        vectors.append(co_await embedBatch(texts.mid(first, kBatchSize)));
    co_return vectors;
}

QCoro::Task<QList<QList<float>>> Embedder::embedBatch(QStringList texts) {
    Json input = Json::array();
    for (const QString& text : texts)
        input.push_back(platform::toStdString(text));
    Json body = Json::object();
    body["model"] = model;
    body["input"] = std::move(input);
    // Ollama keeps the model loaded for this long after the request, which spares the next one the
    // loading. `truncate` has it cut a text that is too long for the model instead of refusing it.
    body["keep_alive"] = "30m";
    body["truncate"] = true;
    const std::chrono::milliseconds timeout = batchTimeout(texts.size());
    // Read once: the address may change while a request is out, and the repeat goes where the first went.
    const QString url = embedUrl() + QStringLiteral("/api/embed");
    platform::http::ClientResponse response = co_await platform::http::fetchBounded(
        *_http, jsonRequest("POST", url, body, _work.cancelSource()), timeout, kAnswerLimit);
    // 404 is taken to mean that the model is not there. There is one repeat only: a second 404, or
    // a model that could not be fetched, falls through to the error below.
    if (response.status == 404 && co_await ensureEmbedModel())
        response = co_await platform::http::fetchBounded(
            *_http, jsonRequest("POST", url, body, _work.cancelSource()), timeout, kAnswerLimit);
    if (response.status != 200)
        throw EmbedError(QStringLiteral("Embedding failed (%1): %2")
                             .arg(response.status)
                             .arg(QString::fromUtf8(response.body.left(kShownBody))));
    co_return vectorsOf(response.body, texts.size());
}

// True when the model is listed or a pull succeeded. Failures become false, so `embedBatch`
// reports the 404 it already holds.
QCoro::Task<bool> Embedder::ensureEmbedModel() {
    try {
        const platform::http::ClientResponse listed = co_await platform::http::fetchBounded(
            *_http,
            jsonRequest("GET", _settings.ollamaUrl + QStringLiteral("/api/tags"), Json(),
                        _work.cancelSource()),
            _settings.tagsTimeout, kListLimit);
        const Json answer = listed.json();
        if (answer.is_object()) {
            for (const Json& entry : answer.value("models", Json::array())) {
                // Listed names may carry a tag such as ":latest" after the model's name, hence the
                // comparison by prefix.
                if (entry.is_object() &&
                    platform::stringOf(entry.value("name", Json())).startsWith(QLatin1String(model)))
                    co_return true;
            }
        }
        Json pull = Json::object();
        pull["model"] = model;
        // Without streaming, Ollama answers once, when the pull has ended, so the request stays
        // open for the whole download and has a time-out of its own.
        pull["stream"] = false;
        const platform::http::ClientResponse pulled = co_await platform::http::fetchBounded(
            *_http,
            jsonRequest("POST", _settings.ollamaUrl + QStringLiteral("/api/pull"), pull,
                        _work.cancelSource()),
            _settings.pullTimeout, kListLimit);
        co_return pulled.status == 200;
    } catch (const platform::CancelledError&) {
        // Turned into false, a cancellation would surface as a failed embedding instead of
        // stopping the work.
        throw;
    } catch (const std::exception&) {
        co_return false;
    }
}

// Remembers the last question only, by its exact text. A failure gives no vector instead of an
// exception and leaves the cache as it was.
QCoro::Task<std::optional<QList<float>>> Embedder::queryVector(QString question) {
    if (_lastQueryVector && _lastQuery == question) {
        // A copy: g++ 12 moves a member named in co_return, which would empty the cache.
        std::optional<QList<float>> cached = _lastQueryVector;
        co_return cached;
    }
    QPointer<Embedder> self(this);
    QStringList texts;
    texts.append(questionEmbedText(question));
    QList<QList<float>> vectors;
    try {
        vectors = co_await embed(std::move(texts));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (vectors.isEmpty())
        co_return std::nullopt;
    std::optional<QList<float>> vector = vectors.first();
    // The vector is a local value, so it can still be returned when the object is gone; only the
    // cache must be left alone.
    if (self) {
        _lastQuery = question;
        _lastQueryVector = vector;
    }
    co_return vector;
}

// Does nothing once the index is loaded, unless forced, as `embedMissing` does after writing new
// vectors.
void Embedder::loadVectors(bool force) {
    if (_index.loaded && !force)
        return;
    _index.load(_db);
}

// Each round takes chunks that have no vector and writes theirs, so they drop out of the next
// query and no offset is needed: 300 chunks go as 128, 128 and 44. Work that was broken off
// resumes the same way on the next call.
QCoro::Task<> Embedder::embedMissing() {
    QPointer<Embedder> self(this);
    while (self && !_stopped) {
        const QList<DbRow> missing = _db.select(
            QStringLiteral(
                "SELECT c.id, c.text, c.heading, f.path FROM kn_chunks c JOIN kn_files f ON f.id = c.file_id "
                "WHERE c.vec IS NULL LIMIT %1")
                .arg(kBackfillBatch));
        if (missing.isEmpty())
            co_return;
        QStringList texts;
        texts.reserve(missing.size());
        for (const DbRow& chunk : missing)
            texts.append(documentEmbedText(chunk.text(QStringLiteral("path")),
                                           chunk.text(QStringLiteral("heading")),
                                           chunk.text(QStringLiteral("text"))));
        QList<QList<float>> vectors;
        try {
            vectors = co_await embed(texts);
        } catch (const platform::CancelledError&) {
            // Cancelled work is no fault of the model, so it does not become the shown error.
            throw;
        } catch (...) {
            // One failed round ends the backfill; its chunks keep their NULL and are found again
            // by a later call.
            if (self)
                setEmbedError(platform::failureMessage(std::current_exception()));
            co_return;
        }
        // `self` must be tested first, since `_stopped` is itself a member of the object that may
        // be gone.
        if (!self || _stopped)
            co_return;
        // A round is saved whole or not at all. A chunk deleted during the wait simply matches no
        // row.
        _db.transaction([&] {
            for (qsizetype i = 0; i < missing.size(); ++i)
                _db.execute(QStringLiteral("UPDATE kn_chunks SET vec = ? WHERE id = ?"),
                            {vectorToBlob(vectors.at(i)), missing.at(i).integer(QStringLiteral("id"))});
        });
        loadVectors(true);
    }
}

QCoro::Task<> Embedder::stopWork() {
    co_await _work.stop();
}

void Embedder::setEmbedError(const QString& error) {
    // Qt counts a null and an empty QString as equal, so the null state is compared separately;
    // the signal goes out only on a real change.
    if (error == _embedError && error.isNull() == _embedError.isNull())
        return;
    _embedError = error;
    emit embedErrorChanged();
}

} // namespace harlune

#include "moc_embedder.cpp"
