#pragma once

#include <QString>

#include <exception>

namespace brenvik {

// The one sentence every onboarding screen shows when none of the service's fits.
QString onboardingRetryText();

// What an onboarding screen shows for a failed action: the message the service answered with, else
// onboardingRetryText(). Transport failures and local errors never show their own wording.
QString onboardingFailureText(const std::exception_ptr& failure);

// A membership role as the onboarding screens name it ("member" is "Staff"); unknown roles unchanged.
QString onboardingRoleLabel(const QString& role);

} // namespace brenvik
