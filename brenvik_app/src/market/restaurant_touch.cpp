/*
 * Turns a touch into one line of text and back, and keeps the list of such lines in the server
 * preferences. The list functions work on raw texts, so parsing is left to callers of read().
 */
#include "brenvik_app/src/market/restaurant_touch.h"

namespace brenvik::market {

namespace {

const QString restaurantTouchesKey = QStringLiteral("brenvik.place.touches");

} // namespace

QString RestaurantTouch::text() const {
    QString out = via + u'|' + site + u'|' + sig;
    // The token's place is written even without a token, so that "silent" stays the fifth part:
    // "place|cafe|s1||silent".
    if (silent)
        return out + u'|' + arrivalToken.value_or(QString()) + QStringLiteral("|silent");
    if (arrivalToken)
        out += u'|' + *arrivalToken;
    return out;
}

std::optional<RestaurantTouch> RestaurantTouch::read(const QString& text) {
    const QStringList parts = text.split(u'|');
    if (parts.size() < 3 || parts.size() > 5)
        return std::nullopt;
    if (parts[0].isEmpty() || parts[1].isEmpty() || parts[2].isEmpty())
        return std::nullopt;
    // An empty fourth part is valid only before "silent", where it means no token.
    if (parts.size() == 4 && parts[3].isEmpty())
        return std::nullopt;
    if (parts.size() == 5 && parts[4] != QLatin1String("silent"))
        return std::nullopt;
    RestaurantTouch touch;
    touch.via = parts[0];
    touch.site = parts[1];
    touch.sig = parts[2];
    if (parts.size() >= 4 && !parts[3].isEmpty())
        touch.arrivalToken = parts[3];
    touch.silent = parts.size() == 5;
    return touch;
}

QStringList RestaurantTouch::stored(const Prefs& prefs) {
    return prefs.server().getStringList(restaurantTouchesKey).value_or(QStringList());
}

QCoro::Task<void> RestaurantTouch::saveAll(Prefs prefs, QStringList texts) {
    if (texts.isEmpty()) {
        QCoro::Task<void> removing = prefs.server().remove(restaurantTouchesKey);
        co_await std::move(removing);
        co_return;
    }
    // New touches stand at the end, so the cut takes the front: of 12 texts, mid(2) leaves the
    // last 10.
    if (texts.size() > kept)
        texts = texts.mid(texts.size() - kept);
    QCoro::Task<void> saving = prefs.server().setStringList(restaurantTouchesKey, std::move(texts));
    co_await std::move(saving);
}

} // namespace brenvik::market
