#include "brenvik_app/src/cloud/business/website/website_address_screen.h"

#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using account_testing::AccountViewTest;
using platform::testing::CloudStandin;

const QString kAddressTenant = QStringLiteral("biz_bakery");
const QString kAddressPath = QStringLiteral("/api/t/biz_bakery/sites/12/address");
const QString kFirstUrl = QStringLiteral("https://olivias-bakery.brenvik.site");
// U+2066 opens a left-to-right isolate and U+2069 closes it; the Persian sentences wrap the
// address in this pair.
const QChar kAddressOpen(0x2066);
const QChar kAddressClose(0x2069);

// The prompt's seam: confirms by elevating the account on the stand-in, as a person typing a code would.
QCoro::Task<bool> confirmOnStandin(CloudStandin* cloud, int* asked, bool confirm) {
    // Counted before the answer is chosen, so a declined prompt counts as asked too.
    ++*asked;
    if (!confirm)
        co_return false;
    // The braced Json belongs to a statement of its own, so its temporaries are gone before the
    // coroutine suspends at the co_await.
    auto elevating =
        cloud->controlAsync("POST", QStringLiteral("/_standin/step-up"), Json{{"account", "acct_owner"}});
    co_await std::move(elevating);
    co_return true;
}

class WebsiteAddressScreenTest : public AccountViewTest {
protected:
    WebsiteAddressScreenTest() {
        // The opener is shared beyond this object and the recorder captures this, so the former
        // one is kept and put back in the destructor. Returning true reports the link as opened.
        _kept = setExternalLinkOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        signInToWorkspace(QStringLiteral("acct_owner"), kAddressTenant);
    }
    ~WebsiteAddressScreenTest() override {
        setExternalLinkOpener(_kept);
        // The screen was given session.get(), so it has to go before the session does.
        screen.reset();
        session.reset();
        runFrames();
    }
    WebsiteAddressScreenState& openScreen() {
        // This ends the screen of an earlier call, so a reference returned before must not be used
        // after the next openScreen().
        screen = std::make_unique<WebsiteAddressScreenState>();
        screen->setSessionObject(session.get());
        screen->setTenant(kAddressTenant);
        screen->setApp(12);
        screen->start();
        // The wait ends for a failed load as well; callers that need data check hasData() or
        // error() themselves.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->loading(); }, 10'000));
        return *screen;
    }
    bool waitIdle() {
        return QTest::qWaitFor([&] { return screen && !screen->busy(); }, 10'000);
    }
    Json lay(const Json& address) {
        // Values the screen reads when it loads, such as the Google task, have to be laid before
        // openScreen().
        return cloud->control("POST", QStringLiteral("/_standin/website"),
                              Json{{"business", "biz_bakery"}, {"site", 12}, {"address", address}});
    }
    // To the second step with that name typed, and the confirmation typed.
    void reviewAndType(WebsiteAddressScreenState& state, const QString& name, const QString& confirmation) {
        state.setName(name);
        state.review();
        // A failed ASSERT leaves only this helper, not the test that called it. The confirmation
        // follows the review because review() empties it.
        ASSERT_TRUE(state.pending());
        state.setConfirmation(confirmation);
    }

    std::unique_ptr<WebsiteAddressScreenState> screen;
    QList<QUrl> opened;

private:
    platform::UrlOpener _kept;
};

TEST(WebsiteAddressTexts, SentencesHoldTheAddressApartInPersianWithItsLatinDigits) {
    const QString address = QStringLiteral("https://cafe24.brenvik.site");
    EXPECT_EQ(websiteAddressSentence(QStringLiteral("en"), QStringLiteral("current"), address),
              QStringLiteral("Current address: https://cafe24.brenvik.site"));
    EXPECT_EQ(websiteAddressSentence(QStringLiteral("en"), QStringLiteral("confirmType"), address),
              QStringLiteral("To confirm, type https://cafe24.brenvik.site"));
    const QString persianPrefix = websiteAddressWord(QStringLiteral("fa"), QStringLiteral("current"));
    EXPECT_NE(persianPrefix, QStringLiteral("Current address:"));
    // Both Persian wordings must give the same line: the isolated address keeps "24" in Latin
    // digits even where the wording turns digits Persian.
    for (const char* wording : {"fa", "faDigits"}) {
        SCOPED_TRACE(wording);
        const QString line =
            websiteAddressSentence(QString::fromLatin1(wording), QStringLiteral("current"), address);
        EXPECT_EQ(line, persianPrefix + u' ' + kAddressOpen + address + kAddressClose);
        // The private-use character U+E000 must not be left in the finished sentence.
        EXPECT_FALSE(line.contains(QChar(0xE000)));
    }
    // A bare name with digits would turn Persian outside a protected span.
    const QString bare = QStringLiteral("https://2024.brenvik.site");
    EXPECT_TRUE(websiteAddressSentence(QStringLiteral("faDigits"), QStringLiteral("confirmType"), bare)
                    .contains(kAddressOpen + bare + kAddressClose));
    for (const char* name :
         {"title", "warning", "redirects", "current", "saved", "newName", "review", "confirmType", "typeFull",
          "confirm", "changing", "cancel", "openGoogle", "loadFailed", "changeFailed"}) {
        SCOPED_TRACE(name);
        // A word without a Persian text of its own would equal the English one and fail here.
        EXPECT_NE(websiteAddressWord(QStringLiteral("fa"), QString::fromLatin1(name)),
                  websiteAddressWord(QStringLiteral("en"), QString::fromLatin1(name)));
    }
}

TEST_F(WebsiteAddressScreenTest, ItLoadsTheCurrentAddressAndMovesToTheSecondStepWithTheNameTrimmed) {
    WebsiteAddressScreenState& state = openScreen();
    ASSERT_TRUE(state.hasData());
    EXPECT_EQ(sent("GET", kAddressPath).size(), 1u);
    EXPECT_EQ(state.currentLine(), QStringLiteral("Current address: ") + kFirstUrl);
    EXPECT_EQ(state.domainSuffix(), QStringLiteral(".brenvik.site"));
    EXPECT_FALSE(state.googleTaskShown());
    EXPECT_FALSE(state.pending());
    EXPECT_EQ(state.words().value(QStringLiteral("title")), QStringLiteral("Website address — Danger zone"));

    // Only the outer spaces and the tab are dropped for the address; the capitals stay, since the
    // screen leaves judging the name to the service.
    state.setName(QStringLiteral("  Bakery-New \t"));
    state.setConfirmation(QStringLiteral("left over"));
    state.review();
    EXPECT_EQ(state.pendingAddress(), QStringLiteral("https://Bakery-New.brenvik.site"));
    EXPECT_EQ(state.confirmPrompt(), QStringLiteral("To confirm, type https://Bakery-New.brenvik.site"));
    EXPECT_EQ(state.confirmation(), QString());
    EXPECT_EQ(state.confirmLabel(), QStringLiteral("Confirm address change"));
    const struct {
        const char* typed;
        bool enabled;
    } typings[] = {
        {"https://Bakery-New.brenvik.site", true},
        {"  https://Bakery-New.brenvik.site  ", true},
        {"\thttps://Bakery-New.brenvik.site\n", true},
        {"https://bakery-new.brenvik.site", false},
        {"https://Bakery-New.brenvik.sitE", false},
        {"https://Bakery-New.brenvik.sit", false},
        {"Bakery-New.brenvik.site", false},
        {"https://Bakery -New.brenvik.site", false},
        {"", false},
    };
    for (const auto& one : typings) {
        SCOPED_TRACE(one.typed);
        state.setConfirmation(QString::fromUtf8(one.typed));
        EXPECT_EQ(state.canConfirm(), one.enabled);
    }
    // Confirming without the exact address sends nothing.
    state.confirm();
    EXPECT_FALSE(state.busy());
    EXPECT_TRUE(sent("POST", kAddressPath).empty());
    state.cancelReview();
    EXPECT_FALSE(state.pending());
    // The name field keeps the text as typed, spaces and tab included, so trimming touches only
    // the address.
    EXPECT_EQ(state.name(), QStringLiteral("  Bakery-New \t"));
}

TEST_F(WebsiteAddressScreenTest, AChangeSendsTheTrimmedTextsAndShowsTheNewAddressWithTheGoogleTask) {
    WebsiteAddressScreenState& state = openScreen();
    reviewAndType(state, QStringLiteral(" bakery-new "), QStringLiteral(" https://bakery-new.brenvik.site "));
    ASSERT_TRUE(state.canConfirm());
    state.confirm();
    // Busy is set by the time confirm() returns, without a turn of the event loop, and it turns
    // canConfirm() off against a second press.
    EXPECT_TRUE(state.busy());
    EXPECT_EQ(state.confirmLabel(), QStringLiteral("Changing…"));
    EXPECT_FALSE(state.canConfirm());
    ASSERT_TRUE(waitIdle());
    const std::vector<Json> posts = sent("POST", kAddressPath);
    ASSERT_EQ(posts.size(), 1u);
    // Comparing the dumped text fixes the order of the keys as well as the trimmed values.
    EXPECT_EQ(posts[0]["body"].dump(),
              R"({"name":"bakery-new","confirmation":"https://bakery-new.brenvik.site","confirmed":true})");
    EXPECT_EQ(state.error(), QString());
    EXPECT_TRUE(state.saved());
    EXPECT_FALSE(state.pending());
    EXPECT_EQ(state.currentLine(), QStringLiteral("Current address: https://bakery-new.brenvik.site"));
    EXPECT_EQ(state.name(), QStringLiteral(" bakery-new "));
    ASSERT_TRUE(state.googleTaskShown());
    EXPECT_TRUE(state.googleTask().contains(QStringLiteral("https://bakery-new.brenvik.site")));
    state.openGoogleEditor();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://business.google.com/edit/website"))});
    // "Website address changed." stays until the next review.
    state.setName(QStringLiteral("bakery-newer"));
    EXPECT_TRUE(state.saved());
    state.review();
    EXPECT_FALSE(state.saved());
}

TEST_F(WebsiteAddressScreenTest, RefusalsShowTheServicesMessageAndKeepTheSecondStep) {
    const struct {
        const char* what;
        const char* name;
        const char* typed;
        Json laid;
        const char* message;
    } cases[] = {
        {"an empty name", "", "https://.brenvik.site", Json::object(),
         "Use 3 to 30 lower-case letters, digits or hyphens, not starting or ending with a hyphen."},
        {"a name in capitals", "Bakery", "https://Bakery.brenvik.site", Json::object(),
         "Use 3 to 30 lower-case letters, digits or hyphens, not starting or ending with a hyphen."},
        {"a change within 30 days", "bakery-two", "https://bakery-two.brenvik.site", Json{{"changedAt", 0}},
         nullptr},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        if (!one.laid.empty()) {
            Json laid = one.laid;
            laid["changedAt"] = cloud->now();
            lay(laid);
        }
        WebsiteAddressScreenState& state = openScreen();
        reviewAndType(state, QString::fromUtf8(one.name), QString::fromUtf8(one.typed));
        EXPECT_EQ(state.pendingAddress(), QString::fromUtf8(one.typed));
        ASSERT_TRUE(state.canConfirm());
        state.confirm();
        ASSERT_TRUE(waitIdle());
        const QString expected = one.message
                                     ? QString::fromUtf8(one.message)
                                     : QStringLiteral("Your address changed less than 30 days ago. Contact "
                                                      "Brenvik if you need to change it sooner.");
        EXPECT_EQ(state.error(), expected);
        EXPECT_TRUE(state.pending());
        EXPECT_EQ(state.confirmation(), QString::fromUtf8(one.typed));
        EXPECT_EQ(state.name(), QString::fromUtf8(one.name));
        EXPECT_FALSE(state.saved());
        EXPECT_EQ(state.currentLine(), QStringLiteral("Current address: ") + kFirstUrl);
        // The error stays until the next change starts.
        state.cancelReview();
        EXPECT_EQ(state.error(), expected);
        // Null takes the laid change time back, so the limit does not reach past its own case.
        lay(Json{{"changedAt", nullptr}});
    }
}

TEST_F(WebsiteAddressScreenTest, TheChangeGoesThroughTheStepUpPromptWhenTheCloudAsksForOne) {
    lay(Json{{"stepUp", true}});
    const struct {
        const char* what;
        bool confirm;
        std::size_t posts;
        bool saved;
    } answers[] = {
        {"declined", false, 1, false},
        {"confirmed", true, 2, true},
    };
    for (const auto& one : answers) {
        SCOPED_TRACE(one.what);
        int asked = 0;
        CloudStandin* standin = cloud.get();
        const bool confirm = one.confirm;
        // This lambda is no coroutine itself: it passes values that confirmOnStandin copies into
        // its frame. Only the counter goes by address, so it has to outlive the wait below.
        session->stepUpPrompt = [standin, &asked, confirm](StepUpChallenge) {
            return confirmOnStandin(standin, &asked, confirm);
        };
        // Clears the posts of the case before, so the sizes below count this answer alone.
        cloud->clearRequests();
        WebsiteAddressScreenState& state = openScreen();
        reviewAndType(state, QStringLiteral("bakery-safe"),
                      QStringLiteral("https://bakery-safe.brenvik.site"));
        state.confirm();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.busy(); }, 10'000));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(sent("POST", kAddressPath).size(), one.posts);
        EXPECT_EQ(state.saved(), one.saved);
        EXPECT_EQ(state.error(), one.saved ? QString() : QStringLiteral("Confirm it’s you to go on."));
    }
}

TEST_F(WebsiteAddressScreenTest, TheGoogleTaskShowsOnlyWhenItIsText) {
    const struct {
        const char* what;
        Json task;
        bool shown;
    } cases[] = {
        {"absent", nullptr, false},
        {"a number", 5, false},
        {"an object", Json{{"text", "Update Google"}}, false},
        {"text", "Update the website on Google.", true},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        // The editor link is laid in every case, so whether it opens depends on the task alone.
        lay(Json{{"googleTask", one.task}, {"googleEditorUrl", "https://business.google.com/edit/website"}});
        WebsiteAddressScreenState& state = openScreen();
        EXPECT_EQ(state.googleTaskShown(), one.shown);
        EXPECT_EQ(state.googleTask(),
                  one.shown ? QString::fromStdString(one.task.get<std::string>()) : QString());
        opened.clear();
        state.openGoogleEditor();
        EXPECT_EQ(opened.size(), one.shown ? 1 : 0);
    }
    // An editor link that is no web page is never handed on.
    lay(Json{{"googleTask", "Update Google."}, {"googleEditorUrl", "file:///etc/passwd"}});
    WebsiteAddressScreenState& state = openScreen();
    opened.clear();
    state.openGoogleEditor();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(state.error(), QStringLiteral("This link can’t be opened."));
}

TEST_F(WebsiteAddressScreenTest, FailuresOfTheLoadAndTheChange) {
    CloudStandin::Fault refused = answerWith(
        kAddressPath, 503, Json{{"error", {{"code", "down"}, {"message", "Addresses are resting."}}}});
    // Only one load is refused; the later screens in this test get their own answers.
    refused.count = 1;
    cloud->fault(refused);
    WebsiteAddressScreenState& failed = openScreen();
    EXPECT_EQ(failed.error(), QStringLiteral("Addresses are resting."));
    EXPECT_FALSE(failed.hasData());
    // Without loaded data, review() stays on the first step.
    failed.review();
    EXPECT_FALSE(failed.pending());

    CloudStandin::Fault garbled;
    garbled.method = "GET";
    garbled.path = kAddressPath;
    // An HTML page carries no error message to show, so the text falls back to the status, here
    // 502.
    garbled.kind = CloudStandin::FaultKind::html502;
    garbled.count = 1;
    cloud->fault(garbled);
    WebsiteAddressScreenState& transport = openScreen();
    EXPECT_EQ(transport.error(), QStringLiteral("Something went wrong (502). Please try again."));
    EXPECT_FALSE(transport.hasData());

    // A change that never reaches the cloud.
    WebsiteAddressScreenState& state = openScreen();
    reviewAndType(state, QStringLiteral("bakery-lost"), QStringLiteral("https://bakery-lost.brenvik.site"));
    // Stopped only after the load and the review, so that the change alone fails. The second step
    // stays open for another try.
    cloud->stop();
    state.confirm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.busy(); }, 20'000));
    EXPECT_EQ(state.error(), QStringLiteral("A connection to Brenvik could not be established. Check your "
                                            "connection and try again."));
    EXPECT_TRUE(state.pending());
    EXPECT_EQ(state.currentLine(), QStringLiteral("Current address: ") + kFirstUrl);
}

} // namespace
} // namespace brenvik
