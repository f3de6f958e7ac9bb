#pragma once

// Load and save functions for the AI-training tile that answer only when the test lets them.

#include "brenvik_agreements/ai_training_consent.h"

#include "platform/async/wakeup.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace brenvik::agreements_testing {

struct HeldCalls {
    platform::Wakeup loadGo;
    platform::Wakeup saveGo;
    int loads = 0;
    std::vector<bool> saves;
    // What the next answer is (or throws).
    std::function<AiTrainingConsent()> loadAnswer = [] { return AiTrainingConsent{true, true}; };
    std::function<bool(bool)> saveAnswer = [](bool wanted) { return wanted; };
};

inline std::function<QCoro::Task<AiTrainingConsent>()> heldLoad(std::shared_ptr<HeldCalls> calls) {
    return [calls]() -> QCoro::Task<AiTrainingConsent> {
        ++calls->loads;
        co_await calls->loadGo.wait();
        co_return calls->loadAnswer();
    };
}

inline std::function<QCoro::Task<bool>(bool)> heldSave(std::shared_ptr<HeldCalls> calls) {
    return [calls](bool wanted) -> QCoro::Task<bool> {
        calls->saves.push_back(wanted);
        co_await calls->saveGo.wait();
        co_return calls->saveAnswer(wanted);
    };
}

// Lets the queued resumptions run.
inline void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace brenvik::agreements_testing
