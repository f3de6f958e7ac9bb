// The partner onboarding screen's state over a real cloud session on the stand-in: what a step move saves and
// records (and in which order), where a visit resumes, the status card's pills, lines and button, sending
// for verification, a failed first read with its retry, and the card payments step's note.

#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/partner/partner_api.h"
#include "brenvik_app/src/cloud/business/partner/partner_step_body.h"
#include "brenvik_app/src/cloud/business/partner/payments_body.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brenvik {
namespace {
namespace onboarding_cases {

using platform::testing::runTask;
using session_testing::SessionTest;

const QString kTenant = QStringLiteral("biz_bakery");
// Holds the tenant written out, so it must change together with kTenant.
const QString kPartnerPath = QStringLiteral("/api/t/biz_bakery/partner");

// A step body whose save answers as told, storing `fields` through the screen first when given.
class ScriptedBody : public PartnerStepBodyState {
public:
    // Plays the part of a step's form. The call is counted before anything is awaited, so a save
    // that the service refuses is counted too.
    QCoro::Task<bool> save() override {
        ++saves;
        if (fields)
            co_await screen()->saveProfile(*fields);
        co_return answer;
    }

    // What save() reports to the screen: true lets the move go on, false keeps the step.
    bool answer = true;
    // Without a value save() sends no request, so the only PUT of a move is then the record of the
    // step.
    std::optional<Json> fields{};
    int saves = 0;
};

// Makes an object with one member. It serves both as the fields of a save and as the profile or
// capabilities part handed to partnerAnswer().
Json fieldsOf(const char* key, Json value) {
    Json fields = Json::object();
    fields[key] = std::move(value);
    return fields;
}

// A partner answer as the service sends it, for the cases the stand-in's own record never reaches.
Json partnerAnswer(const char* state, bool verification, Json extra = Json::object()) {
    Json profile = Json::object();
    profile["state"] = state;
    Json capabilities = Json::object();
    capabilities["verificationEnabled"] = verification;
    capabilities["listingAllowed"] = false;
    capabilities["paymentsAllowed"] = false;
    capabilities["blockers"] = Json::array();
    Json answer = Json::object();
    answer["canManage"] = true;
    answer["profile"] = profile;
    answer["capabilities"] = capabilities;
    answer["verificationMissing"] = Json::array();
    // Profile and capabilities are merged member by member, while any other key replaces the
    // default whole. An extra of {"capabilities": {"listingAllowed": true}} therefore keeps
    // verificationEnabled as passed; replacing the object would lose it.
    for (auto entry = extra.begin(); entry != extra.end(); ++entry) {
        if (entry.key() == "profile" || entry.key() == "capabilities") {
            for (auto inner = entry.value().begin(); inner != entry.value().end(); ++inner)
                answer[entry.key()][inner.key()] = inner.value();
        } else
            answer[entry.key()] = entry.value();
    }
    return answer;
}

// The helpers build on each other. signIn() comes first, as the others use its session; serve() or
// storeProfile() prepares the record; openScreen() then reads it and empties the request record,
// so that a test counts only what it does itself.
class PartnerOnboardingTest : public SessionTest {
protected:
    // The default account may manage the business. The test for a person who may not passes
    // acct_baker.
    void signIn(const QString& account = QStringLiteral("acct_owner")) {
        signInToWorkspace(account, kTenant);
    }

    std::unique_ptr<PartnerOnboardingState> openScreen(const QString& wording = QStringLiteral("en")) {
        auto screen = std::make_unique<PartnerOnboardingState>();
        screen->setWording(wording);
        screen->setSession(session.get());
        screen->setTenant(kTenant);
        // A failed read ends the wait as well, so a screen can come back with an error and nothing
        // loaded. Tests that need the record assert loaded() themselves.
        EXPECT_TRUE(waitOn(*screen, [&] { return screen->loaded() || !screen->error().isEmpty(); }));
        cloud->clearRequests();
        return screen;
    }

    // Serves `answer` for every read of the partner record.
    void serve(const Json& answer) {
        // The earlier fault goes first, so that a test looping over cases has just one prepared
        // answer in force at a time.
        cloud->clearFaults();
        cloud->fault(SessionTest::answerWith(kPartnerPath, 200, answer));
    }

    // Writes through the session's API and not through a screen. A screen that is already open
    // knows nothing of it until its load() runs again. The PUT is removed from the request record.
    void storeProfile(const Json& fields) {
        RequestOptions options;
        options.body = fields;
        runTask(session->api().send(QByteArrayLiteral("PUT"), kPartnerPath, std::move(options)));
        cloud->clearRequests();
    }

    // What verification asks for, so that the record can be sent.
    void completeForVerification() {
        Json fields = Json::object();
        fields["legalName"] = "OLIVIA'S BAKERY LTD";
        fields["tradingAddress"] = "1 Market Street, Northampton";
        fields["repName"] = "Olivia Owen";
        fields["repAuthority"] = true;
        storeProfile(fields);
    }

    // Each request since the last look: method, path and the body's keys in their order.
    std::vector<std::string> requestLog() {
        // One line per request, such as "PUT /api/t/biz_bakery/partner allergenProcedures,step".
        // Reading leaves the record in place, so recordedSteps() can look at the same requests;
        // clearRequests() starts afresh.
        std::vector<std::string> lines;
        for (const Json& request : cloud->requests()) {
            std::string line =
                request.value("method", std::string()) + " " + request.value("path", std::string());
            const Json body = request.value("body", Json());
            // A request without a body adds nothing, not even the space, since the space is
            // written only before the first key.
            for (auto entry = body.begin(); body.is_object() && entry != body.end(); ++entry)
                line += (entry == body.begin() ? " " : ",") + entry.key();
            lines.push_back(line);
        }
        return lines;
    }

    // The step named by each PUT of the record, in the order sent. A PUT without a step shows as
    // "(none)" instead of being skipped, so a save that forgot it would fail the comparison.
    std::vector<std::string> recordedSteps() {
        std::vector<std::string> steps;
        for (const Json& request : recorded("PUT", kPartnerPath))
            steps.push_back(request.at("body").value("step", std::string("(none)")));
        return steps;
    }
};

// The steps count from 0: identity, branches, allergens, agreement, payments. A move first lets
// the attached body save and only then records the new step, so this one costs two PUTs.
TEST_F(PartnerOnboardingTest, AMoveSavesTheShownBodyAndThenRecordsTheReachedStep) {
    signIn();
    auto screen = openScreen();
    ASSERT_TRUE(screen->editable());
    ScriptedBody body;
    body.fields = fieldsOf("allergenProcedures", Json("We keep separate boards."));
    // The body gets a plain pointer and the test keeps owning the screen. Being declared after the
    // screen, the body is also destroyed before it.
    body.setScreen(screen.get());

    runTask(screen->goTo(1));
    EXPECT_EQ(requestLog(), (std::vector<std::string>{"PUT /api/t/biz_bakery/partner allergenProcedures,step",
                                                      "PUT /api/t/biz_bakery/partner step"}));
    // The fields go with the step they were typed on; the record then names the step reached.
    EXPECT_EQ(recordedSteps(), (std::vector<std::string>{"identity", "branches"}));
    EXPECT_EQ(body.saves, 1);
    EXPECT_EQ(screen->stepIndex(), 1);
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(screen->error().isEmpty());
    // The log holds no GET after the PUTs, so the screen's profile takes in the saved text without
    // another read.
    EXPECT_EQ(partnerText(screen->profile(), "allergenProcedures"),
              QStringLiteral("We keep separate boards."));

    // Back saves too, and a target beyond the steps is held at their ends.
    cloud->clearRequests();
    runTask(screen->goTo(-3));
    EXPECT_EQ(screen->stepIndex(), 0);
    EXPECT_EQ(body.saves, 2);
    // The body still has its fields, so its save names branches, the step being left, before
    // identity is recorded.
    EXPECT_EQ(recordedSteps(), (std::vector<std::string>{"branches", "identity"}));
    cloud->clearRequests();
    // From 0 the target 99 is held at 4, the last of the five steps. Only the last PUT is checked,
    // as the one before it is the body's own save.
    runTask(screen->goTo(99));
    EXPECT_EQ(screen->stepIndex(), 4);
    EXPECT_EQ(recordedSteps().back(), "payments");
}

// A name that is one of the steps opens that step. An unknown name, a missing one or a value that
// isn't text opens the first step instead of failing the read.
TEST_F(PartnerOnboardingTest, AVisitResumesAtTheRecordedStep) {
    signIn();
    const struct {
        const char* name;
        Json step;
        int index;
    } cases[] = {{"agreement", Json("agreement"), 3},
                 {"payments", Json("payments"), 4},
                 {"identity", Json("identity"), 0},
                 {"unknown", Json("nowhere"), 0},
                 {"missing", Json(), 0},
                 {"a number", Json(3), 0}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        Json profile = Json::object();
        // The null case leaves the member out of the profile altogether rather than sending it as
        // null.
        if (!one.step.is_null())
            profile["step"] = one.step;
        Json extra = Json::object();
        extra["profile"] = profile;
        serve(partnerAnswer("draft", true, extra));
        auto screen = openScreen();
        ASSERT_TRUE(screen->loaded());
        EXPECT_EQ(screen->stepIndex(), one.index);
    }
    // A later read without resume keeps the step shown.
    Json extra = Json::object();
    extra["profile"] = fieldsOf("step", Json("branches"));
    serve(partnerAnswer("draft", true, extra));
    auto screen = openScreen();
    ASSERT_EQ(screen->stepIndex(), 1);
    runTask(screen->goTo(3));
    // The served answer still says branches, step 1, and the screen has moved to 3. Were this read
    // to resume as well, the person would be thrown back two steps.
    runTask(screen->load());
    EXPECT_EQ(screen->stepIndex(), 3);
}

// A false from save() means stay here, which the screen does not treat as a failure of its own:
// the step, the error and the busy mark are as before the move.
TEST_F(PartnerOnboardingTest, ABodyThatRefusesKeepsTheStepWithoutAnErrorOfThePage) {
    signIn();
    auto screen = openScreen();
    ScriptedBody body;
    body.answer = false;
    body.setScreen(screen.get());
    runTask(screen->goTo(1));
    EXPECT_EQ(body.saves, 1);
    EXPECT_EQ(screen->stepIndex(), 0);
    EXPECT_TRUE(screen->error().isEmpty());
    EXPECT_FALSE(screen->busy());
    // This body has no fields to store, so an empty log proves that the step was not recorded
    // either.
    EXPECT_TRUE(requestLog().empty());
}

// Unlike a body that answers false, a save refused by the service puts the service's own sentence
// on the page.
TEST_F(PartnerOnboardingTest, AFailedSaveShowsItsSentenceAndStays) {
    signIn();
    auto screen = openScreen();
    ScriptedBody body;
    // The service refuses a promise that is not true or false.
    body.fields = fieldsOf("allergenConfirmed", Json("yes"));
    body.setScreen(screen.get());
    runTask(screen->goTo(1));
    EXPECT_EQ(screen->stepIndex(), 0);
    EXPECT_EQ(screen->error(), QStringLiteral("\"allergenConfirmed\" must be true or false."));
    EXPECT_FALSE(screen->busy());
    // The one entry is the refused save itself, which named the step it came from. The second PUT,
    // naming branches, never went out.
    EXPECT_EQ(recordedSteps(), (std::vector<std::string>{"identity"})) << "no step is recorded";

    // The next move starts without the old error.
    body.fields.reset();
    runTask(screen->goTo(1));
    EXPECT_TRUE(screen->error().isEmpty());
    EXPECT_EQ(screen->stepIndex(), 1);
}

// No body is attached, so the only PUT is the one recording the step. It runs after the screen has
// moved, and its failure doesn't undo the move.
TEST_F(PartnerOnboardingTest, AFailedStepRecordKeepsTheNewStepWithTheError) {
    signIn();
    auto screen = openScreen();
    // Limited to PUT, so reads of the same path are left alone.
    cloud->fault(SessionTest::answerWith(kPartnerPath, 500, Json{{"error", "boom"}}, "PUT"));
    runTask(screen->goTo(1));
    EXPECT_EQ(screen->stepIndex(), 1);
    EXPECT_FALSE(screen->error().isEmpty());
    EXPECT_FALSE(screen->busy());
}

// For a person who can't manage, the screen is for reading: moves skip both the body's save and
// the record of the step, and the forward button promises no saving.
TEST_F(PartnerOnboardingTest, APersonWhoCannotManageMovesFreelyWithoutAnyRequest) {
    signIn(QStringLiteral("acct_baker"));
    auto screen = openScreen();
    ASSERT_TRUE(screen->loaded());
    ASSERT_FALSE(screen->canManage());
    EXPECT_FALSE(screen->editable());
    EXPECT_EQ(screen->forwardLabel(), QStringLiteral("Next"));
    ScriptedBody body;
    body.setScreen(screen.get());
    for (int step = 1; step < 5; ++step)
        runTask(screen->goTo(step));
    runTask(screen->goTo(2));
    EXPECT_EQ(screen->stepIndex(), 2);
    EXPECT_EQ(body.saves, 0);
    EXPECT_TRUE(requestLog().empty());
    // Even a complete record cannot be sent by them.
    EXPECT_TRUE(screen->submitShown());
    EXPECT_FALSE(screen->submitEnabled());
    // submit() does nothing while the button is disabled. Had it started a request, busy() would
    // be true as soon as the call returned.
    screen->submit();
    EXPECT_FALSE(screen->busy());
}

// Editing needs both the right to manage and a record that isn't waiting for a decision. Here the
// first holds and the second doesn't, so moves behave as they do for a reader.
TEST_F(PartnerOnboardingTest, ASubmittedRecordIsNotEditableSoMovingSavesNothingEvenForTheOwner) {
    signIn();
    completeForVerification();
    // Sent before the screen opens, so that its first read already brings the submitted state.
    runTask(PartnerApi(session->api()).submit(kTenant));
    auto screen = openScreen();
    ASSERT_EQ(screen->answer().state(), QStringLiteral("submitted"));
    ASSERT_TRUE(screen->canManage());
    EXPECT_FALSE(screen->editable());
    EXPECT_EQ(screen->forwardLabel(), QStringLiteral("Next"));
    ScriptedBody body;
    body.setScreen(screen.get());
    runTask(screen->goTo(1));
    EXPECT_EQ(screen->stepIndex(), 1);
    EXPECT_EQ(body.saves, 0);
    EXPECT_TRUE(requestLog().empty());
    EXPECT_EQ(screen->statePillLabel(), QStringLiteral("Brenvik is checking your details"));
    EXPECT_EQ(screen->statePillTone(), QStringLiteral("amber"));
    EXPECT_FALSE(screen->submitShown());
}

// forward() starts the move and returns at once with busy() already true. The second press finds
// it set and is dropped, so the step goes from 0 to 1 and not to 2.
TEST_F(PartnerOnboardingTest, ASecondForwardWhileTheFirstRunsMovesOnlyOneStep) {
    signIn();
    auto screen = openScreen();
    screen->forward();
    ASSERT_TRUE(screen->busy());
    screen->forward();
    ASSERT_TRUE(waitOn(*screen, [&] { return !screen->busy(); }));
    EXPECT_EQ(screen->stepIndex(), 1);
    // With no body attached a move makes one PUT, so one entry means one move.
    EXPECT_EQ(recordedSteps(), (std::vector<std::string>{"branches"}));
    // While a move runs the card's button reads "Sending…" and cannot be pressed.
    screen->forward();
    EXPECT_EQ(screen->submitLabel(), QStringLiteral("Sending…"));
    EXPECT_FALSE(screen->submitEnabled());
    // Waits for the second move to finish, as the label changes back only then.
    ASSERT_TRUE(waitOn(*screen, [&] { return !screen->busy(); }));
    EXPECT_EQ(screen->submitLabel(), QStringLiteral("Send for verification"));
}

// With verification switched off only suspended and closed still have a pill; the other states
// tried here have none. With it on, an empty state reads like a draft.
TEST(PartnerStatePill, EachStateHasItsLabelAndTone) {
    const struct {
        const char* state;
        bool verification;
        const char* label;
        const char* tone;
    } cases[] = {
        {"approved", true, "Verified by Brenvik", "blue"},
        {"submitted", true, "Brenvik is checking your details", "amber"},
        {"under_review", true, "Brenvik is checking your details", "amber"},
        {"verified", true, "Brenvik is checking your details", "amber"},
        {"additional_information_required", true, "Brenvik needs more information", "amber"},
        {"rejected", true, "Not verified", "red"},
        {"suspended", true, "Suspended", "red"},
        {"suspended", false, "Suspended", "red"},
        {"closed", false, "Closed", "red"},
        {"draft", true, "Not verified yet (optional)", "neutral"},
        {"", true, "Not verified yet (optional)", "neutral"},
        {"approved", false, nullptr, nullptr},
        {"draft", false, nullptr, nullptr},
        {"rejected", false, nullptr, nullptr},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(std::string(one.state) + (one.verification ? " with" : " without") + " verification");
        const auto pill =
            partnerStatePill(QString::fromLatin1(one.state), one.verification, QStringLiteral("en"));
        // A null label in the table marks a case that must give no pill at all, rather than one
        // with an empty text.
        if (!one.label) {
            EXPECT_FALSE(pill.has_value());
            continue;
        }
        ASSERT_TRUE(pill.has_value());
        EXPECT_EQ(pill->label, QString::fromUtf8(one.label));
        EXPECT_EQ(pill->tone, QString::fromLatin1(one.tone));
    }
    EXPECT_EQ(partnerStatePill(QStringLiteral("closed"), false, QStringLiteral("fa"))->label,
              QStringLiteral("بسته"));
    // The faDigits wording differs from fa in its digits, so a label without numbers is the
    // ordinary Persian text.
    EXPECT_EQ(partnerStatePill(QStringLiteral("approved"), true, QStringLiteral("faDigits"))->label,
              QStringLiteral("تأییدشده توسط برنویک"));
}

// Opens a fresh screen on each prepared answer and compares the whole card. The rows differ in one
// or two inputs, so each shows what a line of the card depends on.
TEST_F(PartnerOnboardingTest, TheStatusCardFollowsTheAnswer) {
    signIn();
    Json twoMissing = Json::object();
    // These words come from the service and are shown as sent, so the Persian line keeps them in
    // English and changes only the sentence around them and the comma between them.
    twoMissing["verificationMissing"] = Json::array({"legal name", "your full name"});
    // Used for a suspended and for an approved record. The reason line appears for the first and
    // stays empty for the second, although both answers carry the reason.
    Json suspended = Json::object();
    suspended["profile"] = fieldsOf("stateReason", Json("Too many card disputes"));
    Json listed = Json::object();
    listed["capabilities"] = fieldsOf("listingAllowed", Json(true));
    // Only the null is dropped: the text and the number 7 each become a line of their own, the
    // number as "• 7".
    listed["capabilities"]["blockers"] = Json::array({"Add your bank account.", 7, nullptr});
    Json readOnly = Json::object();
    readOnly["canManage"] = false;
    // Only the start of the note is compared. Which of the two is shown follows
    // verificationEnabled, not the state.
    const char* const longNote = "Verification is optional";
    const char* const shortNote = "Accepting the partner agreement";
    const struct {
        const char* name;
        Json answer;
        const char* wording;
        bool tick;
        const char* pill;
        const char* reason;
        const char* listing;
        const char* listingTone;
        std::vector<QString> blockers;
        const char* note;
        bool submitShown;
        const char* missing;
        // True in one row only. Sending needs a state that can be sent, such as draft or rejected,
        // nothing on the missing list, and a person who can manage; the other rows each fail at
        // least one of these.
        bool submitEnabled;
    } cases[] = {
        {"rejected with two missing",
         partnerAnswer("rejected", true, twoMissing),
         "en",
         false,
         "Not verified",
         "",
         "Not listed yet",
         "neutral",
         {},
         longNote,
         true,
         "Still needed for verification: legal name, your full name.",
         false},
        {"the same in Persian",
         partnerAnswer("rejected", true, twoMissing),
         "fa",
         false,
         "تأیید نشده",
         "",
         "هنوز نمایش داده نمی‌شود",
         "neutral",
         {},
         "تأیید اختیاری است",
         true,
         "هنوز برای تأیید لازم است: legal name، your full name.",
         false},
        {"suspended without verification",
         partnerAnswer("suspended", false, suspended),
         "en",
         false,
         "Suspended",
         "Brenvik: Too many card disputes",
         "Not listed yet",
         "neutral",
         {},
         shortNote,
         false,
         "",
         false},
        {"approved without verification",
         partnerAnswer("approved", false, suspended),
         "en",
         false,
         "",
         "",
         "Not listed yet",
         "neutral",
         {},
         shortNote,
         false,
         "",
         false},
        {"approved with verification",
         partnerAnswer("approved", true),
         "en",
         true,
         "Verified by Brenvik",
         "",
         "Not listed yet",
         "neutral",
         {},
         longNote,
         false,
         "",
         false},
        {"a draft ready to send",
         partnerAnswer("draft", true, listed),
         "en",
         false,
         "Not verified yet (optional)",
         "",
         "Listed in the Brenvik Food app",
         "green",
         {QStringLiteral("• Add your bank account."), QStringLiteral("• 7")},
         longNote,
         true,
         "",
         true},
        {"a draft they cannot send",
         partnerAnswer("draft", true, readOnly),
         "en",
         false,
         "Not verified yet (optional)",
         "",
         "Not listed yet",
         "neutral",
         {},
         longNote,
         true,
         "",
         false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        serve(one.answer);
        auto screen = openScreen(QString::fromLatin1(one.wording));
        ASSERT_TRUE(screen->loaded());
        EXPECT_EQ(screen->verifiedTick(), one.tick);
        // An empty text in the table stands for no pill, and then the label must be empty too.
        EXPECT_EQ(screen->statePillShown(), *one.pill != '\0');
        EXPECT_EQ(screen->statePillLabel(), QString::fromUtf8(one.pill));
        EXPECT_EQ(screen->reasonLine(), QString::fromUtf8(one.reason));
        EXPECT_EQ(screen->listingLabel(), QString::fromUtf8(one.listing));
        EXPECT_EQ(screen->listingTone(), QString::fromLatin1(one.listingTone));
        EXPECT_EQ(screen->blockerLines(), QStringList(one.blockers.begin(), one.blockers.end()));
        EXPECT_TRUE(screen->statusNote().startsWith(QString::fromUtf8(one.note)))
            << screen->statusNote().toStdString();
        EXPECT_EQ(screen->submitShown(), one.submitShown);
        EXPECT_EQ(screen->missingLine(), QString::fromUtf8(one.missing));
        EXPECT_EQ(screen->submitEnabled(), one.submitEnabled);
    }
}

// Covers a refused sending first and an accepted one after it, on the same screen.
TEST_F(PartnerOnboardingTest, SendingForVerificationShowsTheNewStateAndAFailureItsSentence) {
    signIn();
    auto screen = openScreen();
    ASSERT_FALSE(screen->answer().verificationMissing.isEmpty());
    EXPECT_FALSE(screen->submitEnabled());
    // Pressed anyway, the service's refusal is shown and the record kept.
    runTask(screen->_submit());
    EXPECT_EQ(screen->error(), QStringLiteral("Some details are still needed for verification."));
    EXPECT_EQ(screen->answer().state(), QStringLiteral("draft"));
    EXPECT_FALSE(screen->busy());

    completeForVerification();
    // The fields were stored around the screen, so without this read its missing list would be out
    // of date and the button would stay disabled.
    runTask(screen->load());
    ASSERT_TRUE(screen->submitEnabled());
    screen->submit();
    // Checked before any waiting: the busy mark, the label and the disabled button must change
    // within the call, or a second press could slip in.
    EXPECT_TRUE(screen->busy());
    EXPECT_EQ(screen->submitLabel(), QStringLiteral("Sending…"));
    EXPECT_FALSE(screen->submitEnabled());
    ASSERT_TRUE(waitOn(*screen, [&] { return !screen->busy(); }));
    // completeForVerification() emptied the record, so the GET is the load above. No GET follows
    // the POST, so the new state is taken from the answer to the sending itself.
    EXPECT_EQ(requestLog(), (std::vector<std::string>{"GET /api/t/biz_bakery/partner",
                                                      "POST /api/t/biz_bakery/partner/submit"}));
    EXPECT_EQ(screen->answer().state(), QStringLiteral("submitted"));
    EXPECT_EQ(screen->statePillLabel(), QStringLiteral("Brenvik is checking your details"));
    EXPECT_FALSE(screen->submitShown());
    EXPECT_FALSE(screen->editable());
}

TEST_F(PartnerOnboardingTest, AFailedFirstReadShowsItsSentenceAndTryAgainReadsAgain) {
    signIn();
    storeProfile(fieldsOf("step", Json("allergens")));
    platform::testing::CloudStandin::Fault refusal =
        SessionTest::answerWith(kPartnerPath, 500, Json{{"error", "boom"}});
    // One use only; otherwise the retry would meet the same failure.
    refusal.count = 1;
    cloud->fault(refusal);
    auto screen = openScreen();
    EXPECT_FALSE(screen->loaded());
    EXPECT_FALSE(screen->error().isEmpty());
    EXPECT_TRUE(screen->retryShown());
    EXPECT_EQ(screen->words().value(QStringLiteral("retry")).toString(), QStringLiteral("Try again"));

    screen->retry();
    // The placeholder shows again while it reads.
    EXPECT_FALSE(screen->retryShown());
    ASSERT_TRUE(waitOn(*screen, [&] { return screen->loaded(); }));
    EXPECT_TRUE(screen->error().isEmpty());
    EXPECT_FALSE(screen->retryShown());
    // The retried read still counts as the start of the visit, so it resumes at the recorded step:
    // allergens is index 2.
    EXPECT_EQ(screen->stepIndex(), 2);
    // A change of wording takes effect on the loaded screen at once, without waiting for a read.
    screen->setWording(QStringLiteral("fa"));
    EXPECT_EQ(screen->words().value(QStringLiteral("retry")).toString(), QStringLiteral("تلاش دوباره"));
}

// The frame is worked out from the step index alone: the heading counts from 1, and the progress
// is (index + 1) / 5, so 0.2 at the first step and 1.0 at the last. Back is hidden at the first
// step and forward at the last.
TEST_F(PartnerOnboardingTest, TheStepFrameTextsInEachWording) {
    signIn();
    auto screen = openScreen();
    EXPECT_EQ(screen->heading(), QStringLiteral("Step 1 of 5: Who sells"));
    EXPECT_DOUBLE_EQ(screen->progress(), 0.2);
    EXPECT_FALSE(screen->backShown());
    EXPECT_TRUE(screen->forwardShown());
    EXPECT_EQ(screen->forwardLabel(), QStringLiteral("Save and continue"));
    runTask(screen->goTo(4));
    EXPECT_EQ(screen->heading(), QStringLiteral("Step 5 of 5: Card payments"));
    EXPECT_DOUBLE_EQ(screen->progress(), 1.0);
    EXPECT_TRUE(screen->backShown());
    EXPECT_FALSE(screen->forwardShown());
    EXPECT_EQ(screen->stepText(), QStringLiteral("Get paid by card, straight to your bank, through Stripe."));

    screen->setWording(QStringLiteral("fa"));
    // The marks U+2066 and U+2069 isolate each number as left-to-right text, so that it keeps its
    // place in the right-to-left sentence. The fa wording keeps the digits 0 to 9, and faDigits
    // writes Persian ones inside the same marks.
    EXPECT_EQ(screen->heading(), QStringLiteral("مرحلهٔ \u20665\u2069 از \u20665\u2069: پرداخت کارتی"));
    screen->setWording(QStringLiteral("faDigits"));
    EXPECT_EQ(screen->heading(), QStringLiteral("مرحلهٔ \u2066۵\u2069 از \u2066۵\u2069: پرداخت کارتی"));
    EXPECT_EQ(screen->words().value(QStringLiteral("back")).toString(), QStringLiteral("قبلی"));
    runTask(screen->goTo(0));
    EXPECT_EQ(screen->forwardLabel(), QStringLiteral("ذخیره و ادامه"));
}

// The key joins the company's number, name and type with dashes, so it changes when any of them
// does. Empty parts keep their dashes, which is why a record without a company gives three in a
// row.
TEST_F(PartnerOnboardingTest, TheOwnershipKeyFollowsTheCompanyOfTheRecord) {
    signIn();
    auto screen = openScreen();
    EXPECT_EQ(screen->ownershipKey(), QStringLiteral("ownership---"));
    runTask(PartnerApi(session->api()).useCompany(kTenant, QStringLiteral("12345678")));
    // useCompany() was called past the screen, so the key follows only after this read.
    runTask(screen->load());
    EXPECT_EQ(screen->ownershipKey(), QStringLiteral("ownership-12345678-OLIVIA'S BAKERY LTD-ltd"));
}

// Only a JSON true opens card payments. The text "true", a missing member and an answer without
// capabilities all count as not allowed.
TEST_F(PartnerOnboardingTest, ThePaymentsStepShowsTheNoteUntilTheAgreementIsAccepted) {
    signIn();
    const struct {
        const char* name;
        Json capabilities;
        bool allowed;
    } cases[] = {{"allowed", fieldsOf("paymentsAllowed", Json(true)), true},
                 {"not allowed", fieldsOf("paymentsAllowed", Json(false)), false},
                 {"a text", fieldsOf("paymentsAllowed", Json("true")), false},
                 {"missing", Json::object(), false},
                 {"no capabilities", Json(), false}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        Json answer = partnerAnswer("draft", true);
        // A null in the table means that the answer has no capabilities member at all, which
        // differs from an empty object.
        if (one.capabilities.is_null())
            answer.erase("capabilities");
        else
            answer["capabilities"] = one.capabilities;
        serve(answer);
        auto screen = openScreen();
        PaymentsBodyState body;
        body.setScreen(screen.get());
        EXPECT_EQ(body.paymentsAllowed(), one.allowed);
        EXPECT_TRUE(runTask(body.save())) << "the payments step always lets the screen move";
    }

    // The real record: accepting the agreement opens card payments at the next read.
    cloud->clearFaults();
    auto screen = openScreen();
    PaymentsBodyState body;
    body.setScreen(screen.get());
    EXPECT_FALSE(body.paymentsAllowed());
    EXPECT_EQ(body.note(),
              QStringLiteral("Accept the partner agreement first: card payments open once it’s accepted."));
    runTask(PartnerApi(session->api())
                .acceptAgreement(kTenant, QStringLiteral("Olivia Owen"), QStringLiteral("Director"),
                                 QStringLiteral("agr_2026_1")));
    // Set up before the read, so that the body's passing on of the screen's change is caught. The
    // count is a minimum, because one read may announce more than one change.
    QSignalSpy told(&body, &PartnerStepBodyState::changed);
    runTask(screen->load());
    EXPECT_GE(told.count(), 1);
    EXPECT_TRUE(body.paymentsAllowed());
    screen->setWording(QStringLiteral("fa"));
    // The body takes its wording from the screen, so the note changes language without the body
    // being told separately. It keeps its text even when payments are allowed.
    EXPECT_EQ(body.note(), QStringLiteral("اول قرارداد همکاری را بپذیرید: پس از پذیرش، پرداخت کارتی باز "
                                          "می‌شود."));
}

} // namespace onboarding_cases
} // namespace
} // namespace brenvik
