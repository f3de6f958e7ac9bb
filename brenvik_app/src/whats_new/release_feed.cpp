/*
 * Talks to the release feed over ControlApi and shapes its JSON on both ways. One coroutine reads
 * the feed and another posts back which releases were seen, both building their address from the
 * same path helper. The JSON helpers accept input of any shape, so odd data from the service
 * becomes "not unread" or null fields.
 */
#include "brenvik_app/src/whats_new/release_feed.h"

#include "brenvik_app/src/cloud/api.h"

#include <utility>

namespace brenvik {

namespace {

QString feedPath(const QString& app) {
    return QStringLiteral("/api/releases/") + pathSegment(app);
}

} // namespace

QCoro::Task<Json> loadReleases(ControlApi& api, QString app) {
    auto request = api._request(QByteArrayLiteral("GET"), feedPath(app));
    co_return co_await std::move(request);
}

bool hasUnreadReleases(const Json& answer) {
    // A non-object answer takes end() here, so the test below fails before anything is
    // dereferenced.
    const auto unread = answer.is_object() ? answer.find("unread") : answer.end();
    return unread != answer.end() && unread->is_boolean() && unread->get<bool>();
}

Json seenReport(const Json& releases) {
    Json seen = Json::array();
    if (releases.is_array()) {
        for (const Json& release : releases) {
            // value() throws on anything but an object, so other entries are reported as a pair of
            // nulls.
            const bool object = release.is_object();
            seen.push_back(Json{{"id", object ? release.value("id", Json()) : Json()},
                                {"revision", object ? release.value("revision", Json()) : Json()}});
        }
    }
    return Json{{"releases", std::move(seen)}};
}

QCoro::Task<void> markReleasesSeen(ControlApi& api, QString app, Json releases) {
    RequestOptions options;
    options.body = seenReport(releases);
    auto request =
        api._request(QByteArrayLiteral("POST"), feedPath(app) + QStringLiteral("/seen"), std::move(options));
    co_await std::move(request);
}

} // namespace brenvik
