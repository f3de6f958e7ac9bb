// The identity step over a real cloud session on the stand-in's partner record and company register: what
// its inputs start with, when the company search shows, what choosing a company fills, and what a save
// sends. Records the stand-in never produces by itself are served as its answers for the test.

#include "brenvik_app/src/cloud/business/partner/identity_body.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include "harlune_ui/testing/view_tasks.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brenvik {
namespace {
namespace identity_cases {

using platform::testing::CloudStandin;
using platform::testing::runTask;
using session_testing::SessionTest;

// Both paths name this one workspace, so serve(), savedBody() and the request counts see nothing
// of a screen opened for another tenant.
const QString kTenant = QStringLiteral("biz_bakery");
const QString kPartner = QStringLiteral("/api/t/biz_bakery/partner");
const QString kCompany = QStringLiteral("/api/t/biz_bakery/partner/company");

// A draft record the owner may change, with `profile` laid over its state.
Json draftAnswer(const Json& profile, const char* state = "draft") {
    Json answer = Json::object();
    answer["canManage"] = true;
    answer["profile"] = Json{{"state", state}};
    for (auto entry = profile.begin(); entry != profile.end(); ++entry)
        answer["profile"][entry.key()] = entry.value();
    answer["capabilities"] = Json{{"verificationEnabled", true}, {"blockers", Json::array()}};
    answer["verificationMissing"] = Json::array();
    return answer;
}

class IdentityBodyTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signInToWorkspace(QStringLiteral("acct_owner"), kTenant);
    }

    // The onboarding screen loaded for `tenant`, with the identity body started on it.
    void open(const QString& tenant = kTenant, const QString& wording = QStringLiteral("en")) {
        // The old body goes first because it was given a plain pointer to the screen that the next
        // line replaces.
        body.reset();
        screen = std::make_unique<PartnerOnboardingState>();
        screen->setWording(wording);
        screen->setSession(session.get());
        screen->setTenant(tenant);
        // The body is started only after the record has loaded, since it takes its inputs from the
        // profile once, at its start.
        ASSERT_TRUE(waitOn(*screen, [&] { return screen->loaded(); }));
        body = std::make_unique<IdentityBodyState>();
        body->setScreen(screen.get());
        // Forgets the requests made while loading, so that a test counts only what the body itself
        // causes.
        cloud->clearRequests();
    }

    // Every later read of the partner record gets this answer.
    void serve(const Json& answer) {
        // Clears every answer set earlier, including one waiting for the company request. A test
        // that needs both must call serve() first and answerCompanyOnce() after it.
        cloud->clearFaults();
        cloud->fault(answerWith(kPartner, 200, answer));
    }
    // The next company request gets this answer.
    void answerCompanyOnce(int status, const Json& answer) {
        CloudStandin::Fault fault = answerWith(kCompany, status, answer, "POST");
        fault.count = 1;
        cloud->fault(fault);
    }

    // The body of the one profile save since the last look.
    Json savedBody() {
        // Looking does not clear the recorded requests, so a test that saves more than once calls
        // clearRequests() before each save. With no save recorded the check fails and a null value
        // comes back, without touching an empty list.
        const std::vector<Json> puts = recorded("PUT", kPartner);
        EXPECT_EQ(puts.size(), 1u);
        return puts.empty() ? Json() : puts.back().value("body", Json());
    }

    // Each input gets its own key as its text, so two mixed-up inputs would show in the saved
    // body. With the prefix of two spaces, repName holds "  repName \t" and has to be saved as
    // "repName".
    void fillEvery(const QString& prefix) {
        for (const QString& key : IdentityBodyState::identityKeys())
            body->setText(key, prefix + key + QStringLiteral(" \t"));
    }

    // Declared before the body so that it is destroyed after it; the body points to the screen.
    std::unique_ptr<PartnerOnboardingState> screen;
    std::unique_ptr<IdentityBodyState> body;
};

TEST_F(IdentityBodyTest, TheInputsStartFromTheProfileInTheirTextForms) {
    // The values have mixed JSON types on purpose. The number 12345678 and the boolean true become
    // the texts "12345678" and "true", while null and an absent key both give an empty input.
    serve(draftAnswer(Json{{"tradingName", "Olive & Bread"},
                           {"legalName", nullptr},
                           {"companyNumber", 12345678},
                           {"repPhone", true},
                           {"structure", "llp"},
                           {"repAuthority", "true"}}));
    open();
    EXPECT_EQ(body->text(QStringLiteral("tradingName")), QStringLiteral("Olive & Bread"));
    EXPECT_EQ(body->text(QStringLiteral("legalName")), QString());
    EXPECT_EQ(body->text(QStringLiteral("companyNumber")), QStringLiteral("12345678"));
    EXPECT_EQ(body->text(QStringLiteral("repPhone")), QStringLiteral("true"));
    EXPECT_EQ(body->text(QStringLiteral("foodContactEmail")), QString());
    EXPECT_EQ(body->structure(), QStringLiteral("llp"));
    // The index is the place in the list of structures, counted from 0: llp is the second entry.
    EXPECT_EQ(body->structureIndex(), 1);
    // Only the boolean true counts as authority.
    EXPECT_FALSE(body->authority());
    EXPECT_EQ(body->chosenNumber(), QStringLiteral("12345678"));

    // Read once: a later answer does not refill what the person sees.
    serve(draftAnswer(Json{{"tradingName", "Another Name"}, {"repAuthority", true}}));
    // The new record does reach the screen here, but the body keeps its inputs. Refilling them
    // would wipe out what the person has typed since the step opened.
    runTask(screen->load());
    EXPECT_EQ(body->text(QStringLiteral("tradingName")), QStringLiteral("Olive & Bread"));
    EXPECT_FALSE(body->authority());
}

TEST_F(IdentityBodyTest, AnEmptyStructureShowsNoChoiceAndOnlyTheBooleanTrueIsAuthority) {
    serve(draftAnswer(Json{{"repAuthority", true}}));
    open();
    EXPECT_EQ(body->structure(), QString());
    // -1 stands for no choice, so a record without a structure does not look as if the first entry
    // had been chosen.
    EXPECT_EQ(body->structureIndex(), -1);
    EXPECT_TRUE(body->authority());
    EXPECT_FALSE(body->isCompany());
}

TEST_F(IdentityBodyTest, TheSearchStartsWithTheTradingNameOnlyWithoutALegalName) {
    // A null or empty legal name counts as none, so the trading name is offered as the search
    // text. Once there is a legal name the search starts empty, even when both names are known.
    const struct {
        const char* name;
        Json profile;
        const char* search;
    } cases[] = {
        {"trading name only", Json{{"tradingName", "Acme Bakery"}}, "Acme Bakery"},
        {"legal name null", Json{{"legalName", nullptr}, {"tradingName", "Acme Bakery"}}, "Acme Bakery"},
        {"legal name empty", Json{{"legalName", ""}, {"tradingName", "Acme Bakery"}}, "Acme Bakery"},
        {"both names", Json{{"legalName", "ACME BAKERY LTD"}, {"tradingName", "Acme Bakery"}}, ""},
        {"legal name only", Json{{"legalName", "ACME BAKERY LTD"}}, ""},
        {"neither", Json::object(), ""},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        serve(draftAnswer(one.profile));
        // A fresh screen and body for each case, because a body reads the profile only once.
        open();
        EXPECT_EQ(body->search(), QString::fromUtf8(one.search));
        // The search input's own controller must hold the same text, as that is what the person
        // sees.
        EXPECT_EQ(body->searchController()->text(), QString::fromUtf8(one.search));
    }
}

TEST_F(IdentityBodyTest, SavingSendsTheFourteenTrimmedKeysInOrderThenStructureAuthorityAndStep) {
    open();
    ASSERT_TRUE(body->editable());
    fillEvery(QStringLiteral("  "));
    // fillEvery() has put the word "companyNumber" in this input; a real number replaces it. The
    // structure chosen next matters too, as the number is sent only for a company.
    body->setText(QStringLiteral("companyNumber"), QStringLiteral("  12345678 "));
    body->chooseStructure(QStringLiteral("ltd"));
    body->setAuthority(true);

    EXPECT_TRUE(runTask(body->save()));
    const Json sent = savedBody();
    // Json keeps its keys in the order they were written, so this list checks the order of the
    // saved keys and not just which ones are there.
    std::vector<std::string> keys;
    for (auto entry = sent.begin(); entry != sent.end(); ++entry)
        keys.push_back(entry.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"tradingName", "legalName", "companyNumber",
                                              "registeredAddress", "registeredPostcode", "tradingAddress",
                                              "tradingPostcode", "repName", "repRole", "repEmail", "repPhone",
                                              "foodContactName", "foodContactEmail", "foodContactPhone",
                                              "structure", "repAuthority", "step"}));
    EXPECT_EQ(sent["tradingName"], "tradingName");
    EXPECT_EQ(sent["foodContactPhone"], "foodContactPhone");
    EXPECT_EQ(sent["companyNumber"], "12345678");
    EXPECT_EQ(sent["structure"], "ltd");
    EXPECT_EQ(sent["repAuthority"], true);
    EXPECT_EQ(sent["step"], "identity");
    // The screen holds the stored record.
    EXPECT_EQ(partnerText(screen->profile(), "legalName"), QStringLiteral("legalName"));
    EXPECT_EQ(partnerText(screen->profile(), "structure"), QStringLiteral("ltd"));
}

TEST_F(IdentityBodyTest, TheCompanyNumberIsSentOnlyForACompanyThatHasOne) {
    // Two rules meet in this table. Only ltd and llp send a number, and a number that is blank
    // after trimming goes out as null, not as an empty text. So "   " with ltd and "12345678" with
    // sole_trader are both saved as null.
    const struct {
        const char* structure;
        const char* typed;
        Json sent;
    } cases[] = {
        {"ltd", " 12345678\t", Json("12345678")},
        {"llp", "OC401234", Json("OC401234")},
        {"ltd", "   ", Json(nullptr)},
        {"llp", "", Json(nullptr)},
        {"sole_trader", "12345678", Json(nullptr)},
        {"partnership", "12345678", Json(nullptr)},
        {"other", "12345678", Json(nullptr)},
        {"", "12345678", Json(nullptr)},
    };
    open();
    for (const auto& one : cases) {
        SCOPED_TRACE(std::string(one.structure) + " / '" + one.typed + "'");
        body->chooseStructure(QString::fromLatin1(one.structure));
        body->setText(QStringLiteral("companyNumber"), QString::fromLatin1(one.typed));
        // One body is saved once for each case, so the earlier saves have to be forgotten before
        // savedBody() expects exactly one.
        cloud->clearRequests();
        EXPECT_TRUE(runTask(body->save()));
        const Json sent = savedBody();
        EXPECT_EQ(sent["companyNumber"], one.sent);
        EXPECT_EQ(sent["structure"], one.structure);
        // The hidden input keeps its text.
        EXPECT_EQ(body->text(QStringLiteral("companyNumber")), QString::fromLatin1(one.typed));
    }
}

TEST_F(IdentityBodyTest, AFailedSaveReachesTheScreen) {
    open();
    CloudStandin::Fault refusal = answerWith(
        kPartner, 409,
        Json{{"error", {{"code", "partner_locked"}, {"message", "Your details are being checked."}}}}, "PUT");
    // Used up by one save, which is why the same refusal is set again before the step move below.
    refusal.count = 1;
    cloud->fault(refusal);
    body->setText(QStringLiteral("legalName"), QStringLiteral("Mine"));
    // Called directly, save() lets the server's refusal through to its caller as an exception. The
    // body does not swallow it, and that is what allows the screen to hold back a step move.
    try {
        runTask(body->save());
        ADD_FAILURE() << "the save did not fail";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Your details are being checked."));
    }
    // Through a step move the screen shows it and stays.
    cloud->fault(refusal);
    // Moving on saves the current step first. The refusal leaves the screen on step 0 and its
    // message becomes the screen's error, with no exception reaching the caller.
    runTask(screen->goTo(1));
    EXPECT_EQ(screen->stepIndex(), 0);
    EXPECT_EQ(screen->error(), QStringLiteral("Your details are being checked."));
}

TEST_F(IdentityBodyTest, TheSearchShowsOnlyInGreatBritainWhileEditableAndNotForNonCompanies) {
    // Four workspaces for one account: the country in capitals, in small letters, left out, and
    // one outside Britain.
    cloud->seed(
        Json{{"businesses", Json::array({Json{{"id", "biz_upper"}, {"name", "Upper"}, {"country", "GB"}},
                                         Json{{"id", "biz_lower"}, {"name", "Lower"}, {"country", "gb"}},
                                         Json{{"id", "biz_none"}, {"name", "None"}},
                                         Json{{"id", "biz_fr"}, {"name", "Paris"}, {"country", "FR"}}})},
             {"memberships", Json::array({Json{{"account", "acct_fresh"},
                                               {"business", "biz_upper"},
                                               {"role", "owner"},
                                               {"tourDone", true}},
                                          Json{{"account", "acct_fresh"},
                                               {"business", "biz_lower"},
                                               {"role", "owner"},
                                               {"tourDone", true}},
                                          Json{{"account", "acct_fresh"},
                                               {"business", "biz_none"},
                                               {"role", "owner"},
                                               {"tourDone", true}},
                                          Json{{"account", "acct_fresh"},
                                               {"business", "biz_fr"},
                                               {"role", "owner"},
                                               {"tourDone", true}}})}},
        false);
    const struct {
        const char* tenant;
        // The workspace's country as the session reads it.
        const char* country;
        // biz_none has no country in the seed, but the session reads it as "GB", so its search is
        // expected to show.
        bool britain;
    } countries[] = {{"biz_upper", "GB", true},
                     {"biz_lower", "gb", true},
                     {"biz_none", "GB", true},
                     {"biz_fr", "FR", false}};
    const struct {
        const char* structure;
        bool search;
    } structures[] = {
        {"", true},      {"ltd", true}, {"llp", true}, {"sole_trader", false}, {"partnership", false},
        {"other", false}};
    for (const auto& country : countries) {
        const QString tenant = QString::fromLatin1(country.tenant);
        // The person on the device changes: the one before signs out first.
        body.reset();
        screen.reset();
        // Body, screen and session are taken down in this order because each was given a pointer
        // to the next. The session is still needed for the sign-out, so it is dropped only
        // afterwards.
        runTask(session->signOut());
        session.reset();
        signInToWorkspace(QStringLiteral("acct_fresh"), tenant);
        ASSERT_EQ(session->workspace()->country, QString::fromLatin1(country.country));
        open(tenant);
        ASSERT_TRUE(body->editable()) << country.tenant;
        for (const auto& one : structures) {
            SCOPED_TRACE(std::string(country.tenant) + " / '" + one.structure + "'");
            body->chooseStructure(QString::fromLatin1(one.structure));
            // Both conditions have to hold. biz_lower with no structure shows the search;
            // biz_lower with sole_trader and biz_fr with ltd do not.
            EXPECT_EQ(body->searchShown(), country.britain && one.search);
            // The company inputs depend on the structure alone: an ltd in France still gets them,
            // though it has no search.
            EXPECT_EQ(body->companyShown(),
                      QByteArray(one.structure) == "ltd" || QByteArray(one.structure) == "llp");
        }
    }
}

TEST(IdentitySearchRule, TheCountryRuleIgnoresCaseAndTakesNoCountryAsBritain) {
    // Covers values that the seeded workspaces don't: no workspace at all, an empty country and
    // mixed case. The whole code has to match, so "GBR" does not count as "GB".
    const struct {
        std::optional<QString> country;
        bool shown;
    } cases[] = {{std::nullopt, true},          {QString(), true},
                 {QStringLiteral("GB"), true},  {QStringLiteral("gB"), true},
                 {QStringLiteral("FR"), false}, {QStringLiteral("IE"), false},
                 {QStringLiteral("GBR"), false}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.country.value_or(QStringLiteral("(no workspace)")).toStdString());
        EXPECT_EQ(identitySearchShown(true, one.country, QStringLiteral("ltd")), one.shown);
        // The first argument says whether the record may be changed. When it is false the search
        // stays hidden for every country in the table, Britain included.
        EXPECT_FALSE(identitySearchShown(false, one.country, QStringLiteral("ltd")));
    }
}

TEST_F(IdentityBodyTest, ARecordThatMayNotChangeHidesTheSearchAndIgnoresInput) {
    // The record still has canManage set to true, so it is the submitted state that locks the
    // step.
    serve(draftAnswer(Json{{"legalName", "ACME BAKERY LTD"}, {"structure", "ltd"}}, "submitted"));
    open();
    EXPECT_FALSE(body->editable());
    EXPECT_FALSE(body->searchShown());
    // Only the search goes away; the company inputs stay visible so that the stored details can
    // still be read.
    EXPECT_TRUE(body->companyShown());
    // The setters themselves refuse the change, so the lock does not depend on the view disabling
    // its inputs.
    body->setText(QStringLiteral("legalName"), QStringLiteral("Other"));
    body->chooseStructure(QStringLiteral("other"));
    body->setAuthority(true);
    EXPECT_EQ(body->text(QStringLiteral("legalName")), QStringLiteral("ACME BAKERY LTD"));
    EXPECT_EQ(body->structure(), QStringLiteral("ltd"));
    EXPECT_FALSE(body->authority());
}

TEST_F(IdentityBodyTest, NotACompanyChoosesSoleTraderHidingTheSearchAndRelabellingTheLegalName) {
    open();
    EXPECT_TRUE(body->searchShown());
    EXPECT_EQ(body->legalNameLabel(), QStringLiteral("Legal name"));
    QSignalSpy changes(body.get(), &platform::Notifier::changed);
    body->notCompany();
    // At least one notice is required so that the view redraws; how many are sent is left open.
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(body->structure(), QStringLiteral("sole_trader"));
    EXPECT_FALSE(body->searchShown());
    EXPECT_EQ(body->legalNameLabel(), QStringLiteral("Your full legal name"));
}

TEST_F(IdentityBodyTest, ChoosingTheRegisteredCompanyFillsItsDetailsAndOffersItsOfficers) {
    open();
    // Both this structure and the typed legal name differ from what the register will answer, so
    // the checks below can tell replaced values from kept ones.
    body->chooseStructure(QStringLiteral("llp"));
    body->setText(QStringLiteral("repEmail"), QStringLiteral("olivia@example.test"));
    body->setText(QStringLiteral("legalName"), QStringLiteral("Typed Name"));

    // The task is started without waiting for its end, which lets the test see the lookup state
    // while the request is still out.
    auto running = harlune::ui::testing::startVoid(body->useCompany(QStringLiteral("12345678")));
    EXPECT_EQ(body->lookingUp(), std::optional<QString>(QStringLiteral("12345678")));
    EXPECT_TRUE(body->lookingUpShown());
    ASSERT_TRUE(waitOn(*body, [&] { return !body->lookingUpShown(); }));

    EXPECT_EQ(body->text(QStringLiteral("legalName")), QStringLiteral("OLIVIA'S BAKERY LTD"));
    EXPECT_EQ(body->text(QStringLiteral("companyNumber")), QStringLiteral("12345678"));
    EXPECT_EQ(body->text(QStringLiteral("registeredAddress")),
              QStringLiteral("1 Market Street, Northampton"));
    EXPECT_EQ(body->text(QStringLiteral("registeredPostcode")), QStringLiteral("NN1 1AA"));
    EXPECT_EQ(body->text(QStringLiteral("tradingAddress")), QStringLiteral("1 Market Street, Northampton"));
    EXPECT_EQ(body->text(QStringLiteral("tradingPostcode")), QStringLiteral("NN1 1AA"));
    // The answer's structure replaces the chosen one; what the company does not fill stays.
    EXPECT_EQ(body->structure(), QStringLiteral("ltd"));
    EXPECT_EQ(body->text(QStringLiteral("repEmail")), QStringLiteral("olivia@example.test"));

    const QVariantList rows = body->officerRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("key")], QStringLiteral("officer-Olivia Owen"));
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("label")], QStringLiteral("Olivia Owen · director"));
    EXPECT_EQ(rows[1].toMap()[QStringLiteral("label")], QStringLiteral("Adam Admin · secretary"));

    // The record was read again after the company was applied.
    EXPECT_EQ(requestLines(), (std::vector<std::string>{"POST /api/t/biz_bakery/partner/company",
                                                        "GET /api/t/biz_bakery/partner"}));
    EXPECT_EQ(screen->answer().profile.value("companyNumber", std::string()), "12345678");
    EXPECT_EQ(body->chosenNumber(), QStringLiteral("12345678"));

    body->pickOfficer(1);
    EXPECT_EQ(body->text(QStringLiteral("repName")), QStringLiteral("Adam Admin"));
    EXPECT_EQ(body->text(QStringLiteral("repRole")), QStringLiteral("secretary"));
    // There are two officers, so index 2 is past the end; the pick is ignored and the earlier name
    // stays.
    body->pickOfficer(2);
    EXPECT_EQ(body->text(QStringLiteral("repName")), QStringLiteral("Adam Admin"));

    // Officers belong to a company: they hide for another structure and come back with it.
    body->chooseStructure(QStringLiteral("partnership"));
    // The rows are hidden, not dropped: choosing ltd again brings both back without a new company
    // request.
    EXPECT_TRUE(body->officerRows().isEmpty());
    EXPECT_FALSE(body->companyShown());
    body->chooseStructure(QStringLiteral("ltd"));
    EXPECT_EQ(body->officerRows().size(), 2);
}

TEST_F(IdentityBodyTest, ACompanyAnswerWithoutAStructureKeepsTheChosenOne) {
    open();
    body->chooseStructure(QStringLiteral("llp"));
    // The structure is treated differently from the other keys. A null structure keeps the
    // person's choice, while an absent postcode empties its input.
    answerCompanyOnce(
        200,
        Json{{"profile",
              {{"legalName", "ACME PARTNERS LLP"}, {"companyNumber", "OC401234"}, {"structure", nullptr}}}});
    runTask(body->useCompany(QStringLiteral("OC401234")));
    EXPECT_EQ(body->structure(), QStringLiteral("llp"));
    EXPECT_EQ(body->text(QStringLiteral("legalName")), QStringLiteral("ACME PARTNERS LLP"));
    // What the answer lacks is emptied; no officers key gives none.
    EXPECT_EQ(body->text(QStringLiteral("tradingPostcode")), QString());
    EXPECT_TRUE(body->officerRows().isEmpty());
    EXPECT_FALSE(body->lookingUpShown());
}

TEST_F(IdentityBodyTest, AFailedCompanyRequestShowsItsMessageAndKeepsTheInputs) {
    // The first case is a refusal by the server. The other three are successful answers with the
    // wrong shape, which must be handled as failures as well.
    const struct {
        const char* name;
        // Null: the stand-in's own refusal of a malformed number.
        Json answer;
        // Null accepts any message that is not empty, as the wording for a malformed answer is not
        // fixed here.
        const char* snack;
    } cases[] = {
        {"refused number", Json(), "That company number doesn't look right."},
        {"profile not an object", Json{{"profile", "OLIVIA'S BAKERY LTD"}, {"officers", Json::array()}},
         nullptr},
        {"officer not an object",
         Json{{"profile", {{"legalName", "X LTD"}}}, {"officers", Json::array({"Olivia Owen"})}}, nullptr},
        {"officers not a list", Json{{"profile", {{"legalName", "X LTD"}}}, {"officers", "none"}}, nullptr},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        // Drops any company answer left over from the case before, so that it can't be served to
        // this one.
        cloud->clearFaults();
        open();
        body->chooseStructure(QStringLiteral("llp"));
        body->setText(QStringLiteral("legalName"), QStringLiteral("Typed Name"));
        body->setText(QStringLiteral("tradingPostcode"), QStringLiteral("LS1 4DT"));
        if (!one.answer.is_null())
            answerCompanyOnce(200, one.answer);
        QSignalSpy snacks(body.get(), &PartnerStepBodyState::snackShown);
        runTask(body->useCompany(one.answer.is_null() ? QStringLiteral("!!") : QStringLiteral("12345678")));
        ASSERT_EQ(snacks.count(), 1);
        const QString snack = snacks.at(0).at(0).toString();
        if (one.snack)
            EXPECT_EQ(snack, QString::fromUtf8(one.snack));
        else
            EXPECT_FALSE(snack.isEmpty());
        // Two of the malformed answers carry a valid legal name, "X LTD", which must not appear.
        // The answer is therefore checked as a whole before any input is changed, and a bad
        // officer list can't leave the step half filled.
        EXPECT_EQ(body->text(QStringLiteral("legalName")), QStringLiteral("Typed Name"));
        EXPECT_EQ(body->text(QStringLiteral("tradingPostcode")), QStringLiteral("LS1 4DT"));
        EXPECT_EQ(body->structure(), QStringLiteral("llp"));
        EXPECT_TRUE(body->officerRows().isEmpty());
        EXPECT_FALSE(body->lookingUpShown());
        // No reload follows a failed request.
        EXPECT_EQ(countOf("GET", kPartner), 0);
    }
}

TEST_F(IdentityBodyTest, ABodyGoneBeforeTheAnswerLeavesNothingBehind) {
    open();
    // The 300 ms delay keeps the answer out long enough for the body to be destroyed while its
    // request is still under way.
    CloudStandin::Fault slow = holdAnswers(kCompany, std::chrono::milliseconds(300), "POST");
    cloud->fault(slow);
    auto running = harlune::ui::testing::startVoid(body->useCompany(QStringLiteral("12345678")));
    body.reset();
    // The task has to run to its end without its body. A task that never finished would fail here
    // after five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.done(); }, 5000));
    // The answer came to no body: the screen is not asked to read again.
    EXPECT_EQ(countOf("POST", kCompany), 1);
    EXPECT_EQ(countOf("GET", kPartner), 0);
}

TEST_F(IdentityBodyTest, RegisterMarkupAndDirectionMarksStayTextAndCannotTurnTheChipAround) {
    open();
    // U+202E forces the text after it to run right to left, up to U+202C. Left in a label, it
    // could turn the name around along with the role that follows.
    const std::string name = "<b>Eve</b> \u202EEVIL\u202C";
    answerCompanyOnce(
        200, Json{{"profile", {{"structure", "ltd"}, {"legalName", "<i>MARKUP</i> LTD"}}},
                  {"officers", Json::array({Json{{"name", name}, {"role", "\u2066director\u2069"}}})}});
    runTask(body->useCompany(QStringLiteral("11223344")));
    EXPECT_EQ(body->text(QStringLiteral("legalName")), QStringLiteral("<i>MARKUP</i> LTD"));
    const QVariantList rows = body->officerRows();
    ASSERT_EQ(rows.size(), 1);
    // The direction controls are gone from both the name and the role, while the tags stay as
    // plain characters.
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("label")], QStringLiteral("<b>Eve</b> EVIL · director"));
    // The officer's name as the register has it goes into the person's name.
    body->pickOfficer(0);
    // Picking uses the officer as it was received and not the label, so the saved name keeps the
    // characters that the label leaves out.
    EXPECT_EQ(body->text(QStringLiteral("repName")), QString::fromStdString(name));
}

TEST_F(IdentityBodyTest, PersianWordsAndTheirListSeparator) {
    open(kTenant, QStringLiteral("faDigits"));
    EXPECT_EQ(body->legalNameLabel(), QStringLiteral("نام قانونی"));
    EXPECT_EQ(body->words()[QStringLiteral("findCompany")], QStringLiteral("شرکت خود را پیدا کنید"));
    // Index 2 is the sole trader, after ltd and llp; the order of the structures is the same in
    // every wording.
    EXPECT_EQ(body->structures()[2].toMap()[QStringLiteral("label")],
              QStringLiteral("کسب‌وکار شخصی"));
    runTask(body->useCompany(QStringLiteral("12345678")));
    ASSERT_EQ(body->officerRows().size(), 2);
    // Only the separator changes with the wording, from the middle dot to the Arabic comma. The
    // name and the role come from the register and are not translated.
    EXPECT_EQ(body->officerRows()[0].toMap()[QStringLiteral("label")],
              QStringLiteral("Olivia Owen ، director"));
    body->chooseStructure(QStringLiteral("sole_trader"));
    // The label follows the chosen structure in Persian too: a sole trader is asked for a person's
    // full legal name.
    EXPECT_EQ(body->legalNameLabel(), QStringLiteral("نام کامل قانونی شما"));
}

} // namespace identity_cases
} // namespace
} // namespace brenvik
