#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace brenvik::market {

// Where an install's referrer comes from before MarketApi::installClaim. Only a store that hands the
// referrer to the app has one; this platform has none, so the answer is always none and the growth codes
// skip the install claim.
class PlayInstallReferrer {
public:
    static QCoro::Task<std::optional<QString>> referrer();
};

} // namespace brenvik::market
