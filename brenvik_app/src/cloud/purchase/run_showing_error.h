#pragma once

#include "brenvik_app/src/cloud/purchase/shown_failure.h"
#include "platform/async/run_showing_error.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <optional>

namespace brenvik {

class CloudSession;

// Runs a screen's cloud or engine action: its result, or none once the failure was shown in the snack bar
// above `context` (failureShower). Never passes the failure on, so callers keep their previous data when
// nothing comes back. `session` lets a top-up failure offer "Add balance"; `wording` empty: the one of the
// localisation above the context.
template <typename T>
QCoro::Task<std::optional<T>> runShowingError(QPointer<QQuickItem> context, QCoro::Task<T> action,
                                              QPointer<CloudSession> session = {}, QString wording = {}) {
    return platform::runReportingFailure(std::move(action), failureShower(context, session, wording));
}

// The same for an action without a result: true once it succeeded.
inline QCoro::Task<bool> runShowingError(QPointer<QQuickItem> context, QCoro::Task<void> action,
                                         QPointer<CloudSession> session = {}, QString wording = {}) {
    return platform::runReportingFailure(std::move(action), failureShower(context, session, wording));
}

} // namespace brenvik
