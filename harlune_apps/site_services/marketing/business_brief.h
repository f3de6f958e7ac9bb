#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace harlune {

class AppData;

// One dish as the brief lists it. Prices are whole pence; the JSON form gives them in currency units.
struct BriefMenuLine {
    QString name{};
    std::optional<QString> category{};
    qint64 pricePence = 0;
    std::optional<qint64> largePricePence{};
    bool vegetarian = false;
    bool vegan = false;
    bool spicy = false;

    // {"name", "category" (when there is one), "price", "large_price" (when there is one), and "vegetarian",
    // "vegan", "spicy" only when true}.
    Json toJson() const;

    bool operator==(const BriefMenuLine&) const = default;
};

// One deal as the brief lists it.
struct BriefDealLine {
    QString name{};
    // Set (possibly empty) when the deals table has a long-text field.
    std::optional<QString> description{};
    std::optional<qint64> pricePence{};

    // {"name", "description" (when set), "price" (when there is one)}.
    Json toJson() const;

    bool operator==(const BriefDealLine&) const = default;
};

// The short, factual description of one business that a language model writes marketing from, and whose
// menu and deal prices are the only money amounts the model may use. An immutable value, built fresh for
// every request.
class BusinessBrief {
public:
    static constexpr qsizetype kMenuLines = 80;
    static constexpr qsizetype kDealLines = 20;
    static constexpr qsizetype kBestSellers = 5;
    static constexpr qsizetype kEarlierOffers = 5;

    struct Parts {
        QString name{};
        QString cuisine{};
        QString about{};
        QString currency = QStringLiteral("£");
        QString language = QStringLiteral("English");
        QStringList hours{};
        QStringList bestSellers{};
        std::vector<BriefMenuLine> menu{};
        std::vector<BriefDealLine> deals{};
        QStringList earlierOffers{};
    };

    // The lists beyond their limits are cut.
    explicit BusinessBrief(Parts parts);

    // The brief of a running app, read from its layout and records (never written). Errors of the record
    // store pass to the caller.
    static QCoro::Task<BusinessBrief> of(AppData& data, QString language);

    const QString& name() const { return _parts.name; }
    const QString& cuisine() const { return _parts.cuisine; }
    const QString& about() const { return _parts.about; }
    const QString& currency() const { return _parts.currency; }
    const QString& language() const { return _parts.language; }
    const QStringList& hours() const { return _parts.hours; }
    const QStringList& bestSellers() const { return _parts.bestSellers; }
    const std::vector<BriefMenuLine>& menu() const { return _parts.menu; }
    const std::vector<BriefDealLine>& deals() const { return _parts.deals; }
    const QStringList& earlierOffers() const { return _parts.earlierOffers; }

    // The brief as the text of a request's user message, one fact per line.
    QString describe() const;

    // Day numbers (1 Monday to 7 Sunday) as runs of short names: "Mon–Fri", "Mon, Sat–Sun"; all seven
    // entries give "Every day", none the empty text. Runs follow the list's order and never wrap.
    static QString days(const std::vector<int>& days);

private:
    Parts _parts;
};

} // namespace harlune
