/*
 * Gives the page tests a fixture that swaps the real api factory for a scripted one and runs the
 * page's timers on a manual clock. A test builds a board with the helpers, passes it to open(),
 * moves time with after() and reads the result through boards(), keys() and card(). The factory is
 * a process-wide hook, so it is saved on construction and restored on destruction.
 */
#pragma once

// What the deliveries page's tests share: a page state over a scripted engine api on a manual clock, and
// small board builders.

#include "brenvik_app/src/cloud/deliveries/board_rows.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_page_state.h"
#include "brenvik_app/src/cloud/deliveries/tests/scripted_deliveries_api.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace brenvik::deliveries_page_testing {

using deliveries_testing::ScriptedDeliveriesApi;

// A delivery row: its id, and the driver ("" for none) with the stop.
inline Json order(int id, const QString& driver = {}, std::optional<int> stop = std::nullopt,
                  Json extra = Json::object()) {
    Json row{{"id", id},
             {"name", "Customer " + std::to_string(id)},
             {"address", std::to_string(id) + " High St"},
             {"postcode", "YO1 7HH"},
             {"status", "Preparing"}};
    // Without a driver the key is left out altogether, not written as an empty object; the stop is
    // treated the same way.
    if (!driver.isEmpty())
        row["driver"] = Json{{"id", driver.toStdString()}, {"name", "Driver " + driver.toStdString()}};
    if (stop)
        row["stop"] = *stop;
    // Applied last so that extras replace the defaults: passing a status of Delivered overrides
    // Preparing.
    for (auto& [key, value] : extra.items())
        row[key] = value;
    return row;
}

inline Json boardOf(Json orders, Json drivers = Json::array(), Json more = Json::object()) {
    Json board{
        {"app", 7}, {"drivers", std::move(drivers)}, {"orders", std::move(orders)}, {"done", Json::array()}};
    // Replaces as well as adds, so a test can supply its own finished list in place of the empty
    // one.
    for (auto& [key, value] : more.items())
        board[key] = value;
    return board;
}

inline Json driver(const QString& id, const QString& name = {}) {
    return Json{{"id", id.toStdString()},
                {"name", (name.isEmpty() ? QStringLiteral("Driver ") + id : name).toStdString()}};
}

class DeliveriesPageTest : public ::testing::Test {
protected:
    DeliveriesPageTest() {
        _savedMake = DeliveriesApi::make;
        // Reads the member at call time, so a test may put in another api before it opens a page.
        DeliveriesApi::make = [this](harlune::ui::AppModel*) {
            ++made;
            return std::static_pointer_cast<DeliveriesApi>(api);
        };
    }
    ~DeliveriesPageTest() override {
        // The page goes while the scripted factory is still installed.
        page.reset();
        DeliveriesApi::make = _savedMake;
    }

    // A page over the scripted api, started.
    DeliveriesPageState& open(Json board) {
        // Set before start(), which asks for the first board.
        api->boardAnswer = std::move(board);
        page = std::make_unique<DeliveriesPageState>();
        page->useTimers(&timers, &clock);
        page->setEngineModel(&model);
        page->start();
        return *page;
    }
    void after(std::chrono::milliseconds by) {
        // The clock moves before the timers are checked, because they fire by comparing their due
        // time with it.
        clock.advance(by);
        timers.fireDue();
    }
    int boards() const { return api->count(QStringLiteral("deliveries.board")); }
    QStringList keys(const BoardRows* rows) const {
        QStringList found;
        for (const QVariant& row : rows->rows())
            found << row.toMap().value(QStringLiteral("key")).toString();
        return found;
    }
    QVariantMap card(const QString& id) const {
        return page->cards()->row(page->cards()->indexOf(QStringLiteral("delivery-") + id));
    }

    std::shared_ptr<ScriptedDeliveriesApi> api = std::make_shared<ScriptedDeliveriesApi>();
    int made = 0;
    platform::ManualClock clock;
    // Declared after the clock it refers to, and before the page that uses both, so the page is
    // destroyed first.
    platform::ClockTimers timers{clock};
    QObject model;
    std::unique_ptr<DeliveriesPageState> page;

private:
    DeliveriesApi::Factory _savedMake;
};

} // namespace brenvik::deliveries_page_testing
