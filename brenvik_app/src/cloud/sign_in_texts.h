#pragma once

#include <QString>

namespace brenvik {

// The sentence the sign-in screen shows for a sign-in error code (codes compared exactly).
QString signInErrorText(const QString& code);

} // namespace brenvik
