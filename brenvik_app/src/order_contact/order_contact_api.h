#pragma once

#include "brenvik_app/src/order_contact/order_contact_interfaces.h"

#include <QMap>
#include <QString>

#include <optional>

namespace brenvik {

class ControlApi;

// The message thread of one order and the guest's contact confirmation, through the signed-in cloud
// client, which must outlive the requests. Built by the business openers without a token; a guest's
// requests carry the guest's token as the query "t".
class HttpOrderContactApi final : public OrderContactApi,
                                  public GuestOrderEmailApi,
                                  public GuestOrderPhoneApi {
public:
    HttpOrderContactApi(ControlApi& api, QString tenant, qint64 app, qint64 order,
                        std::optional<QString> token = std::nullopt);

    // "/api/t/{tenant}/orders/{app}/{order}/messages", each id one percent-encoded segment; a tenant that
    // would climb out of its path (".", "..", empty) is refused with ApiException.
    QString basePath() const;
    // Beside "/messages": ".../message-email" and ".../message-phone".
    QString emailPath() const;
    QString phonePath() const;
    // {"t": token}, or none without a token.
    std::optional<QMap<QString, QString>> tokenQuery() const;

    QCoro::Task<Json> fetch() override;
    // A send that failed and is repeated with the same body and template carries the same "client_id", so
    // that the service keeps one message; after a success the next send gets a new one.
    QCoro::Task<void> send(QString body, std::optional<QString> templateWord) override;
    QCoro::Task<Json> acceptProposal(qint64 messageId) override;

    QCoro::Task<void> requestEmailCode() override;
    QCoro::Task<void> confirmEmailCode(QString code) override;
    QCoro::Task<void> requestPhoneCode() override;
    QCoro::Task<void> confirmPhoneCode(QString code) override;

private:
    QCoro::Task<Json> post(QString path, Json body);
    QString orderPath(const QString& rest) const;

    ControlApi& _api;
    QString _tenant{};
    qint64 _app = 0;
    qint64 _order = 0;
    std::optional<QString> _token{};
    std::optional<QString> _pendingKey{};
    std::optional<QString> _pendingClientId{};
};

} // namespace brenvik
