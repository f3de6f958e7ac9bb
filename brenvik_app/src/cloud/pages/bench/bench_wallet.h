/*
 * Builds the JSON of a business wallet in the shape BusinessWallet::fromJson reads, with as many
 * activity rows as the caller asks for. Its values are fixed or derived from the row index, so
 * each run measures the same content.
 */
#pragma once

// The wallet the money pages' benchmarks show: three balances, a gift, eight alerts and `rows` activity rows.

#include "platform/json/json.h"

namespace brenvik::money_bench {

inline Json walletWithActivity(int rows) {
    Json activity = Json::array();
    const char* assets[] = {"tokens", "minute_seconds", "sms_texts"};
    const char* sources[] = {"purchase", "gift", "plan", "trial"};
    // Asset, kind and source cycle with periods 3, 2 and 4, so a combination repeats after twelve
    // rows. Even rows are "used" and only meet "purchase" and "plan"; odd ones are "added" and
    // only meet "gift" and "trial". Units grow with the index: -1000, 1200, -3000, 2400. Zero rows
    // give an empty list.
    for (int i = 0; i < rows; ++i)
        activity.push_back(Json{{"asset", assets[i % 3]},
                                {"kind", i % 2 == 0 ? "used" : "added"},
                                {"source", sources[i % 4]},
                                {"units", i % 2 == 0 ? -(i + 1) * 1000 : (i + 1) * 600},
                                {"day", "2026-05-01"}});
    Json balances = Json::object();
    balances["tokens"] =
        Json{{"available", 1'500'000}, {"reserved", 2000}, {"nextExpiry", "2026-06-01T00:00:00Z"}};
    balances["minute_seconds"] = Json{{"available", 6000}, {"reserved", 0}};
    balances["sms_texts"] = Json{{"available", 40}, {"reserved", 0}};
    Json alerts = Json::array();
    for (int i = 0; i < 8; ++i)
        alerts.push_back(
            Json{{"asset", "tokens"}, {"kind", "usage_80"}, {"created_at", "2026-05-01T09:00:00Z"}});
    return Json{{"wallet",
                 {{"usage", {{"units", {{"tokens", 500'000}, {"minute_seconds", 1200}}}}},
                  {"revision", 1},
                  {"asOf", "2026-05-10T12:00:00Z"},
                  {"balances", balances},
                  {"gifts", Json::array({Json{{"asset", "tokens"},
                                              {"remaining", 1'000'000},
                                              {"reserved", 0},
                                              {"expires_at", "2026-07-01T00:00:00Z"}}})}}},
                {"controls", {{"tokensCommitted", 500'000}, {"tokenLimit", 3'000'000}}},
                {"alerts", alerts},
                {"activity", activity}};
}

} // namespace brenvik::money_bench
