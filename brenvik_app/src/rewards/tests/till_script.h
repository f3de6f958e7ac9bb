#pragma once

// A scripted cloud for the till's state: what it answers to the stamp cards, scans and sales, what it was
// sent, and a sale that waits until the test lets it answer.

#include "brenvik_app/src/rewards/business_rewards_page.h"
#include "brenvik_app/src/rewards/reward_qr_camera.h"
#include "brenvik_environment/api_exception.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>
#include <optional>
#include <vector>

namespace brenvik::till_testing {

inline Json tillStampCards() {
    return Json::parse(R"({
        "enabled": true,
        "places": [
            {"id": "pl_high", "name": "High Street",
             "items": [{"id": "d_latte", "name": "Latte"}, {"id": "d_bun", "name": "Cinnamon bun"},
                       {"id": "d_tea", "name": "Tea"}]},
            {"id": "pl_quay", "name": "Quay", "items": [{"id": "d_soup", "name": "Soup"}]}
        ],
        "cards": [
            {"id": "c_coffee", "place_id": "pl_high", "name": "Coffee card", "every_items": 9, "active": true},
            {"id": "c_soup", "place_id": "pl_quay", "name": "Soup club", "every_items": 5, "active": false}
        ]
    })");
}

inline Json tillCustomer() {
    return Json::parse(R"({
        "scan_session": {"token": "ss_1", "n": 7},
        "first_name": "Ada",
        "cards": [
            {"card_id": "c_coffee", "name": "Coffee card", "reward_name": "Free latte", "place_id": "pl_high",
             "stamps": 9, "rewards_ready": 1},
            {"card_id": "c_bun", "name": "Bun card", "reward_name": null, "place_id": "pl_high",
             "stamps": 3, "rewards_ready": 2},
            {"card_id": "c_empty", "name": "Tea card", "reward_name": "Free tea", "place_id": "pl_high",
             "stamps": 2, "rewards_ready": 0},
            {"card_id": "c_soup", "name": "Soup club", "reward_name": "Free soup", "place_id": "pl_quay",
             "stamps": 5, "rewards_ready": 1}
        ]
    })");
}

struct TillScript {
    Json stampCards = tillStampCards();
    Json customer = tillCustomer();
    Json receipt = Json::parse(R"({"receipt": {"paid": true, "total_pence": 450,
                                    "free_items": [{"name": "Free latte"}, {"name": null}]}})");
    std::vector<QString> codes{};
    std::vector<Json> sales{};
    std::optional<ApiException> saleFailure{};
    // When set, sales wait on it.
    std::shared_ptr<QPromise<Json>> held{};

    // Answers are copied out: a task's co_return may move from what it is given.
    TillCalls calls() {
        TillCalls till;
        till.stampCards = [this](QString) -> QCoro::Task<Json> { co_return Json(stampCards); };
        till.scan = [this](QString, QString code) -> QCoro::Task<Json> {
            codes.push_back(code);
            co_return Json(customer);
        };
        till.recordSale = [this](QString, Json sale) -> QCoro::Task<Json> {
            sales.push_back(sale);
            if (held) {
                QFuture<Json> future = held->future();
                co_return co_await future;
            }
            if (saleFailure)
                throw *saleFailure;
            co_return Json(receipt);
        };
        return till;
    }
};

// A camera that gives what the test says: a code, nothing, or a failure.
class ScriptedTillCamera : public RewardQrCamera {
public:
    std::optional<QString> code{};
    bool fails = false;
    int scans = 0;

    QCoro::Task<std::optional<QString>> scan() override {
        ++scans;
        if (fails)
            throw std::runtime_error("camera permission denied");
        co_return code;
    }
};

} // namespace brenvik::till_testing
