#include "brenvik_app/src/order_contact/guest_order_email_card.h"

#include "brenvik_app/src/order_contact/order_contact_interfaces.h"

namespace brenvik {

GuestOrderEmailCard::GuestOrderEmailCard(QObject* parent)
    : GuestOrderVerificationCard(parent) {}

void GuestOrderEmailCard::setApi(std::shared_ptr<GuestOrderEmailApi> api) {
    // The requests share the client, so it lives as long as one of them runs.
    bind(
        QStringLiteral("email"), [api]() { return api->requestEmailCode(); },
        [api](QString code) { return api->confirmEmailCode(std::move(code)); });
}

} // namespace brenvik

#include "moc_guest_order_email_card.cpp"
