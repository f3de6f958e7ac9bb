/*
 * Answers address searches from values the test sets and records what was asked. Text and postcode
 * searches note their input first and then pass through a shared wait, which can hold them and can
 * make them fail. Nearby searches skip that wait, so they are just counted and answered from the
 * same hits.
 */
#pragma once

#include "harlune_ui/ui/address_picker/address_finder.h"
#include "platform/core/user_error.h"

#include <QCoroSignal>
#include <QObject>

#include <optional>
#include <vector>

namespace brenvik::places_testing {

// A finder whose answers the test sets; with `hold`, each answer waits for release().
class FakeAddressFinder : public QObject, public harlune::ui::AddressFinder {
    Q_OBJECT
public:
    std::vector<harlune::ui::AddressHit> hits{};
    std::optional<harlune::ui::PostcodeCentre> centre{};
    bool fails = false;
    bool hold = false;
    std::vector<QString> searched{};
    std::vector<QString> postcodes{};
    int near = 0;

    QCoro::Task<std::vector<harlune::ui::AddressHit>> search(QString text) override {
        searched.push_back(text);
        auto waiting = waitForRelease();
        // The hits are read after this wait, so a test may still change them while the search is
        // held.
        co_await std::move(waiting);
        // A copy: the task's promise moves what it is given.
        std::vector<harlune::ui::AddressHit> answer = hits;
        co_return answer;
    }
    QCoro::Task<std::optional<harlune::ui::PostcodeCentre>> findPostcode(QString text) override {
        postcodes.push_back(text);
        auto waiting = waitForRelease();
        co_await std::move(waiting);
        std::optional<harlune::ui::PostcodeCentre> answer = centre;
        co_return answer;
    }
    QCoro::Task<std::vector<harlune::ui::AddressHit>> placesNear(harlune::ui::PostcodeCentre) override {
        ++near;
        std::vector<harlune::ui::AddressHit> answer = hits;
        co_return answer;
    }

    void release() { emit released(); }

signals:
    void released();

private:
    // The hold is checked when the call starts, but the failure flag after the wait, so a held
    // call can still be made to fail. One release() wakes all calls waiting at that time; a
    // release with nobody waiting is not remembered.
    QCoro::Task<void> waitForRelease() {
        if (hold) {
            auto releasing = qCoro(this, &FakeAddressFinder::released);
            co_await std::move(releasing);
        }
        if (fails)
            throw platform::UserError(QStringLiteral("The address search answered 503."));
    }
};

} // namespace brenvik::places_testing
