#pragma once

namespace brenvik {

// A business's answer on the use of its data to improve the service's AI, and whether the person may
// change it.
struct AiTrainingConsent {
    bool allowed = true;
    bool canChange = false;
};

} // namespace brenvik
