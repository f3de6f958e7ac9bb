#pragma once

#include "brenvik_app/src/cloud/business/engine/today_api.h"
#include "brenvik_app/src/cloud/call_credit.h"

#include <QString>

#include <optional>

namespace brenvik {

struct HubScope;

// The phone tile of the today view: whether the line answers, with what number, and today's missed calls.
struct TodayPhoneTile {
    QString title{};
    QString value{};
    // The hub's phone check has not finished yet.
    bool busy = false;
};

// Why the workspace's line does not answer: only a credit with its line flag and a stop counts.
std::optional<QString> phoneStopReason(const std::optional<CallCredit>& credit, const QString& wording);

// The tile from the hub's phone check and permissions, the workspace's call credit and today's answer
// (none before the first one).
TodayPhoneTile todayPhoneTile(const HubScope& scope, const std::optional<CallCredit>& credit,
                              const std::optional<Today>& today, const QString& wording);

// The tile leads to the phone set-up first: the check did not fail, no phone is connected yet and the
// person may open the lines page.
bool phoneTileLeadsToSetup(const HubScope& scope);

} // namespace brenvik
