#include "brenvik_app/src/order_contact/guest_order_phone_card.h"

#include "brenvik_app/src/order_contact/order_contact_interfaces.h"

namespace brenvik {

GuestOrderPhoneCard::GuestOrderPhoneCard(QObject* parent)
    : GuestOrderVerificationCard(parent) {}

void GuestOrderPhoneCard::setApi(std::shared_ptr<GuestOrderPhoneApi> api) {
    // The requests share the client, so it lives as long as one of them runs.
    bind(
        QStringLiteral("text"), [api]() { return api->requestPhoneCode(); },
        [api](QString code) { return api->confirmPhoneCode(std::move(code)); });
}

} // namespace brenvik

#include "moc_guest_order_phone_card.cpp"
