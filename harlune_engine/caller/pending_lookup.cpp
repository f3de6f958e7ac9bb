/*
 * Stores the outcome before raising the flag and emitting, so woken readers find it.
 */
#include "harlune_engine/caller/pending_lookup.h"

namespace harlune {

void PendingLookup::settle(ToolOutcome outcome) {
    if (_settled)
        return;
    _outcome = std::move(outcome);
    _settled = true;
    emit settled();
}

} // namespace harlune

#include "moc_pending_lookup.cpp"
