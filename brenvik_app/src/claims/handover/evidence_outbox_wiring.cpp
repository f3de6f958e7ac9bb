#include "brenvik_app/src/claims/handover/evidence_outbox.h"

#include "brenvik_app/src/cloud/deliveries/deliveries_page_state.h"
#include "brenvik_app/src/cloud/session.h"
#include "platform/async/start_guarded.h"

namespace brenvik::claims {

void installEvidenceOutbox(CloudSession& session) {
    ControlApi* api = &session.api();
    session.claimOutbox = [api](std::optional<QString> accountId) {
        if (accountId)
            EvidenceOutbox::bindAccount(*api, *accountId);
        else
            EvidenceOutbox::forget(*api);
    };
    DeliveriesPageState::evidenceOutboxFlush = [](ControlApi& client) {
        platform::startGuarded(nullptr, EvidenceOutbox::forAccount(client)->flush());
    };
}

} // namespace brenvik::claims
