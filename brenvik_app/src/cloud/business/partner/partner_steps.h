#pragma once

#include "platform/json/json.h"

#include <QString>

#include <vector>

namespace brenvik {

// One step of the partner onboarding, in the screen's fixed order. Its id is stored in the profile's "step"
// and names its body on screen ("partner-step-" plus the id).
struct PartnerStep {
    QString id{};
    // The title and one-line explanation in a wording ("en", "fa", "faDigits").
    QString title(const QString& wording) const;
    QString text(const QString& wording) const;
};

// The five steps: identity, branches, allergens, agreement, payments. Every business takes all of them.
const std::vector<PartnerStep>& partnerSteps();

// The index of the step with that id; -1 for an id that names no step.
int partnerStepIndex(const QString& id);

// The partner details may be changed by a person who may manage them while the profile's state is "draft",
// "additional_information_required", "rejected", "approved" or "suspended"; in every other state (none
// included) they are shown read-only.
bool partnerEditable(bool canManage, const QString& state);
// The same rule over a partner answer: "canManage" exactly true and the profile's "state".
bool partnerEditable(const Json& partnerAnswer);

} // namespace brenvik
