#pragma once

#include "platform/http/http_server.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace harlune::ui::testing {

// Telnyx's phone-number listing on a loopback port: Bearer authentication with one API key, the account's
// numbers in pages of the requested size, Telnyx's error shape for a wrong key.
class TelnyxFake {
public:
    struct Call {
        QString path;
        QByteArray target;
        QByteArray authorization;
    };

    explicit TelnyxFake(QString apiKey);
    ~TelnyxFake();

    QUrl url() const;

    QList<QString> numbers;
    // When set, every request gets this answer instead.
    std::optional<platform::http::Response> forced;
    const std::vector<Call>& calls() const { return _calls; }

private:
    platform::http::Response answer(const platform::http::Request& request);

    QByteArray _expected;
    std::vector<Call> _calls;
    std::unique_ptr<platform::http::HttpServer> _server;
};

} // namespace harlune::ui::testing
