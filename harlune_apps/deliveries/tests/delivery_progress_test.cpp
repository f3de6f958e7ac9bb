/*
 * Checks how a delivery moves from free to delivered: who may do what in which state, which stored
 * keys each action changes, and which exact refusal comes back otherwise. Tests store an order,
 * call Deliveries, and compare the row before and after, so a refusal or a failed write is seen to
 * leave nothing behind. Two wrapping row stores go beneath the same logic: one fails a chosen
 * update, the other makes changes overlap. Further tests cover receipt photos, the list of open
 * deliveries, stop order and the staff who count as drivers.
 */
#include "harlune_apps/app_data/site_pay.h"
#include "harlune_apps/app_data/tests/slow_row_store.h"
#include "harlune_apps/deliveries/tests/deliveries_fixture.h"

#include <gtest/gtest.h>

#include <QFile>

#include <stdexcept>

namespace harlune::testing::delivery_progress_test {
namespace {

using platform::testing::runTask;

// A row store whose updates fail once their data holds a marker, inside transactions too: a change that
// fails midway.
class FailingRowStore : public RowStore {
public:
    // Keeps a reference to the inner store, which has to outlive this one. The marker is plain
    // text that is looked for in a row's data.
    FailingRowStore(RowStore& inner, std::string marker)
        : _inner(inner)
        , _marker(std::move(marker)) {}

    // Adding passes straight through, even when the data holds the marker. Only update() looks for
    // it.
    QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                            qint64 updatedAt) override {
        return _inner.add(appId, std::move(table), std::move(data), createdAt, updatedAt);
    }
    QCoro::Task<QList<DbRow>> query(qint64 appId, RowQuery query) override {
        return _inner.query(appId, std::move(query));
    }
    QCoro::Task<qint64> count(qint64 appId, std::optional<QString> table, RowFilter filter) override {
        return _inner.count(appId, std::move(table), std::move(filter));
    }
    QCoro::Task<std::optional<qint64>> highestNumber(qint64 appId, std::optional<QString> table,
                                                     RowFilter filter, QString key) override {
        return _inner.highestNumber(appId, std::move(table), std::move(filter), std::move(key));
    }
    QCoro::Task<qint64> update(qint64 appId, qint64 id, QString data, RowUpdate options) override {
        // The check comes before the inner call, so the failing update itself writes nothing. This
        // method is no coroutine: the error is thrown by the call, not when the task is awaited.
        if (data.toStdString().find(_marker) != std::string::npos)
            throw std::runtime_error("the disk is full");
        return _inner.update(appId, id, std::move(data), std::move(options));
    }
    // Not checked for the marker: a change written with setField goes through.
    QCoro::Task<void> setField(qint64 appId, QString table, qint64 id, QString key, Json value,
                               qint64 updatedAt) override {
        return _inner.setField(appId, std::move(table), id, std::move(key), std::move(value), updatedAt);
    }
    QCoro::Task<qint64> remove(qint64 appId, std::optional<QString> table,
                               std::optional<qint64> id) override {
        return _inner.remove(appId, std::move(table), id);
    }
    // A transaction hands its action a store of its own, bound to that transaction. The action
    // gets that store wrapped again, since updates made through the bare one would pass by the
    // marker.
    QCoro::Task<void> runTransaction(TransactionAction action) override {
        const std::string marker = _marker;
        TransactionAction failing = [action = std::move(action),
                                     marker](RowStore& bound) -> QCoro::Task<void> {
            // The wrapper lives in the coroutine's frame and so lasts until the action has
            // finished. An error from the action goes on to the inner store's transaction, which
            // can then undo the earlier writes.
            FailingRowStore wrapped(bound, marker);
            co_await action(wrapped);
        };
        co_await _inner.runTransaction(std::move(failing));
    }

private:
    RowStore& _inner;
    std::string _marker;
};

// The path as an order stores it. SetUp writes the matching file to the receipts folder under the
// last part of this path.
const char* const kPhoto = "/files/receipts/r-abc123.jpg";

class DeliveryProgressTest : public DeliveriesTest {
protected:
    // Makes Ann and Bob stored staff before any order names them, and puts one real photo in the
    // receipts folder for the tests that read it.
    void SetUp() override {
        DeliveriesTest::SetUp();
        setStaff(Json::array({member(1, "Ann"), member(2, "Bob")}));
        QDir().mkpath(receiptsDir());
        QFile photo(receiptsDir() + QStringLiteral("/r-abc123.jpg"));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        // The length is given explicitly: two leading bytes and the five letters of "photo" make
        // 7. The comparisons further down use the same 7 bytes.
        photo.write(QByteArray("\xff\xd8photo", 7));
    }

    // Member 1 has the driver id "site-1" and member 2 "site-2". Orders and assignments use these
    // ids, not the names.
    const DriverWho ann = driver(1, "Ann");
    const DriverWho bob = driver(2, "Bob");
};

// Every state a delivery can be in, every action on it and every actor: what the order's stored keys
// become, or the exact refusal.
TEST_F(DeliveryProgressTest, StateTable) {
    // "taken" means that the order has a driver but no step has been made yet. A free order has no
    // driver at all.
    enum class State { free, taken, pickedUp, done, cancelled, awaiting };
    enum class Action { pick, deliver, photo, assign, giveBack, take, claim, locate, reorder };
    // "own" is Ann, who holds each order that is not free; "other" is Bob. For a free order "own"
    // is just a driver who does not have it yet.
    enum class Actor { manager, own, other };
    struct Case {
        State state;
        Action action;
        Actor actor;
        bool mayTake;
        // Either "ok: " with the changed top-level keys in sorted order, "-" for none, or the
        // refusal's code and message. The underscore sorts before small letters, so "status" comes
        // last.
        const char* expected;
    };
    const char* const notYours = "not_yours: That delivery isn’t yours.";
    const char* const finished = "finished: That delivery was cancelled or is finished.";
    const char* const isFinished = "not_found: That delivery is finished.";
    const char* const someoneElse = "not_yours: Someone else has that delivery.";
    const char* const managerGives = "not_yours: The manager gives out the deliveries here.";
    // The order's id differs from row to row, so the table writes #ID and the outcome is rewritten
    // to match.
    const char* const notTheirs = "not_found: Delivery #ID isn’t one of that driver’s.";
    using enum State;
    using enum Action;
    using enum Actor;
    // Picking a free order combines two changes: taking it touches _driver, _stop and _log, and
    // the step adds _delivery and status. Picking it again when it is already out leaves status as
    // it is but writes a new time, so only _delivery and _log show.
    const Case cases[] = {
        // A driver's step "picked".
        {free, pick, own, true, "ok: _delivery,_driver,_log,_stop,status"},
        {free, pick, own, false, notYours},
        {taken, pick, own, true, "ok: _delivery,_log,status"},
        {pickedUp, pick, own, true, "ok: _delivery,_log"},
        {done, pick, own, true, finished},
        {cancelled, pick, own, true, finished},
        {awaiting, pick, own, true, finished},
        {taken, pick, other, true, notYours},
        {done, pick, other, true, notYours},
        // A driver's step "delivered".
        {free, deliver, own, true, notYours},
        {taken, deliver, own, true, "ok: _delivery,_log,status"},
        {pickedUp, deliver, own, true, "ok: _delivery,_log,status"},
        {done, deliver, own, true, "ok: -"},
        {cancelled, deliver, own, true, finished},
        {awaiting, deliver, own, true, finished},
        {pickedUp, deliver, other, true, notYours},
        // Receipt photos: the manager and the order's own driver.
        {free, photo, manager, true, "ok: -"},
        {cancelled, photo, manager, true, "ok: -"},
        {free, photo, own, true, notYours},
        {taken, photo, own, true, "ok: -"},
        {done, photo, own, true, "ok: -"},
        {taken, photo, other, true, notYours},
        // The manager gives a delivery to a driver, or takes it back.
        {free, assign, manager, true, "ok: _driver,_log,_stop"},
        {taken, assign, manager, true, "ok: _driver,_log"},
        {done, assign, manager, true, isFinished},
        {cancelled, assign, manager, true, isFinished},
        {awaiting, assign, manager, true, isFinished},
        {free, giveBack, manager, true, "ok: _log"},
        {pickedUp, giveBack, manager, true, "ok: _driver,_log,_stop"},
        {cancelled, giveBack, manager, true, isFinished},
        // A driver takes a free delivery.
        {free, take, own, true, "ok: _driver,_log,_stop"},
        {free, take, own, false, managerGives},
        {taken, take, own, false, "ok: -"},
        {done, take, own, true, "ok: -"},
        {taken, take, other, true, someoneElse},
        {taken, take, other, false, managerGives},
        // A driver makes sure of a delivery before changing it.
        {free, claim, own, true, "ok: _driver,_log,_stop"},
        {free, claim, own, false, notYours},
        {taken, claim, own, true, "ok: -"},
        {cancelled, claim, own, true, finished},
        {taken, claim, other, true, notYours},
        {done, claim, other, true, notYours},
        // A position set by hand.
        {free, locate, manager, true, "ok: _geo"},
        {done, locate, manager, true, "ok: _geo"},
        {free, locate, own, true, notYours},
        {taken, locate, own, true, "ok: _geo"},
        {taken, locate, other, true, notYours},
        // The manager fixes the run by hand.
        {taken, reorder, manager, true, "ok: _stop"},
        {free, reorder, manager, true, notTheirs},
        {done, reorder, manager, true, notTheirs},
    };

    int row = 0;
    for (const Case& c : cases) {
        ++row;
        // Each case on its own: no other delivery of the drivers' runs.
        runTask(SqliteRowStore::of(*db).remove(1, QString::fromLatin1(kOrders)));
        // The value "1" records that the manager has given out a delivery before, after which
        // drivers may no longer take free ones. No value puts the site back to its first state,
        // whatever the row before had set.
        db->setSetting(QStringLiteral("app.1.deliveries.assigned"),
                       c.mayTake ? std::nullopt : std::optional<QString>(QStringLiteral("1")));
        // Each order starts with a photo to read and a position for its present address, so a
        // position set by hand shows as a changed _geo.
        Json values = {
            {"_receipt", {{"photos", {kPhoto}}}},
            {"_geo", {{"lat", 51.5}, {"lng", -0.12}, {"src", "address"}, {"q", "1 quay st|sw1a 1aa"}}}};
        // Cancelled, finished and unpaid orders have Ann as their driver too. Her refusals there
        // come from the order's state, not from whose it is.
        if (c.state != free) {
            values["_driver"] = {
                {"user", "site-1"}, {"name", "Ann"}, {"at", "2026-12-01T11:00:00.000Z"}, {"by", "Staff"}};
            values["_stop"] = {{"n", 1}, {"pinned", false}};
        }
        // A taken order matches none of these branches and keeps the status that order() gives it.
        if (c.state == State::pickedUp) {
            values["status"] = "Out for delivery";
            values["_delivery"] = {{"picked_at", "2026-12-01T11:30:00.000Z"}};
        } else if (c.state == State::done) {
            values["status"] = "Delivered";
            values["_delivery"] = {{"delivered_at", "2026-12-01T11:45:00.000Z"}};
        } else if (c.state == cancelled) {
            values["status"] = "Cancelled";
        } else if (c.state == awaiting) {
            values["_pay"] = {{"state", "awaiting"}};
        }
        const qint64 id = order(values);
        // No driver stands for the manager in receiptPhoto and locate.
        const std::optional<DriverWho> who =
            c.actor == manager ? std::nullopt : std::optional<DriverWho>(c.actor == own ? ann : bob);
        Deliveries d = deliveries();
        const Json before = stored(id);
        QString outcome;
        try {
            switch (c.action) {
            // The driver is dereferenced unchecked here and in the deliver, take and claim cases,
            // so a table row must not pair those actions with the manager.
            case pick:
                runTask(d.markStep(id, QStringLiteral("picked"), *who));
                break;
            case deliver:
                runTask(d.markStep(id, QStringLiteral("delivered"), *who));
                break;
            case photo:
                EXPECT_EQ(runTask(d.receiptPhoto(id, 0, who)).bytes, QByteArray("\xff\xd8photo", 7)) << row;
                break;
            case assign:
                // The order goes to Bob, so _driver changes even when Ann already has it.
                runTask(d.assign(id, QStringLiteral("site-2"), QStringLiteral("Staff")));
                break;
            case giveBack:
                runTask(d.assign(id, std::nullopt, QStringLiteral("Staff")));
                break;
            case take:
                runTask(d.take(id, *who));
                break;
            case claim:
                runTask(d.claim(id, *who));
                break;
            case locate:
                // These numbers differ from the stored 51.5 and -0.12; with equal ones the row
                // could look unchanged.
                runTask(d.locate(id, 51.51, -0.13, who));
                break;
            case reorder:
                runTask(d.reorder(QStringLiteral("site-1"), {id}));
                break;
            }
            const Json after = stored(id);
            // Two passes are needed: the first finds keys that are new or have another value, the
            // second finds keys that are gone.
            QStringList changed;
            for (const auto& [key, value] : after.items())
                if (!before.contains(key) || before[key] != value)
                    changed << QString::fromStdString(key);
            for (const auto& [key, value] : before.items())
                if (!after.contains(key))
                    changed << QString::fromStdString(key);
            // Sorting makes the outcome independent of which pass found a key.
            changed.sort();
            outcome = QStringLiteral("ok: ") + (changed.isEmpty() ? QStringLiteral("-") : changed.join(u','));
        } catch (const DeliveryError& error) {
            // A refusal without a code is written as "(none)", so it cannot be mistaken for one
            // with an empty code. Errors of another type are not caught and fail the test.
            outcome =
                error.code().value_or(QStringLiteral("(none)")) + QStringLiteral(": ") + error.message();
            outcome.replace(QStringLiteral("#%1").arg(id), QStringLiteral("#ID"));
            EXPECT_EQ(stored(id), before) << "row " << row << ": a refusal changes nothing";
        }
        EXPECT_EQ(outcome.toStdString(), c.expected) << "row " << row;
    }
}

TEST_F(DeliveryProgressTest, AStepThatIsNeitherPickedNorDeliveredIsRefused) {
    // Ann already has this order, so the refusals below are about the word or the id, not about
    // whose delivery it is.
    const qint64 id = heldOrder(QStringLiteral("site-1"), 1);
    Deliveries d = deliveries();
    // The step's word is matched exactly: "Picked" with a capital is refused.
    EXPECT_EQ(deliveryRefusalOf(d.markStep(id, QStringLiteral("Picked"), ann)),
              QStringLiteral("(none): Say picked or delivered."));
    EXPECT_EQ(deliveryRefusalOf(d.markStep(id + 100, QStringLiteral("picked"), ann)),
              QStringLiteral("not_found: That delivery isn’t there any more."));
    // An order that is no delivery gets the same answer as an id that does not exist.
    const qint64 collection = order({{"type", "Collection"}});
    EXPECT_EQ(deliveryRefusalOf(d.markStep(collection, QStringLiteral("picked"), ann)),
              QStringLiteral("not_found: That delivery isn’t there any more."));
}

TEST_F(DeliveryProgressTest, StepsWriteStatusTimeAndLogTogether) {
    const qint64 id = heldOrder(QStringLiteral("site-1"), 1);
    Deliveries d = deliveries();
    // Delivered is accepted without picked before it: the order goes straight from taken to
    // finished.
    const Json view = runTask(d.markStep(id, QStringLiteral("delivered"), ann));
    const Json after = stored(id);
    EXPECT_EQ(after["status"], "Delivered");
    EXPECT_EQ(after["_delivery"]["delivered_at"], "2026-12-01T12:00:00.000Z");
    // Status and time are one change for the log: a single entry carries the new status, the
    // driver's name and the role.
    ASSERT_EQ(after["_log"].size(), 1u);
    EXPECT_EQ(after["_log"][0]["status"], "Delivered");
    EXPECT_EQ(after["_log"][0]["by"], "Ann");
    EXPECT_EQ(after["_log"][0]["role"], "driver");
    EXPECT_EQ(view["delivered_at"], "2026-12-01T12:00:00.000Z");
    EXPECT_FALSE(view.contains("total")) << "the driver's view";

    // The same step again answers the delivery and writes nothing.
    const qint64 updated = updatedAt(id);
    // The clock moves on so that a rewritten time would show. Comparing the row's time of change
    // as well catches a write that puts back equal data.
    clock.advance(std::chrono::minutes(5));
    const Json again = runTask(d.markStep(id, QStringLiteral("delivered"), ann));
    EXPECT_EQ(stored(id), after);
    EXPECT_EQ(updatedAt(id), updated);
    EXPECT_EQ(again["delivered_at"], "2026-12-01T12:00:00.000Z");
}

TEST_F(DeliveryProgressTest, WithoutADeliveredWordTheTimeIsOverwrittenAndNotedAgain) {
    Json layout = deliverySiteLayout();
    // Takes "Delivered" out of the status options. The indexes point at the orders table and its
    // status field in the fixture's layout and have to follow changes there.
    layout["tables"][1]["fields"][8]["options"] = Json::array({"New", "Out for delivery", "Cancelled"});
    openLayout(layout);
    const qint64 id = heldOrder(QStringLiteral("site-1"), 1);
    Deliveries d = deliveries();
    runTask(d.markStep(id, QStringLiteral("delivered"), ann));
    clock.advance(std::chrono::minutes(3));
    runTask(d.markStep(id, QStringLiteral("delivered"), ann));
    const Json after = stored(id);
    // The status has no word to move to and stays "New", so nothing marks the order as finished
    // and the second step is carried out like the first: 12:00 becomes 12:03.
    EXPECT_EQ(after["status"], "New");
    EXPECT_EQ(after["_delivery"]["delivered_at"], "2026-12-01T12:03:00.000Z");
    ASSERT_EQ(after["_log"].size(), 2u);
    // Since no status changed, the log entry carries a note instead.
    EXPECT_EQ(after["_log"][1]["note"], "Delivered");
    EXPECT_FALSE(after["_log"][1].contains("status"));
}

TEST_F(DeliveryProgressTest, PickedOnAFreeDeliveryTakesItAfterTheDriversOtherStops) {
    // Ann already has one stop, numbered 1, so the number given to the taken order can be compared
    // with it.
    const qint64 first =
        order({{"_driver", {{"user", "site-1"}, {"name", "Ann"}}}, {"_stop", {{"n", 1}, {"pinned", false}}}});
    // The note already in _delivery must survive: the step adds its time to the object and does
    // not replace it.
    const qint64 free = order({{"_delivery", {{"note", "kept"}}}});
    Deliveries d = deliveries();
    const Json view = runTask(d.markStep(free, QStringLiteral("picked"), ann));
    const Json after = stored(free);
    EXPECT_EQ(after["_driver"]["user"], "site-1");
    // Ann took the order herself, so "by" holds her own id.
    EXPECT_EQ(after["_driver"]["by"], "site-1");
    EXPECT_GT(after["_stop"]["n"].get<qint64>(), stored(first)["_stop"]["n"].get<qint64>());
    EXPECT_EQ(after["status"], "Out for delivery");
    EXPECT_EQ(after["_delivery"],
              Json::parse(R"({"note": "kept", "picked_at": "2026-12-01T12:00:00.000Z"})"));
    ASSERT_EQ(after["_log"].size(), 2u);
    // The log follows the order of events: first the taking, then the step.
    EXPECT_EQ(after["_log"][0]["note"], "Taken by Ann");
    EXPECT_EQ(after["_log"][1]["status"], "Out for delivery");
    EXPECT_EQ(view["driver"], Json::parse(R"({"id": "site-1", "name": "Ann"})"));
}

TEST_F(DeliveryProgressTest, AWriteFailingMidwayChangesNothing) {
    const qint64 id = heldOrder(QStringLiteral("site-1"), 1);
    const Json before = stored(id);
    // The marker includes the quotation marks, so it matches the key as it stands in the row's
    // JSON. Updates pass until one carries the delivery time.
    FailingRowStore failing(SqliteRowStore::of(*db), "\"delivered_at\"");
    AppData data = dataOver(failing, deliverySiteLayout().dump().c_str());
    Deliveries d(data, filesDir(), services);
    // The store's error reaches the caller with its own type and is not turned into a refusal.
    EXPECT_THROW(runTask(d.markStep(id, QStringLiteral("delivered"), ann)), std::runtime_error);
    EXPECT_EQ(stored(id), before) << "the status update made before the failure is undone too";
}

TEST_F(DeliveryProgressTest, AStepAndAStatusChangeOfOneOrderKeepEachOther) {
    const qint64 id = heldOrder(QStringLiteral("site-1"), 1);
    // This store makes every call wait, so two changes started together really overlap instead of
    // running one after the other.
    SlowRowStore slow(SqliteRowStore::of(*db));
    AppData data = dataOver(slow, deliverySiteLayout().dump().c_str());
    Deliveries d(data, filesDir(), services);
    auto both = [&]() -> QCoro::Task<void> {
        // Both changes are started before either is awaited. If each wrote back the whole row it
        // had read at its start, the later write would wipe out the earlier one.
        auto step = d.markStep(id, QStringLiteral("picked"), ann);
        Json change = {{"notes", "Leave at the door"}};
        auto edit = data.update(QString::fromLatin1(kOrders), id, std::move(change));
        co_await step;
        co_await edit;
    };
    runTask(both());
    const Json after = stored(id);
    EXPECT_EQ(after["status"], "Out for delivery");
    EXPECT_EQ(after["notes"], "Leave at the door");
    EXPECT_EQ(after["_delivery"]["picked_at"], "2026-12-01T12:00:00.000Z");
    // The single entry belongs to the step; changing the notes adds none.
    EXPECT_EQ(after["_log"].size(), 1u);
}

// Two tills and a driver change one order at once, every change waiting at every step of the store: a
// status, the total, the card payment, a driver's step and the manager's assignment.
QCoro::Task<void> fiveChangesAtOnce(AppData* data, Deliveries* d, qint64 id, DriverWho driver) {
    // The data and the deliveries are passed as pointers and used until the last change is done,
    // so the caller has to keep both alive until then.
    Json status = {{"status", "Preparing"}};
    auto preparing = data->update(QStringLiteral("orders"), id, std::move(status));
    Json total = {{"total", 21.5}};
    auto priced = data->update(QStringLiteral("orders"), id, std::move(total));
    Json pay = {{"state", "paid"}, {"at", "2026-12-01T12:00:00"}};
    auto paid = SitePay::update(*data, QStringLiteral("orders"), id, std::move(pay));
    // The order has no driver at the start, so this step may have to take it first, while the
    // assignment below gives it to the same driver. Both may come first.
    auto step = d->markStep(id, QStringLiteral("picked"), driver);
    std::optional<QString> to = driver.id;
    auto given = d->assign(id, std::move(to), QStringLiteral("Manager"));
    // All five are under way by now. The order of these waits only collects the results and does
    // not decide which change is written first.
    co_await preparing;
    co_await priced;
    co_await paid;
    co_await step;
    co_await given;
}

TEST_F(DeliveryProgressTest, FiveChangesOfOneOrderFromTwoTillsAndADriverAreAllKept) {
    setStaff(Json::array({member(1, "Ann")}));
    const qint64 id = order();
    SlowRowStore slow(SqliteRowStore::of(*db));
    AppData data = dataOver(slow, deliverySiteLayout().dump().c_str());
    Deliveries d(data, filesDir(), services);
    runTask(fiveChangesAtOnce(&data, &d, id, driver(1, "Ann")));

    const Json after = stored(id);
    // Total, payment, driver and picked time are each written by one change or set to the same
    // value by two, so they have fixed results whatever the order. Only the status depends on it.
    EXPECT_EQ(after["total"], 21.5);
    EXPECT_EQ(after["_pay"]["state"], "paid");
    EXPECT_EQ(after["_driver"]["user"], "site-1");
    EXPECT_EQ(after["_delivery"]["picked_at"], "2026-12-01T12:00:00.000Z");
    // The step ran after or before the till's status: whichever came last stands, and the step's own
    // entry is in the log with the driver's take or the manager's assignment.
    const std::string status = after.value("status", "");
    EXPECT_TRUE(status == "Out for delivery" || status == "Preparing") << status;
    // An entry's note is used where there is one, and otherwise its status, so both kinds of entry
    // can be looked for in one list.
    QStringList notes;
    for (const Json& entry : after["_log"])
        notes << QString::fromStdString(entry.value("note", entry.value("status", "")));
    EXPECT_TRUE(notes.contains(QStringLiteral("Out for delivery"))) << notes.join(u'|').toStdString();
    // If the assignment came first, the log says "Given to Ann" and the step found the order
    // already hers. If the step came first, it took the free order and logged that.
    EXPECT_TRUE(notes.contains(QStringLiteral("Given to Ann")) ||
                notes.contains(QStringLiteral("Taken by Ann")))
        << notes.join(u'|').toStdString();
}

TEST_F(DeliveryProgressTest, ReceiptPhotosAreReadOnlyFromTheReceiptsFolder) {
    // A real file outside the receipts folder, so the cases that lead to it are not refused merely
    // because nothing is there.
    QFile outside(filesDir() + QStringLiteral("/r-out.jpg"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("\xff\xd8outside");
    outside.close();
    // The link itself lies inside the receipts folder and its target outside. Checking just the
    // folder in the stored path would let it through.
    ASSERT_TRUE(QFile::link(filesDir() + QStringLiteral("/r-out.jpg"),
                            receiptsDir() + QStringLiteral("/r-link.jpg")));
    // This file does exist in the receipts folder, so its refusal comes from the form of its name.
    QFile odd(receiptsDir() + QStringLiteral("/photo.jpg"));
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    odd.write("\xff\xd8");
    odd.close();

    struct Case {
        const char* name;
        Json photos;
        // The photo's place in the order's list, counted from 0.
        qint64 n;
        const char* expected;
    };
    // Two refusals are kept apart: "no such photo" when the number is outside the list, and "isn't
    // there any more" when the list has an entry but no file may be given for it.
    const char* const gone = "not_found: That photo isn’t there any more.";
    const char* const none = "not_found: There’s no such photo.";
    // With one photo in the list just 0 is in range, so 1 and -1 are both refused. A bare file
    // name works like the full path, since the file is looked up in the receipts folder either
    // way.
    const Case cases[] = {
        {"a stored photo", {kPhoto}, 0, "ok"},
        {"a bare file name", {"r-abc123.jpg"}, 0, "ok"},
        {"past the end", {kPhoto}, 1, none},
        {"below zero", {kPhoto}, -1, none},
        {"no photos", Json::array(), 0, none},
        {"a name of another form", {"/files/receipts/photo.jpg"}, 0, gone},
        {"capital letters", {"/files/receipts/r-ABC123.jpg"}, 0, gone},
        {"a name with a line break after it", {"/files/receipts/r-abc123.jpg\n"}, 0, gone},
        {"a way out of the folder", {"/files/receipts/../r-out.jpg"}, 0, gone},
        {"a path ending in dots", {"/files/receipts/r-abc123.jpg/.."}, 0, gone},
        {"a link to a file outside", {"/files/receipts/r-link.jpg"}, 0, gone},
        {"a missing file", {"/files/receipts/r-missing1.jpg"}, 0, gone},
    };
    Deliveries d = deliveries();
    for (const Case& c : cases) {
        // Each case gets its own order, with the photo list as the only thing that varies.
        const qint64 id = order({{"_receipt", {{"photos", c.photos}}}});
        QString outcome;
        try {
            const Deliveries::ReceiptPhoto photo = runTask(d.receiptPhoto(id, c.n, std::nullopt));
            EXPECT_EQ(photo.contentType, QStringLiteral("image/jpeg")) << c.name;
            EXPECT_EQ(photo.bytes, QByteArray("\xff\xd8photo", 7)) << c.name;
            outcome = QStringLiteral("ok");
        } catch (const DeliveryError& error) {
            outcome = error.code().value_or(QString()) + QStringLiteral(": ") + error.message();
        }
        EXPECT_EQ(outcome.toStdString(), c.expected) << c.name;
    }

    // The stored photo is in order here, but this Deliveries has no folder to read from, so the
    // answer is the same as for a missing file.
    const qint64 photographed = order({{"_receipt", {{"photos", {kPhoto}}}}});
    EXPECT_EQ(deliveryRefusalOf(deliveries(false).receiptPhoto(photographed, 0, std::nullopt)),
              QString::fromUtf8(gone))
        << "no files folder";
    // The photo exists and the manager asks, yet a collection is refused before its photos matter.
    const qint64 collection = order({{"type", "Collection"}, {"_receipt", {{"photos", {kPhoto}}}}});
    EXPECT_EQ(deliveryRefusalOf(d.receiptPhoto(collection, 0, std::nullopt)),
              QStringLiteral("not_found: That delivery isn’t there any more."));
}

TEST_F(DeliveryProgressTest, OpenDeliveriesOldestFirst) {
    struct Case {
        const char* name;
        Json values;
        bool open;
    };
    // The status is judged by its words, not by the site's options: "Delivering" is no option and
    // open, "done" is no option and finished, and "Cancelled by customer" is finished for its
    // first word. An order also stays closed while its payment or acceptance is pending or has
    // failed.
    const Case cases[] = {
        {"new", {{"status", "New"}}, true},
        {"a status that is no option but open", {{"status", "Delivering"}}, true},
        {"refunded is not refused", {{"status", "Refunded"}}, true},
        {"no status at all", {{"status", nullptr}}, true},
        {"type written in capitals", {{"type", "DELIVERY"}}, true},
        {"delivered", {{"status", "Delivered"}}, false},
        {"done", {{"status", "done"}}, false},
        {"cancelled by customer", {{"status", "Cancelled by customer"}}, false},
        {"declined", {{"status", "Declined"}}, false},
        {"waiting for card payment", {{"_pay", {{"state", "awaiting"}}}}, false},
        {"card payment expired", {{"_pay", {{"state", "expired"}}}}, false},
        {"waiting for acceptance", {{"_accept", {{"state", "waiting"}}}}, false},
        {"declined by the business", {{"_accept", {{"state", "declined"}}}}, false},
        {"paid later", {{"_pay", {{"state", "later"}}}}, true},
        {"a collection", {{"type", "Collection"}}, false},
        {"no type", {{"type", nullptr}}, false},
    };
    // Ids are collected as the orders are made, so this list is oldest first, and the comparison
    // at the end checks the order as well as the choice.
    std::vector<qint64> expected;
    for (const Case& c : cases) {
        const qint64 id = order(c.values);
        if (c.open)
            expected.push_back(id);
    }
    Deliveries d = deliveries();
    std::vector<qint64> ids;
    for (const Json& order : runTask(d.openDeliveries()))
        ids.push_back(order["id"].get<qint64>());
    EXPECT_EQ(ids, expected);
}

TEST_F(DeliveryProgressTest, StopOrderPutsUnnumberedStopsLast) {
    // A bare number in _stop counts like an object with "n". Orders 12 and 4 both have number 1,
    // and the lower id goes first although it is last in the input; 10 follows with number 2, and
    // 11 has no number and ends the list.
    const std::vector<Json> orders = {{{"id", 10}, {"_stop", {{"n", 2}}}},
                                      {{"id", 11}},
                                      {{"id", 12}, {"_stop", 1}},
                                      {{"id", 4}, {"_stop", {{"n", 1}}}}};
    std::vector<qint64> ids;
    for (const Json& order : Deliveries::inStopOrder(orders))
        ids.push_back(order["id"].get<qint64>());
    EXPECT_EQ(ids, (std::vector<qint64>{4, 12, 10, 11}));
}

TEST_F(DeliveryProgressTest, DriversAreTheActiveMembersWhoseRoleIsDriver) {
    // Kim has "driver" among the sections but another role, and the role is what decides. Bob has
    // the role but is not active, so he is left out too.
    Json kitchen = member(3, "Kim", "kitchen");
    kitchen["sections"] = Json::array({"kitchen", "driver"});
    setStaff(Json::array({member(1, "Ann"), member(2, "Bob", "driver", false), kitchen, member(4, "Dee")}));
    Deliveries d = deliveries();
    const std::vector<DriverRef> drivers = runTask(d.drivers());
    EXPECT_EQ(drivers, (std::vector<DriverRef>{{QStringLiteral("site-1"), QStringLiteral("Ann")},
                                               {QStringLiteral("site-4"), QStringLiteral("Dee")}}));
    // For a member that exists the stored name wins: "D" comes back as "Dee". An unknown id keeps
    // the name it came with, so a driver who has left can still be shown.
    EXPECT_EQ(runTask(d.driverRefOf(driver(4, "D"))),
              (DriverRef{QStringLiteral("site-4"), QStringLiteral("Dee")}));
    EXPECT_EQ(runTask(d.driverRefOf(driver(9, "Gone"))),
              (DriverRef{QStringLiteral("site-9"), QStringLiteral("Gone")}));
}

TEST_F(DeliveryProgressTest, WhoMayTakeAndSee) {
    struct Case {
        const char* name;
        Json site;
        bool assigned;
        bool mayTake;
    };
    // The site's own setting outranks the record of the manager's first assignment, as the last
    // case shows.
    const Case cases[] = {
        {"nothing set: drivers take", Json::object(), false, true},
        {"after the manager's first assignment", Json::object(), true, false},
        {"drivers take by setting", {{"drivers_take", "yes"}}, true, true},
    };
    for (const Case& c : cases) {
        open(c.site);
        // Written for each case, also to clear it, so that no case depends on the one before.
        db->setSetting(QStringLiteral("app.1.deliveries.assigned"),
                       c.assigned ? std::optional<QString>(QStringLiteral("1")) : std::nullopt);
        Deliveries d = deliveries();
        EXPECT_EQ(d.driversMayTake(), c.mayTake) << c.name;
        // This order has no driver, so whether Ann may have it depends on the site's rule for
        // taking.
        EXPECT_EQ(runTask(d.driverMay(Json{{"type", "Delivery"}}, ann)), c.mayTake) << c.name;
    }
    open();
    Deliveries d = deliveries();
    // An order that names a driver is for that driver alone, whatever the rule for free ones says.
    const Json annsOrder = {{"type", "Delivery"}, {"_driver", {{"user", "site-1"}}}};
    EXPECT_TRUE(runTask(d.driverMay(annsOrder, ann)));
    EXPECT_FALSE(runTask(d.driverMay(annsOrder, bob)));
    EXPECT_FALSE(runTask(d.driverMay(Json{{"type", "Collection"}}, ann)));

    Json layout = deliverySiteLayout();
    // Removes the delivery choice from both option lists, so the site no longer offers deliveries.
    layout["tables"][1]["fields"][2]["options"] = Json::array({"Collection"});
    layout["tables"][1]["fields"][10]["options"] = Json::array({"Other"});
    openLayout(layout);
    // The same order was Ann's a moment ago. Without deliveries on the site, even being its named
    // driver gives her no access.
    EXPECT_FALSE(runTask(deliveries().driverMay(annsOrder, ann))) << "a site without deliveries";
}

} // namespace
} // namespace harlune::testing::delivery_progress_test
