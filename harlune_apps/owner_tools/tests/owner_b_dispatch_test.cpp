/*
 * Calls the owner tools by name through OwnerTools::run, so that the handling of arguments ahead
 * of each tool is tested along with the tool. SetUp puts canned coroutines in the server's hooks,
 * which makes picture reading give the same rows and receipt each time. The tests then judge a
 * call by its answer or refusal and by what it left in the database: live records, activity-log
 * lines and print jobs.
 */
#include "harlune_apps/deliveries/receipt_limits.h"
#include "harlune_apps/owner_tools/photo_tools.h"
#include "harlune_apps/owner_tools/tests/owner_b_fixture.h"

#include <gtest/gtest.h>

namespace harlune::testing::owner_b_dispatch_test {
namespace {

using platform::testing::runTask;

const std::string kPhoto = "data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ";

class OwnerBDispatchTest : public OwnerBTest {
protected:
    void SetUp() override {
        OwnerBTest::SetUp();
        // Photo reads and receipt limits are reached through static calls, not through the
        // fixture, so they outlive a single test. Clearing them here keeps one test's pictures
        // from affecting the next.
        PhotoTools::clearReads();
        ReceiptLimits::shared().clear();
        store(QStringLiteral("menu"), {{"name", "Margherita"}, {"price", 9.5}});
        // The picture bytes are ignored, so the answer is one Acme row whatever picture is passed.
        server->hooks.rowsFromPicture = [](QString, QByteArray) -> QCoro::Task<std::vector<Json>> {
            co_return std::vector<Json>{Json{{"company", "Acme"}}};
        };
        // The single line agrees with the menu record stored above: Margherita at 9.5 pounds is
        // 950 pence.
        server->hooks.readReceipt = [](QStringList) -> QCoro::Task<ReceiptDraft> {
            ReceiptDraft draft;
            draft.platform = QStringLiteral("Deliveroo");
            draft.ref = QStringLiteral("B7");
            draft.name = QStringLiteral("Sam Lee");
            draft.postcode = QStringLiteral("CB1 2AB");
            draft.address = QStringLiteral("4 Mill Road");
            draft.items = {ReceiptLine{.name = QStringLiteral("Margherita"), .qty = 1, .pricePence = 950}};
            co_return draft;
        };
    }
    void TearDown() override {
        PhotoTools::clearReads();
        OwnerBTest::TearDown();
    }
    QString run(const char* name, const Json& arguments) {
        return runTask(OwnerTools::run(*server, QString::fromLatin1(name), arguments));
    }
    // Counts just the two lists that the three confirmable tools below write to or delete from.
    std::size_t records() { return liveIds("orders").size() + liveIds("suppliers").size(); }
};

TEST_F(OwnerBDispatchTest, OnlyTheJsonValueTrueConfirmsAndOnlyThenALineIsWritten) {
    const qint64 id = order(1, "2026-12-01", {{"total", 10}});
    struct Tool {
        const char* name;
        Json arguments;
    };
    const std::vector<Tool> tools{
        {"delete_records", {{"list", "orders"}, {"ids", {id}}, {"count", 1}}},
        {"import_from_photo", {{"table", "suppliers"}, {"_picture", kPhoto}}},
        {"receipt_from_photo", {{"_picture", kPhoto}}},
    };
    // The null entry means that "confirm" is left out of the arguments altogether. The text "true"
    // and the number 1 are the near misses that a loose truth test would let through.
    const std::vector<Json> notYes{Json(), Json("true"), Json(1), Json(false)};
    // All twelve refused calls must come before the confirmed ones, because the check for an empty
    // activity log holds only while nothing has been confirmed.
    for (const Tool& tool : tools) {
        for (const Json& confirm : notYes) {
            Json arguments = tool.arguments;
            if (!confirm.is_null())
                arguments["confirm"] = confirm;
            const std::size_t before = records();
            const QString answer = run(tool.name, arguments);
            EXPECT_TRUE(answer.contains(QStringLiteral("NOT DONE YET: this needs the owner’s yes.")))
                << tool.name << " " << confirm.dump() << ": " << answer.toStdString();
            EXPECT_EQ(records(), before) << tool.name << " " << confirm.dump();
            EXPECT_TRUE(auditLines().isEmpty()) << tool.name << " " << confirm.dump();
        }
    }
    for (const Tool& tool : tools) {
        Json arguments = tool.arguments;
        arguments["confirm"] = true;
        // Lines from the tools confirmed earlier in the loop are still in the log, so the check is
        // for one more line, not for one in total.
        const qsizetype lines = auditLines().size();
        const QString answer = run(tool.name, arguments);
        EXPECT_TRUE(answer.startsWith(QStringLiteral("Done: "))) << tool.name << ": " << answer.toStdString();
        EXPECT_EQ(auditLines().size(), lines + 1) << tool.name;
    }
    // The stored order was deleted and the receipt added another, so one order remains under a
    // different id. One supplier shows that the four unconfirmed imports added nothing.
    EXPECT_TRUE(liveIds("orders").size() == 1 && liveIds("orders").front() != id);
    EXPECT_EQ(liveIds("suppliers").size(), 1u);
}

TEST_F(OwnerBDispatchTest, HiddenArgumentsReachTheToolsOnlyAsWhoAndPicture) {
    // useLayout builds a new server, which drops the hooks set in SetUp, so the picture hook has
    // to be set again below.
    useLayout(ownerBLayout(),
              {{"printers",
                R"([{"id": "kitchen", "name": "Kitchen", "link": "network", "address": "192.168.1.50"}])"}});
    server->hooks.rowsFromPicture = [](QString, QByteArray) -> QCoro::Task<std::vector<Json>> {
        co_return std::vector<Json>{Json{{"company", "Acme"}}};
    };
    // The 12 is the order's number of the day, which is what orders_print is given, not its record
    // id.
    order(12, "2026-12-01");
    EXPECT_EQ(run("orders_print", {{"order", 12}, {"_by", "  Mia  "}}),
              QStringLiteral("Done: order #12 is sent to Kitchen."));
    const QList<DbRow> queued = db->select(QStringLiteral("SELECT by FROM print_jobs"));
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued.front().text(QStringLiteral("by")), QStringLiteral("Mia"));
    // An empty picture gets the same answer as having none in the chat.
    EXPECT_TRUE(run("import_from_photo", {{"table", "suppliers"}, {"_picture", ""}})
                    .startsWith(QStringLiteral("There is no picture in this chat.")));
    EXPECT_TRUE(run("import_from_photo", {{"table", "suppliers"}, {"_picture", kPhoto}})
                    .startsWith(QStringLiteral("Read 1 for suppliers: Acme. ")));
}

TEST_F(OwnerBDispatchTest, ToolsWhoseConditionFailsAreNotOffered) {
    Json layout = ownerBLayout();
    // Index 4 is the "about" table, so this app has no orders, bookings, menu or suppliers.
    layout["tables"] = Json::array({layout["tables"][4]});
    useLayout(layout);
    // The arguments are empty on purpose: the refusal has to be about availability, not about a
    // missing argument.
    for (const char* name :
         {"orders_find", "orders_print", "deliveries_board", "report", "sales_insights", "import_from_photo",
          "receipt_from_photo", "requests_waiting", "marketing_write"})
        EXPECT_EQ(refusalOf(OwnerTools::run(*server, QString::fromLatin1(name), Json::object())),
                  QStringLiteral("That isn’t available for Quay Pizza."))
            << name;
    EXPECT_TRUE(
        run("money_info", Json::object()).startsWith(QStringLiteral("Money matters stay in the app")));
    // With nothing to delete the tool answers at once and doesn't ask for the owner's yes.
    EXPECT_EQ(run("delete_records", {{"list", "calls"}, {"day", "today"}}),
              QStringLiteral("Nothing to delete: 0 calls (today)."));
}

} // namespace
} // namespace harlune::testing::owner_b_dispatch_test
