#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

namespace brenvik {

class ControlApi;

// A guest order's contact requests: the guest confirms an e-mail address for the order's messages. The
// ControlApi must outlive the requests.
class HttpOrderContactApi {
public:
    // The ids are percent-encoded into the path; `token` is the guest's contact token, when there is one.
    HttpOrderContactApi(ControlApi& api, QString tenant, QString appNumber, QString orderNumber,
                        std::optional<QString> token);

    // "/api/t/{tenant}/orders/{app}/{order}/message-email".
    QString emailPath() const;
    // {"t": token}, or none without a token.
    std::optional<QMap<QString, QString>> tokenQuery() const;

    // Mails the guest a code; refusals arrive as ApiException.
    QCoro::Task<void> requestEmailCode();
    QCoro::Task<void> confirmEmailCode(QString code);

private:
    ControlApi& _api;
    QString _tenant{};
    QString _appNumber{};
    QString _orderNumber{};
    std::optional<QString> _token{};
};

} // namespace brenvik
