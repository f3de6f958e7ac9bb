/*
 * Defines the replaceable hooks of the hand-over flow and fills them with defaults for a build
 * without the hand-over pages: the opener answers false, the position is none, and flushing does
 * nothing.
 */
#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcHandover, "brenvik.deliveries.handover")

QCoro::Task<std::optional<Json>> noPosition() {
    co_return std::nullopt;
}

QCoro::Task<void> keepNoEvidencePhoto(ControlApi&, QString, qint64, Json, QByteArray) {
    qCWarning(lcHandover) << "This build keeps no hand-over photos; the photo was not kept.";
    // Throwing keeps the caller from taking the photo as stored. The co_return behind it is never
    // reached but makes this a coroutine, so the exception arrives when the task is awaited.
    throw EvidenceStoreError();
    co_return;
}

void flushNoEvidence(ControlApi&) {}

} // namespace

HandoverFlow::Opener HandoverFlow::open = &HandoverFlow::openUnavailable;

QCoro::Task<std::optional<bool>> HandoverFlow::openUnavailable(QPointer<QQuickItem>, Request) {
    qCWarning(lcHandover) << "The hand-over pages are not part of this build; nothing was handed over.";
    co_return false;
}

KeepEvidencePhoto keepEvidencePhoto = &keepNoEvidencePhoto;
FlushEvidence flushEvidence = &flushNoEvidence;

DutyPositionSource dutyPosition = &noPosition;

} // namespace brenvik
