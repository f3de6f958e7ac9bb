#pragma once

namespace brenvik {

struct EvidenceViewRequest;

// Makes the deliveries' "Hand-over evidence" button open the claims side's evidence view, with the saved
// drop-offs and every photo, in place of the deliveries' own photo-only page. Called once at start-up.
void installClaimsViews();

// What installClaimsViews() sets: pushes the evidence view of the request's order on its page host, over
// the session's client. Without a session, page host or QML engine it opens nothing.
void openClaimsEvidenceView(EvidenceViewRequest request);

} // namespace brenvik
