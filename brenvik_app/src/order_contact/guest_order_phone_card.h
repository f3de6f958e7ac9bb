#pragma once

#include "brenvik_app/src/order_contact/guest_order_verification_card.h"

#include <memory>

namespace brenvik {

class GuestOrderPhoneApi;

// The confirmation card bound to the text-message requests of an order's contact client.
class GuestOrderPhoneCard : public GuestOrderVerificationCard {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit GuestOrderPhoneCard(QObject* parent = nullptr);
    void setApi(std::shared_ptr<GuestOrderPhoneApi> api);
};

} // namespace brenvik
