// The agreement step over a real cloud session on the stand-in's partner record; answers the stand-in does
// not give by itself (a draft only, other versions, other dates) are set as its answers for the test.

#include "brenvik_app/src/cloud/business/partner/agreement_body.h"

#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <QDateTime>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace agreement_cases {

using platform::testing::CloudStandin;
using platform::testing::runTask;
using session_testing::SessionTest;

const QString kTenant = QStringLiteral("biz_bakery");
const QString kPartner = QStringLiteral("/api/t/biz_bakery/partner");
const QString kAgreement = QStringLiteral("/api/t/biz_bakery/partner/agreement");
const QString kAccept = QStringLiteral("/api/t/biz_bakery/partner/agreement/accept");
// 64 hexadecimal digits, the length of a SHA-256 digest, with capitals mixed in so that the signed
// copy test can see them turned to lower case.
const char* const kDigest = "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789ABCDEF";

// The version number and label are the same for each version made here; tests vary only the id,
// the status and the review flag, which decide the form and the tone of the label chip.
Json version(const char* id, const char* status, bool reviewed) {
    return Json{{"id", id},
                {"version", "2027.2"},
                {"label", "Our terms"},
                {"status", status},
                {"legalReviewed", reviewed}};
}

// A null `current` or `draft` means that there is no such version. The deadline is filled in even
// when `needed` is false, so a test can tell that the note depends on `needed` and not just on the
// date.
Json agreementAnswer(Json current, Json draft, bool needed) {
    Json answer = Json::object();
    answer["current"] = std::move(current);
    answer["draft"] = std::move(draft);
    answer["needed"] = needed;
    answer["dueBy"] = "2027-03-31";
    answer["text"] = "# Terms\n\nThe fees.";
    answer["signed"] = Json::array();
    return answer;
}

class AgreementBodyTest : public SessionTest {
protected:
    // The base sets up the cloud and the session first, since the sign-in uses them. The owner
    // account may manage the partner record, which the tests that set no answer of their own rely
    // on.
    void SetUp() override {
        SessionTest::SetUp();
        signInToWorkspace(QStringLiteral("acct_owner"), kTenant);
    }

    // Every later read of the path gets this answer.
    void answerAlways(const QString& path, const Json& answer) {
        // No count is set, so the answer stays until clearFaults(); tests that loop over cases
        // clear it before they set the next one.
        cloud->fault(answerWith(path, 200, answer));
    }
    // The method has to match the request to be refused: the default suits reads, and the
    // acceptance needs "POST".
    void refuseNext(const QString& path, int status, const char* message, QByteArray method = "GET") {
        CloudStandin::Fault refusal = answerWith(
            path, status, Json{{"error", {{"code", "refused"}, {"message", message}}}}, std::move(method));
        // One refusal only, so a second try of the same request reaches the cloud's own answer.
        refusal.count = 1;
        cloud->fault(refusal);
    }

    // The onboarding screen loaded, with the agreement body started on it and its first answer in.
    void open(const QString& wording = QStringLiteral("en")) {
        // The old body goes first, while its screen still exists, so that it detaches from a live
        // screen before the next line replaces it.
        body.reset();
        screen = std::make_unique<PartnerOnboardingState>();
        screen->setWording(wording);
        screen->setSession(session.get());
        screen->setTenant(kTenant);
        // The body reads the profile into its inputs once, when it first gets its screen. The
        // screen must therefore have its record by then, or the name and role would start without
        // the profile's values.
        ASSERT_TRUE(waitOn(*screen, [&] { return screen->loaded(); }));
        body = std::make_unique<AgreementBodyState>();
        body->setScreen(screen.get());
        ASSERT_TRUE(waitOn(*body, [&] { return !body->loading(); }));
    }

    // Sets everything canAccept() asks of the inputs, provided the name and role have two
    // characters after trimming. The values go in untrimmed, so a test can pass spaces on purpose.
    void fillForm(const QString& name, const QString& role) {
        body->setName(name);
        body->setRole(role);
        body->setAgree(true);
        body->setMaySign(true);
    }

    // Members are destroyed in reverse order, so the body, declared last, goes before the screen
    // it is attached to.
    std::unique_ptr<PartnerOnboardingState> screen;
    std::unique_ptr<AgreementBodyState> body;
};

TEST_F(AgreementBodyTest, TheFormStartsFromTheProfileAndTheButtonNeedsTwoTrimmedCharactersAndBothTicks) {
    // Set before open(), because the form takes its first values from the record that the screen
    // loads there.
    answerAlways(kPartner,
                 Json{{"canManage", true},
                      {"profile", {{"state", "draft"}, {"repName", "Olivia Owen"}, {"repRole", "Owner"}}}});
    open();
    EXPECT_EQ(body->name(), QStringLiteral("Olivia Owen"));
    EXPECT_EQ(body->role(), QStringLiteral("Owner"));
    // The profile fills in the name and role but never the ticks, so a prefilled form still can't
    // be accepted.
    EXPECT_FALSE(body->agree());
    EXPECT_FALSE(body->maySign());
    EXPECT_FALSE(body->canAccept());

    // The spaces separate raw length from trimmed length: " A " has three characters but counts as
    // one, while "  Ab " counts as two. Of the 48 combinations only two may accept: "Ab" or "  Ab
    // " as name, with "Ab" as role and both ticks set.
    const QString names[] = {QStringLiteral("A"), QStringLiteral(" A "), QStringLiteral("Ab"),
                             QStringLiteral("  Ab ")};
    const QString roles[] = {QStringLiteral("A"), QStringLiteral(" A "), QStringLiteral("Ab")};
    for (const QString& name : names) {
        for (const QString& role : roles) {
            for (const bool agree : {false, true}) {
                for (const bool maySign : {false, true}) {
                    SCOPED_TRACE(("name '" + name + "' role '" + role + "' agree " + (agree ? "1" : "0") +
                                  " maySign " + (maySign ? "1" : "0"))
                                     .toStdString());
                    body->setName(name);
                    body->setRole(role);
                    body->setAgree(agree);
                    body->setMaySign(maySign);
                    const bool wide = name.trimmed().size() >= 2 && role.trimmed().size() >= 2;
                    EXPECT_EQ(body->canAccept(), wide && agree && maySign);
                }
            }
        }
    }
}

TEST_F(AgreementBodyTest, TheFormNeedsACurrentVersionStillNeededAndAManager) {
    // All eight combinations of the three flags; only the first, with all of them true, may sign.
    const struct {
        bool current;
        bool needed;
        bool canManage;
    } cases[] = {{true, true, true},    {true, true, false},  {true, false, true},  {false, true, true},
                 {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}};
    for (const auto& one : cases) {
        SCOPED_TRACE(::testing::Message() << "current " << one.current << " needed " << one.needed
                                          << " canManage " << one.canManage);
        // The answers of the case before have no count and would otherwise still be in force.
        cloud->clearFaults();
        // A submitted record: the form follows canManage, not the editable rule.
        answerAlways(kPartner, Json{{"canManage", one.canManage}, {"profile", {{"state", "submitted"}}}});
        // The draft is there in each case, so when `current` is null there is still a version to
        // show, and it is the missing current version that rules out the form.
        answerAlways(kAgreement, agreementAnswer(one.current ? version("v1", "published", true) : Json(),
                                                 version("v2", "draft", false), one.needed));
        open();
        EXPECT_EQ(body->canSign(), one.current && one.needed && one.canManage);
        // The inputs are complete in each case, so only canSign() can keep the press from sending.
        body->setName(QStringLiteral("Olivia Owen"));
        body->setRole(QStringLiteral("Owner"));
        body->setAgree(true);
        body->setMaySign(true);
        // The first case sends an acceptance; without this it would still be counted in the cases
        // after it.
        cloud->clearRequests();
        body->pressAccept();
        if (!body->canSign()) {
            // Asking the stand-in runs the event loop: only a form that may not sign is sure to send nothing.
            EXPECT_EQ(countOf("POST", kAccept), 0) << "nothing sent without a form";
            continue;
        }
        // Waits for the end of the acceptance too, so that the next open() doesn't destroy the
        // body while its request is running.
        ASSERT_TRUE(waitOn(*body, [&] { return countOf("POST", kAccept) == 1 && !body->accepting(); }));
    }
}

TEST_F(AgreementBodyTest, ADraftOnlyAnswerShowsItsChipsAndTextAndNoForm) {
    // The draft is marked as reviewed and an acceptance is needed, yet the chip stays neutral and
    // there is no form: being a draft outweighs both.
    answerAlways(kAgreement, agreementAnswer(Json(), version("v2", "draft", true), true));
    open();
    ASSERT_TRUE(body->hasVersion());
    EXPECT_EQ(body->versionChip(), QStringLiteral("Version 2027.2"));
    EXPECT_EQ(body->labelChip(), QStringLiteral("Our terms"));
    EXPECT_EQ(body->labelTone(), QStringLiteral("neutral"));
    EXPECT_EQ(body->agreementText(), QStringLiteral("# Terms\n\nThe fees."));
    EXPECT_FALSE(body->canSign());
    // The deadline note follows "needed" and "dueBy", whichever version is shown.
    EXPECT_EQ(body->dueLine(),
              QStringLiteral("Please accept it by 2027-03-31 to keep being listed and taking cards."));
}

TEST_F(AgreementBodyTest, TheLabelChipIsNeutralForADraftElseGreenWhenReviewedElseAmber) {
    // The status is looked at before the review flag, so a reviewed draft is still neutral. A
    // status other than "draft", the empty one included, leaves the choice to the flag: green when
    // true, amber when false.
    const struct {
        const char* status;
        bool reviewed;
        const char* tone;
    } cases[] = {{"draft", true, "neutral"},
                 {"draft", false, "neutral"},
                 {"published", true, "green"},
                 {"published", false, "amber"},
                 {"", false, "amber"}};
    for (const auto& one : cases) {
        SCOPED_TRACE(std::string(one.status) + (one.reviewed ? " reviewed" : ""));
        cloud->clearFaults();
        // `needed` is false here while the answer still carries its deadline, so the empty due
        // line below comes from `needed`.
        answerAlways(kAgreement, agreementAnswer(version("v1", one.status, one.reviewed), Json(), false));
        open();
        EXPECT_EQ(body->labelTone(), QString::fromLatin1(one.tone));
        EXPECT_TRUE(body->dueLine().isEmpty()) << "no deadline once nothing is needed";
    }
}

TEST_F(AgreementBodyTest, NoVersionShowsTheNoteAndNoChips) {
    // An explicit null for `current` and no `draft`, `text` or `dueBy` at all: the body has to
    // take both a null and an absent key as nothing to show, even though `needed` is true.
    answerAlways(kAgreement, Json{{"current", nullptr}, {"needed", true}, {"signed", Json::array()}});
    open();
    EXPECT_FALSE(body->hasVersion());
    EXPECT_TRUE(body->versionChip().isEmpty());
    EXPECT_TRUE(body->dueLine().isEmpty());
    EXPECT_FALSE(body->canSign());
    EXPECT_EQ(body->words().value(QStringLiteral("notReady")).toString(),
              QStringLiteral("The agreement isn’t ready yet. You’ll be asked to accept it here."));
}

TEST_F(AgreementBodyTest, AcceptingSendsTheTrimmedSignatureAndKeepsTheAnswerShownUntilTheNewOneComes) {
    // No answer is set, so the cloud's own record is used: a current version with the id
    // "agr_2026_1", still needed and not yet signed.
    open();
    ASSERT_TRUE(body->canSign());
    EXPECT_TRUE(body->signedRows().isEmpty());
    // The outer spaces must be gone from the request checked below, where "  Olivia Owen " arrives
    // as "Olivia Owen".
    fillForm(QStringLiteral("  Olivia Owen "), QStringLiteral(" Director  "));
    // The agreement read that follows the acceptance comes late.
    cloud->fault(holdAnswers(kAgreement, std::chrono::milliseconds(1500)));
    // Drops the reads made by open(), so that the single partner read counted below is the one
    // that follows the acceptance.
    cloud->clearRequests();
    body->pressAccept();
    // Checked before the event loop runs again: pressAccept() has to set the flag before it
    // returns, or a quick second press could send the signature twice.
    EXPECT_TRUE(body->accepting());
    EXPECT_FALSE(body->canAccept()) << "no second press while the first runs";
    EXPECT_EQ(body->acceptLabel(), QStringLiteral("Accepting…"));
    ASSERT_TRUE(waitOn(*body, [&] { return !body->accepting(); }));

    const std::vector<Json> sent = recorded("POST", kAccept);
    // The signature names the version that was on show, and both ticks travel with it as true.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("body"), (Json{{"versionId", "agr_2026_1"},
                                        {"name", "Olivia Owen"},
                                        {"role", "Director"},
                                        {"authority", true},
                                        {"agree", true}}));
    EXPECT_EQ(countOf("GET", kPartner), 1) << "the screen reads the record again for its capabilities";
    EXPECT_TRUE(body->error().isEmpty());
    // The screen's record answered first: the old agreement answer is still the one shown.
    EXPECT_FALSE(body->loading());
    EXPECT_TRUE(body->loadError().isEmpty());
    EXPECT_TRUE(body->signedRows().isEmpty());

    // Only now has the held answer arrived, bringing the signature and taking the form away.
    ASSERT_TRUE(waitOn(*body, [&] { return !body->signedRows().isEmpty(); }));
    EXPECT_FALSE(body->canSign());
    const QVariantMap row = body->signedRows().at(0).toMap();
    EXPECT_EQ(row.value(QStringLiteral("id")).toString(), QStringLiteral("sig_1"));
    EXPECT_EQ(row.value(QStringLiteral("title")).toString(), QStringLiteral("Accepted version 2026.1"));
    // The expected day comes from the cloud's clock read in UTC, so the time zone of the machine
    // can't shift it.
    const QString day =
        QDateTime::fromMSecsSinceEpoch(cloud->now(), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(row.value(QStringLiteral("line")).toString(), QStringLiteral("Olivia Owen (Director), ") + day);
    EXPECT_EQ(body->acceptLabel(), QStringLiteral("Accept the agreement"));
}

TEST_F(AgreementBodyTest, AFailedAcceptanceKeepsTheInputsAndShowsTheMessage) {
    open();
    fillForm(QStringLiteral("Olivia Owen"), QStringLiteral("Director"));
    // The refusal is for the POST alone and for one time: reads go on as usual, and the second
    // press below goes through.
    refuseNext(kAccept, 409, "The agreement has changed. Please read it again.", "POST");
    cloud->clearRequests();
    body->pressAccept();
    ASSERT_TRUE(waitOn(*body, [&] { return !body->accepting(); }));
    EXPECT_EQ(body->error(), QStringLiteral("The agreement has changed. Please read it again."));
    // A refusal leaves the name, the role and both ticks as they were, so the person can press
    // again without filling in the form anew.
    EXPECT_EQ(body->name(), QStringLiteral("Olivia Owen"));
    EXPECT_EQ(body->role(), QStringLiteral("Director"));
    EXPECT_TRUE(body->agree());
    EXPECT_TRUE(body->maySign());
    EXPECT_TRUE(body->canSign());
    EXPECT_TRUE(body->canAccept()) << "the person can try again";
    EXPECT_EQ(countOf("GET", kAgreement), 0) << "nothing changed, so nothing is read again";

    // The next attempt goes through and clears the message.
    body->pressAccept();
    // The old message goes as soon as the new attempt starts, before its answer is in.
    EXPECT_TRUE(body->error().isEmpty());
    // The two conditions are met at different moments: `accepting` ends with the acceptance, while
    // canSign() turns false only once the agreement has been read again.
    ASSERT_TRUE(waitOn(*body, [&] { return !body->accepting() && !body->canSign(); }));
    EXPECT_TRUE(body->error().isEmpty());
}

TEST_F(AgreementBodyTest, AFailedAgreementReadReplacesTheBodyWithItsMessage) {
    // open() still gets through, because a failed read ends `loading` just as a good one does. The
    // message shown is the one in the answer's "error" object.
    refuseNext(kAgreement, 500, "The agreement can't be read just now.");
    open();
    EXPECT_EQ(body->loadError(), QStringLiteral("The agreement can't be read just now."));
    EXPECT_FALSE(body->hasVersion());
    EXPECT_FALSE(body->canSign());
    EXPECT_TRUE(body->signedRows().isEmpty());
}

TEST_F(AgreementBodyTest, DatesAreSolarHijriInPersianAndTheIsoDateInEnglish) {
    // The first entry has a number as its id, which must come out as the text "7"; the second has
    // no acceptance time, so its line ends after the role.
    Json answer = agreementAnswer(version("v1", "published", true), Json(), true);
    answer["signed"] = Json::array(
        {Json{{"id", 7},
              {"version", "2026.1"},
              {"signatoryName", "Olivia Owen"},
              {"signatoryRole", "Director"},
              {"acceptedAt", "2026-06-15T12:00:00Z"}},
         Json{
             {"id", "sig_x"}, {"version", "2025.1"}, {"signatoryName", "Adam"}, {"signatoryRole", "Admin"}}});
    answerAlways(kAgreement, answer);

    open();
    EXPECT_EQ(body->dueLine(),
              QStringLiteral("Please accept it by 2027-03-31 to keep being listed and taking cards."));
    QVariantList rows = body->signedRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toMap().value(QStringLiteral("id")).toString(), QStringLiteral("7"));
    EXPECT_EQ(rows[0].toMap().value(QStringLiteral("line")).toString(),
              QStringLiteral("Olivia Owen (Director), 2026-06-15"));
    EXPECT_EQ(rows[1].toMap().value(QStringLiteral("line")).toString(), QStringLiteral("Adam (Admin)"))
        << "an entry without a time shows no date";

    // Builds the screen and body again in Persian; the answer set above has no count and serves
    // this read as well.
    open(QStringLiteral("fa"));
    // The deadline 2027-03-31 in the Solar Hijri calendar, with Persian digits. In the same way
    // the acceptance on 2026-06-15 becomes 25 Khordad 1405 in the row's line.
    const QString farvardin = QStringLiteral("۱۱ فروردین ۱۴۰۶");
    EXPECT_EQ(body->dueLine(), QStringLiteral("لطفاً تا ") + farvardin +
                                   QStringLiteral(" آن را بپذیرید تا همچنان نمایش داده شوید و کارت بگیرید."));
    rows = body->signedRows();
    ASSERT_EQ(rows.size(), 2);
    // U+2066 and U+2069 wrap the version as a left-to-right run, so that its digits and dot keep
    // their order inside the right-to-left sentence. The names below start with U+2068 instead,
    // which takes its direction from the text itself. Versions keep their Latin digits, unlike
    // dates.
    EXPECT_EQ(rows[0].toMap().value(QStringLiteral("title")).toString(),
              QStringLiteral("نسخهٔ پذیرفته‌شده \u20662026.1\u2069"));
    EXPECT_EQ(rows[0].toMap().value(QStringLiteral("line")).toString(),
              QStringLiteral("\u2068Olivia Owen\u2069 (\u2068Director\u2069)، ۲۵ خرداد ۱۴۰۵"));
    EXPECT_EQ(body->versionChip(), QStringLiteral("نسخهٔ \u20662027.2\u2069"));
}

TEST_F(AgreementBodyTest, TheSignedCopyDialogShowsTheCopyWithItsAcceptanceAndDigest) {
    const QString copyPath = QStringLiteral("/api/t/biz_bakery/partner/agreement/sig_1");
    Json copy = Json{{"version", "2026.1"},
                     {"text", "# Partner agreement"},
                     {"signatoryName", "Olivia Owen"},
                     {"signatoryRole", "Director"},
                     {"acceptedAt", "2026-06-15T12:00:00Z"},
                     {"sha256", kDigest}};
    CloudStandin::Fault answer = answerWith(copyPath, 200, Json{{"signed", copy}});
    // Used up by the first viewCopy(), so that the second one meets the answer set further down
    // and not this one.
    answer.count = 1;
    cloud->fault(answer);
    open();
    // The spy is in place before the fetch starts, so the signal can't be missed; wait() takes
    // milliseconds, so it gives up after ten seconds.
    QSignalSpy opened(body.get(), &AgreementBodyState::signedCopyShown);
    body->viewCopy(QStringLiteral("sig_1"));
    ASSERT_TRUE(opened.wait(10'000));
    EXPECT_EQ(body->copyTitle(), QStringLiteral("Signed: version 2026.1"));
    // Unlike the rows of the body, which show only the day, the copy gives the acceptance time
    // exactly as the cloud sent it, and keeps it that way in Persian.
    EXPECT_EQ(body->copyAcceptedLine(),
              QStringLiteral("Accepted by Olivia Owen (Director) on 2026-06-15T12:00:00Z."));
    const QString digest = QStringLiteral("SHA-256: ") + QString::fromLatin1(kDigest).toLower();
    EXPECT_EQ(body->copyDigestLine(), digest);
    // The copy's text, a blank line, the acceptance sentence, then the digest on a line of its
    // own.
    EXPECT_EQ(body->copyBody(), QStringLiteral("# Partner agreement\n\nAccepted by Olivia Owen (Director) on "
                                               "2026-06-15T12:00:00Z.\n") +
                                    digest);
    EXPECT_EQ(body->words().value(QStringLiteral("close")).toString(), QStringLiteral("Close"));

    // A digest that is not one is not shown as the copy's fingerprint.
    copy["sha256"] = "not-a-digest";
    answer = answerWith(copyPath, 200, Json{{"signed", copy}});
    answer.count = 1;
    cloud->fault(answer);
    // The body reads its wording from the screen, so this change reaches the open body without a
    // new one being built.
    screen->setWording(QStringLiteral("fa"));
    body->viewCopy(QStringLiteral("sig_1"));
    ASSERT_TRUE(opened.wait(10'000));
    EXPECT_TRUE(body->copyDigestLine().isEmpty());
    EXPECT_EQ(body->copyTitle(), QStringLiteral("امضاشده: نسخهٔ \u20662026.1\u2069"));
    EXPECT_EQ(body->copyAcceptedLine(),
              QStringLiteral("پذیرفته‌شده توسط \u2068Olivia Owen\u2069 (\u2068Director"
                             "\u2069) در \u20662026-06-15T12:00:00Z\u2069."));
    // With no digest to show, the body ends at the acceptance sentence, without the line break
    // that would come before it.
    EXPECT_EQ(body->copyBody(), QStringLiteral("# Partner agreement\n\n") + body->copyAcceptedLine());
    EXPECT_EQ(body->words().value(QStringLiteral("close")).toString(), QStringLiteral("بستن"));
}

TEST_F(AgreementBodyTest, AFailedSignedCopyFetchSaysWhyAndOpensNothing) {
    open();
    QSignalSpy opened(body.get(), &AgreementBodyState::signedCopyShown);
    QSignalSpy snacks(body.get(), &AgreementBodyState::snackShown);
    // The cloud has no signature with this id, as nothing has been signed in this test, so the
    // fetch fails with the message expected below.
    body->viewCopy(QStringLiteral("sig_9"));
    // A failed fetch is told by the snack and not by signedCopyShown, so the snack is what can be
    // waited for; the count of zero is checked once the fetch is over.
    ASSERT_TRUE(snacks.wait(10'000));
    EXPECT_EQ(snacks.at(0).at(0).toString(), QStringLiteral("That signed copy isn't there."));
    EXPECT_EQ(opened.count(), 0);
    // No half-filled copy stays behind for the dialog to show.
    EXPECT_FALSE(body->copy().has_value());
}

} // namespace agreement_cases
} // namespace
} // namespace brenvik
