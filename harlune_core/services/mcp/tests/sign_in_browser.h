#pragma once

#include "harlune_core/services/mcp/mcp_oauth.h"
#include "platform/http/http_client.h"

#include <QStringList>
#include <QUrlQuery>

#include <memory>

namespace harlune::testing {

// Plays the person's browser: follows the sign-in link through the server's redirect to the callback page.
struct SignInBrowser {
    std::shared_ptr<platform::http::HttpClient> http = std::make_shared<platform::http::HttpClient>();
    QStringList opened;
    QByteArray page;
    bool stayAway = false;

    OpenLink link() {
        return [this](QString url) -> QCoro::Task<void> {
            opened.append(url);
            if (stayAway)
                co_return;
            platform::http::ClientRequest request;
            request.url = QUrl(url);
            const platform::http::ClientResponse answer = co_await http->send(request);
            page = answer.body;
        };
    }
    QUrlQuery lastQuery() const { return QUrlQuery(QUrl(opened.last())); }
};

} // namespace harlune::testing
