/*
 * Keeps a site's offers and loyalty rules as JSON text in two database settings whose keys contain
 * the app id. Reading is lenient: a damaged offer costs only itself, and a failed read is logged
 * and gives no offers or the default rules. Saving replaces the whole list, so a caller that
 * changes one offer has to pass the others along too. None of these reads and writes takes a turn
 * in the queue, so a read followed by a save needs a caller that holds one.
 */
#include "harlune_apps/offers/offers.h"

#include "harlune_apps/offers/offer_error.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"

#include <QLoggingCategory>

#include <cmath>
#include <memory>

namespace harlune {
namespace {

Q_LOGGING_CATEGORY(lcOffers, "harlune.apps.offers")

const char offersQueueKey = 0;

QString settingKey(qint64 appId, const char* name) {
    return QStringLiteral("app.%1.%2").arg(appId).arg(QLatin1String(name));
}

} // namespace

Offers::Offers(AppData& data, OffersSettings settings)
    : _data(data)
    , _settings(settings) {}

// The address of the key, not its value, identifies the slot. The first call fills it, and the
// cast holds because this function stores nothing but a KeyedLock<qint64> there.
KeyedLock<qint64>& Offers::queueFor(Db& db) {
    std::shared_ptr<void>& slot = db.attachment(&offersQueueKey);
    if (!slot)
        slot = std::make_shared<KeyedLock<qint64>>();
    return *static_cast<KeyedLock<qint64>*>(slot.get());
}

QString Offers::offersKey() const {
    return settingKey(_data.appId(), "offers");
}

QString Offers::loyaltyKey() const {
    return settingKey(_data.appId(), "loyalty");
}

QString Offers::currency() const {
    const std::string* value = _data.spec().siteValue("currency");
    const QString sign = value ? platform::toQString(*value).trimmed() : QString();
    return sign.isEmpty() ? QStringLiteral("£") : sign;
}

std::vector<Offer> Offers::all() const {
    std::vector<Offer> offers;
    try {
        const std::optional<QString> stored = _data.db().getSetting(offersKey());
        const std::optional<Json> list = platform::parseJson(stored.value_or(QStringLiteral("[]")));
        if (!list || !list->is_array()) {
            if (stored)
                qCWarning(lcOffers) << "the offers of app" << _data.appId() << "are not a list; none apply";
            return offers;
        }
        // Read once, so that all entries are parsed against the same moment.
        const qint64 now = _data.clock().nowMs();
        for (const Json& entry : *list) {
            if (!entry.is_object())
                continue;
            // contains() comes first because operator[] on a const object must not be given a
            // missing key.
            const Json& id = entry.contains("id") ? entry["id"] : Json();
            // An id stored as the number 7 becomes the text "7"; a missing or null one becomes
            // empty.
            const QString idText = id.is_string() ? platform::stringOf(id)
                                   : id.is_null() ? QString()
                                                  : platform::toQString(id.dump());
            std::optional<qint64> created;
            if (const auto found = entry.find("created"); found != entry.end() && found->is_number()) {
                const double number = found->get<double>();
                // The bound lies just under the qint64 maximum of about 9.22e18, so llround cannot
                // overflow; anything beyond it counts as no creation time.
                if (std::isfinite(number) && std::abs(number) < 9.2e18)
                    created = qint64(std::llround(number));
            }
            try {
                offers.push_back(Offer::parse(entry, created, idText, now));
            } catch (const OfferError& refused) {
                qCWarning(lcOffers) << "dropped stored offer" << idText << "of app" << _data.appId() << ":"
                                    << refused.message();
            }
        }
    } catch (const std::exception& error) {
        qCWarning(lcOffers) << "could not read the offers of app" << _data.appId() << ":" << error.what();
        // A failure halfway through must not leave a partial list that looks complete.
        offers.clear();
    }
    return offers;
}

void Offers::saveAll(const std::vector<Offer>& offers) {
    Json list = Json::array();
    for (const Offer& offer : offers)
        list.push_back(offer.toJson());
    _data.db().setSetting(offersKey(), platform::toQString(list.dump()));
    _data.notify(std::nullopt, std::nullopt);
}

LoyaltyRules Offers::loadLoyalty() const {
    try {
        const std::optional<QString> stored = _data.db().getSetting(loyaltyKey());
        const std::optional<Json> value = platform::parseJson(stored.value_or(QStringLiteral("{}")));
        // Text that is not JSON gives the default rules here, without a warning.
        return value ? LoyaltyRules::read(*value) : LoyaltyRules{};
    } catch (const std::exception& error) {
        qCWarning(lcOffers) << "could not read the loyalty rules of app" << _data.appId() << ":"
                            << error.what();
        return LoyaltyRules{};
    }
}

} // namespace harlune
