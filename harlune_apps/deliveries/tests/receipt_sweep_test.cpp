#include "harlune_apps/deliveries/tests/deliveries_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace harlune::testing::receipt_sweep_test {
namespace {

using platform::testing::runTask;

constexpr qint64 kHour = 3600LL * 1000;
constexpr qint64 kDay = 24 * kHour;

class ReceiptSweepTest : public DeliveriesTest {
protected:
    void SetUp() override {
        DeliveriesTest::SetUp();
        QDir().mkpath(receiptsDir());
    }
    // A photo file whose last change was `age` ago on the fixture's clock.
    void photo(const QString& name, qint64 age) {
        QFile file(receiptsDir() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xff\xd8");
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(clock.nowMs() - age),
                                     QFileDevice::FileModificationTime));
        file.close();
        ASSERT_EQ(QFileInfo(file.fileName()).lastModified().toMSecsSinceEpoch(), clock.nowMs() - age);
    }
    bool exists(const QString& name) const { return QFileInfo::exists(receiptsDir() + u'/' + name); }
    static Json photos(std::initializer_list<const char*> names) {
        Json list = Json::array();
        for (const char* name : names)
            list.push_back(std::string("/files/receipts/") + name);
        return list;
    }
};

TEST_F(ReceiptSweepTest, OldAndUnnamedPhotosGoAndOrdersForgetThem) {
    photo(QStringLiteral("r-stray20.jpg"), 20 * kDay);
    photo(QStringLiteral("r-justnow.jpg"), kHour / 2);
    photo(QStringLiteral("r-onehour.jpg"), kHour);
    photo(QStringLiteral("r-pasthour.jpg"), kHour + 1000);
    photo(QStringLiteral("r-named.jpg"), 20 * kDay);
    photo(QStringLiteral("r-old31.jpg"), 31 * kDay);
    photo(QStringLiteral("r-thirty.jpg"), 30 * kDay);
    photo(QStringLiteral("r-deleted.jpg"), 5 * kDay);
    QDir().mkpath(receiptsDir() + QStringLiteral("/r-folder.jpg"));

    const qint64 named = order({{"_receipt",
                                 {{"platform", "Just Eat"},
                                  {"photos", photos({"r-named.jpg", "r-old31.jpg", "r-thirty.jpg"})},
                                  {"expired", 2}}}});
    const qint64 deleted = order({{"_receipt", {{"photos", photos({"r-deleted.jpg"})}}},
                                  {"_deleted", {{"at", "x"}, {"by", "Staff"}}}});
    const qint64 missing = order({{"_receipt", {{"photos", {"r-never.jpg", "/files/receipts/.."}}}}});
    const qint64 untouched = order({{"_receipt", {{"photos", photos({"r-named.jpg"})}}}});
    const Json untouchedBefore = stored(untouched);

    Deliveries d = deliveries();
    EXPECT_EQ(runTask(d.sweepReceipts()), 3);
    EXPECT_FALSE(exists(QStringLiteral("r-stray20.jpg"))) << "unnamed and past its first hour";
    EXPECT_FALSE(exists(QStringLiteral("r-pasthour.jpg")));
    EXPECT_FALSE(exists(QStringLiteral("r-old31.jpg"))) << "past 30 days though an order names it";
    EXPECT_TRUE(exists(QStringLiteral("r-justnow.jpg"))) << "not on its order yet";
    EXPECT_TRUE(exists(QStringLiteral("r-onehour.jpg")));
    EXPECT_TRUE(exists(QStringLiteral("r-named.jpg")));
    EXPECT_TRUE(exists(QStringLiteral("r-thirty.jpg"))) << "30 days exactly is not past 30 days";
    EXPECT_TRUE(exists(QStringLiteral("r-deleted.jpg"))) << "a deleted order keeps its photos safe";
    EXPECT_TRUE(QFileInfo(receiptsDir() + QStringLiteral("/r-folder.jpg")).isDir()) << "only files are swept";

    EXPECT_EQ(stored(named)["_receipt"], Json::parse(R"({"platform": "Just Eat",
        "photos": ["/files/receipts/r-named.jpg", "/files/receipts/r-thirty.jpg"], "expired": 3})"));
    EXPECT_EQ(stored(deleted)["_receipt"]["photos"], photos({"r-deleted.jpg"}));
    EXPECT_EQ(stored(missing)["_receipt"], Json::parse(R"({"photos": [], "expired": 2})"));
    EXPECT_EQ(stored(untouched), untouchedBefore);
}

TEST_F(ReceiptSweepTest, NothingToSweepWithoutAFolder) {
    photo(QStringLiteral("r-stray20.jpg"), 20 * kDay);
    EXPECT_EQ(runTask(deliveries(false).sweepReceipts()), 0);
    EXPECT_TRUE(exists(QStringLiteral("r-stray20.jpg")));
    QDir(receiptsDir()).removeRecursively();
    EXPECT_EQ(runTask(deliveries().sweepReceipts()), 0);
}

// The owner took the deliver option out of the orders table: the orders that name photos are found in
// every table, deleted ones too, so no photo an order names is taken for a stray.
TEST_F(ReceiptSweepTest, ASiteWithoutADeliveryShapeKeepsEveryNamedPhoto) {
    Json layout = deliverySiteLayout();
    layout["tables"][1]["fields"][2]["options"] = Json::array({"Collection"});
    layout["tables"][1]["fields"][10]["options"] = Json::array({"Other"});
    openLayout(layout);
    photo(QStringLiteral("r-order.jpg"), 5 * kDay);
    photo(QStringLiteral("r-gone.jpg"), 5 * kDay);
    photo(QStringLiteral("r-menu.jpg"), 5 * kDay);
    photo(QStringLiteral("r-stray.jpg"), 5 * kDay);
    photo(QStringLiteral("r-old.jpg"), 40 * kDay);
    const qint64 kept =
        order({{"type", "Collection"}, {"_receipt", {{"photos", photos({"r-order.jpg", "r-old.jpg"})}}}});
    order({{"_receipt", {{"photos", photos({"r-gone.jpg"})}}}, {"_deleted", {{"at", "x"}}}});
    store(QStringLiteral("menu"), {{"name", "Pie"}, {"_receipt", {{"photos", photos({"r-menu.jpg"})}}}});

    Deliveries d = deliveries();
    EXPECT_EQ(runTask(d.sweepReceipts()), 2);
    EXPECT_TRUE(exists(QStringLiteral("r-order.jpg")));
    EXPECT_TRUE(exists(QStringLiteral("r-gone.jpg")));
    EXPECT_TRUE(exists(QStringLiteral("r-menu.jpg")));
    EXPECT_FALSE(exists(QStringLiteral("r-stray.jpg")));
    EXPECT_FALSE(exists(QStringLiteral("r-old.jpg")));
    EXPECT_EQ(stored(kept)["_receipt"],
              Json::parse(R"({"photos": ["/files/receipts/r-order.jpg"], "expired": 1})"));
}

} // namespace
} // namespace harlune::testing::receipt_sweep_test
