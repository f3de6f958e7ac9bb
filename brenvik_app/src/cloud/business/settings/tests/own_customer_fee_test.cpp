// The own-customer commission section over a real cloud session on the stand-in: the chips it shows, the
// question before a change, what a change sends and how failures show.

#include "brenvik_app/src/cloud/business/settings/own_customer_fee_setting.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace own_fee_cases {

using platform::testing::runTask;
using session_testing::SessionTest;

// The tenant id here and the one inside the path below must stay the same, because the faults and
// request counts are matched on that path while the section is given only the id.
const QString kFeeTenant = QStringLiteral("biz_bakery");
const QString kBakeryFee = QStringLiteral("/api/t/biz_bakery/own-customer-fee");

// One call of the confirm hook, with its text arguments in the order the hook receives them; the
// item pointer is left out.
struct Asked {
    QString title;
    QString body;
    QString yes;
    QString key;
};

// A separate coroutine with a by-value parameter, so the answer lives in the coroutine's own
// frame. The hook below is then a plain lambda that returns a task and does not itself suspend.
QCoro::Task<bool> answeredWith(bool yes) {
    co_return yes;
}

TEST(OwnCustomerFeeRecord, ReadsLooselyWithItsDefaults) {
    // With every field absent, the mode falls back to "percent" and the text, choices and note
    // stay empty.
    const OwnCustomerFee missing = OwnCustomerFee::fromJson(Json::object());
    EXPECT_EQ(missing.mode, QStringLiteral("percent"));
    EXPECT_TRUE(missing.text.isEmpty());
    EXPECT_TRUE(missing.choices.empty());
    EXPECT_TRUE(missing.note.isEmpty());

    // Scalars of another type are read as text: 2 becomes "2" and true becomes "true". Among the
    // four choices only the objects survive, so "flat" and 3 are dropped and two remain; in the
    // last one 1.5 becomes "1.5" and a null text becomes an empty string.
    const OwnCustomerFee odd = OwnCustomerFee::fromJson(Json::parse(
        R"({"mode": 2, "text": 5, "note": true,
            "choices": ["flat", {"mode": "flat", "text": "25p"}, 3, {"mode": 1.5, "text": null}]})"));
    EXPECT_EQ(odd.mode, QStringLiteral("2"));
    EXPECT_EQ(odd.text, QStringLiteral("5"));
    EXPECT_EQ(odd.note, QStringLiteral("true"));
    EXPECT_EQ(odd.choices, (std::vector<OwnCustomerFeeChoice>{{QStringLiteral("flat"), QStringLiteral("25p")},
                                                              {QStringLiteral("1.5"), QString()}}));
}

// Replaces the section's static confirm hook with one that records each question and gives a
// preset answer, so no dialog is needed. Tests read `asked` and may change `answer` at any point
// before the question comes.
class OwnCustomerFeeSettingTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        _confirm = OwnCustomerFeeSetting::confirm;
        // The hook is shared by all sections and this lambda captures the fixture, so it must not
        // stay installed after the test.
        OwnCustomerFeeSetting::confirm = [this](QPointer<QQuickItem>, QString title, QString body,
                                                QString yes, QString key) {
            asked.push_back({title, body, yes, key});
            // The answer is read when the question is asked, not when the hook is installed.
            return answeredWith(answer);
        };
    }
    void TearDown() override {
        // The saved hook goes back before the base class tears down the session, so nothing can
        // call into a fixture that is going away.
        OwnCustomerFeeSetting::confirm = _confirm;
        SessionTest::TearDown();
    }
    // Signs in, hands the section its wording, session and tenant, and returns once it has stopped
    // loading. That also holds after a failed read, so a caller that needs data checks loaded()
    // itself. EXPECT is used because ASSERT cannot appear in a function that returns a value.
    std::unique_ptr<OwnCustomerFeeSetting> openSection(const QString& wording = QStringLiteral("en")) {
        signInToWorkspace(QStringLiteral("acct_owner"), kFeeTenant);
        auto section = std::make_unique<OwnCustomerFeeSetting>();
        section->setWording(wording);
        section->setSession(session.get());
        section->setTenant(kFeeTenant);
        EXPECT_TRUE(waitOn(*section, [&] { return !section->loading(); }));
        return section;
    }
    // Collects one named value from each chip in order. Booleans come out as "true" or "false",
    // and a missing name gives an empty string, so the list is always as long as the chips.
    static QStringList field(const QVariantList& chips, const char* name) {
        QStringList values;
        for (const QVariant& chip : chips)
            values << chip.toMap().value(QString::fromLatin1(name)).toString();
        return values;
    }

    std::vector<Asked> asked;
    bool answer = true;

private:
    OwnCustomerFeeSetting::Confirm _confirm;
};

TEST_F(OwnCustomerFeeSettingTest, ShowsTheServicesChoicesWithTheCurrentOneSelected) {
    auto section = openSection();
    ASSERT_TRUE(section->loaded());
    const QVariantList chips = section->chips();
    EXPECT_EQ(field(chips, "mode"), (QStringList{QStringLiteral("percent"), QStringLiteral("flat")}));
    EXPECT_EQ(field(chips, "label"), (QStringList{QStringLiteral("5% of the food"), QStringLiteral("25p")}));
    EXPECT_EQ(field(chips, "selected"), (QStringList{QStringLiteral("true"), QStringLiteral("false")}));
    EXPECT_EQ(field(chips, "key"),
              (QStringList{QStringLiteral("own-fee-percent"), QStringLiteral("own-fee-flat")}));
    EXPECT_EQ(section->note(), QStringLiteral("Card processing is separate."));
}

// U+2066 and U+2069 open and close a left-to-right isolate. In the percent chip it wraps only the
// rate and leaves the words after it outside; in the pence chip the unit belongs to the amount, so
// the whole label is inside.
TEST_F(OwnCustomerFeeSettingTest, PersianChipsIsolateTheRateInPersianDigits) {
    auto section = openSection(QStringLiteral("fa"));
    EXPECT_EQ(field(section->chips(), "label"),
              (QStringList{QStringLiteral("\u2066۵٪\u2069 از غذا"), QStringLiteral("\u2066۲۵ پنس\u2069")}));
}

TEST_F(OwnCustomerFeeSettingTest, AConfirmedChangeSendsOnlyTheModeAndFollowsTheAnswer) {
    auto section = openSection();
    // choose() returns before the change is done, so the test waits for both the new mode and the
    // end of the busy state.
    section->choose(QStringLiteral("flat"));
    ASSERT_TRUE(waitOn(
        *section, [&] { return section->fee() && section->fee()->mode == u"flat" && !section->busy(); }));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Change to 25p?"));
    // The sentence names both rates by their short text, "5%" and "25p", not by the longer chip
    // label "5% of the food", and closes with the service's note.
    EXPECT_EQ(asked[0].body,
              QStringLiteral("Brenvik’s commission on your own customers’ collection orders changes "
                             "from 5% to 25p. Card processing is separate."));
    EXPECT_EQ(asked[0].yes, QStringLiteral("Change"));
    EXPECT_EQ(asked[0].key, QStringLiteral("own-fee-confirm"));
    // The request carries the mode alone; neither the rate text nor the note is sent back to the
    // service.
    const std::vector<Json> sent = recorded("PUT", kBakeryFee);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("body"), (Json{{"mode", "flat"}}));
    EXPECT_EQ(field(section->chips(), "selected"),
              (QStringList{QStringLiteral("false"), QStringLiteral("true")}));
    EXPECT_EQ(section->fee()->text, QStringLiteral("25p"));
}

TEST_F(OwnCustomerFeeSettingTest, TheSelectedChipAndADeclinedQuestionSendNothing) {
    auto section = openSection();
    // "percent" is already the current mode, so the choice ends before a question is asked.
    runTask(section->_choose(QStringLiteral("percent")));
    EXPECT_TRUE(asked.empty());
    answer = false;
    // Another mode does raise the question, but the answer no ends it there: one question, no PUT,
    // and the mode unchanged.
    runTask(section->_choose(QStringLiteral("flat")));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(countOf("PUT", kBakeryFee), 0);
    EXPECT_EQ(section->fee()->mode, QStringLiteral("percent"));
}

TEST_F(OwnCustomerFeeSettingTest, AnEmptyNoteEndsTheBodyWithTheFullStopAndOneSpace) {
    auto section = openSection();
    // This answer makes "flat" the current mode, so that choosing "percent" asks about going from
    // 25p to 5%, and its note is empty. The section has already loaded once, so _load() is run
    // again to take it in.
    cloud->fault(answerWith(kBakeryFee, 200, Json::parse(R"({"mode": "flat", "text": "25p", "note": "",
                                            "choices": [{"mode": "flat", "text": "25p"},
                                                        {"mode": "percent", "text": "5%"}]})")));
    runTask(section->_load());
    cloud->clearFaults();
    // Declining is enough here, since only the wording of the question is checked.
    answer = false;
    runTask(section->_choose(QStringLiteral("percent")));
    ASSERT_EQ(asked.size(), 1u);
    // The space that separates the sentence from the note stays even when no note follows it.
    EXPECT_TRUE(asked[0].body.endsWith(QStringLiteral("from 25p to 5%. "))) << asked[0].body.toStdString();
}

TEST_F(OwnCustomerFeeSettingTest, AFailedChangeKeepsTheSelectionAndShowsTheError) {
    auto section = openSection();
    // The fault covers only PUT and is set after the section has loaded, so the change itself is
    // what fails. The old mode must stay selected and busy must end, or the chips would show a
    // rate the service did not accept.
    cloud->fault(answerWith(kBakeryFee, 500, Json{{"error", "boom"}}, "PUT"));
    runTask(section->_choose(QStringLiteral("flat")));
    EXPECT_FALSE(section->error().isEmpty());
    EXPECT_FALSE(section->busy());
    EXPECT_EQ(section->fee()->mode, QStringLiteral("percent"));
}

TEST_F(OwnCustomerFeeSettingTest, AFailedLoadShowsTheErrorAndTryAgainReads) {
    signInToWorkspace(QStringLiteral("acct_owner"), kFeeTenant);
    // The fault has to be in place before the section gets its session and tenant, because those
    // start the first read. That is why the section is built by hand here.
    cloud->fault(answerWith(kBakeryFee, 500, Json{{"error", "boom"}}));
    OwnCustomerFeeSetting section;
    section.setSession(session.get());
    section.setTenant(kFeeTenant);
    ASSERT_TRUE(waitOn(section, [&] { return !section.loading(); }));
    EXPECT_FALSE(section.loaded());
    EXPECT_FALSE(section.error().isEmpty());
    EXPECT_TRUE(section.chips().isEmpty());
    // Without a loaded fee there is no current rate to change from, so the choice is dropped
    // before any question.
    runTask(section._choose(QStringLiteral("flat")));
    EXPECT_TRUE(asked.empty());
    // The fault would refuse the second read as well, so it is cleared before retry().
    cloud->clearFaults();
    section.retry();
    ASSERT_TRUE(waitOn(section, [&] { return section.loaded(); }));
    EXPECT_TRUE(section.error().isEmpty());
    EXPECT_EQ(section.chips().size(), 2);
}

} // namespace own_fee_cases
} // namespace
} // namespace brenvik
