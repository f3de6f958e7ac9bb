/*
 * Serves the knowledge base from two directions. applyState replaces the local copy of the error,
 * the folder permission and the indexing progress, which the getters return without a call. The
 * other methods ask the engine and check its answers. Documents go in two steps, first uploadFile
 * and then a call that names the returned reference, so a failed upload means the second call is
 * never made.
 */
#include "brenvik_remote_ui/services/remote_knowledge.h"

#include "brenvik_remote_ui/rpc/answer_reading.h"
#include "brenvik_remote_ui/rpc/remote_link.h"
#include "brenvik_remote_ui/services/file_transfer.h"
#include "platform/json/json_fields.h"

namespace brenvik {

void RemoteKnowledge::applyState(const Json& knowledge) {
    const Json& embedError = platform::fields::member(knowledge, "embedError");
    // Anything but a text, null included, clears an earlier error.
    _embedError = embedError.is_string() ? std::optional(platform::stringOf(embedError)) : std::nullopt;
    // Compared with a JSON true, so a number or a text counts as false instead of throwing.
    _canAddFolders = platform::fields::member(knowledge, "canAddFolders") == Json(true);
    // Emptied before the type check, so a state without progress removes the old entries rather
    // than keeping them.
    _progress.clear();
    const Json& progress = platform::fields::member(knowledge, "progress");
    if (!progress.is_object())
        return;
    for (const auto& [key, value] : progress.items()) {
        // JSON object keys are texts, so the source id has to be parsed: "12" becomes 12, while
        // "abc" is skipped without affecting the other entries.
        bool isNumber = false;
        const qint64 sourceId = platform::toQString(key).toLongLong(&isNumber);
        if (isNumber)
            _progress.insert(sourceId, harlune::IndexProgress::fromJson(value));
    }
}

harlune::KnowledgeHit RemoteKnowledge::readHit(const Json& hit) {
    answers::object(hit);
    // The ids must be there, though the pages show only where a passage comes from.
    answers::integer(platform::fields::member(hit, "chunkId"));
    answers::integer(platform::fields::member(hit, "sourceId"));
    harlune::KnowledgeHit out;
    out.file = answers::text(platform::fields::member(hit, "file"));
    out.heading = answers::textOrNull(platform::fields::member(hit, "heading"));
    const Json& page = platform::fields::member(hit, "page");
    // A null page is passed over, but one that is present must be an integer.
    if (!page.is_null())
        out.page = answers::integer(page);
    out.text = answers::text(platform::fields::member(hit, "text"));
    const Json& score = platform::fields::member(hit, "score");
    // Whole numbers count too: a score of 1 is read as 1.0.
    if (!score.is_number())
        answers::unreadable();
    out.score = score.get<double>();
    // Unlike the members above, a missing or odd value is not an error here and simply means
    // false.
    out.keyword = platform::fields::member(hit, "keyword") == Json(true);
    return out;
}

QCoro::Task<harlune::KnowledgeSearchResult> RemoteKnowledge::search(QString query) {
    const Json positional = Json::array({platform::toStdString(query)});
    // The inner pair starts with a text, so the JSON library builds an object with the key "k",
    // not a nested array.
    const Json named = {{"k", searchHits}};
    auto task = _link.call(QStringLiteral("knowledge.search"), positional, named);
    const Json answer = co_await std::move(task);
    answers::object(answer);
    harlune::KnowledgeSearchResult result;
    for (const Json& hit : answers::array(platform::fields::member(answer, "hits")))
        result.hits.append(readHit(hit));
    result.ms = answers::integer(platform::fields::member(answer, "ms"));
    co_return result;
}

QCoro::Task<QString> RemoteKnowledge::readText(QByteArray file, QString name, QString path) {
    Q_UNUSED(path); // the engine gets the bytes, not a path of this device
    // Has to finish first, because the call below needs the reference it returns.
    auto upload = uploadFile(_link, name, std::move(file));
    const QString ref = co_await std::move(upload);
    const Json named = {{"name", platform::toStdString(name)}, {"ref", platform::toStdString(ref)}};
    const Json positional = Json::array();
    auto task = _link.call(QStringLiteral("knowledge.readText"), positional, named);
    const Json answer = co_await std::move(task);
    co_return answers::text(answer);
}

QCoro::Task<qint64> RemoteKnowledge::addSource(QString path, QString scope) {
    // Here the path itself is sent and nothing is uploaded, unlike in addFile.
    const Json positional = Json::array({platform::toStdString(path)});
    const Json named = {{"scope", platform::toStdString(scope)}};
    auto task = _link.call(QStringLiteral("knowledge.addSource"), positional, named);
    const Json answer = co_await std::move(task);
    co_return answers::integer(answer);
}

QCoro::Task<qint64> RemoteKnowledge::addFile(QByteArray file, QString name, QString path, QString scope,
                                             std::optional<QString> title) {
    Q_UNUSED(path);
    auto upload = uploadFile(_link, name, std::move(file));
    const QString ref = co_await std::move(upload);
    Json named = {{"name", platform::toStdString(name)},
                  {"ref", platform::toStdString(ref)},
                  {"scope", platform::toStdString(scope)}};
    // Without a title the key is absent, not null or empty.
    if (title)
        named["title"] = platform::toStdString(*title);
    const Json positional = Json::array();
    auto task = _link.call(QStringLiteral("knowledge.addFile"), positional, named);
    const Json answer = co_await std::move(task);
    co_return answers::integer(answer);
}

QCoro::Task<void> RemoteKnowledge::removeSource(qint64 sourceId) {
    const Json positional = Json::array({sourceId});
    auto task = _link.call(QStringLiteral("knowledge.removeSource"), positional);
    co_await std::move(task);
}

QCoro::Task<void> RemoteKnowledge::reindex(qint64 sourceId) {
    const Json positional = Json::array({sourceId});
    auto task = _link.call(QStringLiteral("knowledge.reindex"), positional);
    co_await std::move(task);
}

} // namespace brenvik
