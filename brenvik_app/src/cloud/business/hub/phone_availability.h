#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

class CloudSession;

// Whether the business has a phone ready for calls: a bought number that is active and has an engine line,
// else an engine line that is connected.
class PhoneAvailability {
public:
    struct Answer {
        // The ready number; may be absent even when ready (an engine line without a number).
        std::optional<QString> number{};
        bool ready = false;

        bool operator==(const Answer&) const = default;
    };

    // The first active bought number with a line gives (its number, true); else the first engine line whose
    // "status" is "connected" gives (its "number", true); else (none, false). Without a session and
    // workspace, or without an engine model when the engine must be asked, it fails with
    // BusinessNotConnected; a failing request fails it.
    static QCoro::Task<Answer> check(CloudSession* session, harlune::ui::AppModel* model);
    // The ready flag of check().
    static QCoro::Task<bool> ready(CloudSession* session, harlune::ui::AppModel* model);
};

} // namespace brenvik
