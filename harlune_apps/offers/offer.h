#pragma once

#include "platform/json/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace harlune {

// The sign and the amount in pounds: "£10" for 1000 pence, "£10.50" for 1050.
QString penceText(qint64 pence, const QString& sign = QStringLiteral("£"));

// One discount a site gives on its orders. Read once by parse() and never changed; every field holds a
// value parse() accepts.
struct Offer {
    QString id{};
    QString title{};          // may be empty: label() stands in for it
    QString kind{};           // "percent", "amount" or "free_delivery"
    qint64 value = 0;         // percent off, pence off, or 0 for free delivery
    QString on{};             // "order" or "items"; always "order" for free delivery
    QStringList items{};      // dish ids, only when on is "items"
    QStringList categories{}; // menu categories, only when on is "items"
    qint64 minSpendPence = 0;
    bool firstOrder = false;
    qint64 lapsedDays = 0;
    QString channel{};               // "both", "app" or "website"
    QStringList types{};             // of "collection", "delivery", "table"; empty means all
    std::optional<QString> starts{}; // "YYYY-MM-DD", inclusive
    std::optional<QString> ends{};
    std::vector<int> days{};        // 1 = Monday .. 7 = Sunday, ascending; empty means every day
    std::optional<QString> from{};  // "HH:MM"; from and until are both set or both absent
    std::optional<QString> until{}; // before from means overnight
    qint64 maxUses = 0;             // 0 means no limit
    qint64 perCustomer = 0;         // 0 means no limit; 1 for a first-order offer
    QString code{};                 // upper case, or empty
    bool combine = false;
    bool active = true;
    qint64 created = 0; // ms since 1970

    // Reads an owner's or a stored offer map, cleaning texts and bounding numbers; OfferError with the
    // sentence of the first rule broken. `created` none takes nowMs.
    static Offer parse(const Json& map, std::optional<qint64> created, const QString& id, qint64 nowMs);

    // The stored form: 24 keys in a fixed order, "label" written only.
    Json toJson() const;
    // The title, or describe() when the title is empty.
    QString label() const;
    // The generated customer wording, always in "£": "£5 off orders over £30".
    QString describe() const;
    // "10% off", "£5 off" (in the sign given) or "Free delivery".
    QString valueText(const QString& sign) const;
    // valueText(), followed by " 1st order" for a first-order offer.
    QString badge(const QString& sign) const;
    // The offer as customers see it: no code, limits, items or switches.
    Json publicJson(const QString& sign) const;

    bool hasCode() const { return !code.isEmpty(); }
    bool onItems() const { return on == QLatin1String("items"); }
};

// A ready-made offer the owner can start from: `offer` is a map in the form parse() reads.
struct OfferTemplate {
    QString id{};
    QString name{};
    Json offer{};
};

// The five templates, in the order the owner sees them.
const std::vector<OfferTemplate>& offerTemplates();

} // namespace harlune
