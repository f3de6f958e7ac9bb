#pragma once

#include "harlune_apps/qr_cards/qr_card_doc.h"
#include "harlune_apps/qr_cards/qr_card_input.h"
#include "harlune_apps/qr_cards/qr_design.h"
#include "harlune_apps/qr_cards/qr_restaurant.h"
#include "harlune_apps/qr_cards/qr_scan_check.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace harlune {

// One address a code can carry: the menu, or one table.
struct QrLink {
    bool collection = false;
    std::optional<QString> number{}; // the table number; none for the menu link
    QString url;
};

// Every address the app's cards may carry, tables in the app server's order.
struct QrLinkSet {
    std::optional<QrLink> collection{};
    QrLink menu{};
    std::vector<QrLink> tables{};
};

// A card with the outcome of its scan check; `fixed`: the plain variant was built after a failure.
struct QrTestedCard {
    QrCardDoc doc;
    bool fixed = false;
    QrCheckResult result{};
};

// The cards of one request: {"number", "url", "doc"} each, or none when a card failed its test.
struct QrCardSet {
    Json cards = Json::array();
    QrCheckResult result{};
    bool fixed = false;
};

// The QR studio of one app: the restaurant's inputs, its saved design and the scan checks together.
class QrStudio {
public:
    QrStudio(QrRestaurant& restaurant, QrDesignStore& store, QrScanChecker& checker)
        : _restaurant(restaurant)
        , _store(store)
        , _checker(checker) {}

    QrRestaurant& restaurant() const { return _restaurant; }
    QrDesignStore& store() const { return _store; }

    // The saved design, else the defaults with the template guessed from the business's words. Never saves.
    QrDesign design() const;
    QString guessTemplate() const;

    // The card and its check; a card that fails is built again plain and that one is returned, passing
    // or not.
    QCoro::Task<QrTestedCard> cardWithCheck(QrCardInput input, QrDesign design, QrFormat format);
    // One sentence per format the design fails on (every fixed format, then its own size when it has
    // one); empty when it scans everywhere.
    QCoro::Task<QStringList> checkEveryFormat(QrDesign design, QrLink menu, std::optional<QrLink> firstTable);
    // The cards of the links. With `check`, the first card of each module count is tested for all of that
    // count; one that fails even plain leaves the set without cards.
    QCoro::Task<QrCardSet> cards(std::vector<QrLink> links, QrDesign design, QrFormat format, bool check);

private:
    QrRestaurant& _restaurant;
    QrDesignStore& _store;
    QrScanChecker& _checker;
};

} // namespace harlune
