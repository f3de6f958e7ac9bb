#include "brenvik_app/src/cloud/settings/tests/ai_fixture.h"

#include "brenvik_agreements/ai_training_tile.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::ai_testing {
namespace {

using harlune::ui::testing::waitUntil;

// The load (GET) and the choice (PUT) share this path, so a fault meant for the choice alone names
// "PUT". It holds the biz_bakery id and matches nothing sent for another business.
const QString aiPath = QStringLiteral("/api/t/biz_bakery/ai");

class AiProviderPageTest : public AiSettingsTest {
protected:
    // A missing code is reported without stopping the test: the caller goes on with an empty map,
    // whose values read as false or empty. Later failures may then only follow from the "no row"
    // one.
    QVariantMap rowOf(AiProviderPageState& page, const QString& code) {
        for (const QVariant& row : page.rows()) {
            if (row.toMap()["code"] == code)
                return row.toMap();
        }
        ADD_FAILURE() << "no row " << code.toStdString();
        return {};
    }
    // A missing item counts as not enabled, so only a true result proves that the row exists. For
    // an item that is found, isEnabled also takes its parents into account.
    bool enabled(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
};

TEST_F(AiProviderPageTest, AnOwnerSwitchesProviderAndTheAnswerIsShownAtOnce) {
    signIn(owner);
    AiProviderPageState* page = showProviderPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->phase(), QStringLiteral("list"));
    ASSERT_EQ(page->rows().size(), 3);
    // The service's own pick carries the pill; the current row is never tappable.
    EXPECT_TRUE(rowOf(*page, QStringLiteral("openai"))["pill"].toBool());
    EXPECT_FALSE(enabled(QStringLiteral("ai-openai")));
    EXPECT_TRUE(enabled(QStringLiteral("ai-anthropic")));
    EXPECT_TRUE(shownNow(QStringLiteral("ai-choice-openai")));
    EXPECT_EQ(
        textOf(QStringLiteral("ai-providers-footer")),
        QStringLiteral("Brenvik uses the provider’s most affordable model. Your calls, knowledge and apps "
                       "stay the same when you switch."));
    EXPECT_TRUE(waitShown(QStringLiteral("ai-training-biz_bakery")));

    // While the choice is saved: the spinner on its row, no row tappable, and another choice does nothing.
    cloud->fault(holdAnswers(aiPath, std::chrono::milliseconds(800), "PUT"));
    ASSERT_TRUE(press(QStringLiteral("ai-anthropic")));
    // The held answer leaves 800 ms in which the saving state can be seen; an immediate one could
    // end it before the spinner and the rows are checked.
    ASSERT_TRUE(waitUntil([&] { return page->saving(); }));
    EXPECT_EQ(page->savingCode(), QStringLiteral("anthropic"));
    EXPECT_TRUE(waitShown(QStringLiteral("ai-saving-anthropic")));
    for (const char* code : {"ai-openai", "ai-anthropic", "ai-gemini"})
        EXPECT_FALSE(enabled(QString::fromLatin1(code))) << code;
    // Goes past the disabled row straight to the state, which has to ignore a second choice by
    // itself. The single PUT counted below shows that it did.
    page->choose(QStringLiteral("gemini"));
    ASSERT_TRUE(waitOn(*page, [&] { return !page->saving(); }));

    // Both are checked because they can differ: before the press openai was current as the
    // service's pick, and now anthropic is current because the business chose it, so its row has
    // no pill.
    EXPECT_EQ(page->choice()->current, QStringLiteral("anthropic"));
    EXPECT_EQ(page->choice()->chosen, QStringLiteral("anthropic"));
    EXPECT_FALSE(rowOf(*page, QStringLiteral("anthropic"))["pill"].toBool());
    EXPECT_FALSE(shownNow(QStringLiteral("ai-choice-anthropic")));
    EXPECT_FALSE(shownNow(QStringLiteral("ai-provider-error")));
    const std::vector<Json> puts = sent("PUT", aiPath);
    ASSERT_EQ(puts.size(), 1u);
    // The body is compared whole, so an extra field would fail here too.
    EXPECT_EQ(puts[0]["body"], (Json{{"provider", "anthropic"}}));
    // The answer is the new list: no second load.
    EXPECT_EQ(sent("GET", aiPath).size(), 1u);
    // The earlier provider becomes tappable again once it is no longer the current one.
    EXPECT_TRUE(waitUntil([&] { return enabled(QStringLiteral("ai-openai")); }));
}

TEST_F(AiProviderPageTest, MembersAndViewersSeeTheRowsButCannotChoose) {
    signIn(QStringLiteral("acct_viewer"));
    AiProviderPageState* page = showProviderPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->phase(), QStringLiteral("list"));
    EXPECT_FALSE(page->mayChange());
    for (const QVariant& row : page->rows())
        EXPECT_FALSE(row.toMap()["tappable"].toBool());
    EXPECT_FALSE(enabled(QStringLiteral("ai-anthropic")));
    EXPECT_EQ(
        textOf(QStringLiteral("ai-providers-footer")),
        QStringLiteral("Brenvik uses the provider’s most affordable model. Only workspace admins can change "
                       "the provider."));
    // The press tries the row and choose tries the state behind it; neither may lead to a PUT. The
    // result of press is left unchecked because the row is disabled.
    press(QStringLiteral("ai-anthropic"));
    page->choose(QStringLiteral("anthropic"));
    // A request that must not come cannot be waited for, so one gets 100 ms to turn up before the
    // count.
    QTest::qWait(100);
    EXPECT_TRUE(sent("PUT", aiPath).empty());
    // The consent tile is there too, but the viewer cannot change it.
    ASSERT_TRUE(waitShown(QStringLiteral("ai-training-biz_bakery")));
    ASSERT_NE(page->trainingTile(), nullptr);
    // canChange is read only once the consent is known, so that its false is an answer about this
    // person and not just a value from before the load.
    EXPECT_TRUE(waitUntil([&] { return page->trainingTile()->known(); }));
    EXPECT_FALSE(page->trainingTile()->canChange());
}

TEST_F(AiProviderPageTest, OneProviderOrNoneOrUnnamedOnes) {
    signIn(owner);
    seedAi(Json{{"providers", Json::array({Json{{"code", "openai"}, {"name", "OpenAI"}}})}});
    AiProviderPageState* page = showProviderPage();
    ASSERT_NE(page, nullptr);
    // With one provider there is nothing to choose between, so neither its row nor the footer is
    // shown.
    EXPECT_EQ(page->phase(), QStringLiteral("single"));
    EXPECT_TRUE(waitShown(QStringLiteral("ai-single")));
    EXPECT_FALSE(shownNow(QStringLiteral("ai-openai")));
    EXPECT_FALSE(shownNow(QStringLiteral("ai-providers-footer")));
    savePicture(QStringLiteral("ai-provider-single-light"));

    seedAi(Json{{"providers", Json::array()}});
    page->retry();
    ASSERT_TRUE(waitOn(*page, [&] { return page->phase() == u"none"; }));
    EXPECT_TRUE(waitShown(QStringLiteral("ai-provider-retry")));

    // A provider without a name is listed by its code; markup is shown as written.
    seedAi(Json{
        {"providers", Json::array({Json{{"code", "mistral"}}, Json{{"code", "x"}, {"name", "<b>X</b>"}}})},
        {"chosen", "x"}});
    // The "none" phase has the same button as "failed", and here it leads straight to the list.
    ASSERT_TRUE(press(QStringLiteral("ai-provider-retry")));
    ASSERT_TRUE(waitOn(*page, [&] { return page->phase() == u"list"; }));
    EXPECT_EQ(rowOf(*page, QStringLiteral("mistral"))["name"], QStringLiteral("mistral"));
    EXPECT_EQ(rowOf(*page, QStringLiteral("x"))["name"], QStringLiteral("<b>X</b>"));
    // Chosen by the business: no pill anywhere.
    EXPECT_FALSE(rowOf(*page, QStringLiteral("x"))["pill"].toBool());
    // x is second in the list, so the selection follows "chosen" and not the order.
    EXPECT_TRUE(rowOf(*page, QStringLiteral("x"))["selected"].toBool());
}

TEST_F(AiProviderPageTest, AFailedLoadOffersTryAgainAndARefusedChoiceKeepsTheList) {
    signIn(owner);
    cloud->fault(
        answerWith(aiPath, 503, Json{{"error", {{"code", "unavailable"}, {"message", "AI is resting."}}}}));
    AiProviderPageState* page = showProviderPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->phase(), QStringLiteral("failed"));
    // The cloud's own message is shown word for word.
    EXPECT_EQ(page->loadError(), QStringLiteral("AI is resting."));
    EXPECT_TRUE(waitShown(QStringLiteral("ai-provider-retry")));
    // A fault stays in force until it is cleared; without this the retry would meet the 503 again.
    cloud->clearFaults();
    ASSERT_TRUE(press(QStringLiteral("ai-provider-retry")));
    ASSERT_TRUE(waitOn(*page, [&] { return page->phase() == u"list"; }));

    // A list element that is not an object: the whole answer is refused.
    cloud->fault(answerWith(aiPath, 200, Json{{"providers", Json::array({"openai"})}}));
    page->retry();
    // The page had a good list before this load, and still a refused answer ends in "failed" and
    // not in the old rows.
    ASSERT_TRUE(waitOn(*page, [&] { return page->phase() == u"failed"; }));
    cloud->clearFaults();
    page->retry();
    ASSERT_TRUE(waitOn(*page, [&] { return page->phase() == u"list"; }));

    cloud->fault(answerWith(
        aiPath, 409, Json{{"error", {{"code", "busy"}, {"message", "Try that in a minute."}}}}, "PUT"));
    ASSERT_TRUE(press(QStringLiteral("ai-gemini")));
    ASSERT_TRUE(waitOn(*page, [&] { return !page->saving() && page->error(); }));
    EXPECT_EQ(page->errorText(), QStringLiteral("Try that in a minute."));
    EXPECT_TRUE(waitShown(QStringLiteral("ai-provider-error")));
    // After a refusal the page stays with what the cloud last confirmed: openai is current and all
    // three rows remain.
    EXPECT_EQ(page->choice()->current, QStringLiteral("openai"));
    EXPECT_EQ(page->rows().size(), 3);
    // The error stays until the next choice starts.
    cloud->clearFaults();
    ASSERT_TRUE(press(QStringLiteral("ai-gemini")));
    ASSERT_TRUE(waitOn(*page, [&] { return !page->saving(); }));
    EXPECT_EQ(page->error(), std::nullopt);
    EXPECT_EQ(page->choice()->current, QStringLiteral("gemini"));
}

TEST_F(AiProviderPageTest, WithoutAWorkspaceTheLoadFailsPlainlyAndYourDataIsAbsent) {
    signIn(QStringLiteral("acct_fresh"));
    ASSERT_FALSE(session->workspace().has_value());
    AiProviderPageState* page = showProviderPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->phase(), QStringLiteral("failed"));
    // With no workspace there is no message from the cloud to repeat, so the general sentence
    // stands in.
    EXPECT_EQ(page->loadError(), QStringLiteral("Could not complete that. Please try again."));
    EXPECT_FALSE(page->mayChange());
    EXPECT_EQ(page->trainingTile(), nullptr);
    EXPECT_FALSE(shownNow(QStringLiteral("ai-your-data")));
    // Looks at every request and not at one path, since a path built with an empty business id
    // would still end in "/ai".
    for (const std::string& line : requestLines())
        EXPECT_FALSE(QString::fromStdString(line).endsWith(QStringLiteral("/ai"))) << line;
}

TEST_F(AiProviderPageTest, TheTenantIsOneEncodedPathSegment) {
    // Unencoded, the slash would start a new segment and the question mark the query, leaving "biz
    // odd" as the business.
    const QString odd = QStringLiteral("biz odd/1?x");
    signInToOwnBusiness(odd);
    ASSERT_TRUE(session->workspace());
    // The session holds the id unchanged, so any encoding has to happen when the request path is
    // built.
    ASSERT_EQ(session->workspace()->id, odd);
    AiProviderPageState* page = showProviderPage();
    ASSERT_NE(page, nullptr);
    // The stand-in found the business: the slash and the question mark stayed inside the segment.
    ASSERT_EQ(page->phase(), QStringLiteral("list"));
    // The choice sends its own request, so the encoding is tried on the PUT as well as on the GET.
    ASSERT_TRUE(press(QStringLiteral("ai-gemini")));
    ASSERT_TRUE(waitOn(*page, [&] { return !page->saving(); }));
    EXPECT_EQ(page->choice()->current, QStringLiteral("gemini"));
    EXPECT_TRUE(waitShown(QStringLiteral("ai-training-") + odd));
}

TEST_F(AiProviderPageTest, PicturesInLightDarkAndPersian) {
    signIn(owner);
    const struct {
        const char* name;
        Look look;
        const char* wording;
        // UTF-16, because the curly apostrophe and the Persian text do not fit the Latin-1 used
        // for the other strings.
        const char16_t* footer;
    } shots[] = {
        {"ai-provider-list-light", {}, "en", u"Brenvik uses the provider’s most affordable model."},
        {"ai-provider-list-dark",
         {.dark = true},
         "en",
         u"Brenvik uses the provider’s most affordable model."},
        {"ai-provider-list-fa", {.rtl = true}, "faDigits", u"برنویک از مقرون\u200cبه\u200cصرفه\u200cترین"},
    };
    for (const auto& s : shots) {
        AiProviderPageState* page = showProviderPage(QString::fromLatin1(s.wording), s.look);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->phase(), QStringLiteral("list")) << s.name;
        // Shows that the wording took effect before the picture is saved under that name.
        EXPECT_TRUE(page->footer().startsWith(QString::fromUtf16(s.footer))) << s.name;
        ASSERT_TRUE(waitShown(QStringLiteral("ai-training-biz_bakery")));
        // The consent tile becomes known separately from the provider list, so without this wait a
        // picture could catch it unfinished.
        ASSERT_TRUE(waitUntil([&] { return page->trainingTile() && page->trainingTile()->known(); }));
        savePicture(QString::fromLatin1(s.name));
    }
    // Replaces the business's settings for the rest of the test, so the list pictures have to come
    // first.
    seedAi(Json{{"providers", Json::array({Json{{"code", "openai"}, {"name", "OpenAI"}}})}});
    const struct {
        const char* name;
        Look look;
        const char* wording;
    } single[] = {{"ai-provider-single-dark", {.dark = true}, "en"},
                  {"ai-provider-single-fa", {.rtl = true}, "faDigits"}};
    for (const auto& s : single) {
        AiProviderPageState* page = showProviderPage(QString::fromLatin1(s.wording), s.look);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->phase(), QStringLiteral("single")) << s.name;
        savePicture(QString::fromLatin1(s.name));
    }
    // Set once for all three pictures below: each new page loads again and meets the same 500.
    cloud->fault(answerWith(aiPath, 500, Json::object()));
    const struct {
        const char* name;
        Look look;
        const char* wording;
    } failed[] = {{"ai-provider-failed-light", {}, "en"},
                  {"ai-provider-failed-dark", {.dark = true}, "en"},
                  {"ai-provider-failed-fa", {.rtl = true}, "faDigits"}};
    for (const auto& s : failed) {
        AiProviderPageState* page = showProviderPage(QString::fromLatin1(s.wording), s.look);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->phase(), QStringLiteral("failed")) << s.name;
        savePicture(QString::fromLatin1(s.name));
    }
}

} // namespace
} // namespace brenvik::ai_testing
