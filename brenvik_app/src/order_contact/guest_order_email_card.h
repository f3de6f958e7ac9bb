#pragma once

#include "brenvik_app/src/order_contact/guest_order_verification_card.h"

#include <memory>

namespace brenvik {

class GuestOrderEmailApi;

// The confirmation card bound to the e-mail requests of an order's contact client.
class GuestOrderEmailCard : public GuestOrderVerificationCard {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit GuestOrderEmailCard(QObject* parent = nullptr);
    void setApi(std::shared_ptr<GuestOrderEmailApi> api);
};

} // namespace brenvik
