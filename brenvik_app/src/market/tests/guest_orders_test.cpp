#include "brenvik_app/src/market/guest_orders.h"

#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/secure_vault.h"
#include "platform/core/user_error.h"
#include "platform/secure/device_secret_store.h"
#include "platform/secure/file_secret_store.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using brenvik::KeyValueStore;
using brenvik::Prefs;
using brenvik::SecureVault;
using brenvik::market::GuestOrder;
using brenvik::market::GuestOrders;
using platform::testing::runTask;

// A device whose secrets sit in an owner-only file (no keyring), so a second device object over the same
// folder is the same device after a restart.
class GuestOrdersStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString prefsPath = dir.path() + QStringLiteral("/preferences.json");
    QString secretsPath = dir.path() + QStringLiteral("/secrets/vault.json");

    struct Device {
        Prefs prefs;
        std::shared_ptr<SecureVault> vault;
        std::unique_ptr<GuestOrders> orders;
    };

    Device openDevice() {
        Prefs prefs(KeyValueStore::open(prefsPath));
        auto secrets = std::make_shared<platform::DeviceSecretStore>(
            nullptr, std::make_shared<platform::FileSecretStore>(secretsPath));
        auto vault = std::make_shared<SecureVault>(prefs, secrets);
        auto orders = std::make_unique<GuestOrders>(prefs, vault);
        return Device{prefs, vault, std::move(orders)};
    }

    Device device = openDevice();

    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(GuestOrdersStoreTest, TokensGoToTheVaultAndOnlyTheIdsToThePreferences) {
    int notified = 0;
    device.orders->addListener([&notified] { ++notified; });
    runTask(device.orders->add(QStringLiteral("ord_a"), QStringLiteral("gt_secret_alpha")));
    runTask(device.orders->add(QStringLiteral("ord_b"), QStringLiteral("gt_secret_beta")));
    EXPECT_EQ(notified, 2);

    EXPECT_EQ(device.prefs.server().getStringList(QLatin1String(GuestOrders::prefsKey)),
              (QStringList{QStringLiteral("ord_a"), QStringLiteral("ord_b")}));
    const QByteArray stored = fileBytes(prefsPath);
    ASSERT_TRUE(stored.contains("ord_a"));
    EXPECT_FALSE(stored.contains("gt_secret"));
    EXPECT_EQ(runTask(device.vault->read(GuestOrders::vaultKey(QStringLiteral("ord_b")))),
              QStringLiteral("gt_secret_beta"));
    EXPECT_EQ(runTask(device.orders->tokenFor(QStringLiteral("ord_a"))), QStringLiteral("gt_secret_alpha"));
    EXPECT_FALSE(runTask(device.orders->tokenFor(QStringLiteral("ord_none"))));
}

TEST_F(GuestOrdersStoreTest, AStoreOverTheSameFilesAfterARestartReadsTheSameOrders) {
    runTask(device.orders->add(QStringLiteral("ord_a"), QStringLiteral("gt_one")));
    runTask(device.orders->add(QStringLiteral("ord_b"), QStringLiteral("gt_two")));
    runTask(device.orders->add(QStringLiteral("ord_a"), QStringLiteral("gt_one_again")));
    device = openDevice();
    EXPECT_EQ(runTask(device.orders->all()),
              (std::vector<GuestOrder>{{QStringLiteral("ord_b"), QStringLiteral("gt_two")},
                                       {QStringLiteral("ord_a"), QStringLiteral("gt_one_again")}}));

    runTask(device.orders->clear());
    EXPECT_FALSE(device.prefs.store().containsKey(QLatin1String(GuestOrders::prefsKey)));
    EXPECT_FALSE(runTask(device.vault->read(GuestOrders::vaultKey(QStringLiteral("ord_a")))));
    device = openDevice();
    EXPECT_TRUE(runTask(device.orders->all()).empty());
}

TEST_F(GuestOrdersStoreTest, TheNewestTwentyAreKeptAndTheDroppedTokensLeaveTheVault) {
    for (int n = 1; n <= 21; ++n)
        runTask(device.orders->add(QStringLiteral("ord_%1").arg(n), QStringLiteral("gt_%1").arg(n)));
    const QStringList ids = device.orders->orderIds();
    ASSERT_EQ(ids.size(), GuestOrders::limit);
    EXPECT_EQ(ids.first(), QStringLiteral("ord_2"));
    EXPECT_EQ(ids.last(), QStringLiteral("ord_21"));
    EXPECT_FALSE(runTask(device.vault->read(GuestOrders::vaultKey(QStringLiteral("ord_1")))));
    EXPECT_EQ(runTask(device.orders->all()).size(), 20u);

    // Storing a known id again moves it to the newest end, so it is the last to drop.
    runTask(device.orders->add(QStringLiteral("ord_2"), QStringLiteral("gt_2b")));
    runTask(device.orders->add(QStringLiteral("ord_22"), QStringLiteral("gt_22")));
    EXPECT_EQ(device.orders->orderIds().first(), QStringLiteral("ord_4"));
    EXPECT_EQ(runTask(device.orders->tokenFor(QStringLiteral("ord_2"))), QStringLiteral("gt_2b"));
}

TEST_F(GuestOrdersStoreTest, ForgettingDropsOnlyTheNamedOrders) {
    runTask(device.orders->add(QStringLiteral("ord_a"), QStringLiteral("gt_a")));
    runTask(device.orders->add(QStringLiteral("ord_b"), QStringLiteral("gt_b")));
    runTask(device.orders->forget({QStringLiteral("ord_a"), QStringLiteral("ord_unknown")}));
    EXPECT_EQ(runTask(device.orders->all()),
              (std::vector<GuestOrder>{{QStringLiteral("ord_b"), QStringLiteral("gt_b")}}));
    EXPECT_FALSE(runTask(device.vault->read(GuestOrders::vaultKey(QStringLiteral("ord_a")))));
}

TEST_F(GuestOrdersStoreTest, IdsThatCannotBeKeptOrAMissingTokenAreRefused) {
    struct GuestRefusal {
        const char* name = "";
        QString id{};
        QString token{};
    };
    const GuestRefusal refusals[] = {
        {"empty id", QString(), QStringLiteral("gt_x")},
        {"dot", QStringLiteral("."), QStringLiteral("gt_x")},
        {"dot dot", QStringLiteral(".."), QStringLiteral("gt_x")},
        {"equals sign", QStringLiteral("ord=1"), QStringLiteral("gt_x")},
        {"empty token", QStringLiteral("ord_1"), QString()},
    };
    for (const GuestRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_THROW(runTask(device.orders->add(refusal.id, refusal.token)), platform::UserError);
    }
    EXPECT_TRUE(device.orders->isEmpty());
    EXPECT_FALSE(device.prefs.store().containsKey(QLatin1String(GuestOrders::prefsKey)));
}

TEST_F(GuestOrdersStoreTest, AnIdWhoseTokenIsMissingIsSkipped) {
    runTask(device.orders->add(QStringLiteral("ord_a"), QStringLiteral("gt_a")));
    runTask(device.orders->add(QStringLiteral("ord_b"), QStringLiteral("gt_b")));
    runTask(device.vault->write(GuestOrders::vaultKey(QStringLiteral("ord_a")), std::nullopt));
    EXPECT_EQ(runTask(device.orders->all()),
              (std::vector<GuestOrder>{{QStringLiteral("ord_b"), QStringLiteral("gt_b")}}));
    EXPECT_FALSE(runTask(device.orders->tokenFor(QStringLiteral("ord_a"))));
}

TEST_F(GuestOrdersStoreTest, TokensLeftInThePreferencesByEarlierVersionsMoveToTheVault) {
    runTask(device.prefs.server().setStringList(QLatin1String(GuestOrders::prefsKey),
                                                {QStringLiteral("ord_a=gt_plain_old"),
                                                 QStringLiteral("ord_b=gt_plain_b=x"),
                                                 QStringLiteral("ord_a=gt_plain_newer")}));
    EXPECT_EQ(device.orders->orderIds(), (QStringList{QStringLiteral("ord_a"), QStringLiteral("ord_b")}));
    EXPECT_EQ(runTask(device.orders->all()),
              (std::vector<GuestOrder>{{QStringLiteral("ord_a"), QStringLiteral("gt_plain_newer")},
                                       {QStringLiteral("ord_b"), QStringLiteral("gt_plain_b=x")}}));
    EXPECT_EQ(device.prefs.server().getStringList(QLatin1String(GuestOrders::prefsKey)),
              (QStringList{QStringLiteral("ord_a"), QStringLiteral("ord_b")}));
    EXPECT_FALSE(fileBytes(prefsPath).contains("gt_plain"));
    device = openDevice();
    EXPECT_EQ(runTask(device.orders->tokenFor(QStringLiteral("ord_b"))), QStringLiteral("gt_plain_b=x"));
}

TEST(GuestClaimStatusTest, OnlyAnAnswerBelow500Other429RefusesForGood) {
    struct StatusClass {
        int status = 0;
        bool refused = false;
    };
    const StatusClass classes[] = {{0, false},  {1, true},    {400, true},  {401, true},  {403, true},
                                   {404, true}, {409, true},  {428, true},  {429, false}, {430, true},
                                   {499, true}, {500, false}, {502, false}, {503, false}, {599, false}};
    for (const StatusClass& entry : classes) {
        SCOPED_TRACE(entry.status);
        EXPECT_EQ(brenvik::market::claimRefusedForGood(entry.status), entry.refused);
    }
}

} // namespace
