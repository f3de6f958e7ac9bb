#pragma once

#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>

namespace brenvik {

class ControlApi;

// The steps of the two kinds of hand-over at the door. A code hand-over records every step as a delivery
// proof, POST "/api/t/{tenant}/driver/proof"; a doorstep hand-over reports to the business's engine
// ("deliveries.handover") and never keeps the driver at the door.

// Records the arrival: {"app", "order", "kind": "arrival"} and "lat", "lng", "accuracy" together when a
// position with an accuracy is known. Answers the answer's "arrival" object ({} when absent). A missing
// location leaves the position out; any other failure (request, location) propagates.
QCoro::Task<Json> postArrivalProof(ControlApi& api, qint64 app, Json order, QString tenant);

// postArrivalProof with the hand-over's values; sets `arrived` when it succeeds. The hand-over must outlive
// the step (the screen's own).
QCoro::Task<void> arrive(CodeHandover& handover);

// Posts one proof: {"app", "order"} then the fields (a field replaces a key of the same name). A finishing
// proof also carries "fix" when the driver's position is known and "note" (always, "" when empty), and a
// "proof_used" answer counts as sent. Other failures (ApiException) propagate.
QCoro::Task<void> sendProof(const CodeHandover& handover, Json fields, bool finish = false,
                            QString note = {});

// Keeps one evidence photo of the order: a code hand-over's goes to the API client's evidence outbox, a
// doorstep one's to its savePhoto callback. Throws the keeping's failure (EvidenceStoreError, "Could not keep
// this photo on the device.").
QCoro::Task<void> savePhoto(const Handover& handover, QByteArray photo);

// Whether a step reached where it records the hand-over. A doorstep step that did not (pending) is kept and
// sent again in the background; the screen says the hand-over is not yet confirmed.
enum class DoorstepReport { reached, pending };

inline constexpr std::chrono::milliseconds kBestEffortLimit{10'000};

// Hands the order over without the customer's code. A code hand-over: sendProof with the fields, finishing,
// with the note (failures propagate; answers reached). A doorstep hand-over: its reportWithoutCode with the
// fields' "handover_note" (trimmed) when present, else the note, best effort.
QCoro::Task<DoorstepReport> withoutCode(const Handover& handover, Json fields, QString note,
                                        std::chrono::milliseconds limit = kBestEffortLimit);

// Finishes a doorstep hand-over: its reportNote with the note, best effort.
QCoro::Task<DoorstepReport> finishDoorstep(const DoorstepHandover& handover, QString note,
                                           std::chrono::milliseconds limit = kBestEffortLimit);

// Runs the report with the note, waiting at most `limit`; never fails. A report that failed, could not start
// or timed out is handed to the doorstep retries (DoorstepRetries::current, with `alive`, the check that its
// engine client is still there) and answers pending.
QCoro::Task<DoorstepReport> sendBestEffort(std::function<QCoro::Task<void>(QString)> report, QString note,
                                           std::chrono::milliseconds limit = kBestEffortLimit,
                                           std::function<bool()> alive = {});

} // namespace brenvik
