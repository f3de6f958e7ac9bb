/*
 * Tests how deliveries are given to drivers, taken, claimed, put in order and placed on the map.
 * The tests store orders in a known state, call a Deliveries method and compare the stored rows
 * with what they were or should have become. Several loop over a table of cases in which the
 * expected refusal is a text and, where success is possible, a null pointer. Two further fixtures
 * cover what a plain call cannot show: two drivers asking at the same time over a slow store, and
 * a write that fails partway through a change.
 */
#include "harlune_apps/app_data/tests/slow_row_store.h"
#include "harlune_apps/deliveries/tests/deliveries_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace harlune::testing::delivery_assignment_test {
namespace {

using platform::testing::runTask;

// A row store whose n-th write holding a marker text fails, inside transactions too, so that a change
// made of several writes can be seen to fail in its middle.
class FailingRowStore : public RowStore {
public:
    // failAt counts from 1, and only writes holding the marker count. The inner store is kept by
    // reference and must outlive this one.
    FailingRowStore(RowStore& inner, QString marker, int failAt)
        : _inner(inner)
        , _state(std::make_shared<State>(State{std::move(marker), failAt, 0, false})) {}

    // Lets a test tell the planned failure from an exception with some other cause.
    bool failed() const { return _state->failed; }

    QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                            qint64 updatedAt) override {
        // Checked before the inner call, so the failing write does not reach the real store.
        check(data);
        co_return co_await _inner.add(appId, std::move(table), std::move(data), createdAt, updatedAt);
    }
    QCoro::Task<QList<DbRow>> query(qint64 appId, RowQuery query) override {
        co_return co_await _inner.query(appId, std::move(query));
    }
    QCoro::Task<qint64> count(qint64 appId, std::optional<QString> table, RowFilter filter) override {
        co_return co_await _inner.count(appId, std::move(table), std::move(filter));
    }
    QCoro::Task<std::optional<qint64>> highestNumber(qint64 appId, std::optional<QString> table,
                                                     RowFilter filter, QString key) override {
        co_return co_await _inner.highestNumber(appId, std::move(table), std::move(filter), std::move(key));
    }
    QCoro::Task<qint64> update(qint64 appId, qint64 id, QString data, RowUpdate options) override {
        check(data);
        co_return co_await _inner.update(appId, id, std::move(data), std::move(options));
    }
    QCoro::Task<void> setField(qint64 appId, QString table, qint64 id, QString key, Json value,
                               qint64 updatedAt) override {
        // The text searched is the value alone; the key is not part of it, so a marker has to
        // occur in the value to be counted here.
        check(QString::fromStdString(value.dump()));
        co_await _inner.setField(appId, std::move(table), id, std::move(key), std::move(value), updatedAt);
    }
    QCoro::Task<qint64> remove(qint64 appId, std::optional<QString> table,
                               std::optional<qint64> id) override {
        // A removal carries no data to search, so it is passed on without a check.
        co_return co_await _inner.remove(appId, std::move(table), id);
    }
    QCoro::Task<void> runTransaction(TransactionAction action) override {
        std::shared_ptr<State> state = _state;
        // The inner store hands the action a store of its own for the transaction. Wrapping that
        // one as well sends the writes inside through check(), and the shared state lets the count
        // go on across the wrappers. Without it, writes in a transaction would go past the check.
        TransactionAction failing = [state, action](RowStore& bound) -> QCoro::Task<void> {
            // Lives in this coroutine's frame, so it is there until the action has finished.
            FailingRowStore within(bound, state);
            co_await action(within);
        };
        co_await _inner.runTransaction(std::move(failing));
    }

private:
    // Held by shared pointer because the wrapper made inside a transaction is gone when the test
    // asks failed() on the outer one.
    struct State {
        QString marker;
        int failAt = 0;
        int seen = 0;
        bool failed = false;
    };
    // Used for the wrapper inside a transaction, which joins the existing count instead of
    // starting a new one.
    FailingRowStore(RowStore& inner, std::shared_ptr<State> state)
        : _inner(inner)
        , _state(std::move(state)) {}

    void check(const QString& data) {
        // The count goes up only for data holding the marker. With failAt 2, the first match makes
        // it 1 and passes, the second makes it 2 and throws, and a third makes it 3 and passes
        // again, so one write fails.
        if (!data.contains(_state->marker) || ++_state->seen != _state->failAt)
            return;
        _state->failed = true;
        throw std::runtime_error("the disk is full");
    }

    RowStore& _inner;
    std::shared_ptr<State> _state;
};

// A site with drivers Ann (site-1) and Bob (site-2), a cook who is no driver, and its own position in the
// south-west of every run, so the planner's shortest order is known: nearest first, northwards.
class AssignmentTest : public DeliveriesTest {
protected:
    void SetUp() override {
        DeliveriesTest::SetUp();
        open(Json{{"lat", "51.50"}, {"lng", "-0.10"}});
        // Cy has the wrong role and Di is not active, so both are on the staff list without being
        // drivers that can be given a delivery.
        setStaff(Json::array({member(1, "Ann"), member(2, "Bob"), member(3, "Cy", "kitchen"),
                              member(4, "Di", "driver", false)}));
    }

    // A delivery of `driver` at a stop, placed `north` hundredths of a degree north of the business.
    qint64 runStop(const char* driver, qint64 stop, double north, bool pinned = false) {
        // The value is added to the latitude as it stands: 0.01 stores 51.51 and the address "Flat
        // 10 North Rd", 0.005 gives "Flat 5 North Rd". Different addresses matter, because the
        // planner keeps stops at one address together.
        const std::string address = "Flat " + std::to_string(std::lround(north * 1000)) + " North Rd";
        return order(
            Json{{"address", address},
                 {"_driver", {{"user", driver}, {"name", "Driver"}}},
                 {"_stop", {{"n", stop}, {"pinned", pinned}}},
                 {"_geo", {{"lat", 51.50 + north}, {"lng", -0.10}, {"src", "address"}, {"q", "x"}}}});
    }
    // Without "_geo" the planner has no position for this stop.
    qint64 unplacedStop(const char* driver, qint64 stop) {
        return order(Json{{"_driver", {{"user", driver}, {"name", "Driver"}}},
                          {"_stop", {{"n", stop}, {"pinned", false}}}});
    }

    Json stopOf(qint64 id) { return stored(id)["_stop"]; }
    // The time is removed so that a test can compare the rest of the entry as a whole. An order
    // without a log gives null.
    Json lastLog(qint64 id) {
        const Json log = stored(id)["_log"];
        if (!log.is_array() || log.empty())
            return Json();
        Json entry = log.back();
        entry.erase("at");
        return entry;
    }
    // No value means that the manager has not given out a delivery yet, which decides whether
    // drivers may take free ones.
    std::optional<QString> assignedSetting() {
        return db->getSetting(QStringLiteral("app.1.deliveries.assigned"));
    }

    // Runs the assignment to its end and returns the record the manager gets; no driver, or an
    // empty id, takes the delivery back.
    Json assign(qint64 id, std::optional<QString> driver, const char* by = "Mia") {
        Deliveries d = deliveries();
        return runTask(d.assign(id, std::move(driver), QString::fromLatin1(by)));
    }
};

Json stop(qint64 n, bool pinned) {
    return Json{{"n", n}, {"pinned", pinned}};
}

TEST_F(AssignmentTest, GivingADeliveryToADriverWritesTheDriverTheLogAndANewRun) {
    const qint64 first = runStop("site-1", 1, 0.01, true);
    // An old pinned number from another run must not survive as a pin in the new one.
    const qint64 id = runStop("site-2", 7, 0.02, true);

    const Json record = assign(id, QStringLiteral("site-1"));

    const Json held = stored(id);
    // The name comes from the staff list, as the order held just "Driver" before.
    EXPECT_EQ(held["_driver"],
              (Json{{"user", "site-1"}, {"name", "Ann"}, {"at", "2026-12-01T12:00:00.000Z"}, {"by", "Mia"}}));
    EXPECT_EQ(held["_stop"], stop(2, false));
    EXPECT_EQ(stopOf(first), stop(1, true));
    EXPECT_EQ(lastLog(id), (Json{{"note", "Given to Ann"}, {"by", "Mia"}, {"role", "manager"}}));
    EXPECT_EQ(assignedSetting(), QStringLiteral("1"));
    EXPECT_EQ(record["driver"], (Json{{"id", "site-1"}, {"name", "Ann"}}));
    EXPECT_EQ(record["stop"], 2);
    EXPECT_TRUE(record.contains("total")) << "the manager's record";
}

TEST_F(AssignmentTest, GivingItToItsOwnDriverWritesNothingButTheSetting) {
    // Stop 3 is this driver's only one, so a new plan would number it 1. The unchanged row shows
    // that no plan was made.
    const qint64 id = runStop("site-1", 3, 0.01, true);
    const Json before = stored(id);
    assign(id, QStringLiteral("site-1"));
    EXPECT_EQ(stored(id), before);
    EXPECT_EQ(assignedSetting(), QStringLiteral("1"));
}

TEST_F(AssignmentTest, RefusedAssignmentsChangeNothing) {
    struct Case {
        const char* name;
        Json values;
        const char* driver;
        const char* refusal;
    };
    // Driver ids are compared exactly, so "Site-1" is as unknown as "site-9". A cook and an
    // inactive driver get that same answer, which does not say why.
    const Case cases[] = {
        {"an unknown driver", Json::object(), "site-9",
         "not_found: That person isn’t one of this business’s drivers."},
        {"a cook", Json::object(), "site-3", "not_found: That person isn’t one of this business’s drivers."},
        {"a driver no longer active", Json::object(), "site-4",
         "not_found: That person isn’t one of this business’s drivers."},
        {"not the exact id", Json::object(), "Site-1",
         "not_found: That person isn’t one of this business’s drivers."},
        {"a delivered order", Json{{"status", "Delivered"}}, "site-1",
         "not_found: That delivery is finished."},
        {"a cancelled order", Json{{"status", "Cancelled"}}, "site-1",
         "not_found: That delivery is finished."},
        {"a collection", Json{{"type", "Collection"}}, "site-1",
         "not_found: That delivery isn’t there any more."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = order(c.values);
        const Json before = stored(id);
        Deliveries d = deliveries();
        EXPECT_EQ(deliveryRefusalOf(d.assign(id, QString::fromLatin1(c.driver), QStringLiteral("Mia"))),
                  QString::fromUtf8(c.refusal));
        EXPECT_EQ(stored(id), before);
        // A refusal must not leave the setting behind either, since it would stop drivers from
        // taking free deliveries.
        EXPECT_FALSE(assignedSetting());
    }
    Deliveries d = deliveries();
    // An id without a row is refused in the same words as a collection.
    EXPECT_EQ(deliveryRefusalOf(d.assign(999, QStringLiteral("site-1"), QStringLiteral("Mia"))),
              "not_found: That delivery isn’t there any more.");
}

TEST_F(AssignmentTest, TakingBackFreesTheDeliveryAndLogsWhoHadIt) {
    struct Case {
        const char* name;
        Json driver;
        std::optional<QString> to;
        const char* note;
    };
    // A null driver stands for an order nobody holds. An empty id does the same as no id, and the
    // note falls back to "the driver" when no name is stored.
    const Case cases[] = {
        {"from a driver", Json{{"user", "site-1"}, {"name", "Ann"}}, std::nullopt, "Taken back from Ann"},
        {"with an empty driver id", Json{{"user", "site-1"}, {"name", "Ann"}}, QString(),
         "Taken back from Ann"},
        {"from a driver without a name", Json{{"user", "site-1"}}, std::nullopt,
         "Taken back from the driver"},
        {"when nobody had it", nullptr, std::nullopt, "Taken back from the driver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A pinned stop is stored even where there is no driver, so that the test sees it removed
        // in each case.
        Json values = Json{{"_stop", stop(2, true)}};
        if (!c.driver.is_null())
            values["_driver"] = c.driver;
        const qint64 id = order(values);
        const Json record = assign(id, c.to, "Staff");
        const Json after = stored(id);
        EXPECT_FALSE(after.contains("_driver"));
        EXPECT_FALSE(after.contains("_stop"));
        EXPECT_EQ(lastLog(id), (Json{{"note", c.note}, {"by", "Staff"}, {"role", "manager"}}));
        EXPECT_TRUE(record["driver"].is_null());
    }
    EXPECT_FALSE(assignedSetting()) << "taking back is no assignment";
}

TEST_F(AssignmentTest, ADriverTakesAFreeDeliveryAsTheNextStop) {
    const qint64 near = runStop("site-2", 1, 0.01);
    const qint64 unplaced = unplacedStop("site-2", 4);
    const qint64 id = order();
    Deliveries d = deliveries();
    // The request says "Bobby" while the staff list says "Bob". The stored driver and the note use
    // the list's name, and the log's "by" keeps the name from the request.
    const Json view = runTask(d.take(id, DriverWho::site(2, "Bobby")));

    const Json held = stored(id);
    // When a driver takes a delivery, "by" holds the driver's id, where an assignment holds the
    // manager's name.
    EXPECT_EQ(
        held["_driver"],
        (Json{{"user", "site-2"}, {"name", "Bob"}, {"at", "2026-12-01T12:00:00.000Z"}, {"by", "site-2"}}));
    EXPECT_EQ(lastLog(id), (Json{{"note", "Taken by Bob"}, {"by", "Bobby"}, {"role", "driver"}}));
    // Taken as stop 5, after the unplaced stop 4: the run planned again keeps the two unplaced in that order.
    EXPECT_EQ(stopOf(near), stop(1, false));
    EXPECT_EQ(stopOf(unplaced), stop(2, false));
    EXPECT_EQ(held["_stop"], stop(3, false));
    EXPECT_FALSE(view.contains("total")) << "the driver's view";
    EXPECT_EQ(view["driver"], (Json{{"id", "site-2"}, {"name", "Bob"}}));
}

TEST_F(AssignmentTest, TakingFollowsTheRulesOfTheSite) {
    struct Case {
        const char* name;
        Json site;
        bool assigned;
        Json values;
        const char* refusal; // nullptr: taken
    };
    // The third case has the setting on and is still allowed, so "drivers_take" set to "yes"
    // outweighs an earlier assignment by the manager.
    const Case cases[] = {
        {"before the manager gave any out", Json::object(), false, Json::object(), nullptr},
        {"after the manager gave one out", Json::object(), true, Json::object(),
         "not_yours: The manager gives out the deliveries here."},
        {"when the site lets drivers take", Json{{"drivers_take", "yes"}}, true, Json::object(), nullptr},
        {"someone else's", Json::object(), false, Json{{"_driver", {{"user", "site-1"}, {"name", "Ann"}}}},
         "not_yours: Someone else has that delivery."},
        {"a delivered one", Json::object(), false, Json{{"status", "Delivered"}},
         "finished: That delivery is finished."},
        {"one refused by the kitchen", Json::object(), false, Json{{"status", "Refused"}},
         "finished: That delivery is finished."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule is part of the layout, so each case opens the site again; the database stays
        // the same.
        open(c.site);
        // Written for both values, so that a case does not inherit the setting of the one before.
        db->setSetting(QStringLiteral("app.1.deliveries.assigned"),
                       c.assigned ? std::optional<QString>(QStringLiteral("1")) : std::nullopt);
        const qint64 id = order(c.values);
        const Json before = stored(id);
        Deliveries d = deliveries();
        const QString outcome = deliveryRefusalOf(d.take(id, DriverWho::site(2, "Bob")));
        if (c.refusal) {
            EXPECT_EQ(outcome, QString::fromUtf8(c.refusal));
            EXPECT_EQ(stored(id), before);
        } else {
            EXPECT_EQ(outcome, "(no refusal)");
            EXPECT_EQ(stored(id)["_driver"]["user"], "site-2");
        }
    }
}

TEST_F(AssignmentTest, TakingOnesOwnDeliveryAgainChangesNothing) {
    // With this setting a free delivery could not be taken, so the test also shows that the
    // driver's own one is let through. Its pinned stop 2 stays as it was.
    markAssigned();
    const qint64 id = runStop("site-2", 2, 0.01, true);
    const Json before = stored(id);
    Deliveries d = deliveries();
    const Json view = runTask(d.take(id, DriverWho::site(2, "Bob")));
    EXPECT_EQ(view["id"], id);
    EXPECT_EQ(stored(id), before);
}

TEST_F(AssignmentTest, ClaimingMakesSureTheDriverHoldsTheDelivery) {
    struct Case {
        const char* name;
        bool assigned;
        Json values;
        const char* refusal; // nullptr: held by Bob afterwards
    };
    // Holding the delivery is enough even when drivers may not take free ones, but a finished one
    // is refused to its own driver too. Only the free delivery that may be taken gets a new
    // driver.
    const Case cases[] = {
        {"another driver's", false, Json{{"_driver", {{"user", "site-1"}}}},
         "not_yours: That delivery isn’t yours."},
        {"own and finished", false, Json{{"_driver", {{"user", "site-2"}}}, {"status", "Delivered"}},
         "finished: That delivery was cancelled or is finished."},
        {"free and finished", false, Json{{"status", "Cancelled"}},
         "finished: That delivery was cancelled or is finished."},
        {"free when drivers may not take", true, Json::object(), "not_yours: That delivery isn’t yours."},
        {"free when drivers may take", false, Json::object(), nullptr},
        {"own already", true, Json{{"_driver", {{"user", "site-2"}, {"name", "Bob"}}}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db->setSetting(QStringLiteral("app.1.deliveries.assigned"),
                       c.assigned ? std::optional<QString>(QStringLiteral("1")) : std::nullopt);
        const qint64 id = order(c.values);
        const Json before = stored(id);
        Deliveries d = deliveries();
        const QString outcome = deliveryRefusalOf(d.claim(id, DriverWho::site(2, "Bob")));
        if (c.refusal) {
            EXPECT_EQ(outcome, QString::fromUtf8(c.refusal));
            EXPECT_EQ(stored(id), before);
        } else {
            EXPECT_EQ(outcome, "(no refusal)");
            EXPECT_EQ(stored(id)["_driver"]["user"], "site-2");
        }
    }
}

TEST_F(AssignmentTest, AHandMadeOrderPinsTheListedStops) {
    const qint64 three = runStop("site-1", 1, 0.01);
    const qint64 five = runStop("site-1", 2, 0.02);
    const qint64 eight = runStop("site-1", 3, 0.03);
    const qint64 bobs = runStop("site-2", 1, 0.04);
    // Still names site-1 and a stop, but as it is delivered it no longer belongs to the run and
    // cannot be listed.
    const qint64 finished =
        order(Json{{"status", "Delivered"}, {"_driver", {{"user", "site-1"}}}, {"_stop", stop(4, false)}});
    Deliveries d = deliveries();

    // The repeated id counts once, at its first place: five becomes 1 and three becomes 2. Eight
    // is not listed, so it follows as 3 without a pin.
    const Json list = runTask(d.reorder(QStringLiteral("site-1"), {five, three, five}));
    EXPECT_EQ(stopOf(five), stop(1, true));
    EXPECT_EQ(stopOf(three), stop(2, true));
    EXPECT_EQ(stopOf(eight), stop(3, false));
    EXPECT_FALSE(list.is_null());

    for (const qint64 foreign : {bobs, finished, qint64(999)}) {
        const Json before = Json::array({stopOf(three), stopOf(five), stopOf(eight), stopOf(foreign)});
        // The valid stop is listed first, so a method that wrote before checking the whole list
        // would change it and be noticed below.
        EXPECT_EQ(deliveryRefusalOf(d.reorder(QStringLiteral("site-1"), {eight, foreign})),
                  QStringLiteral("not_found: Delivery #%1 isn’t one of that driver’s.").arg(foreign));
        EXPECT_EQ(Json::array({stopOf(three), stopOf(five), stopOf(eight), stopOf(foreign)}), before);
    }
}

TEST_F(AssignmentTest, PlanningAfreshDropsPinsAndAnAssignmentKeepsThem) {
    const qint64 a = runStop("site-1", 1, 0.01);
    const qint64 b = runStop("site-1", 2, 0.02);
    const qint64 c = runStop("site-1", 3, 0.03);
    Deliveries d = deliveries();
    // Leaves c at 1 and a at 2, both pinned, against their distances, so that keeping the pins and
    // dropping them give different runs.
    runTask(d.reorder(QStringLiteral("site-1"), {c, a}));
    EXPECT_EQ(stopOf(c), stop(1, true));

    // A new delivery for Ann plans her run with the pins: c and a keep their places.
    const qint64 nearest = runStop("site-2", 1, 0.005);
    assign(nearest, QStringLiteral("site-1"));
    EXPECT_EQ(stopOf(c), stop(1, true));
    EXPECT_EQ(stopOf(a), stop(2, true));
    // Nearest of all, yet third, because the two pins hold the places before it. It still comes
    // before b, which is farther and has no pin.
    EXPECT_EQ(stopOf(nearest), stop(3, false));
    EXPECT_EQ(stopOf(b), stop(4, false));

    // Afresh: nearest first, no pins.
    const Json list = runTask(d.driverRun(QStringLiteral("site-1")));
    EXPECT_EQ(stopOf(nearest), stop(1, false));
    EXPECT_EQ(stopOf(a), stop(2, false));
    EXPECT_EQ(stopOf(b), stop(3, false));
    EXPECT_EQ(stopOf(c), stop(4, false));
    EXPECT_FALSE(list.is_null());
}

TEST_F(AssignmentTest, DeliveriesWithoutAPositionEndTheRunInTheirEarlierOrder) {
    // The stop numbers put the placed delivery between the two without a position. Planning moves
    // it to 1, and the others follow as 2 and 3 in the order they had.
    const qint64 first = unplacedStop("site-1", 1);
    const qint64 placed = runStop("site-1", 2, 0.01);
    const qint64 last = unplacedStop("site-1", 3);
    Deliveries d = deliveries();
    runTask(d.replan(QStringLiteral("site-1"), true));
    EXPECT_EQ(stopOf(placed), stop(1, false));
    EXPECT_EQ(stopOf(first), stop(2, false));
    EXPECT_EQ(stopOf(last), stop(3, false));
}

TEST_F(AssignmentTest, StopsAtOneAddressAreDrivenOneAfterAnother) {
    // Two orders to one address whose positions were found apart, and a third between them: the
    // planner keeps the two at one address together because they share the address query.
    const qint64 a = order(Json{{"address", "Mill House"},
                                {"postcode", "E1 6AN"},
                                {"_driver", {{"user", "site-1"}}},
                                {"_geo", {{"lat", 51.51}, {"lng", -0.10}}}});
    const qint64 between = order(Json{{"address", "2 Other Rd"},
                                      {"_driver", {{"user", "site-1"}}},
                                      {"_geo", {{"lat", 51.52}, {"lng", -0.10}}}});
    // The address differs from the first only in case and outer spaces, which the comparison has
    // to ignore.
    const qint64 c = order(Json{{"address", " MILL HOUSE"},
                                {"postcode", "e1 6an "},
                                {"_driver", {{"user", "site-1"}}},
                                {"_geo", {{"lat", 51.53}, {"lng", -0.10}}}});
    Deliveries d = deliveries();
    runTask(d.replan(QStringLiteral("site-1"), true));
    const qint64 na = stopOf(a)["n"].get<qint64>();
    const qint64 nc = stopOf(c)["n"].get<qint64>();
    // By distance alone the numbers would be 1, 2 and 3 from south to north. Kept together, a and
    // c take 1 and 2 in either order, and the one between them comes last.
    EXPECT_EQ(std::abs(na - nc), 1);
    EXPECT_EQ(stopOf(between)["n"], 3);
}

TEST_F(AssignmentTest, PuttingADeliveryOnTheMapByHand) {
    const qint64 bobs = runStop("site-2", 1, 0.01);
    const qint64 free = order();
    Deliveries d = deliveries();
    struct Case {
        const char* name;
        qint64 id;
        double lat;
        double lng;
        std::optional<DriverWho> who;
        const char* refusal;
    };
    // No driver means that the manager asks. The latitude 91 is beyond the limit of 90, and 0, 0
    // is refused although it is within range. Refusals for a bad place carry no code, hence the
    // "(none)".
    const Case cases[] = {
        {"the unset origin", bobs, 0, 0, std::nullopt, "(none): That isn’t a place on the map."},
        {"past the pole", bobs, 91, 0, std::nullopt, "(none): That isn’t a place on the map."},
        {"another driver's", bobs, 51.6, -0.2, DriverWho::site(1, "Ann"),
         "not_yours: That delivery isn’t yours."},
        {"a free one by a driver", free, 51.6, -0.2, DriverWho::site(1, "Ann"),
         "not_yours: That delivery isn’t yours."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json before = stored(c.id);
        EXPECT_EQ(deliveryRefusalOf(d.locate(c.id, c.lat, c.lng, c.who)), QString::fromUtf8(c.refusal));
        EXPECT_EQ(stored(c.id), before);
    }

    // Run after the refusals and on the same orders, so these calls show that nothing but the
    // position or the person was in the way.
    const Json byDriver = runTask(d.locate(bobs, 51.6, -0.2, DriverWho::site(2, "Bob")));
    // "q" is the address and postcode in lower case, joined by a bar, and replaces the "x" from
    // runStop. The view returned to the driver leaves it out.
    EXPECT_EQ(stored(bobs)["_geo"],
              (Json{{"lat", 51.6}, {"lng", -0.2}, {"src", "manual"}, {"q", "flat 10 north rd|sw1a 1aa"}}));
    EXPECT_FALSE(byDriver.contains("total"));
    EXPECT_EQ(byDriver["geo"], (Json{{"lat", 51.6}, {"lng", -0.2}, {"src", "manual"}}));

    // The manager may place a delivery nobody holds, which was refused to a driver above.
    const Json byManager = runTask(d.locate(free, 52.0, 0.5, std::nullopt));
    EXPECT_EQ(stored(free)["_geo"]["src"], "manual");
    EXPECT_TRUE(byManager.contains("total"));
    EXPECT_EQ(stored(bobs)["_stop"], stop(1, false)) << "the run is not planned again";
}

TEST_F(AssignmentTest, DriversAndLabels) {
    Deliveries d = deliveries();
    const std::vector<DriverRef> drivers = runTask(d.driverList());
    // The cook and the inactive driver are left out.
    EXPECT_EQ(drivers, (std::vector<DriverRef>{{"site-1", "Ann"}, {"site-2", "Bob"}}));

    struct Case {
        const char* name;
        Json order;
        const char* label;
    };
    // The number may come from "_no" or "order_no", and a name of spaces counts as none. The row
    // id is used only when there is neither a name nor a number.
    const Case cases[] = {
        {"number, name and postcode", Json{{"id", 4}, {"_no", 12}, {"name", "Sam"}, {"postcode", "E1 6AN"}},
         "#12 Sam, E1 6AN"},
        {"a blank name", Json{{"id", 4}, {"_no", 12}, {"name", "  "}, {"postcode", "E1 6AN"}}, "#12 E1 6AN"},
        {"no number", Json{{"id", 4}, {"name", "Sam"}}, "Sam"},
        {"only a number", Json{{"id", 4}, {"order_no", 7}}, "Order #7"},
        {"nothing", Json{{"id", 4}}, "Delivery #4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.label(c.order), QString::fromLatin1(c.label)) << c.name;
}

// Two drivers' requests for one free delivery, interleaved at every store operation.
class TakeRaceTest : public DeliveriesTest {};

TEST_F(TakeRaceTest, OnlyOneOfTwoDriversGetsTheDelivery) {
    setStaff(Json::array({member(1, "Ann"), member(2, "Bob")}));
    SlowRowStore slow(SqliteRowStore::of(*db));
    // Both drivers work on this one AppData, so they meet at the same store and the same lock,
    // each through a Deliveries of their own.
    AppData site = dataOver(slow, deliverySiteLayout().dump().c_str());
    const qint64 id = order();
    Deliveries ann(site, std::nullopt, services);
    Deliveries bob(site, std::nullopt, services);
    // A QCoro task starts running when it is called, so both requests are under way before the
    // loop below waits for the first.
    auto annTakes = ann.take(id, DriverWho::site(1, "Ann"));
    auto bobTakes = bob.take(id, DriverWho::site(2, "Bob"));

    int won = 0;
    std::vector<DeliveryError> lost;
    // Which driver wins is left open; the test only asks that one does and the other is refused.
    for (QCoro::Task<Json>* task : {&annTakes, &bobTakes}) {
        try {
            runTask(std::move(*task));
            ++won;
        } catch (const DeliveryError& error) {
            lost.push_back(error);
        }
    }
    EXPECT_EQ(won, 1);
    ASSERT_EQ(lost.size(), 1u);
    // Differs from the "Someone else has that delivery." given for an order that was held before
    // the request began.
    EXPECT_EQ(lost[0].message(), "That delivery is already taken.");
    EXPECT_EQ(lost[0].statusCode(), 409);
    int takenNotes = 0;
    const Json log = stored(id)["_log"];
    for (const Json& entry : log)
        takenNotes += QString::fromStdString(entry.value("note", "")).startsWith(u"Taken by") ? 1 : 0;
    // One note shows that the losing request left nothing in the log.
    EXPECT_EQ(takenNotes, 1);
}

// A write that fails in the middle of a change.
class FailedChangeTest : public DeliveriesTest {
protected:
    void SetUp() override {
        DeliveriesTest::SetUp();
        setStaff(Json::array({member(1, "Ann"), member(2, "Bob")}));
    }
};

TEST_F(FailedChangeTest, AChangeWhoseLaterWriteFailsChangesNothing) {
    struct Case {
        const char* name;
        // Matched as text within the written JSON, so the quotes around "_stop" in the cases below
        // are part of it.
        const char* marker; // writes whose data hold this text are counted
        int failAt;
        std::function<QCoro::Task<void>(Deliveries&, const std::vector<qint64>&)> change;
    };
    // The number is the place of the failing write among those that match. At 2 or 3, one or two
    // matching writes have already gone through and must be undone; at 1 the change fails at its
    // first.
    const Case cases[] = {
        {"a hand-made order, at its third stop", "\"_stop\"", 3,
         [](Deliveries& d, const std::vector<qint64>& ids) -> QCoro::Task<void> {
             // Turns the stored order round: the three stops were made with the numbers 3, 2 and
             // 1.
             QList<qint64> order{ids[2], ids[1], ids[0]};
             co_await d.reorder(QStringLiteral("site-1"), std::move(order));
         }},
        {"a run planned afresh, at its third stop", "\"_stop\"", 3,
         [](Deliveries& d, const std::vector<qint64>&) -> QCoro::Task<void> {
             co_await d.driverRun(QStringLiteral("site-1"));
         }},
        {"a planned run keeping pins, at its second stop", "\"_stop\"", 2,
         [](Deliveries& d, const std::vector<qint64>&) -> QCoro::Task<void> {
             co_await d.replan(QStringLiteral("site-1"), true);
         }},
        {"an assignment, at its log entry", "Given to", 1,
         [](Deliveries& d, const std::vector<qint64>& ids) -> QCoro::Task<void> {
             co_await d.assign(ids[3], QStringLiteral("site-1"), QStringLiteral("Mia"));
         }},
        {"an assignment, at the new run", "\"_stop\"", 2,
         [](Deliveries& d, const std::vector<qint64>& ids) -> QCoro::Task<void> {
             co_await d.assign(ids[3], QStringLiteral("site-1"), QStringLiteral("Mia"));
         }},
        {"a take, at its log entry", "Taken by", 1,
         [](Deliveries& d, const std::vector<qint64>& ids) -> QCoro::Task<void> {
             DriverWho bob = DriverWho::site(2, "Bob");
             co_await d.take(ids[3], std::move(bob));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three stops of site-1 and one free delivery, made anew for each case. Those of earlier
        // cases stay in the database, so the driver's run is three stops longer each time.
        const std::vector<qint64> ids = {
            heldOrder(QStringLiteral("site-1"), 3, 51.53, -0.1),
            heldOrder(QStringLiteral("site-1"), 2, 51.52, -0.1),
            heldOrder(QStringLiteral("site-1"), 1, 51.51, -0.1),
            order(),
        };
        std::vector<Json> before;
        for (const qint64 id : ids)
            before.push_back(stored(id));
        // Wrapped after the orders are stored, so that the writes of the setup are not counted.
        FailingRowStore failing(SqliteRowStore::of(*db), QString::fromLatin1(c.marker), c.failAt);
        AppData site = dataOver(failing, deliverySiteLayout().dump().c_str());
        Deliveries d(site, std::nullopt, services);
        EXPECT_THROW(runTask(c.change(d, ids)), std::runtime_error);
        // Shows that the exception came from the chosen write. If the marker no longer matched the
        // stored JSON, this check would fail.
        EXPECT_TRUE(failing.failed());
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(stored(ids[i]), before[i]) << "order " << i;
        // The setting is not part of the orders compared above, so it is checked by itself: a
        // failed assignment must not count as one.
        EXPECT_FALSE(db->getSetting(QStringLiteral("app.1.deliveries.assigned")));
    }
}

} // namespace
} // namespace harlune::testing::delivery_assignment_test
