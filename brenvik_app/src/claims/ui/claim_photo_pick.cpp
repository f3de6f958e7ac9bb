/*
 * Runs one photo pick for a claim thread: the busy flag goes up, the shared picker is awaited, the
 * flag comes down and the picked bytes go to the thread. Since the view, the thread or this object
 * can go during the wait, all three are held weakly and checked again afterwards.
 */
#include "brenvik_app/src/claims/ui/claim_photo_pick.h"

#include "brenvik_app/src/claims/claim_thread.h"
#include "brenvik_app/src/market/ui_shared/food_photo_pick.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(claimPhotoPickLog, "brenvik.claims.photo")

} // namespace

void ClaimPhotoPick::setBusy(bool busy) {
    if (busy == _busy)
        return;
    _busy = busy;
    emit busyChanged();
}

void ClaimPhotoPick::pick(QQuickItem* context, QObject* thread) {
    auto* claim = qobject_cast<ClaimThread*>(thread);
    if (!claim || _busy)
        return;
    platform::startGuarded(this, pickFor(QPointer<QQuickItem>(context), QPointer<ClaimThread>(claim)),
                           [](const QString& message) {
                               qCWarning(claimPhotoPickLog) << "[claims] photo pick failed:" << message;
                           });
}

QCoro::Task<void> ClaimPhotoPick::pickFor(QPointer<QQuickItem> context, QPointer<ClaimThread> thread) {
    if (_busy || !thread)
        co_return;
    // The coroutine can outlive this object, so after the wait this pointer is tested before any
    // member is touched.
    QPointer<ClaimPhotoPick> self(this);
    setBusy(true);
    const QString wording = thread->wording();
    // Stays empty when the picker gives no bytes or throws, and then the thread is left alone.
    std::optional<QByteArray> bytes;
    try {
        auto picking = pickFoodPhoto(context, wording);
        bytes = co_await std::move(picking);
    } catch (const std::exception& failure) {
        // The picker words the person's failures in a snack bar itself; this is anything else.
        qCWarning(claimPhotoPickLog) << "[claims] photo pick failed:" << failure.what();
    }
    if (!self)
        co_return;
    // Lowered after a failure too, or every later pick would be turned away.
    setBusy(false);
    if (bytes && thread && context)
        thread->pickPhoto(*bytes);
}

} // namespace brenvik

#include "moc_claim_photo_pick.cpp"
