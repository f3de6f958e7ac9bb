/*
 * Checks that a site's database and receipt files stay consistent when the process writing them is
 * killed. The test stores an app and three dishes, then repeatedly starts the worker on that
 * database, kills it after some printed lines and a short delay, and reads what was stored.
 * expectWhole checks rules that hold at whatever moment the kill came, and expectAcknowledged
 * compares the rows with the lines the worker had printed. Nothing is reset between runs, so a
 * later run starts from what the earlier kills left.
 */
#include "harlune_apps/store/tests/killed_writer.h"
#include "harlune_core/testing/db_fixture.h"
#include "platform/json/json.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <set>

namespace harlune::testing::order_apps_crash_test {
namespace {

// What one reopened database holds, parsed, with orders and dishes keyed by row id.
struct Stored {
    std::map<qint64, Json> orders;
    std::map<qint64, Json> dishes;
    Json staff;
};

// Json::parse throws on broken text, so a half-written row or staff list fails the test here. A
// missing staff setting becomes an empty array, which expectWhole then refuses for its size.
Stored storedOf(Db& db) {
    Stored stored;
    for (const DbRow& row :
         db.select(QStringLiteral("SELECT id, tbl, data FROM app_rows WHERE app_id = 1"))) {
        const Json data = Json::parse(row.text(QStringLiteral("data")).toStdString());
        if (row.text(QStringLiteral("tbl")) == u"orders")
            stored.orders[row.integer(QStringLiteral("id"))] = data;
        else if (row.text(QStringLiteral("tbl")) == u"menu")
            stored.dishes[row.integer(QStringLiteral("id"))] = data;
    }
    const std::optional<QString> staff = db.getSetting(QStringLiteral("app.1.staff"));
    stored.staff = staff ? Json::parse(staff->toStdString()) : Json::array();
    return stored;
}

// An entry without the key reads as "", so entries with a status and entries with a note can share
// one log.
bool logHas(const Json& order, const char* key, const char* value) {
    for (const Json& entry : order.value("_log", Json::array()))
        if (entry.value(key, "") == value)
            return true;
    return false;
}

// Everything the site's rows must show whatever moment the worker died at.
void expectWhole(const Stored& stored, const QString& files) {
    std::set<std::pair<std::string, qint64>> numbers;
    std::map<qint64, qint64> stops;
    for (const auto& [id, order] : stored.orders) {
        SCOPED_TRACE(order.dump());
        // Every order is numbered, and no two of one day share a number.
        ASSERT_TRUE(order.contains("_no") && order.contains("_day"));
        // The insert reports false when the same day and number are already in the set.
        EXPECT_TRUE(numbers.insert({order["_day"].get<std::string>(), order["_no"].get<qint64>()}).second);
        // A receipt order names only photos that exist, and was logged with it.
        if (order.contains("_receipt")) {
            const Json& photos = order["_receipt"]["photos"];
            EXPECT_FALSE(photos.empty());
            for (const Json& photo : photos) {
                const QString name = QFileInfo(platform::toQString(photo.get<std::string>())).fileName();
                EXPECT_TRUE(QFileInfo::exists(files + QStringLiteral("/receipts/") + name))
                    << name.toStdString();
            }
            EXPECT_FALSE(order.value("_log", Json::array()).empty());
        }
        // A step's status, time and log entry are there together or not at all.
        const Json delivery = order.value("_delivery", Json::object());
        // Comparing the two booleans catches both halves: a time without its log entry and a log
        // entry without its time.
        EXPECT_EQ(delivery.contains("picked_at"), logHas(order, "status", "Out for delivery"));
        EXPECT_EQ(delivery.contains("delivered_at"), logHas(order, "status", "Delivered"));
        // Delivered is looked at first because the worker marks an order picked before delivered,
        // so a delivered order has both times.
        if (delivery.contains("delivered_at")) {
            EXPECT_EQ(order.value("status", ""), "Delivered");
        } else if (delivery.contains("picked_at")) {
            EXPECT_EQ(order.value("status", ""), "Out for delivery");
        }
        // A given order names its driver and was logged so.
        if (order.contains("_driver")) {
            EXPECT_TRUE(logHas(order, "note", "Given to Dan"));
        }
        // An open run never numbers two stops alike.
        if (order.contains("_stop") && order.value("status", "") != "Delivered") {
            // The increment returns the count before it: the first open order at stop 3 gives 0, a
            // second one gives 1 and fails. Delivered orders are left out, as a new plan may use
            // their number again.
            EXPECT_EQ(stops[order["_stop"].value("n", 0)]++, 0) << "stop " << order["_stop"].dump();
        }
    }
    // A category is held or put back as a whole.
    std::set<std::string> pizzaHolds;
    // The two pizzas must add the same word to the set; one with "off" and one with "none" would
    // make its size 2 and show a change stopped halfway.
    for (const auto& [id, dish] : stored.dishes)
        if (dish.value("category", "") == "Pizza")
            pizzaHolds.insert(dish.contains("_hold") ? dish["_hold"].value("kind", "?") : "none");
    EXPECT_EQ(pizzaHolds.size(), 1u);
    // The staff list always reads, with both members.
    ASSERT_TRUE(stored.staff.is_array());
    // The worker saves both members before it prints its first line, and no kill comes before that
    // line.
    EXPECT_EQ(stored.staff.size(), 2u);
}

// A line is printed after its call has returned, so what it names must be stored. The opposite is
// no error: a change may be stored although the kill came before its line.
void expectAcknowledged(const Stored& stored, const QStringList& lines) {
    QString lastHold;
    QString lastStaff;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QStringList words = line.split(u' ');
        const auto order = [&]() -> const Json* {
            const auto found = stored.orders.find(words.value(1).toLongLong());
            return found == stored.orders.end() ? nullptr : &found->second;
        };
        if (words[0] == u"order" || words[0] == u"assign" || words[0] == u"picked" ||
            words[0] == u"delivered") {
            const Json* kept = order();
            ASSERT_NE(kept, nullptr);
            if (words[0] == u"assign") {
                EXPECT_EQ((*kept)["_driver"].value("user", ""), "site-1");
            } else if (words[0] == u"picked") {
                EXPECT_TRUE(kept->value("_delivery", Json::object()).contains("picked_at"));
            } else if (words[0] == u"delivered") {
                EXPECT_EQ(kept->value("status", ""), "Delivered");
            }
        } else if (words[0] == u"receipt") {
            const Json* kept = order();
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ((*kept)["_receipt"].value("ref", ""), words.value(2).toStdString());
        } else if (words[0] == u"hold") {
            lastHold = words.value(1);
        } else if (words[0] == u"staff") {
            // Drops "staff " and keeps the rest, as the name itself holds a space and would be cut
            // by the split into words.
            lastStaff = line.mid(6);
        } else if (words[0] != u"replan") {
            ADD_FAILURE() << "unexpected output";
        }
    }
    // The last acknowledged hold and name stand, unless the next change was written before the kill.
    if (!lastHold.isEmpty()) {
        const QString next = lastHold == u"off" ? QStringLiteral("back") : QStringLiteral("off");
        for (const auto& [id, dish] : stored.dishes)
            if (dish.value("category", "") == "Pizza") {
                const QString kind = dish.contains("_hold") ? QStringLiteral("off") : QStringLiteral("back");
                EXPECT_TRUE(kind == lastHold || kind == next);
            }
    }
    if (!lastStaff.isEmpty() && stored.staff.size() == 2) {
        // The number after the last dash is the round, so after "Kim r3-7" the only later name
        // that may be stored is "Kim r3-8".
        const qsizetype dash = lastStaff.lastIndexOf(u'-');
        const QString next =
            lastStaff.left(dash + 1) + QString::number(lastStaff.mid(dash + 1).toLongLong() + 1);
        const QString name = platform::toQString(stored.staff[1].value("name", ""));
        EXPECT_TRUE(name == lastStaff || name == next) << name.toStdString();
    }
}

class OrderAppsCrashTest : public DataFolderTest {};

TEST_F(OrderAppsCrashTest, KilledWorkersLeaveEveryAcknowledgedChangeWholeAndTheRestWholeOrAbsent) {
    const QString path = tempPath("orders.db");
    const QString files = tempPath("files");
    QDir().mkpath(files);
    {
        // The app row is the first in its table and gets id 1, the id used by the worker and by
        // storedOf. The block closes this connection before a worker opens the file.
        auto db = Db::openFile(path);
        db->insert("apps", {{"name", "Quay Pizza"},
                            {"request", ""},
                            {"spec", "{}"},
                            {"port", 0},
                            {"pin", ""},
                            {"created_at", 0},
                            {"updated_at", 0}});
        for (const char* dish : {R"({"name":"Margherita","category":"Pizza","price":9})",
                                 R"({"name":"Diavola","category":"Pizza","price":11})",
                                 R"({"name":"Chips","category":"Sides","price":3})"})
            db->insert(
                "app_rows",
                {{"app_id", 1}, {"tbl", "menu"}, {"data", dish}, {"created_at", 0}, {"updated_at", 0}});
    }
    // Kills at once after the first line, and later and later into the loop, each some way into a step.
    const int delaysMs[] = {0, 2, 5, 9, 15, 1, 4, 7, 12, 18, 3, 10};
    for (int run = 0; run < int(std::size(delaysMs)); ++run) {
        SCOPED_TRACE(run);
        platform::ProcessCommand command;
        command.program = platform::testing::buildPath(QStringLiteral(ORDER_APPS_WORKER_PATH));
        command.arguments = {path, files, QStringLiteral("r%1").arg(run)};
        // Run 0 waits for 1 line, run 1 for 4 and run 11 for 34. A round prints 8 lines when its
        // number is even and 7 when it is odd, so the kills fall in different steps.
        const KilledWriter killed =
            killAfterLines(command, 1 + 3 * run, std::chrono::milliseconds(delaysMs[run]));
        // A worker that had already ended by itself would make the kill prove nothing.
        ASSERT_TRUE(killed.workingAtKill) << killed.errors.toStdString();
        EXPECT_EQ(killed.exit.signal, SIGKILL);
        auto db = Db::openFile(path);
        EXPECT_EQ(db->select("PRAGMA integrity_check").value(0).text("integrity_check"), "ok");
        const Stored stored = storedOf(*db);
        expectWhole(stored, files);
        expectAcknowledged(stored, acknowledgedLines(killed.output));
    }
}

} // namespace
} // namespace harlune::testing::order_apps_crash_test
