/*
 * Answers a reverse look-up with an address, nothing or a failure, as the test chooses, and can
 * hold the answer until release().
 */
#pragma once

#include "harlune_ui/ui/map_picker/picked_place.h"
#include "platform/core/user_error.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>

#include <optional>

namespace brenvik::places_testing {

// The reverse look-up's answer, given when the test releases it.
class HeldLookup : public QObject {
    Q_OBJECT
public:
    enum class Answer { address, nothing, failure };
    Answer answer = Answer::address;
    bool hold = false;
    int asked = 0;

    // The count rises before the hold, so a test can wait for it to know a look-up is out. The
    // kind of answer is read after the hold, and a found address carries back the same coordinates
    // it was asked about.
    QCoro::Task<std::optional<harlune::ui::PickedPlace>> lookUp(double lat, double lng) {
        ++asked;
        if (hold) {
            auto releasing = qCoro(this, &HeldLookup::released);
            co_await std::move(releasing);
        }
        if (answer == Answer::failure)
            throw platform::UserError(QStringLiteral("The map search answered 503."));
        if (answer == Answer::nothing)
            co_return std::nullopt;
        co_return harlune::ui::PickedPlace{QStringLiteral("4 Marlow Street, York"), lat, lng};
    }
    void release() { emit released(); }

signals:
    void released();
};

} // namespace brenvik::places_testing
