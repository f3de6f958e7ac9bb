#pragma once

#include "platform/http/client_request.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace platform::http::detail {

// Why a reply was aborted by us rather than failing on its own.
struct ReplyWatch {
    enum class Abort { None, Timeout, Cancelled, Redirect };
    Abort abort = Abort::None;
    QUrl refusedRedirect;
    QString peer;
    std::chrono::milliseconds timeout{0};
    QPointer<QTimer> timer;

    // Throws the error that matches how the reply ended, if it did not end in a whole HTTP answer.
    void throwIfFailed(QNetworkReply* reply) const;
};

// Arms the time-out, the cancel source and the redirect check on a reply just started.
std::shared_ptr<ReplyWatch> watchReply(QNetworkReply* reply, const ClientRequest& request);
HeaderList replyHeaders(const QNetworkReply* reply);

} // namespace platform::http::detail
