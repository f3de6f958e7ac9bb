#pragma once

#include "brenvik_app/src/prefs.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace brenvik {

// The waiting growth code and whether it is redeemed without a message (false when missing).
inline const QString growthCodeKey = QStringLiteral("brenvik.growth.code");
inline const QString growthCodeSilentKey = QStringLiteral("brenvik.growth.code.silent");

// The normal form of a growth or referral code: trimmed, upper-cased, without whitespace and "-"; empty
// unless 4 to 20 of [A-Z0-9] remain.
QString normaliseCode(const QString& raw);

// The platform name that the market's growth requests carry ("linux" on this build).
QString platformName();

// Stores the waiting code with its silent flag (false whenever the code is none), the flag first; none
// removes the code.
QCoro::Task<void> saveGrowthCode(Prefs prefs, std::optional<QString> code, bool silent = false);

} // namespace brenvik
