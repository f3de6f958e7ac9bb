#pragma once

#include "brenvik_app/src/prefs.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace brenvik::market {

// One reported arrival at a place, waiting under "brenvik.place.touches" to be applied after sign-in. It is
// kept as the text via|site|sig, then "|" and the arrival token (none: nothing) when not silent, or
// "|", the arrival token or nothing, and "|silent" when silent.
struct RestaurantTouch {
    static constexpr int kept = 10;

    // How the customer came, for example "place".
    QString via{};
    // The place's site name.
    QString site{};
    // The place link's signature.
    QString sig{};
    std::optional<QString> arrivalToken{};
    // Applied without showing a welcome.
    bool silent = false;

    QString text() const;
    // 3 to 5 parts, the first three not empty; a fourth part alone must not be empty, a fifth must be
    // "silent". Any other text reads as none.
    static std::optional<RestaurantTouch> read(const QString& text);

    // The stored touch texts, oldest first, as they are (texts that do not read stay).
    static QStringList stored(const Prefs& prefs);
    // Keeps the last 10; an empty list removes the key.
    static QCoro::Task<void> saveAll(Prefs prefs, QStringList texts);

    bool operator==(const RestaurantTouch&) const = default;
};

} // namespace brenvik::market
