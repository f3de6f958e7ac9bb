#pragma once

#include "platform/json/json.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

namespace cloud_standin {

// One business's rewards at the stand-in, kept for as long as the process runs.
struct RewardsBook {
    bool seeded = false;
    bool enabled = false;
    bool failNextSale = false;
    // Place records {"id", "name", "items": dish records}.
    Json places = Json::array();
    // Stamp card records with their "id".
    Json cards = Json::array();
    // Customer records: the list's members plus "source", "standings" ({card id: {"stamps",
    // "rewards_ready", "earned"}}) and "orders" (newest first).
    std::vector<Json> customers{};
    // Rewards code -> customer id.
    QHash<QString, QString> codes{};
    // Scan session -> customer id; a session is used up by its sale.
    QHash<QString, QString> sessions{};
    QSet<QString> saleKeys{};
    qint64 nextCard = 1;
    qint64 nextSession = 1;
    qint64 nextOrder = 1;
};

// The seeds: two places with menus, a card of every scope, 120 customers with codes and orders, dated from
// `nowMs`.
void seedRewardsBook(RewardsBook& book, qint64 nowMs);

// A laid customer record with every member the routes read, missing ones empty.
Json completedRewardsCustomer(const Json& laid);

// ISO 8601 in UTC with milliseconds.
std::string rewardsIsoTime(qint64 ms);

} // namespace cloud_standin
