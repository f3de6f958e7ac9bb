// The set-up flow on the stand-in, in both modes: creating the business or its engine app, resuming, the
// draft, Next and Skip recording steps, and finish.

#include "brenvik_app/src/cloud/business/details/business_details_api.h"
#include "brenvik_app/src/cloud/business/setup/setup_cloud.h"
#include "brenvik_app/src/cloud/business/setup/tests/setup_flow_fixture.h"

namespace brenvik::setup_testing {
namespace {

QStringList typeIds(const QList<BusinessType>& types) {
    QStringList ids;
    for (const BusinessType& type : types)
        ids << type.id;
    return ids;
}

TEST_F(SetupFlowTest, BusinessTypesAreReadLooselyAndFallBackToTheReadyOnes) {
    signIn(kFresh);
    // Ids the app knows are kept in the service's order, with repeats. If none of them is a ready
    // type, the whole answer gives way to the ready ones: shops and beauty alone become food. An
    // answer without a list or a failed request ends the same way.
    const struct {
        const char* name;
        Json control;
        QStringList expected;
    } cases[] = {
        {"the usual answer", Json{{"types", Json::array({Json{{"id", "food"}}})}}, {"food"}},
        {"no ready type named",
         Json{{"types", Json::array({Json{{"id", "shops"}}, Json{{"id", "beauty"}}})}},
         {"food"}},
        {"the service's order",
         Json{{"types", Json::array({Json{{"id", "beauty"}}, Json{{"id", "food"}}})}},
         {"beauty", "food"}},
        {"entries that are no object are skipped",
         Json{{"types", Json::array({"beauty", 7, Json{{"id", "shops"}}, Json{{"id", "food"}}, nullptr})}},
         {"shops", "food"}},
        {"unknown ids dropped, repeats kept",
         Json{{"types", Json::array({Json{{"id", "food"}}, Json{{"id", "bikes"}}, Json{{"id", "food"}}})}},
         {"food", "food"}},
        {"no list", Json{{"kinds", Json::array()}}, {"food"}},
        {"a failing service", Json{{"status", 503}}, {"food"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->control("POST", QStringLiteral("/_standin/business-types"), c.control);
        // A 503 must not throw out of the task, because the fallback list is the answer then too.
        EXPECT_EQ(typeIds(runTask(loadBusinessTypes(session->api()))), c.expected);
    }
}

TEST_F(SetupFlowTest, NewBusinessModeCreatesTheBusinessThroughTheSessionAndStaysOnTheName) {
    signIn(kFresh);
    // No engine is what makes this the new-business mode, which starts at the type step.
    SetupFlowState& state = openFlow(false);
    EXPECT_FALSE(state.existing());
    EXPECT_EQ(state.stepId(), QStringLiteral("type"));
    EXPECT_FALSE(state.showBack());

    SetupTypeBodyState type;
    // Answers from the app's own ready types, so this test doesn't depend on the service's list.
    type.setLoader([](ControlApi&) -> QCoro::Task<QList<BusinessType>> { co_return readyBusinessTypes(); });
    // Attaching the flow starts the body's load, hence the wait for ready before anything is
    // checked.
    type.setFlow(&state);
    ASSERT_TRUE(waitUntil([&] { return type.state() == u"ready"; }));
    // Nobody chose it: a single ready type is taken by itself.
    EXPECT_EQ(state.businessTypeText(), QStringLiteral("food"));
    // The attached body checks the step, so the message appears on the body and the flow stays
    // where it is.
    next();
    EXPECT_EQ(type.errorText(), QStringLiteral("Choose the one closest to your business."));
    EXPECT_EQ(state.stepId(), QStringLiteral("type"));
    type.chooseKind(QStringLiteral("restaurant"));
    next();
    EXPECT_EQ(state.stepId(), QStringLiteral("name"));
    // The type step is over, so its body lets go of the flow before the name step's body attaches.
    type.setFlow(nullptr);

    SetupNameBodyState name;
    name.setFlow(&state);
    next();
    EXPECT_EQ(name.errorText(), QStringLiteral("Type the company name."));
    // A refused step must not reach the service, or a business without a name could be created.
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/me/business")), 0);

    name.typeName(QStringLiteral("Olive Foods Ltd"));
    EXPECT_EQ(state.brand(), QStringLiteral("Olive Foods"));
    state.setFoodConnectorAllowed(false);
    next();
    EXPECT_FALSE(state.hasError()) << state.errorText().toStdString();
    // Creating the business doesn't move the flow on: the remaining answers wait in the session
    // until there is an engine to take them.
    EXPECT_EQ(state.index(), 1);
    const std::vector<Json> created = recorded("POST", QStringLiteral("/api/me/business"));
    ASSERT_EQ(created.size(), 1u);
    const Json sent = created[0]["body"];
    // The business is created under its brand, with the wider type "food"; the kind, "restaurant",
    // and the legal name travel separately in the session.
    EXPECT_EQ(sent["name"], "Olive Foods");
    EXPECT_EQ(sent["business_type"], "food");
    // Only the connector switched off above is false; the other keeps its default of true.
    EXPECT_EQ(sent["mcp_food_allowed"], false);
    EXPECT_EQ(sent["mcp_business_allowed"], true);
    ASSERT_TRUE(session->workspace().has_value());
    ASSERT_TRUE(session->pendingSetup.has_value());
    EXPECT_EQ(session->pendingSetup->tradingName, QStringLiteral("Olive Foods"));
    EXPECT_EQ(session->pendingSetup->businessKind, QStringLiteral("restaurant"));
    // Nobody touched the switches, so this is the restaurant's own starting value.
    EXPECT_EQ(session->pendingSetup->features.value(QStringLiteral("booking")), true);
    EXPECT_EQ(session->pendingLegalName, QStringLiteral("Olive Foods Ltd"));
    EXPECT_TRUE(session->setupRequested);
}

TEST_F(SetupFlowTest, TheDraftIsSavedForLaterAndReadBackOnTheNextVisit) {
    signIn(kFresh);
    SetupFlowState& first = openFlow(false);
    first.setBusinessType(QStringLiteral("food"));
    first.chooseKind(QStringLiteral("cafe"), BusinessFeature::forKind(QStringLiteral("cafe")));
    // Differs from what choosing the kind set, or at least is set explicitly, so the draft has to
    // carry the switches as well as the kind.
    first.setFeature(QStringLiteral("booking"), true);
    first.go(1);
    first.setName(QStringLiteral("Bean There Ltd"));
    first.setBrand(QStringLiteral("Bean There"));
    runTask(first._saveForLater());
    const QString stored = draftOf(accountId());
    ASSERT_FALSE(stored.isEmpty());
    SetupAnswers read;
    // True means the whole draft was readable, so what is saved can also be restored.
    EXPECT_TRUE(restoreSetupDraft(stored, read)) << stored.toStdString();

    // A copy, because the next openFlow destroys the flow that first refers to.
    const SetupAnswers saved = first.answers();
    SetupFlowState& again = openFlow(false);
    EXPECT_EQ(again.answers(), saved);
    EXPECT_EQ(again.stepId(), QStringLiteral("name"));

    // A draft spoilt midway keeps what came before the bad key.
    runTask(session->prefs()
                .forRegion(session->prefs().region())
                .setupPrefSet(
                    accountId(),
                    QStringLiteral(R"({"at": 1, "business_type": "food", "type": false, "name": "X"})")));
    // The draft is read up to "type", whose false isn't a usable kind. Position 1 and "food" come
    // before it and stay; the kind is empty and the name "X" after it is never taken.
    SetupFlowState& spoilt = openFlow(false);
    EXPECT_EQ(spoilt.index(), 1);
    EXPECT_EQ(spoilt.businessTypeText(), QStringLiteral("food"));
    EXPECT_EQ(spoilt.kindText(), QString());
    EXPECT_EQ(spoilt.name(), QString());
}

TEST_F(SetupFlowTest, APendingBusinessGetsItsEngineAppWithFeaturesOnlyWhenThereAreAny) {
    // An empty feature map must leave the key out of the call altogether instead of sending an
    // empty object.
    const struct {
        const char* name;
        QMap<QString, bool> features;
        Json sent;
    } cases[] = {
        {"with features",
         {{QStringLiteral("collection"), true}, {QStringLiteral("delivery"), false}},
         Json{{"type", "pizza"},
              {"name", "Olive Pizza"},
              {"features", Json{{"collection", true}, {"delivery", false}}}}},
        {"without features", {}, Json{{"type", "pizza"}, {"name", "Olive Pizza"}}},
    };
    signInToWorkspace(kOwner, kBakery);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an engine without an app, since the first case's opening creates one.
        hostEngine();
        // Set before openFlow, because it is the opening that turns a pending setup into the
        // engine's app.
        session->pendingSetup =
            PendingSetup{c.features, QStringLiteral("Olive Pizza"), QStringLiteral("pizza")};
        session->pendingLegalName = QStringLiteral("Olive Pizza Ltd");
        SetupFlowState& state = openFlow(true);
        EXPECT_FALSE(state.hasError()) << state.errorText().toStdString();
        EXPECT_EQ(remote->sent(QStringLiteral("business.create"))["n"], c.sent);
        // Both are used up once the app is made, so a later opening doesn't create it a second
        // time.
        EXPECT_FALSE(session->pendingSetup.has_value());
        EXPECT_FALSE(session->pendingLegalName.has_value());
        // business.create carries only the trading name, so the legal name must reach the details
        // by a call of its own.
        EXPECT_EQ(engineCall(QStringLiteral("business.details"))["company_name"], "Olive Pizza Ltd");
        EXPECT_EQ(state.name(), QStringLiteral("Olive Pizza Ltd"));
        EXPECT_EQ(state.brand(), QStringLiteral("Olive Pizza"));
        EXPECT_EQ(state.stepId(), QStringLiteral("details"));
        // The steps before details belong to the time before the app existed, so there is no way
        // back to them.
        EXPECT_FALSE(state.showBack());
        EXPECT_FALSE(state.loading());
    }
}

TEST_F(SetupFlowTest, AWorkspaceWithoutAnAppCreatesItOnTheNameStepAndIgnoresAFailedRename) {
    const struct {
        const char* name;
        bool renameFails;
        const char* company;
        const char* trading;
    } cases[] = {{"renamed", false, "Olive Takeaway Limited", "Olive Takeaway"},
                 {"rename refused", true, "Bread Box Ltd", "Bread Box"}};
    signInToWorkspace(kOwner, kBakery);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostEngine();
        cloud->clearRequests();
        cloud->clearFaults();
        if (c.renameFails) {
            platform::testing::CloudStandin::Fault refused =
                answerWith(QStringLiteral("/api/t/biz_bakery"), 500,
                           Json{{"error", Json{{"code", "boom"}, {"message", "No."}}}}, "PATCH");
            // Only the first PATCH is refused. That is the rename; the PATCH for the country comes
            // second and goes through in both cases.
            refused.count = 1;
            cloud->fault(refused);
        }
        // There is an engine, but neither an app nor a pending setup, so the flow has to ask from
        // the type step on.
        SetupFlowState& state = openFlow(true);
        EXPECT_EQ(state.stepId(), QStringLiteral("type"));
        EXPECT_EQ(state.businessTypeText(), QStringLiteral("food"));
        state.chooseKind(QStringLiteral("takeaway"), BusinessFeature::forKind(QStringLiteral("takeaway")));
        // Moves without the checks that Next makes, since the type step isn't under test here.
        state.go(1);
        SetupNameBodyState name;
        name.setFlow(&state);
        name.typeName(QString::fromLatin1(c.company));
        state.setCountry(QStringLiteral("IE"));
        state.setBusinessConnectorAllowed(false);
        next();
        // Holds for the refused rename as well: the app is made under the right name even if the
        // workspace keeps its old one.
        EXPECT_FALSE(state.hasError()) << state.errorText().toStdString();
        EXPECT_EQ(state.stepId(), QStringLiteral("details"));
        EXPECT_EQ(remote->sent(QStringLiteral("business.create"))["n"],
                  (Json{{"type", "takeaway"},
                        {"name", c.trading},
                        {"features", Json{{"collection", true}, {"delivery", true}, {"booking", false}}}}));
        EXPECT_EQ(engineCall(QStringLiteral("business.details"))["company_name"], c.company);
        const std::vector<Json> connectors = recorded("PUT", QStringLiteral("/api/t/biz_bakery/connectors"));
        ASSERT_EQ(connectors.size(), 1u);
        // The untouched connector is sent along with the changed one, so the request states both.
        EXPECT_EQ(connectors[0]["body"], (Json{{"food_allowed", true}, {"business_allowed", false}}));
        const std::vector<Json> patches = recorded("PATCH", QStringLiteral("/api/t/biz_bakery"));
        // The rename is sent before the country, and its failure doesn't stop the second request.
        ASSERT_EQ(patches.size(), 2u);
        EXPECT_EQ(patches[0]["body"], (Json{{"name", c.trading}}));
        EXPECT_EQ(patches[1]["body"], (Json{{"country", "IE"}}));
        EXPECT_EQ(session->workspace()->country, QStringLiteral("IE"));
        // Back from here would reach the name: there is none.
        EXPECT_FALSE(state.showBack());
        // Puts the shared session's country back, so the next case changes it to IE again and not
        // from IE to IE.
        runTask(session->setBusinessCountry(QStringLiteral("GB")));
    }
}

TEST_F(SetupFlowTest, ResumesAtTheFirstStepTheEngineLacksAndRecordsNextAndSkip) {
    signInToWorkspace(kOwner, kBakery);
    // The flow opens on the first step not marked. With details marked and an address known, place
    // counts as done and hours comes next; with details and hours marked and only a pin known, the
    // first gap is photos.
    const struct {
        const char* name;
        Json details;
        QStringList marked;
        const char* resumed;
    } cases[] = {
        {"nothing done", Json::object(), {}, "details"},
        {"the place still to do", Json::object(), {"details"}, "place"},
        {"a known address marks the place", Json{{"address", "1 High St, Leeds"}}, {"details"}, "hours"},
        {"a pin alone marks it too", Json{{"lat", 53.8}, {"lng", -1.55}}, {"details", "hours"}, "photos"},
        {"all done",
         Json::object(),
         {"details", "place", "hours", "photos", "menu", "ordering", "tables", "payouts", "website"},
         "done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hostEngine();
        makeApp();
        if (!c.details.empty())
            engineCall(QStringLiteral("business.saveDetails"), Json{{"details", c.details}});
        Json steps = Json::array();
        for (const QString& step : c.marked)
            steps.push_back(step.toStdString());
        engineCall(QStringLiteral("business.markSetup"), Json{{"steps", steps}});
        // Drops the calls made while preparing the case, so that the count below covers only what
        // the opening sends.
        remote->clearSent();
        SetupFlowState& state = openFlow(true);
        EXPECT_EQ(state.stepId(), QString::fromLatin1(c.resumed));
        // Every case that gives details gives a location, so having details means the opening
        // marks place.
        const bool placeMarked = !c.details.empty();
        // The opening writes to the engine only when it has a step to mark, and then once.
        EXPECT_EQ(remote->sentCount(QStringLiteral("business.markSetup")), placeMarked ? 1 : 0);
    }

    // Next records the step, Skip records it without a save.
    hostEngine();
    makeApp();
    remote->clearSent();
    SetupFlowState& state = openFlow(true);
    ASSERT_EQ(state.stepId(), QStringLiteral("details"));
    next();
    EXPECT_EQ(remote->sent(QStringLiteral("business.markSetup"))["n"]["steps"], Json::array({"details"}));
    EXPECT_EQ(state.stepId(), QStringLiteral("place"));
    EXPECT_TRUE(state.showBack());
    // Plain moves from place over hours to photos. They record nothing, which the overview at the
    // end confirms.
    state.go(1);
    state.go(1);
    ASSERT_EQ(state.stepId(), QStringLiteral("photos"));
    skip();
    // Index 1 is the second markSetup since clearSent; the first was the one from Next.
    EXPECT_EQ(remote->sent(QStringLiteral("business.markSetup"), 1)["n"]["steps"], Json::array({"photos"}));
    EXPECT_EQ(state.stepId(), QStringLiteral("menu"));
    // Place and hours were passed but neither saved nor skipped, so they are still to do.
    EXPECT_EQ(engineCall(QStringLiteral("business.overview"))["setup"], Json::array({"details", "photos"}));
}

TEST_F(SetupFlowTest, AFailedOpeningKeepsTheMakingLineAndTryAgainOpens) {
    signInToWorkspace(kOwner, kBakery);
    hostEngine();
    // The digit in the name is there for the check on wording below.
    session->pendingSetup = PendingSetup{{}, QStringLiteral("Olive 7"), QStringLiteral("cafe")};
    // Holds back the first business.create only, so the opening fails once and the retry can
    // succeed.
    remote->requireStepUp(QStringLiteral("business.create"), QStringLiteral("billing"), 1);
    SetupFlowState& state = openFlow(true);
    EXPECT_TRUE(state.hasError());
    // A failed opening still counts as loading, which keeps the making line up next to the error.
    EXPECT_TRUE(state.loading());
    EXPECT_EQ(state.loadingText(), QStringLiteral("Making Olive 7…"));
    // The line is worked out again in the new wording without opening the flow anew.
    state.setWording(QStringLiteral("faDigits"));
    EXPECT_TRUE(state.loadingText().startsWith(QString::fromUtf8("در حال ساختن ")))
        << state.loadingText().toStdString();
    // The 7 belongs to the business's name, so it stays as typed even where the wording uses
    // Persian digits.
    EXPECT_TRUE(state.loadingText().contains(QStringLiteral("7"))) << state.loadingText().toStdString();
    state.setWording(QStringLiteral("en"));
    // Returns before the opening is done, so the test waits for loading to end. The pending setup
    // has to outlive the failure, or there would be nothing to create now.
    state.retry();
    ASSERT_TRUE(waitUntil([&] { return !state.loading(); }, std::chrono::seconds(60)));
    EXPECT_FALSE(state.hasError());
    EXPECT_EQ(state.stepId(), QStringLiteral("details"));
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.create")), 2);
}

TEST_F(SetupFlowTest, FinishPostsTheOnboardingNoticeOnceAndEnds) {
    signInToWorkspace(kOwner, kBakery);
    SetupFlowState& state = openFlow(false);
    // A list instead of a flag, so a second call to the handler would show up as a second entry.
    QList<bool> ended;
    state.setOnDone([&ended](bool done) { ended << done; });
    state.finish();
    // finish() doesn't wait for the notice, so the test has to.
    ASSERT_TRUE(waitUntil(
        [&] { return countOf("POST", QStringLiteral("/api/t/biz_bakery/visibility/onboarding")) > 0; }));
    // Gives a second notice time to arrive before the requests are counted.
    QTest::qWait(200);
    const std::vector<Json> sent =
        recorded("POST", QStringLiteral("/api/t/biz_bakery/visibility/onboarding"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["body"], (Json{{"app_id", 1}}));
    EXPECT_EQ(ended, (QList<bool>{true}));
    EXPECT_EQ(cloud->control("GET", QStringLiteral("/_standin/setup"))["onboarding"]["biz_bakery"]["count"],
              1);
}

TEST_F(SetupFlowTest, FinishWithoutAWorkspaceSendsNothingAndStillEnds) {
    signIn(kFresh);
    SetupFlowState& fresh = openFlow(false);
    bool freshEnded = false;
    fresh.setOnDone([&freshEnded](bool done) { freshEnded = done; });
    // The point of the test: a fresh account has no workspace to send a notice for.
    ASSERT_FALSE(session->workspace().has_value());
    cloud->clearRequests();
    fresh.finish();
    // No request is expected, so there is nothing to wait for but time.
    QTest::qWait(200);
    EXPECT_TRUE(freshEnded);
    // Matches the end of the path, because the part before it would hold a workspace's id and
    // there is none here.
    for (const std::string& line : requestLines())
        EXPECT_EQ(line.find("/visibility/onboarding"), std::string::npos) << line;
}

TEST_F(SetupFlowTest, ThePartnerRecordIsAskedOnceAndGivesTheCompanyNameAndAddress) {
    signInToWorkspace(kOwner, kBakery);
    hostEngine();
    makeApp("Olive Bakery");
    int asked = 0;
    // Built by hand instead of with openFlow, because the seams have to be in place before the
    // opening runs.
    flow = std::make_unique<SetupFlowState>();
    flow->setAutoOpen(false);
    flow->setSession(session.get());
    flow->setEngine(engine.get());
    SetupFlowState::Seams seams;
    // Stands in for the request for the partner record and counts how often it is made. The
    // trading address is a single space, which must count as no address.
    seams.partnerProfile = [&asked](CloudSession&, QString tenant) -> QCoro::Task<Json> {
        ++asked;
        EXPECT_EQ(tenant, kBakery);
        co_return Json{{"legalName", "Olive Bakery Ltd"},
                       {"tradingAddress", " "},
                       {"registeredAddress", "1 High St, Leeds LS1 1AA"},
                       {"tradingPostcode", "ls1 1aa"}};
    };
    flow->setSeams(std::move(seams));
    runTask(flow->_open(), std::chrono::seconds(60));
    // The app was made with only a trading name, so the record's legal name fills the gap and is
    // saved to the engine as well.
    EXPECT_EQ(engineCall(QStringLiteral("business.details"))["company_name"], "Olive Bakery Ltd");
    EXPECT_EQ(flow->name(), QStringLiteral("Olive Bakery Ltd"));
    EXPECT_EQ(flow->brand(), QStringLiteral("Olive Bakery"));

    // A typed address wins. Empty or blank input falls back to the record, where the blank trading
    // address is passed over for the registered one, and the postcode in small letters adds
    // nothing to it.
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"2 Mill Lane", "2 Mill Lane"}, {"  ", "1 High St, Leeds LS1 1AA"}, {"", "1 High St, Leeds LS1 1AA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("typed \"%1\"").arg(QLatin1String(c.typed)).toStdString());
        EXPECT_EQ(runTask(flow->companyAddress(QString::fromLatin1(c.typed))),
                  QString::fromLatin1(c.expected));
    }
    // One opening and three address lookups share a single answer.
    EXPECT_EQ(asked, 1);
}

// A body that reads the business's details when it opens, as the later steps do.
class DetailsReadingBody : public SetupLoadingBodyState {
public:
    // Stays empty until the read succeeds, so it also shows that a failed load left nothing
    // behind.
    std::optional<BusinessProfile> profile{};

protected:
    // The base class runs this once a flow is attached. Finishing makes the body ready; an error
    // makes it failed, with the message in errorText.
    QCoro::Task<void> loadData() override {
        auto reading = fetchDetails(flowApi());
        profile = co_await std::move(reading);
    }
};

TEST_F(SetupFlowTest, ALoadingBodyReadsWhenItOpensAndShowsOnlyItsMessageWhenThatFails) {
    signInToWorkspace(kOwner, kBakery);
    hostEngine();
    makeApp("Olive");
    SetupFlowState& existing = openFlow(true);
    DetailsReadingBody reading;
    // A body counts as loading even before it has a flow, so a view has no empty moment to show.
    EXPECT_EQ(reading.state(), QStringLiteral("loading"));
    reading.setFlow(&existing);
    ASSERT_TRUE(waitUntil([&] { return reading.state() != u"loading"; }, std::chrono::seconds(30)));
    EXPECT_EQ(reading.state(), QStringLiteral("ready"));
    ASSERT_TRUE(reading.profile.has_value());
    EXPECT_EQ(reading.profile->name, QStringLiteral("Olive"));
    EXPECT_EQ(reading.tenant(), kBakery);
    // The body must let go first, because openFlow below destroys the flow that existing refers
    // to.
    reading.setFlow(nullptr);

    // Before the business exists there is no engine to read from.
    SetupFlowState& fresh = openFlow(false);
    DetailsReadingBody early;
    early.setFlow(&fresh);
    // Waits for loading to end and not for ready, since this load is expected to fail.
    ASSERT_TRUE(waitUntil([&] { return early.state() != u"loading"; }, std::chrono::seconds(30)));
    EXPECT_EQ(early.state(), QStringLiteral("failed"));
    EXPECT_EQ(early.errorText(), QStringLiteral("The business isn’t connected."));
    EXPECT_FALSE(early.profile.has_value());
}

TEST_F(SetupFlowTest, NoTokenReachesTheLog) {
    signInToWorkspace(kOwner, kBakery);
    hostEngine();
    // Makes the opening create an app too, so more calls have had the chance to log something.
    session->pendingSetup = PendingSetup{{}, QStringLiteral("Olive"), QStringLiteral("cafe")};
    openFlow(true);
    const std::optional<QString> token = runTask(session->freshAccessToken());
    // An empty token would be found in every line, so the check below means something only with a
    // real one.
    ASSERT_TRUE(token && !token->isEmpty());
    // Held for the whole loop, so that no other thread adds lines while they are read.
    const std::lock_guard<std::mutex> held(account_testing::logLock());
    for (const QString& line : account_testing::loggedLines()) {
        // Two different tokens are looked for: the cloud session's here and the hosted engine's in
        // the next check.
        EXPECT_FALSE(line.contains(*token)) << line.toStdString();
        EXPECT_FALSE(line.contains(remote->accessToken())) << line.toStdString();
    }
}

} // namespace
} // namespace brenvik::setup_testing
