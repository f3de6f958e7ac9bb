/*
 * Tests the tools that turn a photo into list records or into an order, with fake readers in place
 * of picture recognition. A first call reads the photo, keeps the reading and asks the owner; the
 * confirmed call stores what was kept, so the owner gets what they were shown. The tests change
 * the fake reader's answer between calls and count its readings to tell a kept reading from a new
 * one. Kept readings live outside the server and the fixture, so they are cleared around each
 * test.
 */
#include "harlune_apps/deliveries/delivery_error.h"
#include "harlune_apps/deliveries/receipt_limits.h"
#include "harlune_apps/owner_tools/order_tools.h"
#include "harlune_apps/owner_tools/photo_tools.h"
#include "harlune_apps/owner_tools/tests/owner_b_fixture.h"
#include "harlune_apps/store/tests/forwarding_row_store.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace harlune::testing::photo_tools_test {
namespace {

using platform::testing::runTask;

// The fake readers never decode this; it identifies the photo in the read key and in the recorded
// readings.
const QString kPhoto = QStringLiteral("data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ");

// A row store whose n-th added record holding a marker fails with a fault that is no refusal.
class BreakingRowStore : public ForwardingRowStore {
public:
    BreakingRowStore(RowStore& inner, QString marker)
        : ForwardingRowStore(inner)
        , _marker(std::move(marker)) {}

    // Looks for the marker in the record's JSON text, so "Broken 2" lets "Broken 1" through and
    // fails on the next record.
    QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                            qint64 updatedAt) override {
        if (data.contains(_marker))
            throw std::runtime_error("the disk is full");
        co_return co_await inner().add(appId, std::move(table), std::move(data), createdAt, updatedAt);
    }
    // The inner store hands the action a store of its own, bound to the transaction. Passing the
    // action on unwrapped would send its adds to that store, past the override above, and nothing
    // would fail.
    QCoro::Task<void> runTransaction(TransactionAction action) override {
        // A local copy lets the closure work without capturing this.
        QString marker = _marker;
        TransactionAction breaking = [marker, action](RowStore& bound) -> QCoro::Task<void> {
            // Lives in the coroutine's frame until the awaited action has finished, so the action
            // can use it by reference throughout.
            BreakingRowStore within(bound, marker);
            co_await action(within);
        };
        co_await inner().runTransaction(std::move(breaking));
    }

private:
    QString _marker;
};

class PhotoToolsTest : public OwnerBTest {
protected:
    void SetUp() override {
        OwnerBTest::SetUp();
        // Kept readings and the receipt limits are shared by the whole process, so what an earlier
        // test left could change how often this one reads.
        PhotoTools::clearReads();
        ReceiptLimits::shared().clear();
        // Needs the server that the base SetUp has made.
        readerFor(server.get());
    }
    void TearDown() override {
        PhotoTools::clearReads();
        OwnerBTest::TearDown();
    }
    // Hooks belong to one server, so a test that calls useLayout has to call this again for the
    // new one.
    void readerFor(AppServer* target) {
        target->hooks.rowsFromPicture = [this](QString table,
                                               QByteArray picture) -> QCoro::Task<std::vector<Json>> {
            // One entry for each reading, the list's id and the picture's text, so the size of
            // readings tells whether a kept reading was used.
            readings.push_back(table + QLatin1Char(' ') + QString::fromUtf8(picture));
            // A copy: g++ 12 moves a member named in co_return.
            std::vector<Json> records = read;
            co_return records;
        };
        target->hooks.onSiteChanged = [this] { ++changed; };
    }
    // Numbers from 1 and puts nothing between prefix and number, so the prefix brings its own
    // space: "Other " gives "Other 1".
    static std::vector<Json> suppliers(int count, const char* prefix = "Supplier ") {
        std::vector<Json> records;
        for (int i = 1; i <= count; ++i)
            records.push_back(Json{{"company", std::string(prefix) + std::to_string(i)}});
        return records;
    }
    // Calls the handler directly, not through the dispatcher, and always with the same photo, so
    // calls for one list share one read key.
    QString import(const Json& args, bool confirm = false) {
        return answer(PhotoTools::importFromPhoto, args, confirm, kPhoto);
    }
    // The names as the data layer lists them; a record without a company gives an empty name. The
    // limit of 1000 is far above what the tests store.
    QStringList companies() {
        QStringList names;
        AppData::RowsOptions options;
        options.limit = 1000;
        options.manager = true;
        for (const Json& record : runTask(data->rows(QStringLiteral("suppliers"), options)))
            names << QString::fromStdString(record.value("company", std::string()));
        return names;
    }

    // What the next reading returns. Changing it does not touch a reading that is already kept.
    std::vector<Json> read;
    QStringList readings;
    int changed = 0;
};

// The key is the list's part, a colon and a hex digest of the photo's text, so one photo sent for
// two lists is read for each.
TEST_F(PhotoToolsTest, ReadKeysDifferByListAndMatchTheSamePhoto) {
    EXPECT_EQ(
        PhotoTools::readKey(QStringLiteral("import.1.menu"), QStringLiteral("abc")),
        QStringLiteral("import.1.menu:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_NE(PhotoTools::readKey(QStringLiteral("import.1.menu"), kPhoto),
              PhotoTools::readKey(QStringLiteral("import.1.suppliers"), kPhoto));
}

TEST_F(PhotoToolsTest, ImportReadsOnceShowsWhatItReadAndAddsExactlyThatOnTheYes) {
    // The second record has no company: the question shows its phone instead, and the data layer
    // refuses it when it is added.
    read = {Json{{"company", "Acme"}, {"phone", "01234 567890"}}, Json{{"phone", "01999 000000"}}};
    EXPECT_EQ(import({{"table", "suppliers"}}),
              QStringLiteral(
                  "Read 2 for suppliers: Acme, 01999 000000. NOT DONE YET: this needs the owner’s yes. Ask "
                  "them: \"Shall I add these 2 to suppliers?\" Only when they say yes, call this tool again "
                  "with the same details and confirm: true."));
    EXPECT_TRUE(companies().isEmpty());
    EXPECT_TRUE(auditLines().isEmpty());
    // If the yes read the photo again, it would now find three suppliers with companies and add
    // them all. One added and one refused shows that it used the first reading.
    read = suppliers(3, "Other ");
    read.front()["company"] = "Acme";
    // The expected reason comes from trying the same add directly, so the test does not depend on
    // the data layer's wording. That add is refused too and leaves no record behind.
    EXPECT_EQ(import({{"table", "suppliers"}}, true),
              QStringLiteral("Done: 1 added to suppliers. Not added: ?: ") +
                  refusalOf(data->add(QStringLiteral("suppliers"), Json{{"phone", "01999 000000"}},
                                      AddOptions{.manager = true})) +
                  QLatin1Char('.'));
    EXPECT_EQ(readings, QStringList{QStringLiteral("suppliers ") + kPhoto});
    EXPECT_EQ(companies(), QStringList{QStringLiteral("Acme")});
    EXPECT_EQ(auditLines(),
              QStringList{QStringLiteral(
                  "The owner’s assistant | added to Suppliers from a photo (1 added) in Quay Pizza")});
    // Asking reports no change; only the yes does.
    EXPECT_EQ(changed, 1);
    // The reading was used up: the next call reads again.
    import({{ "table", "suppliers" }});
    EXPECT_EQ(readings.size(), 2);
    import({{ "table", "menu" }});
    // The same photo for another list has another key, so this is a third reading.
    EXPECT_EQ(readings.size(), 3);
}

// Names with a leading underscore are dropped from what was read, and the rest of the record is
// still added. Otherwise a photo could mark a record as paid or deleted.
TEST_F(PhotoToolsTest, WhatAPhotoSaysNeverBecomesASystemPartOfARecord) {
    read = {Json{
        {"company", "Acme"}, {"_pay", {{"state", "paid"}}}, {"_key", "k1"}, {"_deleted", {{"by", "x"}}}}};
    // A yes without an earlier question reads and adds in one call.
    EXPECT_EQ(import({{"table", "suppliers"}}, true), QStringLiteral("Done: 1 added to suppliers."));
    // Stops the test here if nothing was added, since front() on an empty list is undefined.
    ASSERT_EQ(liveIds("suppliers").size(), 1u);
    const Json kept = stored(liveIds("suppliers").front());
    for (const char* key : {"_pay", "_key", "_deleted"})
        EXPECT_FALSE(kept.contains(key)) << key << " " << kept.dump();
}

TEST_F(PhotoToolsTest, HostileTextsReachTheDatabaseOnlyAsBoundValues) {
    // A text inside 64 nested arrays, so its dump starts with a long run of brackets.
    Json deep = "x";
    for (int i = 0; i < 64; ++i)
        deep = Json::array({deep});
    // The statements an import (replacing the list) and a deletion by status prepare.
    auto statementsWith = [this](const Json& value, const QString& marker) {
        // Every run starts from one old record; otherwise the statements could differ because of
        // the list's state and not because of the value.
        db->execute(QStringLiteral("DELETE FROM app_rows WHERE tbl = 'suppliers'"));
        store(QStringLiteral("suppliers"), {{"company", "Old"}});
        PhotoTools::clearReads();
        read = {Json{{"company", value}, {"phone", value}, {"_key", value}}};
        // Starts only after the preparation, so the statements above are not in the log.
        StatementLog log(db->handle());
        const QString done = import({{"table", "suppliers"}, {"replace", true}}, true);
        // A value may be added or refused with a reason; either way the import has to end with an
        // answer.
        EXPECT_TRUE(done.startsWith(QStringLiteral("Done: 1 added")) ||
                    done.contains(QStringLiteral("Not added: ")))
            << done.left(200).toStdString();
        answer(OrderTools::deleteRecords, {{"status", value}});
        // The marker is a piece of the value, so finding it in a statement's text would mean the
        // value was written into the SQL. The empty marker is skipped because every text contains
        // the empty text.
        for (const QString& statement : log.prepared)
            EXPECT_FALSE(!marker.isEmpty() && statement.contains(marker))
                << statement.left(200).toStdString();
        // A set, so it matters which statements were prepared and not how often or in what order.
        return QSet<QString>(log.prepared.begin(), log.prepared.end());
    };
    // The statements for a harmless name are the measure for the others.
    const QSet<QString> benign = statementsWith(Json("Acme"), QString());
    struct Hostile {
        Json value;
        QString marker;
        // A text past the data layer's length is refused and listed, so no insert is prepared.
        bool added = true;
    };
    // The explicit length of 8 keeps the zero byte and the text after it; without it the string
    // would end at "nul". The long text is 262,144 letters with its marker at the very end.
    const std::vector<Hostile> hostile{
        {Json("'); DROP TABLE app_rows; --"), QStringLiteral("DROP TABLE")},
        {Json("a'b%_\\\"c zq9"), QStringLiteral("zq9")},
        {Json(std::string("nul\0here", 8)), QStringLiteral("nul")},
        {Json(std::string(256 * 1024, 'w') + "qv7"), QStringLiteral("qv7"), false},
        {Json("\xe2\x80\x99\xf0\x9f\x8d\x95 kx4"), QStringLiteral("kx4")},
        {deep, QStringLiteral("[[[[")},
    };
    for (const Hostile& c : hostile) {
        const QSet<QString> statements = statementsWith(c.value, c.marker);
        // The same statements as for "Acme" show that the value did not shape them. A refused
        // value may prepare fewer, but none that is new.
        if (c.added)
            EXPECT_EQ(statements, benign) << c.marker.toStdString();
        else
            EXPECT_TRUE(benign.contains(statements)) << c.marker.toStdString();
    }
    EXPECT_EQ(companies().size(), 1);
}

TEST_F(PhotoToolsTest, AReadingIsKeptForHalfAnHour) {
    read = suppliers(1);
    import({{ "table", "suppliers" }});
    // Exactly 30 minutes is still inside the limit, and one second more is outside. The second
    // call does not extend the time: age counts from the reading, not from its last use.
    clock.advance(std::chrono::minutes(30));
    import({{ "table", "suppliers" }});
    EXPECT_EQ(readings.size(), 1);
    clock.advance(std::chrono::seconds(1));
    import({{ "table", "suppliers" }});
    EXPECT_EQ(readings.size(), 2);
}

TEST_F(PhotoToolsTest, ImportRefusesWrongListsAndAnswersWithoutAPicture) {
    EXPECT_EQ(refused(PhotoTools::importFromPhoto, {{"table", "about"}}, false, kPhoto),
              QStringLiteral("Which list (one of menu, orders, bookings, suppliers)?"));
    EXPECT_EQ(refused(PhotoTools::importFromPhoto, Json::object(), false, kPhoto),
              QStringLiteral("Which list (one of menu, orders, bookings, suppliers)?"));
    // A missing picture gives an answer that tells what to do next, not a refusal.
    EXPECT_EQ(answer(PhotoTools::importFromPhoto, {{"table", "suppliers"}}),
              QStringLiteral(
                  "There is no picture in this chat. Ask the owner to send the photo here (attach it to a "
                  "message), then do it again."));
    // Orders and bookings can be imported but not replaced, and a yes makes no difference to that.
    EXPECT_EQ(refused(PhotoTools::importFromPhoto, {{"table", "orders"}, {"replace", true}}, true, kPhoto),
              QStringLiteral("Orders aren’t replaced from a photo: delete them with delete_records."));
    EXPECT_EQ(refused(PhotoTools::importFromPhoto, {{"table", "bookings"}, {"replace", true}}, false, kPhoto),
              QStringLiteral("Bookings aren’t replaced from a photo: delete them with delete_records."));
    EXPECT_EQ(
        import({{"table", "suppliers"}}),
        QStringLiteral("Nothing could be read from that picture for suppliers. A sharper, straight-on photo "
                       "helps."));
    // Only the last call got as far as the reader; the list, the picture and the replacing are
    // checked before a photo is read.
    EXPECT_EQ(readings.size(), 1);
    EXPECT_TRUE(auditLines().isEmpty());
}

TEST_F(PhotoToolsTest, LongReadingsShowFortyNamesAndRefusalsListTen) {
    read = suppliers(45);
    const QString shown = import({{"table", "suppliers"}});
    QStringList forty;
    for (int i = 1; i <= 40; ++i)
        forty << QStringLiteral("Supplier %1").arg(i);
    // The count still says 45 while the names stop at 40, with an ellipsis for the other five.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Read 45 for suppliers: ") +
                                 forty.join(QStringLiteral(", ")) + QStringLiteral(", …. NOT DONE YET")))
        << shown.toStdString();

    // The 45 suppliers are still kept for this photo and list, and would be used in place of the
    // new records.
    PhotoTools::clearReads();
    read.clear();
    for (int i = 1; i <= 12; ++i)
        read.push_back(Json{{"phone", "0123456789" + std::to_string(i)}});
    // Comes after twelve records that are refused, so its being added shows that a refusal does
    // not stop the import.
    read.push_back(Json{{"company", "Kept"}});
    const QString done = import({{"table", "suppliers"}}, true);
    EXPECT_TRUE(done.startsWith(QStringLiteral("Done: 1 added to suppliers. Not added: ?: ")))
        << done.toStdString();
    // Twelve were refused, but only ten are listed.
    EXPECT_EQ(done.count(QStringLiteral("?: ")), 10);
}

TEST_F(PhotoToolsTest, ReplaceSwapsTheWholeListOrLeavesItAsItWas) {
    read = suppliers(2, "New ");
    // The list is still empty, so the question speaks of adding although replacing was asked for.
    EXPECT_TRUE(import({{"table", "suppliers"}, {"replace", true}})
                    .contains(QStringLiteral("\"Shall I add these 2 to suppliers?\"")));
    EXPECT_EQ(import({{"table", "suppliers"}, {"replace", true}}, true),
              QStringLiteral("Done: 2 added to suppliers (0 old ones removed)."));
    // Makes three suppliers with the two added above, the number the next question has to name.
    store(QStringLiteral("suppliers"), {{"company", "Old 3"}});
    PhotoTools::clearReads();
    read = suppliers(3, "Fresh ");
    EXPECT_TRUE(import({{"table", "suppliers"}, {"replace", true}})
                    .contains(QStringLiteral("\"Shall I replace the 3 suppliers there now with these 3?\"")));
    // Only the value true replaces; the text "true" just adds, which makes 3 + 3 = 6.
    EXPECT_EQ(import({{"table", "suppliers"}, {"replace", "true"}}, true),
              QStringLiteral("Done: 3 added to suppliers."));
    EXPECT_EQ(companies().size(), 6);
    PhotoTools::clearReads();
    // All six go, including the three that came from the same photo a moment ago.
    EXPECT_EQ(import({{"table", "suppliers"}, {"replace", true}}, true),
              QStringLiteral("Done: 3 added to suppliers (6 old ones removed)."));
    EXPECT_EQ(companies(), (QStringList{"Fresh 1", "Fresh 2", "Fresh 3"}));
    EXPECT_EQ(
        auditLines().last(),
        QStringLiteral(
            "The owner’s assistant | replaced Suppliers from a photo (3 added, 6 removed) in Quay Pizza"));

    // A fault midway (no refusal) leaves the old list whole and writes no line.
    BreakingRowStore breaking(SqliteRowStore::of(*db), QStringLiteral("Broken 2"));
    // The breaking store sits over the same database, so the suppliers stored so far are still
    // there. The server is new and needs its reader again.
    useLayout(ownerBLayout(), {}, &breaking);
    readerFor(server.get());
    PhotoTools::clearReads();
    read = suppliers(3, "Broken ");
    const int lines = int(auditLines().size());
    // The fault comes through as it is and is not listed under "Not added", which is for refusals.
    EXPECT_THROW(import({{"table", "suppliers"}, {"replace", true}}, true), std::runtime_error);
    // "Broken 1" was accepted before the fault, so its absence shows that removing and adding
    // share one transaction.
    EXPECT_EQ(companies(), (QStringList{"Fresh 1", "Fresh 2", "Fresh 3"}));
    EXPECT_EQ(auditLines().size(), lines);
}

// Adds a receipt reader that returns a prepared draft, with a dish on the menu at the receipt's
// price, 9.50 or 950 pence.
class ReceiptToolsTest : public PhotoToolsTest {
protected:
    void SetUp() override {
        PhotoToolsTest::SetUp();
        store(QStringLiteral("menu"), {{"name", "Margherita"}, {"price", 9.5}});
        server->hooks.readReceipt = [this](QStringList photos) -> QCoro::Task<ReceiptDraft> {
            receiptReads << photos;
            ReceiptDraft copy = draft;
            co_return copy;
        };
        draft.platform = QStringLiteral("Deliveroo");
        draft.ref = QStringLiteral("A12");
        draft.name = QStringLiteral("Sam Lee");
        draft.type = QStringLiteral("Delivery");
        draft.address = QStringLiteral("4 Mill Road");
        draft.postcode = QStringLiteral("CB1 2AB");
        draft.items = {ReceiptLine{.name = QStringLiteral("Margherita"), .qty = 2, .pricePence = 950}};
        // More than the dishes come to, 2 × 950 = 1900, so the 23.50 in the answers can only be
        // the receipt's own total.
        draft.totalPence = 2350;
    }
    QString receipt(bool confirm) {
        return answer(PhotoTools::receiptFromPhoto, Json::object(), confirm, kPhoto);
    }

    ReceiptDraft draft;
    QList<QStringList> receiptReads;
};

TEST_F(ReceiptToolsTest, ReceiptIsShownThenAddedOnceAndKnownTheSecondTime) {
    // Only the postcode of the address is shown, and the total is turned from pence into pounds.
    const QString description =
        QStringLiteral("Deliveroo A12: Sam Lee, Delivery to CB1 2AB; 2 × Margherita; total 23.50");
    EXPECT_EQ(receipt(false),
              QStringLiteral("Read the receipt as: ") + description +
                  QStringLiteral(". NOT DONE YET: this needs the owner’s yes. Ask them: \"Shall I add it "
                                 "to the orders?\" Only when they say yes, call this tool again with "
                                 "the same details and confirm: true."));
    EXPECT_TRUE(liveIds("orders").empty());
    const QString added = receipt(true);
    ASSERT_EQ(liveIds("orders").size(), 1u);
    const qint64 id = liveIds("orders").front();
    EXPECT_EQ(added, QStringLiteral("Done: added as order #%1 (").arg(id) + description +
                         QStringLiteral("). The kitchen is told."));
    // The yes added the kept reading without reading the photo again.
    EXPECT_EQ(receiptReads.size(), 1);
    // That reading is used up, so this call reads once more. The receipt is then recognised as the
    // order already there, and no second order is made.
    EXPECT_EQ(receipt(true),
              QStringLiteral("That receipt is already order #%1: its photo is added to it.").arg(id));
    EXPECT_EQ(receiptReads.size(), 2);
    EXPECT_EQ(liveIds("orders").size(), 1u);
    EXPECT_EQ(
        auditLines(),
        (QStringList(
            2, QStringLiteral("The owner’s assistant | added order #%1 from a receipt’s photo in Quay Pizza")
                   .arg(id))));
}

TEST_F(ReceiptToolsTest, DescriptionLeavesOutWhatIsUnknownAndSaysWhatToCheck) {
    // What is unknown goes together with the words around it: no "to" without a postcode and no
    // "total" without a sum. Only a missing name is spelled out, as "(no name)".
    draft.ref.clear();
    draft.name.clear();
    draft.postcode.clear();
    draft.totalPence.reset();
    draft.problems = {QStringLiteral("no phone"), QStringLiteral("total unclear")};
    EXPECT_TRUE(
        receipt(false).startsWith(QStringLiteral("Read the receipt as: Deliveroo: (no name), Delivery; 2 × "
                                                 "Margherita (check: no phone; total unclear). ")));
    EXPECT_EQ(answer(PhotoTools::receiptFromPhoto),
              QStringLiteral(
                  "There is no picture in this chat. Ask the owner to send the photo here (attach it to a "
                  "message), then do it again."));
    // The handler is called directly here, so the error keeps its delivery type; the dispatcher
    // would pass on only its sentence.
    EXPECT_THROW(
        runTask(PhotoTools::receiptFromPhoto(callOf(Json::object(), true, QStringLiteral("not a photo")))),
        DeliveryError);
    // The one reading is that of the first call. The other two stopped before the reader and added
    // no order, even with a yes.
    EXPECT_TRUE(receiptReads.size() == 1 && liveIds("orders").empty());
}

} // namespace
} // namespace harlune::testing::photo_tools_test
