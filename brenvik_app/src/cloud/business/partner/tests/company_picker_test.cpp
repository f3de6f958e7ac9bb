// The company picker over a real client on the cloud stand-in: the typing wait on the test's clock, what it
// searches, what it lists and lets the person pick, and how failures, outages and hung answers show.

#include "brenvik_app/src/cloud/business/partner/partner_pickers.h"
#include "brenvik_app/src/cloud/business/partner/tests/lookup_fixture.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using partner_testing::companiesPath;
using platform::testing::CloudStandin;

// The outage test compares this text in full, so a change to the picker's English wording, down to
// the curly apostrophe, has to be made here too.
const QString kRegisterDownNotice = QStringLiteral(
    "The Companies House search isn’t available right now. Carry on with the name: you can add the company "
    "number later.");

class CompanyPickerTest : public partner_testing::LookupTest {
protected:
    // Wires one picker to the owner's client, the fixture's timers and the input. Because the
    // typing wait runs on those timers, a test moves it with quiet() and need not sleep through
    // it.
    void SetUp() override {
        api = ownerApi();
        picker.setApi(api.get());
        picker.setTimers(&timers);
        picker.setController(&input);
        // Keeps the number alone. The closed-company test compares this list with the picked
        // signal, since a choice is reported both ways.
        picker.setOnPicked([this](const CompanyMatch& match) { picked.push_back(match.number); });
    }

    // Types the text and waits out the pause; then waits for the search's answer.
    bool searchFor(const QString& text) {
        // The text has to hold at least three characters after trimming, or no search starts.
        // Either a list or a problem ends the wait, so a true result means "answered", not
        // "found"; the caller checks which of the two came.
        input.setText(text);
        quiet(CompanyPickerState::defaultDebounce);
        return waitOn(picker, [this] {
            return !picker.searching() && (picker.results() || !picker.problem().isEmpty());
        });
    }
    // No results yet and a search that found nothing both come out as an empty list here. Tests
    // that need the difference ask picker.results() itself.
    std::vector<std::string> shownNumbers() const {
        std::vector<std::string> numbers;
        for (const CompanyMatch& match : picker.results().value_or(std::vector<CompanyMatch>{}))
            numbers.push_back(match.number.toStdString());
        return numbers;
    }
    // An index past the end gives an empty map, so a missing row fails the comparison and does not
    // crash the test.
    QVariantMap row(int index) const { return picker.rows().value(index).toMap(); }

    // The order matters: members are destroyed from the last to the first, so the picker goes
    // before the input and the client it was given pointers to.
    std::unique_ptr<ControlApi> api;
    harlune::ui::TextController input;
    CompanyPickerState picker;
    std::vector<QString> picked;
};

TEST_F(CompanyPickerTest, OneSearch450MsAfterTheLastChangeAndOnlyFromThreeCharacters) {
    input.setText(QStringLiteral("a"));
    input.setText(QStringLiteral("ac"));
    quiet(std::chrono::seconds(2));
    EXPECT_TRUE(queries(companiesPath).empty()) << "two characters search nothing";
    EXPECT_FALSE(picker.results());

    // The wait restarts with each change. After "acm" 300 ms pass, then 449 ms more after "acme":
    // 749 ms in all, well over the 450 ms limit, yet nothing is sent. One further millisecond
    // completes 450 ms since "acme", and only then does the search go out.
    input.setText(QStringLiteral("acm"));
    quiet(std::chrono::milliseconds(300));
    input.setText(QStringLiteral("acme"));
    quiet(std::chrono::milliseconds(449));
    EXPECT_TRUE(queries(companiesPath).empty()) << "the last key press started the wait again";
    quiet(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitOn(picker, [this] { return picker.results().has_value(); }));
    // The whole list is compared, so this also proves that "acm" was never sent.
    EXPECT_EQ(queries(companiesPath), (std::vector<std::string>{"q=acme"}));
    EXPECT_EQ(shownNumbers(), (std::vector<std::string>{"12345678", "OC401234", "09876543"}));

    // Only white space or the selection changed: the same trimmed query, nothing cleared or searched.
    input.setText(QStringLiteral("  acme "));
    picker.typed();
    quiet(std::chrono::seconds(1));
    EXPECT_EQ(queries(companiesPath).size(), 1u);
    EXPECT_EQ(shownNumbers().size(), 3u);

    // Back under three characters: the list goes and nothing is asked.
    input.setText(QStringLiteral("ac"));
    EXPECT_FALSE(picker.results());
    quiet(std::chrono::seconds(1));
    EXPECT_EQ(queries(companiesPath).size(), 1u);
}

TEST_F(CompanyPickerTest, TextAlreadyInTheInputIsSearchedAtItsNextChangeReport) {
    // A second picker is needed because this input must hold its text before it is attached.
    // Attaching alone starts no wait: a second passes without a request, and the first typed()
    // starts the usual pause.
    CompanyPickerState late;
    late.setApi(api.get());
    late.setTimers(&timers);
    harlune::ui::TextController filled(QStringLiteral("acme bakery"));
    late.setController(&filled);
    quiet(std::chrono::seconds(1));
    EXPECT_TRUE(queries(companiesPath).empty());
    late.typed(); // a click into the input
    quiet(CompanyPickerState::defaultDebounce);
    ASSERT_TRUE(waitOn(late, [&] { return late.results().has_value(); }));
    EXPECT_EQ(queries(companiesPath), (std::vector<std::string>{"q=acme bakery"}));
}

TEST_F(CompanyPickerTest, AnAnswerOvertakenByMoreTypingIsDropped) {
    // The first search's answer comes late: after the person typed on.
    holdNext(companiesPath, CloudStandin::FaultKind::delay, std::chrono::milliseconds(1200));
    std::vector<std::vector<std::string>> seen;
    // Records what is listed at every change notice, so older matches that showed for a moment
    // would be caught even if the final list is right.
    QObject::connect(&picker, &platform::Notifier::changed, [&] { seen.push_back(shownNumbers()); });
    // Watches the network manager and not the picker, because the picker gives no sign of an
    // answer that it drops.
    QSignalSpy answered(http.manager(), &QNetworkAccessManager::finished);

    input.setText(QStringLiteral("acme"));
    quiet(CompanyPickerState::defaultDebounce);
    ASSERT_TRUE(picker.searching());
    input.setText(QStringLiteral("acme bakery"));
    // The new text ends the search state at once, without waiting for the old answer to arrive.
    EXPECT_FALSE(picker.searching());
    // The test's clock stands still during this wait, so the second search has not started when
    // the old answer lands. Anything listed now could only come from the overtaken search.
    ASSERT_TRUE(answered.wait(10'000)) << "the late answer came";
    drainAnswers();
    EXPECT_FALSE(picker.results()) << "the cleared list stays cleared";
    EXPECT_FALSE(picker.searching());

    quiet(CompanyPickerState::defaultDebounce);
    ASSERT_TRUE(waitOn(picker, [this] { return picker.results().has_value(); }));
    EXPECT_EQ(shownNumbers(), (std::vector<std::string>{"12345678"}));
    // 09876543 is among the matches for "acme" but not for "acme bakery", which makes it the mark
    // of the older list.
    for (const std::vector<std::string>& numbers : seen)
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), "09876543"), 0)
            << "the older matches never showed";
    EXPECT_EQ(queries(companiesPath), (std::vector<std::string>{"q=acme", "q=acme bakery"}));
}

TEST_F(CompanyPickerTest, ClosedCompaniesAreListedButCannotBePicked) {
    // The choice is set before the search, so the rows have to take their mark from it when the
    // answer arrives. The chosen row then shows check_circle in place of its ordinary icon.
    picker.setSelected(QStringLiteral("OC401234"));
    ASSERT_TRUE(searchFor(QStringLiteral("acme")));
    ASSERT_EQ(picker.rows().size(), 3);
    EXPECT_EQ(row(0)["key"], QStringLiteral("company-12345678"));
    EXPECT_EQ(row(0)["icon"], QStringLiteral("store"));
    EXPECT_EQ(row(0)["line"], QStringLiteral("12345678 · active · SW1A 1AA · since 2015-03-02"));
    EXPECT_EQ(row(1)["icon"], QStringLiteral("check_circle")) << "the chosen one";
    EXPECT_TRUE(row(1)["chosen"].toBool());
    EXPECT_EQ(row(2)["icon"], QStringLiteral("block"));
    EXPECT_TRUE(row(2)["closed"].toBool());
    EXPECT_EQ(row(2)["line"], QStringLiteral("09876543 · dissolved · M1 1AE · since 2009-01-15\n"
                                             "Dissolved or closed: it can’t be used to trade."));

    // A choice leaves the picker through the callback and through this signal. Picking the closed
    // row must reach neither, and picking row 0 must reach both.
    QSignalSpy emitted(&picker, &CompanyPickerState::picked);
    picker.pick(2);
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(emitted.count(), 0);
    picker.pick(0);
    EXPECT_EQ(picked, (std::vector<QString>{QStringLiteral("12345678")}));
    ASSERT_EQ(emitted.count(), 1);
    EXPECT_EQ(emitted.at(0).at(0).toMap().value(QStringLiteral("name")), QStringLiteral("ACME BAKERY LTD"));

    int notCompany = 0;
    picker.setOnNotCompany([&] { ++notCompany; });
    picker.notCompany();
    EXPECT_EQ(notCompany, 1);
}

TEST_F(CompanyPickerTest, TheRegisterOutageIsAMutedNoticeAndOtherFailuresAreErrors) {
    ASSERT_TRUE(searchFor(QStringLiteral("register unavailable")));
    EXPECT_EQ(picker.problem(), kRegisterDownNotice);
    EXPECT_TRUE(picker.problemMuted());
    EXPECT_TRUE(picker.rows().isEmpty());

    // An ordinary failure carries the server's message after a fixed prefix and is not muted,
    // unlike the outage above, which has its own notice.
    failNext(companiesPath, 500,
             Json{{"error", {{"code", "internal_error"}, {"message", "The register answered nonsense."}}}});
    ASSERT_TRUE(searchFor(QStringLiteral("acme")));
    EXPECT_EQ(picker.problem(), QStringLiteral("Couldn’t look it up: The register answered nonsense."));
    EXPECT_FALSE(picker.problemMuted());
    // Results stay unset, not an empty list, so a failed lookup can't be taken for a search
    // without matches.
    EXPECT_FALSE(picker.results());

    // Persian wording: the same notice in Persian.
    picker.setWording(QStringLiteral("fa"));
    input.setText(QStringLiteral("ac"));
    ASSERT_TRUE(searchFor(QStringLiteral("Register Unavailable")));
    EXPECT_TRUE(picker.problem().startsWith(
        QStringLiteral("جست‌وجوی Companies House الان در دسترس نیست.")))
        << picker.problem().toStdString();
}

TEST_F(CompanyPickerTest, AHungLookupEndsAsATimeOutNotAHang) {
    holdNext(companiesPath, CloudStandin::FaultKind::hang, {}, std::nullopt);
    // The client's own attempts run out soon after the picker's limit, so that nothing outlives the test.
    const std::unique_ptr<ControlApi> patient = ownerApi(std::chrono::milliseconds(400));
    picker.setApi(patient.get());
    // The picker gives up at 300 ms, before the client's 400 ms limit, so the problem shown comes
    // from the picker's own time-out.
    picker.setLookupTimeout(std::chrono::milliseconds(300));
    QSignalSpy abandoned(http.manager(), &QNetworkAccessManager::finished);
    input.setText(QStringLiteral("acme"));
    quiet(CompanyPickerState::defaultDebounce);
    ASSERT_TRUE(picker.searching());
    ASSERT_TRUE(waitOn(
        picker, [this] { return !picker.searching(); }, 5000));
    EXPECT_TRUE(picker.problem().startsWith(QStringLiteral("Couldn’t look it up: ")))
        << picker.problem().toStdString();
    // The reason after the prefix must not be empty; its exact wording is left open.
    EXPECT_GT(picker.problem().size(), QStringLiteral("Couldn’t look it up: ").size());
    EXPECT_FALSE(picker.problemMuted());
    EXPECT_FALSE(picker.results());
    // Waits for the client's two attempts to finish, so no request is still running when the local
    // client is destroyed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return abandoned.count() >= 2; }, 5000)) << "both attempts gave up";
}

TEST_F(CompanyPickerTest, MarkupStaysTextAndBidiControlsAreTakenOut) {
    ASSERT_TRUE(searchFor(QStringLiteral("11223344")));
    ASSERT_EQ(picker.rows().size(), 1);
    // The tags come through as plain characters: they are neither removed nor escaped in the row's
    // title.
    EXPECT_EQ(row(0)["title"], QStringLiteral("<b>MARKUP</b> DLT FOODS LTD"));
    EXPECT_EQ(row(0)["line"], QStringLiteral("11223344 · active · B1 1AA")) << "no date: no \"since\"";
}

TEST_F(CompanyPickerTest, PersianLinesUseTheArabicCommaAndIsolateTheRegistersValues) {
    picker.setWording(QStringLiteral("faDigits"));
    ASSERT_TRUE(searchFor(QStringLiteral("12345678")));
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Each value from the register gets
    // its own pair, while the commas and the Persian word for "since" stay outside, so Latin text
    // and digits can't reorder the Persian line around them.
    const QString open = QStringLiteral("\u2066");
    const QString close = QStringLiteral("\u2069");
    EXPECT_EQ(row(0)["line"], open + QStringLiteral("12345678") + close + QStringLiteral(" ، ") + open +
                                  QStringLiteral("active") + close + QStringLiteral(" ، ") + open +
                                  QStringLiteral("SW1A 1AA") + close + QStringLiteral(" ، از ") + open +
                                  QStringLiteral("2015-03-02") + close);
    EXPECT_EQ(picker.words()[QStringLiteral("notCompany")],
              QStringLiteral("کسب‌وکار من شرکت نیست (شخصی یا شراکتی)"));
}

} // namespace
} // namespace brenvik
