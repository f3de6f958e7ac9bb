/*
 * Prefers the answer of a look-up already under way and makes a fresh call only when that look-up
 * is absent or settled without text, with cancellation tested after the wait and again before the
 * call.
 */
#include "harlune_engine/caller/find_by_number.h"

#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"
#include "platform/json/json.h"

namespace harlune {

namespace {

bool cancelled(const QPointer<platform::CancelSource>& cancel) {
    // A source that has been destroyed leaves the pointer null and counts as not cancelled.
    return cancel && cancel->isCancelled();
}

QCoro::Task<void> settledOrCancelled(std::shared_ptr<PendingLookup> lookup,
                                     QPointer<platform::CancelSource> cancel) {
    platform::Wakeup wakeup;
    QObject::connect(lookup.get(), &PendingLookup::settled, &wakeup, &platform::Wakeup::wake);
    if (cancel)
        QObject::connect(cancel.data(), &platform::CancelSource::cancelled, &wakeup, &platform::Wakeup::wake);
    // The state is tested before the first wait, because a look-up that settled earlier will not
    // signal again.
    while (!lookup->isSettled() && !cancelled(cancel))
        co_await wakeup.wait();
}

} // namespace

QCoro::Task<ToolOutcome> findByNumber(QString number, ToolBindingPtr finder,
                                      std::shared_ptr<PendingLookup> prefetched, LookupCall call,
                                      QPointer<platform::CancelSource> cancel) {
    if (prefetched) {
        co_await settledOrCancelled(prefetched, cancel);
        // Either event ends the wait; when both happened, cancellation wins over the answer.
        if (cancelled(cancel))
            throw platform::CancelledError();
        if (!prefetched->outcome().text.isEmpty())
            co_return prefetched->outcome();
    }
    if (cancelled(cancel))
        throw platform::CancelledError();
    Json arguments = Json::object();
    arguments["phone"] = platform::toStdString(number);
    co_return co_await call(std::move(finder), std::move(arguments));
}

} // namespace harlune
