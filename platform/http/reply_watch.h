#pragma once

#include "platform/http/client_error.h"
#include "platform/http/client_request.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace platform::http::detail {

// Why a reply was aborted by us rather than failing on its own.
struct ReplyWatch {
    enum class Abort { None, Timeout, Cancelled, TooLarge };
    Abort abort = Abort::None;
    QString peer;
    // Where the request went first, so that failure texts can leave its path and query out.
    QUrl address;
    std::chrono::milliseconds timeout{0};
    QPointer<QTimer> timer;
    // The certificate or handshake was refused: Qt may end such a reply with another error.
    bool sslFailed = false;
    qsizetype maxBodyBytes = -1;

    // Throws the error that matches how the reply ended, if it did not end in a whole HTTP answer.
    void throwIfFailed(QNetworkReply* reply) const;
    // Throws when `received` bytes of body fall short of the length the answer announced: Qt may end a
    // reply whose connection was reset without an error.
    void throwIfCutShort(QNetworkReply* reply, qint64 received) const;
};

// Arms the time-out and the cancel source on a reply just started.
std::shared_ptr<ReplyWatch> watchReply(QNetworkReply* reply, const ClientRequest& request);
// Aborts the reply once its body is known to be longer than `limit` bytes, keeping no more than that.
void limitBody(QNetworkReply* reply, const std::shared_ptr<ReplyWatch>& watch, qsizetype limit);
HeaderList replyHeaders(const QNetworkReply* reply);
// The kind of failure a reply's own error stands for.
ClientFailure failureOf(QNetworkReply::NetworkError error);

} // namespace platform::http::detail
