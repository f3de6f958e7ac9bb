/*
 * Routes hand-over photos to the outbox of the API client that comes with the call. Keeping and
 * flushing look the outbox up anew, so an account bound or forgotten through the session's seam
 * counts from the next call on.
 */
#include "brenvik_app/src/claims/handover/evidence_outbox.h"

#include "brenvik_app/src/cloud/session.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

namespace {

QCoro::Task<void> keepInEvidenceOutbox(ControlApi& api, QString tenant, qint64 app, Json order,
                                       QByteArray photo) {
    // Held across the await, so the outbox stays alive if another account's replaces it meanwhile.
    const std::shared_ptr<EvidenceOutbox> outbox = EvidenceOutbox::forAccount(api);
    auto adding = outbox->add(std::move(tenant), app, std::move(order), std::move(photo));
    co_await std::move(adding);
}

void flushEvidenceOutbox(ControlApi& api) {
    platform::startGuarded(nullptr, EvidenceOutbox::forAccount(api)->flush());
}

} // namespace

void installEvidenceOutbox(CloudSession& session) {
    ControlApi* api = &session.api();
    session.claimOutbox = [api](std::optional<QString> accountId) {
        if (accountId)
            EvidenceOutbox::bindAccount(*api, *accountId);
        else
            EvidenceOutbox::forget(*api);
    };
    keepEvidencePhoto = &keepInEvidenceOutbox;
    flushEvidence = &flushEvidenceOutbox;
}

} // namespace brenvik
