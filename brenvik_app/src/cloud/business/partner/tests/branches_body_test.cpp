// The premises step over a real cloud session on the stand-in's partner record: what an add sends and how the
// form and list follow, removals and their failures, the cards' lines, the finder's pick, and a record that
// may not change. Records the stand-in does not reach by itself are set as its answers for the test.

#include "brenvik_app/src/cloud/business/partner/branches_body.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brenvik {
namespace {
namespace branches_cases {

using platform::testing::runTask;
using session_testing::CloudStandin;
using session_testing::SessionTest;

// Exercises BranchesBodyState over a loaded PartnerOnboardingState, with no view. Adding and
// removing send a request and, when it succeeds, make the screen read the record again; the list
// comes from that read. Failures arrive as the snackShown signal and leave the inputs or the list
// alone. Tests prepare branches or answers first, then call open(), which empties the request log
// so that requestLog() shows just what the test caused.
const QString kTenant = QStringLiteral("biz_bakery");
const QString kPartner = QStringLiteral("/api/t/biz_bakery/partner");
const QString kBranches = QStringLiteral("/api/t/biz_bakery/partner/branches");

// A null name or postcode leaves the key out, while an empty string is stored as it is, so a test
// can choose between a missing and a blank value.
Json branchJson(const char* id, Json name, Json postcode) {
    Json branch = Json::object();
    branch["id"] = id;
    if (!name.is_null())
        branch["name"] = std::move(name);
    branch["address"] = "1 Market Street";
    if (!postcode.is_null())
        branch["postcode"] = std::move(postcode);
    return branch;
}

// The right to manage is fixed to true, so whether the record may change depends on the state
// passed in. A null list is kept as a null "branches" value, not turned into an empty one.
Json partnerWith(const char* state, Json branches) {
    Json answer = Json::object();
    answer["canManage"] = true;
    answer["profile"] = Json{{"state", state}};
    answer["branches"] = std::move(branches);
    answer["capabilities"] = Json::object();
    return answer;
}

class BranchesBodyTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signInToWorkspace(QStringLiteral("acct_owner"), kTenant);
    }

    // Every call starts from a new screen and body. The body goes first, as it was given a bare
    // pointer to the screen, and the log is cleared last so that the opening read isn't counted.
    void open() {
        body.reset();
        screen = std::make_unique<PartnerOnboardingState>();
        screen->setSession(session.get());
        screen->setTenant(kTenant);
        ASSERT_TRUE(waitOn(*screen, [&] { return screen->loaded(); }));
        body = std::make_unique<BranchesBodyState>();
        body->setScreen(screen.get());
        cloud->clearRequests();
    }

    // A branch kept on the service as if added from another device; its id.
    std::string storeBranch(const char* postcode) {
        RequestOptions options;
        options.body = Json{{"postcode", postcode}};
        // The service picks the id, so it is read from the answer and handed to the test for use
        // in keys and paths.
        const Json answer =
            runTask(session->api().send(QByteArrayLiteral("POST"), kBranches, std::move(options)));
        cloud->clearRequests();
        return answer.at("branch").at("id").get<std::string>();
    }

    // Refuses one request of the given method on the path. Other methods, such as the read that
    // may follow, still get through, and a second try would succeed.
    void refuseNext(const QString& path, QByteArray method, int status, const char* message) {
        CloudStandin::Fault refusal = answerWith(
            path, status, Json{{"error", {{"code", "refused"}, {"message", message}}}}, std::move(method));
        refusal.count = 1;
        cloud->fault(refusal);
    }

    // Each request since the last look: method, path and the body's keys in their order.
    std::vector<std::string> requestLog() {
        // Gives lines such as "DELETE /api/t/biz_bakery/partner/branches/br_1" or, with a body,
        // the path, a space and the keys joined by commas. The values are left out, so tests that
        // care about them use recorded().
        std::vector<std::string> lines;
        for (const Json& request : cloud->requests()) {
            std::string line =
                request.value("method", std::string()) + " " + request.value("path", std::string());
            const Json sent = request.value("body", Json());
            // The object test inside the condition keeps a missing body from adding anything: it
            // defaults to null, and the line then ends at the path.
            for (auto entry = sent.begin(); sent.is_object() && entry != sent.end(); ++entry)
                line += (entry == sent.begin() ? " " : ",") + entry.key();
            lines.push_back(line);
        }
        return lines;
    }

    // The keys are enough to compare the list's content and order in one go.
    QStringList rowKeys() const {
        QStringList keys;
        for (const QVariant& row : body->rows())
            keys.append(row.toMap().value(QStringLiteral("key")).toString());
        return keys;
    }

    // Leaves the tick and the rating id alone; tests that need them set them separately.
    void fillForm(const QString& name, const QString& address, const QString& postcode,
                  const QString& council) {
        body->setName(name);
        body->setAddress(address);
        body->setPostcode(postcode);
        body->setCouncil(council);
    }

    // Destroyed after the body, which is declared below it.
    std::unique_ptr<PartnerOnboardingState> screen;
    std::unique_ptr<BranchesBodyState> body;
};

// Covers a full add from start to end: what is sent, the read that follows and the state of the
// form afterwards.
TEST_F(BranchesBodyTest, AnAddSendsTheSixFieldsTrimmedInOrderThenEmptiesTheFormAndShowsTheNewBranch) {
    open();
    ASSERT_TRUE(body->formShown());
    EXPECT_EQ(body->heading(), QStringLiteral("Your premises"));
    EXPECT_TRUE(rowKeys().isEmpty());
    // Each text has white space around it, so the sent body shows that all four are trimmed.
    fillForm(QStringLiteral("  Olivia's Bakery "), QStringLiteral(" 1 Market Street\t"),
             QStringLiteral("  NN1 1AA "), QStringLiteral(" West Northamptonshire "));
    PremisesMatch match;
    match.fhrsId = 501234;
    match.localAuthority = QStringLiteral("Westminster");
    // A council has already been typed, so the pick adds only the rating id. That is why the
    // request carries West Northamptonshire and not Westminster.
    body->pick(match);
    body->setRegistered(true);
    ASSERT_TRUE(body->canAdd());

    // Runs the task behind add() to its end, so both the request and the read that follows are
    // finished before the checks.
    runTask(body->_add());

    // One POST and then one GET: the new card comes from reading the record again and not from the
    // answer to the add. The line also fixes the order of the six keys.
    EXPECT_EQ(requestLog(),
              (std::vector<std::string>{"POST /api/t/biz_bakery/partner/branches "
                                        "name,address,postcode,localAuthority,fhrsId,registrationConfirmed",
                                        "GET /api/t/biz_bakery/partner"}));
    const std::vector<Json> sent = recorded("POST", kBranches);
    ASSERT_EQ(sent.size(), 1u);
    // The stand-in keeps postcodes out of its request log.
    EXPECT_EQ(sent[0].at("body"), (Json{{"name", "Olivia's Bakery"},
                                        {"address", "1 Market Street"},
                                        {"postcode", "***"},
                                        {"localAuthority", "West Northamptonshire"},
                                        {"fhrsId", 501234},
                                        {"registrationConfirmed", true}}));
    // The form is empty again, the tick clear, the finder closed and the rating id gone.
    EXPECT_EQ(body->name(), QString());
    EXPECT_EQ(body->address(), QString());
    EXPECT_EQ(body->postcode(), QString());
    EXPECT_EQ(body->council(), QString());
    EXPECT_FALSE(body->fhrsId().has_value());
    // The same absence seen through the QVariant getter, which must give null and not zero.
    EXPECT_TRUE(body->fhrsIdValue().isNull());
    EXPECT_FALSE(body->registered());
    EXPECT_FALSE(body->finding());
    EXPECT_FALSE(body->adding());
    EXPECT_EQ(rowKeys(), QStringList{QStringLiteral("branch-br_1")});
    ASSERT_EQ(body->branches().size(), 1u);
    // The postcode is masked in the log only; the record read back has it whole and trimmed.
    EXPECT_EQ(body->branches()[0].postcode, QStringLiteral("NN1 1AA"));
    // The heading depends on whether the list has a branch, so it changes with the first one.
    EXPECT_EQ(body->heading(), QStringLiteral("Another branch"));
}

TEST_F(BranchesBodyTest, ABranchWithOnlyAPostcodeCanBeAddedAndSendsEmptyTextsAndNoRatingId) {
    open();
    body->setPostcode(QStringLiteral("NN1 1AA"));
    ASSERT_TRUE(body->canAdd());
    runTask(body->_add());
    const std::vector<Json> sent = recorded("POST", kBranches);
    ASSERT_EQ(sent.size(), 1u);
    // Blank fields are still sent: texts as "", the rating id as null and the tick as false, so
    // the service gets the same six keys whatever was filled in.
    EXPECT_EQ(sent[0].at("body"), (Json{{"name", ""},
                                        {"address", ""},
                                        {"postcode", "***"},
                                        {"localAuthority", ""},
                                        {"fhrsId", nullptr},
                                        {"registrationConfirmed", false}}));
    ASSERT_EQ(body->rows().size(), 1);
    // Listed under its postcode.
    EXPECT_EQ(body->rows().at(0).toMap().value(QStringLiteral("title")).toString(),
              QStringLiteral("NN1 1AA"));
}

TEST_F(BranchesBodyTest, TheAddButtonNeedsAPostcodeBeyondWhiteSpaceAndIsOffWhileAdding) {
    open();
    // Everything but the postcode is filled in, so the table below shows the postcode deciding
    // alone.
    fillForm(QStringLiteral("Olivia's Bakery"), QStringLiteral("1 Market Street"), QString(),
             QStringLiteral("West Northamptonshire"));
    const struct {
        const char* postcode;
        // A single "N" is enough: the button asks for something other than white space, not for a
        // valid postcode.
        bool enabled;
    } cases[] = {{"", false}, {"   ", false}, {"\t \n", false}, {"N", true}, {"  NN1 1AA  ", true}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.postcode);
        body->setPostcode(QString::fromLatin1(one.postcode));
        EXPECT_EQ(body->canAdd(), one.enabled);
    }
    // A disabled press sends nothing.
    body->setPostcode(QStringLiteral("   "));
    // The body checks canAdd itself, so a call that gets past a disabled button has no effect.
    body->add();
    // A read after it: a request the press had started would be on the log first.
    runTask(screen->load());
    EXPECT_EQ(requestLog(), std::vector<std::string>{"GET /api/t/biz_bakery/partner"});
    cloud->clearRequests();

    body->setPostcode(QStringLiteral("NN1 1AA"));
    // Holding the answer for 300 ms leaves time to see the state between the press and the answer.
    cloud->fault(holdAnswers(kBranches, std::chrono::milliseconds(300), "POST"));
    body->add();
    // The flag is already set when add() returns, before any answer, which is what turns the
    // button off and prevents a second add.
    EXPECT_TRUE(body->adding());
    EXPECT_FALSE(body->canAdd());
    EXPECT_EQ(body->addLabel(), QStringLiteral("Adding…"));
    ASSERT_TRUE(waitOn(*body, [&] { return !body->adding(); }));
    EXPECT_EQ(body->addLabel(), QStringLiteral("Add this branch"));
    // Counted after the add has ended, so the one press is known to have made one request.
    EXPECT_EQ(recorded("POST", kBranches).size(), 1u);
}

TEST_F(BranchesBodyTest, AFailedAddKeepsTheInputsAndShowsTheServicesSentence) {
    open();
    // The space before the name is there to be found again below: trimming applies to what is
    // sent, not to what the person typed.
    fillForm(QStringLiteral(" Olivia's Bakery"), QStringLiteral("1 Market Street"), QStringLiteral("NN1 1AA"),
             QStringLiteral("West Northamptonshire"));
    body->setRegistered(true);
    body->openFinder();
    refuseNext(kBranches, "POST", 409, "A business can list at most 1000 branches.");
    // The spy has to exist before the add runs, as the signal is sent during it.
    QSignalSpy snacks(body.get(), &BranchesBodyState::snackShown);

    // The refusal doesn't come out of the task as an exception; the body handles it and passes the
    // service's sentence on through the signal.
    runTask(body->_add());

    ASSERT_EQ(snacks.size(), 1);
    EXPECT_EQ(snacks.at(0).at(0).toString(), QStringLiteral("A business can list at most 1000 branches."));
    EXPECT_EQ(body->name(), QStringLiteral(" Olivia's Bakery"));
    EXPECT_EQ(body->address(), QStringLiteral("1 Market Street"));
    EXPECT_EQ(body->postcode(), QStringLiteral("NN1 1AA"));
    EXPECT_EQ(body->council(), QStringLiteral("West Northamptonshire"));
    EXPECT_TRUE(body->registered());
    EXPECT_TRUE(body->finding());
    EXPECT_FALSE(body->adding());
    // With the postcode kept and the adding over, the person can press again at once.
    EXPECT_TRUE(body->canAdd());
    // Nothing was added, so the record is not read again.
    EXPECT_EQ(requestLog().size(), 1u);
}

// Two branches are stored so that the test can tell removing the right one from emptying the list.
TEST_F(BranchesBodyTest, ARemovalIsSentAtOnceAndTheListFollowsTheReadRecord) {
    const std::string kept = storeBranch("NN1 1AA");
    const std::string gone = storeBranch("NN2 2BB");
    open();
    ASSERT_EQ(rowKeys(), (QStringList{QStringLiteral("branch-") + QString::fromStdString(kept),
                                      QStringLiteral("branch-") + QString::fromStdString(gone)}));
    QSignalSpy snacks(body.get(), &BranchesBodyState::snackShown);

    runTask(body->removeBranch(QString::fromStdString(gone)));

    // The removed id is part of the DELETE path, and the read after it is what takes the card
    // away.
    EXPECT_EQ(requestLog(), (std::vector<std::string>{"DELETE /api/t/biz_bakery/partner/branches/" + gone,
                                                      "GET /api/t/biz_bakery/partner"}));
    EXPECT_EQ(rowKeys(), QStringList{QStringLiteral("branch-") + QString::fromStdString(kept)});
    EXPECT_TRUE(snacks.isEmpty());
}

// The card outlives the branch here: a failed removal doesn't trigger a read, so the list keeps
// what the screen last loaded.
TEST_F(BranchesBodyTest, AFailedRemovalIsShownAndTheListStaysAsItWas) {
    const std::string id = storeBranch("NN1 1AA");
    open();
    ASSERT_EQ(rowKeys().size(), 1);
    // Removed meanwhile from another device: the service no longer has it.
    runTask(session->api().send(QByteArrayLiteral("DELETE"),
                                kBranches + QStringLiteral("/") + QString::fromStdString(id),
                                RequestOptions{}));
    cloud->clearRequests();
    QSignalSpy snacks(body.get(), &BranchesBodyState::snackShown);

    runTask(body->removeBranch(QString::fromStdString(id)));

    ASSERT_EQ(snacks.size(), 1);
    EXPECT_EQ(snacks.at(0).at(0).toString(), QStringLiteral("That branch isn't there."));
    EXPECT_EQ(rowKeys(), QStringList{QStringLiteral("branch-") + QString::fromStdString(id)});
    // The single line shows that no read followed the failure.
    EXPECT_EQ(requestLog(), (std::vector<std::string>{"DELETE /api/t/biz_bakery/partner/branches/" + id}));
}

// Tests branchCard by itself on parsed records, so nothing is sent. Parts without a value are left
// out together with their separator, and the separator follows the wording: " · " in English, " ،
// " in Persian.
TEST_F(BranchesBodyTest, TheCardsTitleAndLineInEachWording) {
    Json full = branchJson("b1", "Olivia's Bakery", "NN1 1AA");
    full["rating"] = "5";
    full["localAuthority"] = "West Northamptonshire";
    full["registrationConfirmed"] = true;
    // An empty name makes the postcode the title, and the empty rating and null council vanish
    // from the line.
    Json bare = branchJson("b2", "", "NN2 2BB");
    bare["rating"] = "";
    bare["localAuthority"] = nullptr;
    // Here the name is missing altogether, with the same result for the title, and the rating is a
    // number that must be shown as "4".
    Json numbered = branchJson("7", nullptr, "NN3 3CC");
    numbered["rating"] = 4;
    // Only the boolean true confirms.
    numbered["registrationConfirmed"] = "true";
    // Built without branchJson, which always adds an address: with neither address nor postcode
    // the line starts directly with the registration.
    Json noPlace = Json{{"id", "b4"}, {"name", "Van"}, {"registrationConfirmed", true}};

    const struct {
        const char* name;
        // A reference to the records above, so they have to live as long as the table. The "full"
        // record is used three times to show that only the wording changes the line.
        const Json& branch;
        const char* wording;
        QString key;
        QString title;
        QString subtitle;
    } cases[] = {
        {"full", full, "en", QStringLiteral("branch-b1"), QStringLiteral("Olivia's Bakery"),
         QStringLiteral("1 Market Street NN1 1AA · Food hygiene rating 5 · West Northamptonshire · "
                        "Registered with the council")},
        {"full in Persian", full, "fa", QStringLiteral("branch-b1"), QStringLiteral("Olivia's Bakery"),
         QStringLiteral("1 Market Street NN1 1AA ، رتبهٔ بهداشت غذا 5 ، West Northamptonshire ، ثبت\u200Cشده "
                        "نزد شهرداری")},
        {"full in Persian digits", full, "faDigits", QStringLiteral("branch-b1"),
         QStringLiteral("Olivia's Bakery"),
         QStringLiteral("1 Market Street NN1 1AA ، رتبهٔ بهداشت غذا ۵ ، West Northamptonshire ، ثبت\u200Cشده "
                        "نزد شهرداری")},
        {"no name, rating or council", bare, "en", QStringLiteral("branch-b2"), QStringLiteral("NN2 2BB"),
         QStringLiteral("1 Market Street NN2 2BB · Registration not confirmed")},
        {"a number as rating and id", numbered, "en", QStringLiteral("branch-7"), QStringLiteral("NN3 3CC"),
         QStringLiteral("1 Market Street NN3 3CC · Food hygiene rating 4 · Registration not confirmed")},
        {"not confirmed in Persian", numbered, "fa", QStringLiteral("branch-7"), QStringLiteral("NN3 3CC"),
         QStringLiteral("1 Market Street NN3 3CC ، رتبهٔ بهداشت غذا 4 ، ثبت تأیید نشده")},
        {"no address or postcode", noPlace, "en", QStringLiteral("branch-b4"), QStringLiteral("Van"),
         QStringLiteral("Registered with the council")},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        // With "faDigits" the rating 5 becomes ۵, while the digits in the address and postcode
        // stay as stored. Plain "fa" keeps the rating's digit too.
        const BranchCard card =
            branchCard(PartnerBranch::fromJson(one.branch), QString::fromLatin1(one.wording));
        EXPECT_EQ(card.key, one.key);
        EXPECT_EQ(card.title, one.title);
        EXPECT_EQ(card.subtitle, one.subtitle);
    }
}

// A pick sets the rating id whatever was typed, but a council the person typed wins over the one
// in the match.
TEST_F(BranchesBodyTest, APickFillsOnlyAnEmptyCouncilAndKeepsTheFinderOpenNotListedClosesIt) {
    open();
    PremisesMatch match;
    match.fhrsId = 501234;
    match.localAuthority = QStringLiteral("Westminster");
    // An empty council takes Westminster from the match; Camden stays Camden.
    const struct {
        const char* typed;
        const char* after;
    } cases[] = {{"", "Westminster"}, {"Camden", "Camden"}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.typed);
        body->setCouncil(QString::fromLatin1(one.typed));
        body->openFinder();
        body->pick(match);
        EXPECT_EQ(body->council(), QString::fromLatin1(one.after));
        EXPECT_EQ(body->fhrsId(), std::optional<qint64>(501234));
        EXPECT_TRUE(body->finding());
    }
    // An empty map stands for "not listed": it clears the rating id and closes the finder but
    // leaves the council as it is.
    body->pickPremises(QVariantMap());
    EXPECT_FALSE(body->fhrsId().has_value());
    EXPECT_FALSE(body->finding());
    EXPECT_EQ(body->council(), QStringLiteral("Camden"));

    // The picker's fields of a match.
    body->setCouncil(QString());
    // This is the form in which QML passes a match, a map with named fields. It must have the same
    // effect as pick() with a PremisesMatch.
    body->pickPremises(QVariantMap{{QStringLiteral("fhrsId"), qint64(601001)},
                                   {QStringLiteral("localAuthority"), QStringLiteral("Leeds")}});
    EXPECT_EQ(body->fhrsId(), std::optional<qint64>(601001));
    EXPECT_EQ(body->council(), QStringLiteral("Leeds"));
    EXPECT_TRUE(body->finding());
}

// The finder works on copies of the name and postcode, not on the live inputs, so its search
// changes at certain moments only.
TEST_F(BranchesBodyTest, TheFinderSearchesWhatWasTypedWhenTheBodyLastChangedShape) {
    open();
    body->setName(QStringLiteral("Acme"));
    body->setPostcode(QStringLiteral("SW1A"));
    // Opening the finder is itself such a moment, so it starts with what has been typed so far.
    body->openFinder();
    EXPECT_EQ(body->finderName(), QStringLiteral("Acme"));
    EXPECT_EQ(body->finderPostcode(), QStringLiteral("SW1A"));
    // Typing alone does not start a search per key press...
    body->setName(QStringLiteral("Acme Bakery"));
    body->setPostcode(QStringLiteral("SW1A 1AA"));
    EXPECT_EQ(body->finderName(), QStringLiteral("Acme"));
    EXPECT_EQ(body->finderPostcode(), QStringLiteral("SW1A"));
    // ...the next change of shape hands the finder what is typed now.
    body->setRegistered(true);
    // The tick has nothing to do with the search, yet it refreshes both copies, because any change
    // of the body's shape does so here.
    EXPECT_EQ(body->finderName(), QStringLiteral("Acme Bakery"));
    EXPECT_EQ(body->finderPostcode(), QStringLiteral("SW1A 1AA"));
}

// Hiding the form isn't the only guard: add() and remove() are called directly and must also send
// nothing while the record can't be changed.
TEST_F(BranchesBodyTest, ARecordUnderReviewShowsTheCardsWithoutFormOrRemovals) {
    cloud->fault(
        answerWith(kPartner, 200,
                   partnerWith("under_review", Json::array({branchJson("b1", "Olivia's Bakery", "NN1 1AA"),
                                                            branchJson("b2", "", "NN2 2BB")}))));
    open();
    EXPECT_FALSE(screen->editable());
    EXPECT_FALSE(body->formShown());
    EXPECT_EQ(rowKeys(), (QStringList{QStringLiteral("branch-b1"), QStringLiteral("branch-b2")}));
    // The view's presses send nothing.
    body->setPostcode(QStringLiteral("NN1 1AA"));
    body->add();
    body->remove(QStringLiteral("b1"));
    // This read marks the end of the log: a request started by the two calls would stand before
    // it.
    runTask(screen->load());
    EXPECT_EQ(requestLog(), std::vector<std::string>{"GET /api/t/biz_bakery/partner"});
    // With nothing to store, save() still answers true.
    EXPECT_TRUE(runTask(body->save()));
}

// Three forms of the list: no key, null, and a thousand entries. The first two must look just like
// an empty list.
TEST_F(BranchesBodyTest, AMissingOrNullListAndTheMostBranchesTheServiceKeeps) {
    Json noList = partnerWith("draft", Json());
    // partnerWith always writes the key, so it is taken out again to get a record without one.
    noList.erase("branches");
    for (const Json& answer : {noList, partnerWith("draft", nullptr)}) {
        cloud->clearFaults();
        cloud->fault(answerWith(kPartner, 200, answer));
        open();
        EXPECT_TRUE(body->rows().isEmpty());
        EXPECT_EQ(body->heading(), QStringLiteral("Your premises"));
    }

    Json many = Json::array();
    for (int index = 0; index < 1000; ++index) {
        Json branch = branchJson("", "Shop", "NN1 1AA");
        // branchJson takes the id as a C string, so the numbered id is put in afterwards, in place
        // of the empty one.
        branch["id"] = "br_" + std::to_string(index);
        branch["rating"] = "5";
        many.push_back(branch);
    }
    cloud->clearFaults();
    cloud->fault(answerWith(kPartner, 200, partnerWith("draft", many)));
    open();
    QElapsedTimer timer;
    timer.start();
    const QVariantList rows = body->rows();
    // The time covers building the rows, not the read before it. The two-second limit is wide, so
    // it catches work that grows out of proportion to the list and not a slow machine.
    EXPECT_LT(timer.elapsed(), 2000);
    ASSERT_EQ(rows.size(), 1000);
    // The last key, for index 999, shows that the order of the record is kept up to the end.
    EXPECT_EQ(rows.last().toMap().value(QStringLiteral("key")).toString(), QStringLiteral("branch-br_999"));
    EXPECT_EQ(body->heading(), QStringLiteral("Another branch"));
}

} // namespace branches_cases
} // namespace
} // namespace brenvik
