/*
 * Checks how a delivery receipt becomes an order: the tests save drafts through addFromReceipt,
 * then read back the stored row, its log and the photo files. A first save makes an order, and a
 * later save of the same receipt adds its photos to that order. Other tests call the steps on
 * their own, such as orderValues, platformChoice, menuLabels and receiptKey. The failure tests
 * break a write with an SQLite trigger and check that neither rows nor files are left over. A
 * saved delivery also queues a geocoding job, which the fixture finishes before the database goes.
 */
#include "harlune_apps/app_data/tests/slow_row_store.h"
#include "harlune_apps/deliveries/receipt_orders.h"
#include "harlune_apps/deliveries/tests/receipts_fixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace harlune::testing::receipt_orders_test {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A full draft in which a test changes only what it is about. The one line of chips doesn't add up
// to the total of 2780 pence, and saves of it still pass, so a total that differs from its lines
// is no ground for refusal.
ReceiptDraft draftOf(const char* platform, const char* ref, std::optional<qint64> total = 2780) {
    ReceiptDraft draft;
    draft.platform = q(platform);
    draft.ref = q(ref);
    draft.name = q("Sam Lee");
    draft.phone = q("07700900123");
    draft.address = q("1 High St");
    draft.postcode = q("SW1A 1AA");
    draft.due = q("18:30");
    draft.items = {ReceiptLine{.name = q("Chips"), .qty = 2, .pricePence = 250}};
    draft.totalPence = total;
    return draft;
}

class ReceiptOrders : public ReceiptsTest {
protected:
    void SetUp() override {
        ReceiptsTest::SetUp();
        margherita = store(QStringLiteral("menu"), {{"name", "Margherita"}, {"price", 9}});
        chips = store(QStringLiteral("menu"), {{"name", "Chips"}, {"price", 2.5}});
    }
    void TearDown() override {
        // No geocoding job may outlive the database.
        finishGeocoding();
        ReceiptsTest::TearDown();
    }

    Deliveries::ReceiptSaved save(const ReceiptDraft& draft, int photos = 1, const char* by = "Ann",
                                  const char* role = "manager", const char* byId = "pin") {
        // Each save works on a Deliveries object of its own, so a repeated receipt has to be
        // recognised from what is stored and not from something this object remembers.
        Deliveries site = deliveries();
        return runTask(site.addFromReceipt(draft, jpegPhotos(photos), q(by), q(byId), q(role)));
    }
    // Only a UserError counts as a refusal. Another exception passes through and fails the test,
    // so a broken write can't be mistaken for a polite no.
    QString refusal(const ReceiptDraft& draft, int photos = 1) {
        try {
            save(draft, photos);
            return q("(no refusal)");
        } catch (const platform::UserError& error) {
            return error.message();
        }
    }
    // The newest log entry of an order, without its time.
    Json lastLog(qint64 id) {
        Json entry = stored(id)["_log"].back();
        entry.erase("at");
        return entry;
    }
    qint64 orderCount() {
        return db->select(QStringLiteral("SELECT id FROM app_rows WHERE tbl = 'orders'")).size();
    }
    // Lets the one geocoding chain finish every job queued so far.
    void finishGeocoding() { runTask(services->enqueue(data(), {})); }

    // Row ids of the dishes stored in SetUp. An order's items name a dish by such an id, not by
    // its text.
    qint64 margherita = 0;
    qint64 chips = 0;
};

TEST_F(ReceiptOrders, AReceiptSavedAgainAddsItsPhotosToTheFirstOrder) {
    const Deliveries::ReceiptSaved first = save(draftOf("Just Eat", "123"), 1);
    EXPECT_TRUE(first.isNew);
    // Another person, another role and another number of photos: none of these makes it a
    // different receipt. The order then holds 1 + 2 = 3 photos.
    const Deliveries::ReceiptSaved again = save(draftOf("Just Eat", "123"), 2, "Bo", "kitchen", "site-4");
    EXPECT_EQ(again.id, first.id);
    EXPECT_FALSE(again.isNew);

    const Json receipt = stored(first.id)["_receipt"];
    ASSERT_EQ(receipt["photos"].size(), 3u);
    // The order stores a path such as /files/receipts/ followed by the file name. Section -1 takes
    // the part after the last slash, which is looked up in the folder on disk.
    for (const Json& photo : receipt["photos"])
        EXPECT_TRUE(
            QFileInfo(receiptsDir() + u'/' + q(photo.get<std::string>().c_str()).section(u'/', -1)).isFile());
    EXPECT_EQ(receiptFiles().size(), 3);
    EXPECT_EQ(lastLog(first.id), Json({{"note", "The Just Eat receipt (123) again: 2 more photos"},
                                       {"by", "Bo"},
                                       {"role", "kitchen"},
                                       {"by_id", "site-4"}}));
    EXPECT_EQ(orderCount(), 1);
}

TEST_F(ReceiptOrders, OnlyTheSameReceiptFindsTheFirstOrder) {
    struct Case {
        const char* name;
        ReceiptDraft first;
        ReceiptDraft second;
        // How far the clock moves between the two saves; it matters for receipts without a
        // reference, whose key holds the day.
        std::chrono::hours later;
        bool same;
    };
    // With an empty reference a receipt is known by its facts instead, so the last cases change
    // the day, the name or the total and leave the rest alone.
    ReceiptDraft noRef = draftOf("Deliveroo", "");
    ReceiptDraft noRefOtherName = noRef;
    noRefOtherName.name = q("Kim");
    ReceiptDraft noRefNoTotal = draftOf("Deliveroo", "", std::nullopt);
    ReceiptDraft lowerPlatform = draftOf("Just Eat", "123");
    lowerPlatform.platform = q("just eat");
    // The quote, the backslash, % and _ have meanings of their own in JSON text or in a LIKE
    // pattern. They must be matched as plain characters: a pattern built from 1_3 without escaping
    // would also find 123.
    const std::vector<Case> cases = {
        {"same platform and reference", draftOf("Just Eat", "123"), draftOf("Just Eat", "123"), 0h, true},
        {"another platform", draftOf("Just Eat", "123"), draftOf("Deliveroo", "123"), 0h, false},
        {"the reference in another letter case", draftOf("Just Eat", "ab1"), draftOf("Just Eat", "AB1"), 0h,
         false},
        {"the platform in another letter case", draftOf("Just Eat", "123"), lowerPlatform, 0h, true},
        {"a reference with quotes and LIKE marks", draftOf("Just Eat", "1\"2\\%_"),
         draftOf("Just Eat", "1\"2\\%_"), 0h, true},
        {"a reference that only looks alike", draftOf("Just Eat", "1_3"), draftOf("Just Eat", "123"), 0h,
         false},
        {"no reference, same day", noRef, noRef, 5h, true},
        {"no reference, next day", noRef, noRef, 24h, false},
        {"no reference, another name", noRef, noRefOtherName, 0h, false},
        {"no reference and no total", noRefNoTotal, noRefNoTotal, 0h, false},
    };
    for (const Case& c : cases) {
        // Every case starts at 09:00 UTC on a winter day, when UK time equals UTC. Five hours
        // later is 14:00 on the same day, and 24 hours later is the next day. Without this reset
        // the hours of earlier cases would add up.
        clock.setNowMs(QDateTime(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc()).toMSecsSinceEpoch());
        const Deliveries::ReceiptSaved first = save(c.first);
        clock.advance(c.later);
        const Deliveries::ReceiptSaved second = save(c.second);
        EXPECT_EQ(second.id == first.id, c.same) << c.name;
        // isNew has to agree with the ids: a save that lands on the first order must not report a
        // new one.
        EXPECT_EQ(second.isNew, !c.same) << c.name;
        // Each case starts from an empty table.
        db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl = 'orders'"));
    }
}

TEST_F(ReceiptOrders, AnOrderTakesAtMostTwelvePhotos) {
    const Deliveries::ReceiptSaved first = save(draftOf("Just Eat", "9"), 6);
    save(draftOf("Just Eat", "9"), 5);
    // 6 + 5 = 11 photos are there already, so only one of these three still fits. The log note
    // counts the photos that were added, not the ones sent.
    save(draftOf("Just Eat", "9"), 3);
    EXPECT_EQ(stored(first.id)["_receipt"]["photos"].size(), 12u);
    EXPECT_EQ(lastLog(first.id)["note"], "The Just Eat receipt (9) again: 1 more photo");

    // A full order is no reason to refuse: the save still returns the first order and is logged
    // with 0 more photos.
    const Deliveries::ReceiptSaved full = save(draftOf("Just Eat", "9"), 2);
    EXPECT_EQ(full.id, first.id);
    EXPECT_FALSE(full.isNew);
    EXPECT_EQ(stored(first.id)["_receipt"]["photos"].size(), 12u);
    EXPECT_EQ(lastLog(first.id)["note"], "The Just Eat receipt (9) again: 0 more photos");
    // The photos that didn't fit must not stay on disk either, as no order would point to them.
    EXPECT_EQ(receiptFiles().size(), 12);
}

TEST_F(ReceiptOrders, TheNewOrderHoldsTheSitesValuesAndTheReceiptTheRest) {
    ReceiptDraft draft = draftOf("Just Eat", "JE1");
    draft.notes = q("Ring twice");
    // The first line matches the dish although its name starts with "2 x"; the stored quantity is
    // the line's qty. "Extra dip" matches no dish, so it goes into the notes for people to read
    // and into off_menu with its price.
    draft.items = {ReceiptLine{.name = q("2 x Margherita"), .qty = 2, .pricePence = 900},
                   ReceiptLine{.name = q("Extra dip"), .qty = 2, .pricePence = 50}};
    draft.deliveryFeePence = 249;
    // A fee of zero is left out of the stored receipt map, while the 249 and the 300 appear there.
    draft.serviceFeePence = 0;
    draft.discountPence = 300;
    const Deliveries::ReceiptSaved saved = save(draft, 2);
    const Json order = stored(saved.id);

    EXPECT_EQ(order["name"], "Sam Lee");
    EXPECT_EQ(order["phone"], "07700900123");
    EXPECT_EQ(order["type"], "Delivery");
    EXPECT_EQ(order["address"], "1 High St");
    EXPECT_EQ(order["postcode"], "SW1A 1AA");
    EXPECT_EQ(order["items"],
              Json::parse(QStringLiteral(R"([{"id": %1, "qty": 2}])").arg(margherita).toStdString()));
    EXPECT_EQ(order["ready_at"], "18:30");
    EXPECT_EQ(order["notes"], "Ring twice\nNot on the menu: 2× Extra dip");
    // The draft's 2780 pence are stored as 27.8 pounds. The figure is taken over as it stands:
    // neither the lines nor the fees of this draft would add up to it.
    EXPECT_EQ(order["total"], 27.8);
    EXPECT_EQ(order["platform"], "Just Eat");
    EXPECT_EQ(order["_via"], "receipt");

    Json receipt = order["_receipt"];
    ASSERT_EQ(receipt["photos"].size(), 2u);
    for (const Json& photo : receipt["photos"])
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^/files/receipts/r-[a-z0-9]{20}\\.jpg$"))
                        .match(q(photo.get<std::string>().c_str()))
                        .hasMatch())
            << photo;
    // The photo names differ on each run, so they are matched by pattern above and taken out here.
    // The rest can then be compared whole, which also catches a field that shouldn't be there.
    receipt.erase("photos");
    EXPECT_EQ(receipt, Json::parse(R"({"platform": "Just Eat", "ref": "JE1", "key": "just eat|#je1",
        "delivery_fee_pence": 249, "discount_pence": 300,
        "off_menu": [{"name": "Extra dip", "qty": 2, "price_pence": 50}]})"));
    EXPECT_EQ(lastLog(saved.id), Json({{"status", "New"},
                                       {"note", "From a Just Eat receipt (JE1)"},
                                       {"by", "Ann"},
                                       {"role", "manager"},
                                       {"by_id", "pin"}}));
}

TEST_F(ReceiptOrders, StaffOtherThanTheManagerAreNamedWithTheChecksSkipped) {
    ReceiptDraft draft = draftOf("Uber Eats", "X1");
    const Deliveries::ReceiptSaved byKitchen = save(draft, 1, "Ann", "kitchen", "site-3");
    // A save by the kitchen names the person and the checks that were passed over. A manager's
    // save gets the short note, and without a reference the brackets go as well.
    EXPECT_EQ(lastLog(byKitchen.id)["note"],
              "From a Uber Eats receipt (X1), saved by Ann (kitchen): stock, minimum "
              "order and opening hours weren’t checked");
    draft.ref = q("X2");
    const Deliveries::ReceiptSaved byManager = save(draft, 1, "Staff", "manager", "pin");
    EXPECT_EQ(lastLog(byManager.id)["note"], "From a Uber Eats receipt (X2)");
    draft.ref = q("");
    const Deliveries::ReceiptSaved noRef = save(draft, 1, "Staff", "manager", "pin");
    EXPECT_EQ(lastLog(noRef.id)["note"], "From a Uber Eats receipt");
}

TEST_F(ReceiptOrders, ValuesFollowTheShapeOfTheOrdersTable) {
    Deliveries site = deliveries();
    // Name, phone, postcode, due time and total are all missing, to show what each gap turns into:
    // the name becomes a label built from the address, and the others get no value at all.
    ReceiptDraft draft;
    draft.platform = q("Deliveroo");
    draft.type = q("Collection");
    draft.address = q("1 High St");
    draft.items = {ReceiptLine{.name = q("Mystery box"), .qty = 1}};
    const Deliveries::OrderValues values = runTask(site.orderValues(draft));
    // No line matched: no items value, and the field may stay empty; a collection keeps no address.
    EXPECT_EQ(values.values, Json::parse(R"({"name": "Customer at 1 High St", "type": "Collection",
        "notes": "Not on the menu: 1× Mystery box", "platform": "Deliveroo"})"));
    // Phone, postcode and items may stay empty on the order. The missing time isn't in this set,
    // in line with ARefusedAddLeavesNoOrderAndNoPhotos, where a required time makes the add fail.
    EXPECT_EQ(values.optional, QSet<QString>({q("phone"), q("items"), q("postcode")}));
    ASSERT_EQ(values.offMenu.size(), 1u);
    EXPECT_EQ(values.offMenu[0].name, q("Mystery box"));
}

TEST_F(ReceiptOrders, CustomersWithoutANameAreLabelledByWhatIsKnown) {
    struct Case {
        const char* name;
        const char* address;
        const char* postcode;
        const char* platform;
        const char* label;
    };
    // The rows go down the order of fallbacks: name, address up to its first comma, postcode,
    // platform, then plain "Customer". Each value is trimmed first. The address ", London" has
    // nothing before its comma, so it counts as missing and the next fallback is tried.
    const std::vector<Case> cases = {
        {" Sam ", "1 High St, London", "SW1A 1AA", "Deliveroo", "Sam"},
        {"", " 1 High St , London", "SW1A 1AA", "Deliveroo", "Customer at 1 High St"},
        {"", "", " SW1A 1AA", "Deliveroo", "Customer at SW1A 1AA"},
        {"", "", "", "Deliveroo", "Deliveroo customer"},
        {"", ", London", "", "", "Customer"},
    };
    for (const Case& c : cases) {
        ReceiptDraft draft;
        draft.name = q(c.name);
        draft.address = q(c.address);
        draft.postcode = q(c.postcode);
        draft.platform = q(c.platform);
        EXPECT_EQ(customerLabel(draft), q(c.label)) << c.label;
    }
    // The label is also what ends up in the stored order. As a collection, the draft can be saved
    // without an address.
    ReceiptDraft nobody;
    nobody.platform = q("Deliveroo");
    nobody.type = q("Collection");
    EXPECT_EQ(stored(save(nobody).id)["name"], "Deliveroo customer");
}

TEST_F(ReceiptOrders, APlatformTheFieldDoesNotOfferIsStoredAsOther) {
    Deliveries site = deliveries();
    EXPECT_EQ(site.platformChoice(q("Just Eat")), q("Just Eat"));
    EXPECT_EQ(site.platformChoice(q("Uber Eats")), q("Other"));
    // Fields are picked by position: in tables[1], the orders, field 2 is the order type, field 6
    // the ready time and field 10 the platform. A field moved in deliverySiteLayout would make
    // these tests change the wrong one.
    Json layout = deliverySiteLayout();
    // With no "Other" on offer, Uber Eats falls to the first option. Once the field is plain text,
    // below, there is no list to fit and the name is kept as it is.
    layout["tables"][1]["fields"][10]["options"] = {"Deliveroo", "Just Eat"};
    openLayout(layout);
    EXPECT_EQ(deliveries().platformChoice(q("Uber Eats")), q("Deliveroo"));
    layout["tables"][1]["fields"][10] =
        Json::parse(R"({"id": "platform", "label": "Platform", "type": "text"})");
    openLayout(layout);
    EXPECT_EQ(deliveries().platformChoice(q("Uber Eats")), q("Uber Eats"));
}

TEST_F(ReceiptOrders, ACollectionNeedsAnOptionThatSaysCollect) {
    Json layout = deliverySiteLayout();
    // "Collect in store" is accepted for a collection because it contains "collect", whatever the
    // letter case. The order stores the site's own wording, not the draft's "Collection".
    layout["tables"][1]["fields"][2]["options"] = {"Delivery", "Collect in store"};
    openLayout(layout);
    ReceiptDraft collection = draftOf("Deliveroo", "C1");
    collection.type = q("Collection");
    const Deliveries::ReceiptSaved saved = save(collection);
    EXPECT_EQ(stored(saved.id)["type"], "Collect in store");
    EXPECT_FALSE(stored(saved.id).contains("address"));

    layout["tables"][1]["fields"][2]["options"] = {"Delivery", "Pick up"};
    openLayout(layout);
    collection.ref = q("C2");
    EXPECT_EQ(refusal(collection), q("This website doesn’t take collection orders."));
    // The one order and the one file come from the first save; the refused collection added
    // neither.
    EXPECT_EQ(orderCount(), 1);
    EXPECT_EQ(receiptFiles().size(), 1);
}

TEST_F(ReceiptOrders, ASiteWithoutDeliveriesTakesNoReceipts) {
    Json layout = deliverySiteLayout();
    layout["tables"][1]["fields"][2]["options"] = {"Collection", "Dine in"};
    // "Deliveroo" begins with "deliver": a platform choice offering it would pass for the order type.
    layout["tables"][1]["fields"][10]["options"] = {"Just Eat", "Other"};
    openLayout(layout);
    EXPECT_EQ(deliveryRefusalOf(deliveries().addFromReceipt(draftOf("Deliveroo", "1"), jpegPhotos(1),
                                                            q("Ann"), q("pin"), q("manager"))),
              q("no_deliveries: This website doesn’t take deliveries."));
    // Looking for an earlier order is refused in the same words as adding one, instead of
    // answering that nothing was found.
    EXPECT_EQ(deliveryRefusalOf(deliveries().findReceiptOrder(draftOf("Deliveroo", "1"))),
              q("no_deliveries: This website doesn’t take deliveries."));
    EXPECT_TRUE(receiptFiles().isEmpty());
}

TEST_F(ReceiptOrders, ADeliveryIsQueuedForGeocodingAndACollectionIsNot) {
    // An entry for the same customer and address that already has coordinates; the delivery takes
    // its latitude of 51.5 from here.
    store(QStringLiteral("addresses"), {{"name", "Sam Lee"},
                                        {"phone", "07700900123"},
                                        {"address", "1 High St"},
                                        {"postcode", "SW1A 1AA"},
                                        {"lat", 51.5},
                                        {"lng", -0.12}});
    const Deliveries::ReceiptSaved delivery = save(draftOf("Deliveroo", "D1"));
    ReceiptDraft collection = draftOf("Deliveroo", "C1");
    collection.type = q("Collection");
    const Deliveries::ReceiptSaved collected = save(collection);
    // Asked before the queue is finished: afterwards a job could simply be done, and the answer
    // would prove nothing.
    EXPECT_FALSE(services->isQueued(1, collected.id));
    finishGeocoding();
    // The address book placed the delivery.
    EXPECT_EQ(stored(delivery.id)["_geo"]["lat"], 51.5);
    EXPECT_FALSE(stored(collected.id).contains("_geo"));
}

TEST_F(ReceiptOrders, ARefusedAddLeavesNoOrderAndNoPhotos) {
    Json layout = deliverySiteLayout();
    // Once the ready time is required, a draft without a due time can't become an order.
    layout["tables"][1]["fields"][6]["required"] = true;
    openLayout(layout);
    ReceiptDraft noTime = draftOf("Deliveroo", "R1");
    noTime.due.reset();
    const QString refused = refusal(noTime, 3);
    // Only the fact of a refusal is checked, not its wording.
    EXPECT_NE(refused, q("(no refusal)"));
    EXPECT_EQ(orderCount(), 0);
    EXPECT_TRUE(receiptFiles().isEmpty());
}

// A write that fails inside the database once the order is added: the order, its receipt map and its log
// entry are one write, so none of them is kept, and neither are the photos.
TEST_F(ReceiptOrders, AFailingWriteAfterTheAddKeepsNothing) {
    struct Case {
        const char* name;
        const char* when;
    };
    // The two conditions stop the save at different steps. The first fits the update that has the
    // receipt map but no log yet, the second the one whose data holds the log note. In LIKE an
    // underscore stands for any character, so it is escaped to match itself.
    const std::vector<Case> cases = {
        {"the receipt map",
         R"(new.data LIKE '%"\_receipt"%' ESCAPE '\' AND new.data NOT LIKE '%"\_log"%' ESCAPE '\')"},
        {"the log entry", R"(new.data LIKE '%From a %receipt%')"},
    };
    for (const Case& c : cases) {
        // The trigger fires on updates, so the insert of the order has already gone through when
        // it strikes. RAISE(ABORT) undoes only the failing statement and leaves the transaction
        // open, so an order count of 0 shows that the whole write was rolled back.
        db->execute(QStringLiteral("CREATE TRIGGER refuse_receipt BEFORE UPDATE ON app_rows WHEN ") +
                    q(c.when) + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
        EXPECT_ANY_THROW(save(draftOf("Deliveroo", "F1"), 2)) << c.name;
        EXPECT_EQ(orderCount(), 0) << c.name;
        EXPECT_TRUE(receiptFiles().isEmpty()) << c.name;
        // The next case creates a trigger of the same name, which would fail if this one were
        // still there.
        db->execute(QStringLiteral("DROP TRIGGER refuse_receipt"));
    }
    // With the database well again the same receipt makes its one order.
    EXPECT_TRUE(save(draftOf("Deliveroo", "F1"), 2).isNew);
    EXPECT_EQ(orderCount(), 1);
}

TEST_F(ReceiptOrders, AFailingWriteOfMorePhotosRemovesThem) {
    const Deliveries::ReceiptSaved first = save(draftOf("Deliveroo", "M1"), 1);
    const Json before = stored(first.id);
    // Only the note of a repeated receipt contains "again:", so this stops the second save at its
    // log entry.
    db->execute(
        QStringLiteral("CREATE TRIGGER refuse_log BEFORE UPDATE ON app_rows WHEN new.data LIKE '%again:%' "
                       "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    EXPECT_ANY_THROW(save(draftOf("Deliveroo", "M1"), 2));
    // The whole row is compared: neither the photo list nor the log may show a trace of the failed
    // save.
    EXPECT_EQ(stored(first.id), before);
    EXPECT_EQ(receiptFiles().size(), 1);
}

// A QCoro task starts running when it is called, so both saves are under way before the first
// co_await, and waiting for one doesn't hold back the other. The draft is taken by value and lives
// as long as this coroutine; the site must outlive it.
QCoro::Task<std::pair<Deliveries::ReceiptSaved, Deliveries::ReceiptSaved>>
saveTwiceAtOnce(Deliveries* site, ReceiptDraft draft) {
    QCoro::Task<Deliveries::ReceiptSaved> one =
        site->addFromReceipt(draft, jpegPhotos(2), q("Ann"), q("site-1"), q("manager"));
    QCoro::Task<Deliveries::ReceiptSaved> two =
        site->addFromReceipt(draft, jpegPhotos(3), q("Bo"), q("site-2"), q("manager"));
    const Deliveries::ReceiptSaved a = co_await std::move(one);
    const Deliveries::ReceiptSaved b = co_await std::move(two);
    co_return std::make_pair(a, b);
}

// Two tills save the same receipt at once, every database step of one interleaved with the other's.
TEST_F(ReceiptOrders, TwoSavesOfOneReceiptAtOnceMakeOneOrderWithBothSavesPhotos) {
    // The slow store works on the fixture's own database, so stored() and orderCount() see its
    // result. It is declared before the data and the site built on it, and so is destroyed after
    // them.
    SlowRowStore slow(SqliteRowStore::of(*db));
    const std::string layout = deliverySiteLayout().dump();
    AppData slowData = dataOver(slow, layout.c_str());
    Deliveries site(slowData, filesDir(), services);
    // A collection: no geocoding job outlives the slow store.
    ReceiptDraft draft = draftOf("Just Eat", "777");
    draft.type = q("Collection");
    const auto [a, b] = runTask(saveTwiceAtOnce(&site, draft), 20s);
    EXPECT_EQ(a.id, b.id);
    // Either save may win; what counts is that exactly one of them reports a new order.
    EXPECT_NE(a.isNew, b.isNew);
    EXPECT_EQ(orderCount(), 1);
    // Two photos from one save and three from the other: the loser's photos must join the order,
    // not replace those already there.
    EXPECT_EQ(stored(a.id)["_receipt"]["photos"].size(), 5u);
    EXPECT_EQ(receiptFiles().size(), 5);
}

TEST_F(ReceiptOrders, MenuLabelsHoldEveryDishOfALongMenu) {
    // The 620 dishes, the two from SetUp, Tiramisu and the nameless one make 624 labels.
    for (int i = 0; i < 620; ++i)
        store(QStringLiteral("menu"), {{"name", "Dish " + std::to_string(i)}, {"price", 5}});
    const qint64 last = store(QStringLiteral("menu"), {{"name", "Tiramisu"}, {"price", 5}});
    const qint64 nameless = store(QStringLiteral("menu"), {{"price", 5}});
    Deliveries site = deliveries();
    const std::map<qint64, QString> labels = runTask(site.menuLabels());
    EXPECT_EQ(labels.size(), 624u);
    EXPECT_EQ(labels.at(margherita), q("Margherita"));
    EXPECT_EQ(labels.at(last), q("Tiramisu"));
    // A dish without a name keeps its place in the map with an empty label, so looking up its id
    // still works.
    EXPECT_EQ(labels.at(nameless), q(""));

    // The dish past the first 500 still links the line that names it.
    ReceiptDraft draft = draftOf("Deliveroo", "T1");
    draft.items = {ReceiptLine{.name = q("1 x Tiramisu"), .qty = 1, .pricePence = 500}};
    const Deliveries::OrderValues values = runTask(site.orderValues(draft));
    EXPECT_EQ(values.values["items"],
              Json::parse(QStringLiteral(R"([{"id": %1, "qty": 1}])").arg(last).toStdString()));
    EXPECT_TRUE(values.offMenu.empty());
}

// The day in a receipt's key is the UK calendar day, whatever zone the computer keeps.
TEST(ReceiptKey, NamesTheReceiptByReferenceOrByItsFactsAndTheUkDay) {
    // Tehran is 3.5 hours ahead of UTC, so its date often differs from the UK one. 23:30 UTC on 25
    // October is already 03:00 on the 26th there, and the key must still say the 25th.
    ProcessZone tehran("Asia/Tehran");
    ReceiptDraft draft;
    draft.platform = q(" Deliveroo ");
    draft.due = q("18:30");
    draft.totalPence = 2780;
    draft.name = q("Sam LEE ");
    draft.postcode = q("SW1A 1AA");
    // setTimeZone keeps the clock reading and declares it to be UTC; toLocalTime then gives the
    // same instant in the Tehran zone, as a computer kept there would hold it.
    auto at = [](const char* utc) {
        QDateTime time = QDateTime::fromString(q(utc), QStringLiteral("yyyy-MM-dd HH:mm"));
        time.setTimeZone(QTimeZone::utc());
        return time.toLocalTime();
    };
    struct Case {
        const char* utc;
        const char* day;
    };
    // UK summer time in 2026 runs from 01:00 UTC on 29 March to 01:00 UTC on 25 October. In
    // between, the UK day begins at 23:00 UTC: 22:59 on 29 March is still the 29th, and 23:00 is
    // the 30th. In winter the two days agree, so 23:59 on 28 March stays the 28th.
    const std::vector<Case> cases = {
        {"2026-03-14 12:00", "2026-03-14"}, {"2026-03-28 23:59", "2026-03-28"},
        {"2026-03-29 00:59", "2026-03-29"}, {"2026-03-29 01:00", "2026-03-29"},
        {"2026-03-29 22:59", "2026-03-29"}, {"2026-03-29 23:00", "2026-03-30"},
        {"2026-10-24 22:59", "2026-10-24"}, {"2026-10-24 23:00", "2026-10-25"},
        {"2026-10-25 00:59", "2026-10-25"}, {"2026-10-25 01:00", "2026-10-25"},
        {"2026-10-25 23:30", "2026-10-25"}, {"2026-12-31 23:59", "2026-12-31"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(receiptKey(draft, at(c.utc)),
                  q("deliveroo|18:30|2780|") + q(c.day) + q("|sam lee|sw1a 1aa"))
            << c.utc;

    // A missing due time leaves its place in the key empty, so the parts after it don't move up.
    draft.due.reset();
    EXPECT_EQ(receiptKey(draft, at("2026-03-14 12:00")), q("deliveroo||2780|2026-03-14|sam lee|sw1a 1aa"));
    // Once there is a reference, the key is just the platform and the reference: day, total and
    // customer no longer count.
    draft.ref = q(" AB123 ");
    EXPECT_EQ(receiptKey(draft, at("2026-03-14 12:00")), q("deliveroo|#ab123"));
    // A reference of blanks counts as none. Without a total as well there is no key at all, which
    // is why two such receipts make two orders above.
    draft.ref = q("  ");
    draft.totalPence.reset();
    EXPECT_EQ(receiptKey(draft, at("2026-03-14 12:00")), std::nullopt);
}

} // namespace
} // namespace harlune::testing::receipt_orders_test
