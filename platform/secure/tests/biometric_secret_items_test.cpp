/*
 * Exercises BiometricSecretItems against an in-memory store and a biometric check whose answers
 * the tests set. Most tests write an item through GuardedItems, change the check or the store,
 * then look at what a read returns, how often the person was prompted and what is left in the
 * store. Together they pin down the contract: reading asks first, writing and deleting do not ask,
 * and an item is readable only under the enrolment it was written with.
 */
#include "platform/secure/biometric_secret_items.h"

#include "platform/testing/memory_secure_store.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"
#include "platform/testing/test_biometric_check.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using platform::BiometricSecretItems;
using platform::testing::MemorySecureStore;
using platform::testing::platformCodeOf;
using platform::testing::runTask;
using platform::testing::TestBiometricCheck;

// The key as it stands in the store: the prefix given to BiometricSecretItems, a slash, then the
// item's name. Tests use it to inspect or plant an item without going through the class.
const QString kItemName = QStringLiteral("brenvik.biometric.signin/device-signin.acct_owner");

// The store and the check are shared with items, so a test can change them after construction and
// the next call sees it. items must stay declared after both, since members are initialised in
// order and it copies their pointers.
struct GuardedItems {
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    std::shared_ptr<TestBiometricCheck> check = std::make_shared<TestBiometricCheck>();
    BiometricSecretItems items{store, check, QStringLiteral("brenvik.biometric.signin")};

    void write(std::optional<QString> value) {
        runTask(items.write("device-signin.acct_owner", std::move(value)));
    }
    std::optional<QString> read() {
        return runTask(items.read("device-signin.acct_owner", "Sign in to Brenvik", "Cancel"));
    }
};

TEST(BiometricSecretItems, ReadingAsksTheCheckFirst) {
    GuardedItems guarded;
    guarded.write("refresh-token-1");
    // Writing binds the item to the current enrolment without prompting.
    EXPECT_EQ(guarded.check->prompts, 0);

    EXPECT_EQ(guarded.read(), "refresh-token-1");
    EXPECT_EQ(guarded.check->prompts, 1);
    EXPECT_EQ(guarded.check->lastPrompt, "Sign in to Brenvik");
    EXPECT_EQ(guarded.check->lastCancelText, "Cancel");
    // Bound to the set it was written under.
    const QJsonObject stored =
        QJsonDocument::fromJson(guarded.store->items.value(kItemName).toUtf8()).object();
    // The enrolment is raw bytes, kept as Base64 so that it fits in a JSON string.
    EXPECT_EQ(stored.value("enrolment").toString(),
              QString::fromLatin1(QByteArray("enrolled-set-1").toBase64()));
    EXPECT_EQ(stored.value("value").toString(), "refresh-token-1");

    // Nothing stored: the person is still asked, and the answer is absent.
    guarded.write(std::nullopt);
    EXPECT_EQ(guarded.read(), std::nullopt);
    EXPECT_EQ(guarded.check->prompts, 2);
}

TEST(BiometricSecretItems, AFailedOrCancelledCheckIsPassedOnAndKeepsTheItem) {
    for (const char* code : {"CANCELED", "FAILED"}) {
        GuardedItems guarded;
        guarded.write("refresh-token-1");
        // The set answer serves one prompt: the second read below succeeds without resetting it,
        // which also shows the item survived.
        guarded.check->answerNext = code;
        EXPECT_EQ(platformCodeOf([&] { guarded.read(); }), code);
        EXPECT_TRUE(guarded.store->items.contains(kItemName)) << code;
        EXPECT_EQ(guarded.read(), "refresh-token-1") << code;
    }
}

TEST(BiometricSecretItems, AnItemOfAnotherEnrolmentOrDamagedReadsAbsentAndIsDeleted) {
    struct Case {
        const char* name;
        QString stored;
    };
    const QString otherSet = QString::fromLatin1(QByteArray("enrolled-set-0").toBase64());
    const QString ownSet = QString::fromLatin1(QByteArray("enrolled-set-1").toBase64());
    // Each case breaks one thing. The last carries the right enrolment, so only the type of its
    // value can make it unreadable.
    const Case cases[] = {
        {"another enrolled set", R"({"enrolment":")" + otherSet + R"(","value":"refresh-token-1"})"},
        {"no enrolment", R"({"value":"refresh-token-1"})"},
        {"a bare value", "refresh-token-1"},
        {"a value that is no text", R"({"enrolment":")" + ownSet + R"(","value":7})"},
    };
    for (const Case& c : cases) {
        GuardedItems guarded;
        // Planted directly, because write would bind the item to the check's current set and give
        // it the proper form.
        guarded.store->items.insert(kItemName, c.stored);
        EXPECT_EQ(guarded.read(), std::nullopt) << c.name;
        EXPECT_FALSE(guarded.store->items.contains(kItemName)) << c.name;
    }
}

TEST(BiometricSecretItems, EnrollingAnotherFingerLocksTheItemForGood) {
    GuardedItems guarded;
    guarded.write("refresh-token-1");
    guarded.check->enrolmentSet = "enrolled-set-2";
    EXPECT_EQ(guarded.read(), std::nullopt);
    // Going back to the first set does not help: the mismatched read above has already deleted the
    // item.
    guarded.check->enrolmentSet = "enrolled-set-1";
    EXPECT_EQ(guarded.read(), std::nullopt);

    // Written again under the new set, it reads.
    guarded.check->enrolmentSet = "enrolled-set-2";
    guarded.write("refresh-token-2");
    EXPECT_EQ(guarded.read(), "refresh-token-2");
}

TEST(BiometricSecretItems, DeletingNeverAsks) {
    GuardedItems guarded;
    guarded.write("refresh-token-1");
    // A cancelled answer and a missing enrolment together: a deletion that prompted, or that
    // needed a usable check, would fail here.
    guarded.check->answerNext = "CANCELED";
    guarded.check->enrolled = false;
    guarded.write(std::nullopt);
    EXPECT_TRUE(guarded.store->items.isEmpty());
    EXPECT_EQ(guarded.check->prompts, 0);
}

TEST(BiometricSecretItems, WithoutAUsableCheckNothingIsWritten) {
    struct Case {
        const char* name;
        std::shared_ptr<platform::BiometricCheck> check;
    };
    auto noSensor = std::make_shared<TestBiometricCheck>();
    noSensor->supported = false;
    auto nothingEnrolled = std::make_shared<TestBiometricCheck>();
    nothingEnrolled->enrolled = false;
    // The first two cases script the check; the third takes the real one of this platform, which
    // reports itself unusable.
    const Case cases[] = {
        {"no sensor", noSensor},
        {"nothing enrolled", nothingEnrolled},
        {"this desktop", platform::systemBiometricCheck()},
    };
    for (const Case& c : cases) {
        auto store = std::make_shared<MemorySecureStore>();
        BiometricSecretItems items(store, c.check, "brenvik.biometric.signin");
        EXPECT_EQ(
            platformCodeOf([&] { runTask(items.write("device-signin.acct_owner", "refresh-token-1")); }),
            "UNAVAILABLE")
            << c.name;
        // The refusal has to come before the store is touched, or the secret would lie there with
        // no enrolment to guard it.
        EXPECT_TRUE(store->items.isEmpty()) << c.name;
        // The store is empty here, yet the answer is UNAVAILABLE and not an absent value: the
        // check's state is reported ahead of the item's.
        EXPECT_EQ(
            platformCodeOf([&] { runTask(items.read("device-signin.acct_owner", "Sign in", "Cancel")); }),
            "UNAVAILABLE")
            << c.name;
    }
}

TEST(BiometricSecretItems, AStoreFailureIsPassedOn) {
    GuardedItems guarded;
    // The store's own exception type must come through, not a platform code, for writing and
    // reading alike.
    guarded.store->failing = true;
    EXPECT_THROW(guarded.write("refresh-token-1"), platform::SecureStoreError);
    EXPECT_THROW(guarded.read(), platform::SecureStoreError);
}

} // namespace
