#include "brenvik_app/src/cloud/business/website/website_level_picker.h"

#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using platform::testing::CloudStandin;
using platform::testing::runTask;

const QString kLevelTenant = QStringLiteral("biz_bakery");
const QString kLevelPath = QStringLiteral("/api/t/biz_bakery/sites/12/level");
const QString kLevelLoadFailed = QStringLiteral("Your website could not be loaded. Please try again.");
const QString kLevelSaveFailed = QStringLiteral("Your website could not be saved. Please try again.");

class WebsiteLevelPickerTest : public AccountViewTest {
protected:
    WebsiteLevelPickerTest() { signInToWorkspace(QStringLiteral("acct_owner"), kLevelTenant); }
    // The picker was given the session as a raw pointer, so it has to go before the session does.
    ~WebsiteLevelPickerTest() override {
        picker.reset();
        session.reset();
        runFrames();
    }
    // Assigning the new picker destroys the one before it, so a reference from an earlier call
    // dangles after the next. The picker returned here has not been started.
    WebsiteLevelPickerState& makePicker() {
        picker = std::make_unique<WebsiteLevelPickerState>();
        picker->setSessionObject(session.get());
        picker->setTenant(kLevelTenant);
        picker->setApp(12);
        return *picker;
    }
    // Shown, and waited on until the first read ended.
    WebsiteLevelPickerState& openPicker() {
        WebsiteLevelPickerState& state = makePicker();
        state.start();
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. After a timeout the test is marked failed but still gets its picker.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !state.loading(); }, 10'000));
        return state;
    }
    // Returns false after ten seconds instead of failing the test itself, so callers wrap it in
    // ASSERT_TRUE.
    bool waitSaved() {
        return QTest::qWaitFor([&] { return picker && !picker->busy(); }, 10'000);
    }
    std::vector<Json> puts() { return sent("PUT", kLevelPath); }
    // The level the stand-in keeps, written as the owner would.
    void store(qint64 level) {
        // This write goes through the test's own session and is recorded too. Clearing afterwards
        // leaves puts() counting the picker's requests alone, but it also drops whatever was
        // recorded earlier.
        runTask(setSiteLevel(session->api(), kLevelTenant, 12, level));
        cloud->clearRequests();
    }
    void answerGetOnce(int status, const Json& body) {
        CloudStandin::Fault fault = answerWith(kLevelPath, status, body);
        fault.count = 1;
        cloud->fault(fault);
    }
    void failPutOnce(int status = 503) {
        // The body carries its own message, "Boom.", which differs from the fixed sentences, so a
        // picker that showed the service's text would fail the comparison.
        CloudStandin::Fault fault =
            answerWith(kLevelPath, status, Json{{"error", {{"code", "boom"}, {"message", "Boom."}}}}, "PUT");
        fault.count = 1;
        cloud->fault(fault);
    }
    // Gives a list and not a single key, so that no selection and a double selection both show up
    // in a comparison.
    static QStringList checkedKeys(const WebsiteLevelPickerState& state) {
        QStringList keys;
        for (const QVariant& option : state.options()) {
            if (option.toMap().value(QStringLiteral("checked")).toBool())
                keys << option.toMap().value(QStringLiteral("key")).toString();
        }
        return keys;
    }

    std::unique_ptr<WebsiteLevelPickerState> picker;
};

TEST_F(WebsiteLevelPickerTest, TheTwoOptionsInOrderWithTheirKeysAndLabels) {
    // Never started and without a session: the options are there already, nothing is checked, and
    // loading is true from construction.
    WebsiteLevelPickerState state;
    const QVariantList options = state.options();
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(options[0].toMap().value(QStringLiteral("key")), QStringLiteral("website-level-2"));
    EXPECT_EQ(options[0].toMap().value(QStringLiteral("label")), QStringLiteral("Page + online ordering"));
    EXPECT_EQ(options[1].toMap().value(QStringLiteral("key")), QStringLiteral("website-level-3"));
    EXPECT_EQ(options[1].toMap().value(QStringLiteral("label")),
              QStringLiteral("Page + online ordering + table bookings"));
    EXPECT_TRUE(checkedKeys(state).isEmpty());
    EXPECT_TRUE(state.loading());
    EXPECT_EQ(state.words().value(QStringLiteral("title")), QStringLiteral("What your website does"));
    // Every text has its Persian.
    for (const char* name : {"title", "intro", "loading", "level2", "level3", "loadFailed", "saveFailed"}) {
        SCOPED_TRACE(name);
        const QString persian = websiteLevelWord(QStringLiteral("fa"), QString::fromLatin1(name));
        // A Persian lookup that fell back to the English text would fail here; an empty one fails
        // on the next check.
        EXPECT_NE(persian, websiteLevelWord(QStringLiteral("en"), QString::fromLatin1(name)));
        EXPECT_FALSE(persian.isEmpty());
    }
}

TEST_F(WebsiteLevelPickerTest, OpeningReadsTheLevelAndRaisesOnlyLowerOnesToTwoOnce) {
    const struct {
        const char* what;
        std::optional<qint64> stored;
        std::optional<Json> answered;
        QStringList selected;
        bool raised;
    } cases[] = {
        {"0 as the service answers it",
         std::nullopt,
         Json{{"level", 0}},
         {QStringLiteral("website-level-2")},
         true},
        {"1, the service's first level",
         std::nullopt,
         std::nullopt,
         {QStringLiteral("website-level-2")},
         true},
        {"2", 2, std::nullopt, {QStringLiteral("website-level-2")}, false},
        {"3", 3, std::nullopt, {QStringLiteral("website-level-3")}, false},
        {"4, above the offered ones", std::nullopt, Json{{"level", 4}}, {}, false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        if (one.stored)
            store(*one.stored);
        if (one.answered)
            answerGetOnce(200, *one.answered);
        cloud->clearRequests();
        WebsiteLevelPickerState& state = openPicker();
        EXPECT_EQ(state.error(), QString());
        EXPECT_TRUE(state.hasLevel());
        // An answer of 0 is below 2, so one PUT with level 2 goes out and website-level-2 is
        // checked. An answer of 4 is above both offers: nothing is checked and nothing is written,
        // yet the level counts as known.
        EXPECT_EQ(checkedKeys(state), one.selected);
        EXPECT_EQ(sent("GET", kLevelPath).size(), 1u);
        const std::vector<Json> written = puts();
        ASSERT_EQ(written.size(), one.raised ? 1u : 0u);
        if (one.raised) {
            EXPECT_EQ(written[0]["body"], (Json{{"level", 2}}));
        }
        picker.reset();
        // Without this the level 3 of one case would still be stored when the next one begins.
        store(1);
    }
}

TEST_F(WebsiteLevelPickerTest, ItWaitsForItsSiteAndChoosingALevelAboveTheOffersWritesIt) {
    answerGetOnce(200, Json{{"level", 4}});
    picker = std::make_unique<WebsiteLevelPickerState>();
    picker->setSessionObject(session.get());
    picker->setTenant(kLevelTenant);
    // Started without an app the picker sends nothing; the setApp below is what sets off the read.
    picker->start();
    EXPECT_TRUE(cloud->requests().empty());
    picker->setApp(12);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->hasLevel(); }, 10'000));
    EXPECT_EQ(picker->level(), 4);
    picker->choose(2);
    // Busy is set before choose returns, so the wait that follows cannot pass before the save has
    // begun.
    EXPECT_TRUE(picker->busy());
    ASSERT_TRUE(waitSaved());
    ASSERT_EQ(puts().size(), 1u);
    EXPECT_EQ(puts()[0]["body"], (Json{{"level", 2}}));
    EXPECT_EQ(checkedKeys(*picker), QStringList{QStringLiteral("website-level-2")});
}

TEST_F(WebsiteLevelPickerTest, ChoicesWhileSavingOrBeforeTheLevelIsKnownSendNothing) {
    store(3);
    // Holding the PUT answer for 400 ms keeps the picker saving while two more choices arrive.
    // Both are dropped, not queued: one PUT, with level 2.
    cloud->fault(holdAnswers(kLevelPath, std::chrono::milliseconds(400), "PUT"));
    WebsiteLevelPickerState& state = openPicker();
    state.choose(2);
    ASSERT_TRUE(state.busy());
    state.choose(3);
    state.choose(2);
    ASSERT_TRUE(waitSaved());
    ASSERT_EQ(puts().size(), 1u);
    EXPECT_EQ(puts()[0]["body"], (Json{{"level", 2}}));
    EXPECT_EQ(state.level(), 2);

    // Before a read succeeded a choice does nothing either.
    cloud->clearFaults();
    cloud->clearRequests();
    answerGetOnce(500, Json{{"error", {{"code", "down"}, {"message", "Down."}}}});
    // `state` refers to a destroyed picker from here on; only `failed` may be used.
    WebsiteLevelPickerState& failed = openPicker();
    failed.choose(3);
    EXPECT_FALSE(failed.busy());
    EXPECT_TRUE(puts().empty());
}

TEST_F(WebsiteLevelPickerTest, AFailedFirstLoadIsARetryButtonWithTheFixedSentence) {
    const struct {
        const char* what;
        std::function<void()> lay;
    } failures[] = {
        {"a refusal with its own message",
         [&] {
             answerGetOnce(503, Json{{"error", {{"code", "down"}, {"message", "The cloud is down."}}}});
         }},
        {"an answer without a whole-number level",
         [&] {
             answerGetOnce(200, Json{{"level", "two"}});
         }},
        {"the read fine but the raise refused", [&] { failPutOnce(); }},
    };
    for (const auto& one : failures) {
        SCOPED_TRACE(one.what);
        // Has to come before lay(): store writes to the same path and would itself use up the
        // refused PUT.
        store(1);
        one.lay();
        WebsiteLevelPickerState& state = openPicker();
        EXPECT_EQ(state.error(), kLevelLoadFailed);
        // In the third case the read itself succeeded, but the level stays unknown until the raise
        // to 2 is stored as well.
        EXPECT_FALSE(state.hasLevel());
        EXPECT_FALSE(state.loading());
        EXPECT_TRUE(checkedKeys(state).isEmpty());
        // The button reads again; while it reads the error stays.
        cloud->clearRequests();
        state.reload();
        EXPECT_EQ(state.error(), kLevelLoadFailed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.hasLevel(); }, 10'000));
        EXPECT_EQ(state.error(), QString());
        EXPECT_EQ(checkedKeys(state), QStringList{QStringLiteral("website-level-2")});
        // The stored level is still 1 in all three cases, so the second read raises it again. The
        // refused PUT of the third case was cleared before the reload.
        EXPECT_EQ(puts().size(), 1u);
        picker.reset();
    }
}

TEST_F(WebsiteLevelPickerTest, AFailedSaveKeepsTheLevelAndItsButtonReadsAgain) {
    store(3);
    WebsiteLevelPickerState& state = openPicker();
    failPutOnce();
    state.choose(2);
    ASSERT_TRUE(waitSaved());
    EXPECT_EQ(state.error(), kLevelSaveFailed);
    EXPECT_EQ(state.level(), 3);
    EXPECT_EQ(checkedKeys(state), QStringList{QStringLiteral("website-level-3")});
    // Meanwhile someone else chose table bookings off: the reload shows what is stored.
    store(2);
    state.reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.error().isEmpty(); }, 10'000));
    EXPECT_EQ(checkedKeys(state), QStringList{QStringLiteral("website-level-2")});
    // Level 2 is not below 2, so this reload has nothing to raise.
    EXPECT_TRUE(puts().empty());
    // A save clears the error when it starts and writes the choice.
    failPutOnce();
    state.choose(3);
    ASSERT_TRUE(waitSaved());
    EXPECT_EQ(state.error(), kLevelSaveFailed);
    state.choose(3);
    // Checked before the event loop runs again, so the error goes when the save starts and not
    // when it succeeds.
    EXPECT_EQ(state.error(), QString());
    ASSERT_TRUE(waitSaved());
    EXPECT_EQ(state.level(), 3);
}

} // namespace
} // namespace brenvik
