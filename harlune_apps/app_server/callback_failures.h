#pragma once

#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/api_router.h"

#include <QString>

#include <exception>

namespace harlune {

// Failures of the apps manager's callbacks as a page may show them: a UserError's sentence without a
// leading type word (such as "ValueError: "), anything else a fixed sentence and one log line, so no
// internal text ever reaches a page.
class CallbackFailures {
public:
    // `log` takes the line (standard error when empty).
    explicit CallbackFailures(FailureLog log);

    // The leading type word a callback's sentence may start with.
    enum class TypeWord {
        ErrorOrException, // "ValueError: ", "RuntimeException: "
        ErrorOnly,        // "ValueError: "
        None,             // the sentence as it stands
    };

    // The sentence for `failure`; `fallback` is shown for failures that carry no sentence for people.
    QString sentence(const ApiRequest& call, std::exception_ptr failure, TypeWord typeWord,
                     const QString& fallback) const;

private:
    FailureLog _log;
};

} // namespace harlune
