/*
 * Builds and sends the requests for reporting content, blocking its author, and listing and
 * unblocking blocked people. The report and block paths go through contentPath, which checks the
 * kind and encodes the id before anything is sent. The sending functions are coroutines, so a
 * refused kind reaches the caller as an exception when the task is awaited.
 */
#include "brenvik_app/src/safety/content_safety.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/signed_in.h"

namespace brenvik {
namespace {

const QString contentRoot = QStringLiteral("/api/market/content/");

// The path of one piece of content; refuses what could lead the request elsewhere.
QString contentPath(const QString& kind, const QString& id, const QString& action) {
    if (!isContentKind(kind))
        throw ApiException(0, QStringLiteral("client_error"),
                           transportMessage(QStringLiteral("client_error")));
    // Kind "review", encoded id "42" and action "block" give
    // "/api/market/content/review/42/block". No kind is named "blocks", which keeps these paths
    // apart from those of the blocked people.
    return contentRoot + kind + u'/' + pathSegment(id) + u'/' + action;
}

} // namespace

const QStringList& contentKinds() {
    static const QStringList kinds{QStringLiteral("review"), QStringLiteral("sms"),
                                   QStringLiteral("order_message"), QStringLiteral("driver_message"),
                                   QStringLiteral("reply")};
    return kinds;
}

bool isContentKind(const QString& kind) {
    return contentKinds().contains(kind);
}

const QStringList& reportReasons() {
    // ReportDialogState starts with "offensive" and its setReason accepts just what is listed
    // here, so that entry must stay.
    static const QStringList reasons{QStringLiteral("offensive"), QStringLiteral("spam"),
                                     QStringLiteral("not_a_real_order"), QStringLiteral("other")};
    return reasons;
}

QCoro::Task<void> reportContent(ControlApi& api, QString kind, QString id, QString reason, QString detail) {
    RequestOptions options;
    options.body = Json{{"reason", platform::toStdString(reason)}, {"detail", platform::toStdString(detail)}};
    const QString path = contentPath(kind, id, QStringLiteral("report"));
    auto request = api.send("POST", path, std::move(options));
    co_await std::move(request);
}

QCoro::Task<void> blockAuthor(ControlApi& api, QString kind, QString id) {
    RequestOptions options;
    options.body = Json::object();
    const QString path = contentPath(kind, id, QStringLiteral("block"));
    auto request = api.send("POST", path, std::move(options));
    co_await std::move(request);
}

QCoro::Task<QList<Json>> loadBlockedPeople(ControlApi& api) {
    auto request = api.send("GET", contentRoot + QStringLiteral("blocks"));
    const Json answer = co_await std::move(request);
    // An answer that is not an object, or has no "people", becomes an empty Json and fails the
    // array test below.
    const Json people = answer.is_object() ? answer.value("people", Json()) : Json();
    if (!people.is_array())
        throw SignedIn::invalidAnswer();
    QList<Json> list;
    for (const Json& person : people) {
        // One element of another type fails the whole load, so no partial list is returned; an
        // empty array gives an empty list.
        if (!person.is_object())
            throw SignedIn::invalidAnswer();
        list.append(person);
    }
    co_return list;
}

QCoro::Task<void> unblockPerson(ControlApi& api, QString blockId) {
    const QString path = contentRoot + QStringLiteral("blocks/") + pathSegment(blockId);
    auto request = api.send("DELETE", path);
    co_await std::move(request);
}

} // namespace brenvik
