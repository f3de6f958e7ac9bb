/*
 * Carries out an owner's changes to offers, points and loyalty rules, and builds the JSON views
 * for the owner and the public. An offer change loads the whole list, edits that copy and writes
 * it all back, so two overlapping changes could lose one of the edits; save(), remove() and
 * adjustPoints() therefore hand their work to inQueue() as an action, along with any lock the
 * caller already holds. Checks come before the write, so a refused change leaves the stored data
 * as it was.
 */
#include "harlune_apps/offers/offer_error.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_core/data/db.h"
#include "harlune_model/apps/uk_time.h"
#include "platform/async/clock.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>

namespace harlune {
namespace {

// No l, o, 0 or 1: an id read out or copied by hand stays unambiguous.
constexpr char kOfferIdAlphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
constexpr qsizetype kOfferIdChars = 10;
// Bounds a single change in either direction, not the balance that results.
constexpr qint64 kMostPointsChange = 1000000;
constexpr qsizetype kLongestPointsNote = 200;

// The "id" of an owner's map as text; empty when missing or null.
QString managedOfferId(const Json& map) {
    if (!map.is_object())
        return {};
    const auto found = map.find("id");
    if (found == map.end() || found->is_null())
        return {};
    // An id sent as the number 12 is compared as the text "12".
    return found->is_string() ? platform::stringOf(*found) : platform::toQString(found->dump());
}

// None when the note is blank; a long note keeps its first characters as typed.
std::optional<QString> pointsNoteOf(const QString& note) {
    const QString trimmed = note.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (note.size() > kLongestPointsNote)
        return note.left(kLongestPointsNote);
    return trimmed;
}

} // namespace

QCoro::Task<Offer> Offers::save(Json map, const LockHold* held) {
    // The action owns the map, so it does not depend on the caller's argument while it waits for
    // its turn.
    auto action = [this, map = std::move(map)](const LockHold&) -> QCoro::Task<Offer> {
        std::vector<Offer> stored = all();
        const QString askedId = managedOfferId(map);
        auto existing = stored.end();
        // An id that is given but not found is refused, so editing an offer that was removed
        // meanwhile does not bring it back as a new one.
        if (!askedId.isEmpty()) {
            existing = std::find_if(stored.begin(), stored.end(),
                                    [&](const Offer& offer) { return offer.id == askedId; });
            if (existing == stored.end())
                throw OfferError(QStringLiteral("That offer isn’t there any more."));
        }
        const bool isNew = existing == stored.end();
        // Only new offers count against the limit; with a full list, existing ones can still be
        // edited.
        if (isNew && qsizetype(stored.size()) >= _settings.maxOffers)
            throw OfferError(
                QStringLiteral("You have %1 offers: remove one first.").arg(_settings.maxOffers));

        const QString id = isNew ? newId() : existing->id;
        // An edit keeps its id and creation time, but the rest is read afresh from the map: a key
        // left out falls back to its default and does not keep the old value.
        const std::optional<qint64> created = isNew ? std::nullopt : std::optional<qint64>(existing->created);
        Offer offer = Offer::parse(map, created, id, _data.clock().nowMs());

        if (offer.hasCode()) {
            for (const Offer& other : stored) {
                // Skipping its own id lets an offer be saved again with the same code.
                // Switched-off offers still hold on to theirs.
                if (other.id != offer.id && other.code == offer.code)
                    throw OfferError(QStringLiteral("Another offer has the code %1.").arg(offer.code));
            }
        }
        // `existing` points into `stored`, so it may be used only while nothing has been added to
        // the list.
        if (isNew)
            stored.push_back(offer);
        else
            *existing = offer;
        saveAll(stored);
        co_return offer;
    };
    co_return co_await inQueue(std::move(action), held);
}

QCoro::Task<bool> Offers::remove(QString id, const LockHold* held) {
    auto action = [this, id = std::move(id)](const LockHold&) -> QCoro::Task<bool> {
        std::vector<Offer> stored = all();
        const auto gone =
            std::remove_if(stored.begin(), stored.end(), [&](const Offer& offer) { return offer.id == id; });
        // An unknown id is not an error: the answer is false and nothing is written.
        if (gone == stored.end())
            co_return false;
        stored.erase(gone, stored.end());
        saveAll(stored);
        co_return true;
    };
    co_return co_await inQueue(std::move(action), held);
}

QString Offers::newId() {
    // sizeof counts the terminating zero, which must not be drawn; 32 letters remain.
    constexpr quint32 letters = sizeof(kOfferIdAlphabet) - 1;
    QString id = QStringLiteral("of");
    id.reserve(2 + kOfferIdChars);
    QRandomGenerator* random = QRandomGenerator::system();
    for (qsizetype i = 0; i < kOfferIdChars; ++i)
        id.append(QLatin1Char(kOfferIdAlphabet[random->bounded(letters)]));
    return id;
}

QCoro::Task<qint64> Offers::adjustPoints(qint64 customer, qint64 points, QString note, const LockHold* held) {
    auto action = [this, customer, points,
                   note = std::move(note)](const LockHold& hold) -> QCoro::Task<qint64> {
        if (points == 0 || points > kMostPointsChange || points < -kMostPointsChange)
            throw OfferError(QStringLiteral("Give a number of points to add or take off."));
        // The balance is read inside the action and under its hold, so the check below and the new
        // row rest on the same figure.
        const qint64 before = co_await balance(customer, std::nullopt, &hold);
        // With 30 points, taking off 30 is allowed and leaves 0, while taking off 50 is refused.
        if (before + points < 0)
            throw OfferError(
                QStringLiteral("They have %1 points: that would take them below 0.").arg(before));
        std::optional<QString> kept = pointsNoteOf(note);
        QString kind = QStringLiteral("adjust");
        co_await addPoints(customer, std::move(kind), points, std::nullopt, std::move(kept));
        co_return before + points;
    };
    co_return co_await inQueue(std::move(action), held);
}

LoyaltyRules Offers::saveLoyalty(const Json& map) {
    // fromJson() throws on a broken rule, so bad rules never reach the setting, and the
    // notification goes out only after the new ones are stored.
    LoyaltyRules rules = LoyaltyRules::fromJson(map);
    _data.db().setSetting(loyaltyKey(), platform::toQString(rules.toJson().dump()));
    _data.notify(std::nullopt, std::nullopt);
    return rules;
}

// The two texts are worked out for each view and are not part of what saveLoyalty() stores.
Json Offers::loyaltyView(const LoyaltyRules& rules, const QString& currency) {
    Json view = rules.toJson();
    view["earn"] = platform::toStdString(rules.earnText(currency));
    view["reward_text"] = platform::toStdString(rules.rewardText(currency));
    return view;
}

// Offers appear here in their full stored form, codes and limits included, so this view is for the
// owner; customers get publicOffers().
Json Offers::managerView() const {
    const QString sign = currency();
    Json offers = Json::array();
    for (const Offer& offer : all())
        offers.push_back(offer.toJson());
    Json templates = Json::array();
    for (const OfferTemplate& entry : offerTemplates()) {
        Json one = Json::object();
        one["id"] = platform::toStdString(entry.id);
        one["name"] = platform::toStdString(entry.name);
        one["offer"] = entry.offer;
        templates.push_back(std::move(one));
    }
    Json view = Json::object();
    view["offers"] = std::move(offers);
    view["loyalty"] = loyaltyView(loadLoyalty(), sign);
    view["templates"] = std::move(templates);
    view["currency"] = platform::toStdString(sign);
    return view;
}

Json Offers::publicOffers() const {
    const QString sign = currency();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(_data.clock().nowMs(), QTimeZone::utc());
    // Stored days are "YYYY-MM-DD", so text order is day order.
    const QString today = UkTime::toUkTime(now).date().toString(Qt::ISODate);
    Json list = Json::array();
    for (const Offer& offer : all()) {
        // The last day is inclusive, so an offer stays listed throughout it. Start day, weekdays
        // and hours are not tested here, so an offer that begins next week is listed already.
        // Offers with a code are left out, which keeps the code's existence from the public list.
        if (!offer.active || offer.hasCode() || (offer.ends && *offer.ends < today))
            continue;
        list.push_back(offer.publicJson(sign));
    }
    return list;
}

} // namespace harlune
