/*
 * Checks the process-wide PictureQueues, which keeps picture queues and receipt books in two
 * registries under one business key. The tests fill the registries directly, call forgetBusiness,
 * and look at what is left. As the instance outlives each test, the fixture empties both
 * registries afterwards.
 */
#include "brenvik_app/src/cloud/deliveries/pictures/picture_queues.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

class PictureQueuesTest : public ::testing::Test {
protected:
    // Entries left behind would show up in the next test, where the size of kept() is counted.
    void TearDown() override {
        queues.kept().clear();
        queues.businessBooks().clear();
    }

    PictureQueues& queues = PictureQueues::instance();
};

TEST_F(PictureQueuesTest, KeysJoinAccountAndTenant) {
    EXPECT_EQ(PictureQueues::businessKey(QStringLiteral("acc-1"), QStringLiteral("t-9")),
              QStringLiteral("business:acc-1/t-9"));
    EXPECT_EQ(&PictureQueues::instance(), &queues);
}

TEST_F(PictureQueuesTest, ForgettingABusinessEmptiesBothRegistriesOfItsKeyOnly) {
    const QString left = PictureQueues::businessKey(QStringLiteral("acc"), QStringLiteral("left"));
    const QString stays = PictureQueues::businessKey(QStringLiteral("acc"), QStringLiteral("stays"));
    // Same text joined differently: account "acc/left" of tenant "" is another business.
    const QString lookalike = PictureQueues::businessKey(QStringLiteral("acc/left"), QString());
    auto book = std::make_shared<ReceiptBook>();
    for (const QString& key : {left, stays, lookalike}) {
        queues.kept()[key] = std::make_shared<PictureQueue>();
        queues.businessBooks()[key] = book;
    }

    queues.forgetBusiness(QStringLiteral("acc"), QStringLiteral("left"));

    // The checks use contains(), because operator[] on a missing key would insert it and change
    // the size counted below.
    EXPECT_FALSE(queues.kept().contains(left));
    EXPECT_FALSE(queues.businessBooks().contains(left));
    EXPECT_TRUE(queues.kept().contains(stays) && queues.businessBooks().contains(stays));
    EXPECT_TRUE(queues.kept().contains(lookalike) && queues.businessBooks().contains(lookalike));
    // Forgetting a business never seen is harmless.
    queues.forgetBusiness(QStringLiteral("nobody"), QStringLiteral("none"));
    // Three keys went in and one was forgotten, so two remain; the unknown business neither
    // removed nor added an entry.
    EXPECT_EQ(queues.kept().size(), 2u);
}

TEST_F(PictureQueuesTest, ABookIsWatchedNotKeptAlive) {
    const QString key = PictureQueues::businessKey(QStringLiteral("acc"), QStringLiteral("t"));
    auto book = std::make_shared<ReceiptBook>();
    queues.businessBooks()[key] = book;
    // The pointer from lock() dies with this statement, so `book` is again the only owner when it
    // is reset below.
    EXPECT_EQ(queues.businessBooks()[key].lock(), book);
    book.reset();
    EXPECT_TRUE(queues.businessBooks()[key].expired());
}

} // namespace
} // namespace brenvik
