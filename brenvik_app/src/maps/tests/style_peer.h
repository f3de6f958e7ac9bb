#pragma once

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json.h"
#include "platform/testing/http_peer.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <algorithm>

namespace brenvik::testing {

// Where the tests' styles are served.
inline const QString stylePath = QStringLiteral("/styles/liberty");

// A loopback style service: each path answers with its document (404 for the others) and the peer keeps
// what was asked.
class StylePeer {
public:
    struct Document {
        QByteArray body;
        int status = 200;
        QByteArray type = "application/json";
    };

    StylePeer() {
        peer.otherwise([this](platform::http::Request request) {
            return answer(documents.value(request.path(), Document{"missing", 404, "text/plain"}));
        });
    }

    void json(const QString& path, const Json& body, int status = 200) {
        documents[path] = Document{QByteArray::fromStdString(platform::dumpJson(body)), status};
    }
    void raw(const QString& path, QByteArray body, QByteArray type, int status = 200) {
        documents[path] = Document{std::move(body), status, std::move(type)};
    }

    QUrl url(const QString& path) const { return QUrl(peer.url() + path); }
    int count(const QString& path) const {
        const QByteArray target = path.toUtf8();
        return int(std::count_if(peer.seen().begin(), peer.seen().end(),
                                 [&](const auto& seen) { return seen.target == target; }));
    }

    // Before the peer, so that it outlives the answers.
    QMap<QString, Document> documents;
    platform::testing::HttpPeer peer;

private:
    static QCoro::Task<platform::http::Response> answer(Document document) {
        co_return platform::http::Response(document.status, document.body, document.type);
    }
};

// A style with one vector source, for tests that need any loadable style.
inline Json plainStyle(const QString& tiles = QStringLiteral("https://tiles.example/{z}/{x}/{y}.pbf")) {
    return Json{
        {"version", 8},
        {"name", "Plain"},
        {"sources", {{"base", {{"type", "vector"}, {"tiles", Json::array({platform::toStdString(tiles)})}}}}},
        {"layers", Json::array({Json{{"id", "water"}, {"type", "fill"}, {"source", "base"}}})}};
}

} // namespace brenvik::testing
