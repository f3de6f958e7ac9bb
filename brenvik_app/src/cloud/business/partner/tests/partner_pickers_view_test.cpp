// The two pickers' views over real clients on the cloud stand-in: controls by their keys, taps, plain text
// of the register's names, and pictures in light, dark and Persian right to left.

#include "brenvik_app/src/cloud/business/partner/partner_pickers.h"
#include "brenvik_app/src/cloud/business/partner/tests/lookup_fixture.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Fixture for both pickers: `show` loads one of them from a line of QML, connects its state to a
// real client and returns that state. The tests then type through `input` or the state's setters,
// let the typing pause pass with `quiet` where the company picker needs it, and read the result
// from the view by key.
class CompanyPickerViewTest : public partner_testing::LookupTest {
protected:
    // The view holds bare pointers to the text controller and the timers, and its state one to the
    // client, so it is taken down before them.
    void TearDown() override { harness.reset(); }

    // `State` has to match the picker named in `body`; a mismatch makes the property convert to
    // null, and null is returned. The item must be called "picker" to be found.
    template <typename State>
    State* show(const QString& body, Look look = {}) {
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        // The controller and the timers are offered to every body; a picker that does not name
        // them simply leaves them unused.
        EXPECT_TRUE(harness->load(body, {620, 640}, look,
                                  {{QStringLiteral("input"), QVariant::fromValue<QObject*>(&input)},
                                   {QStringLiteral("clockTimers"), QVariant::fromValue<QObject*>(&timers)}}))
            << harness->errors().toStdString();
        QQuickItem* view = harness->find(QStringLiteral("picker"));
        if (!view)
            return nullptr;
        auto* state = view->property("state").value<State*>();
        // The client is set only after loading, so the view first exists without one. Text that
        // should lead to a lookup is therefore entered after `show` has returned.
        if (state)
            state->setApi(api.get());
        return state;
    }
    bool shown(const QString& name) { return harlune::ui::testing::shown(*harness, name) != nullptr; }
    QVariant propertyOf(const QString& name, const char* property) {
        return harness->property(name, property);
    }
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }
    // The picker gets the fixture's timers, so the tests can step over the typing pause instead of
    // waiting for it.
    QString companyPicker(const QString& wording) {
        return QStringLiteral("CompanyPicker { objectName: \"picker\"; width: 580; controller: input; "
                              "timers: clockTimers; wording: \"%1\"; selected: \"OC401234\" }")
            .arg(wording);
    }

    // Made once for each test and shared by the views that test shows; the states only borrow it.
    std::unique_ptr<ControlApi> api = ownerApi();
    harlune::ui::TextController input;
    // Declared last, so it is also destroyed first, ahead of the controller and client it points
    // to.
    std::unique_ptr<ViewHarness> harness;
};

TEST_F(CompanyPickerViewTest, MatchesShowByTheirKeysAndOnlyOpenCompaniesAnswerATap) {
    auto* state = show<CompanyPickerState>(companyPicker(QStringLiteral("en")));
    ASSERT_TRUE(state);
    std::vector<QString> picked;
    state->setOnPicked([&](const CompanyMatch& match) { picked.push_back(match.number); });
    // The way out for a business that is no company is offered before anything is typed, while the
    // heading waits for matches.
    EXPECT_TRUE(shown(QStringLiteral("not-a-company")));
    EXPECT_FALSE(shown(QStringLiteral("company-heading")));

    input.setText(QStringLiteral("acme"));
    // The lookup starts only after a pause in typing, so the picker's own default pause is let
    // pass; a changed default is followed without editing the test.
    quiet(CompanyPickerState::defaultDebounce);
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("company-12345678")));
    EXPECT_EQ(propertyOf(QStringLiteral("company-heading"), "text"),
              QStringLiteral("Is it one of these? (Companies House)"));
    EXPECT_FALSE(propertyOf(QStringLiteral("company-09876543"), "selectable").toBool());
    savePicture(QStringLiteral("company-picker-light"));

    // The press itself succeeds on the closed company's row; it is the picker that must not report
    // it.
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("company-09876543")));
    EXPECT_TRUE(picked.empty());
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("company-12345678")));
    // Exactly one number, which also shows that the earlier tap was not reported late.
    EXPECT_EQ(picked, (std::vector<QString>{QStringLiteral("12345678")}));

    int notCompany = 0;
    state->setOnNotCompany([&] { ++notCompany; });
    ASSERT_TRUE(harlune::ui::testing::press(*harness, QStringLiteral("not-a-company")));
    EXPECT_EQ(notCompany, 1);
}

TEST_F(CompanyPickerViewTest, RegisterNamesShowAsPlainTextAndTheOutageIsMuted) {
    ASSERT_TRUE(show<CompanyPickerState>(companyPicker(QStringLiteral("en"))));
    input.setText(QStringLiteral("11223344"));
    quiet(CompanyPickerState::defaultDebounce);
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("company-11223344")));
    // The tags are expected as visible characters of the name.
    EXPECT_EQ(propertyOf(QStringLiteral("company-11223344-title"), "text"),
              QStringLiteral("<b>MARKUP</b> DLT FOODS LTD"));
    // The format is checked as well because the text alone would be equal in both cases: a QML
    // text left to detect its format would draw this name in bold.
    EXPECT_EQ(propertyOf(QStringLiteral("company-11223344-title"), "textFormat").toInt(), int(Qt::PlainText));

    input.setText(QStringLiteral("register unavailable"));
    quiet(CompanyPickerState::defaultDebounce);
    ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("company-lookup-problem")));
    // In the muted colour of the other notes, not the danger colour.
    EXPECT_EQ(propertyOf(QStringLiteral("company-lookup-problem"), "color"),
              propertyOf(QStringLiteral("company-none"), "color"));
    // The ratio of the two sizes is compared, 13.5 to 12.5 or 1.08, so any common scaling of the
    // fonts cancels out.
    EXPECT_NEAR(propertyOf(QStringLiteral("company-lookup-problem"), "font").value<QFont>().pointSizeF() /
                    propertyOf(QStringLiteral("company-none"), "font").value<QFont>().pointSizeF(),
                13.5 / 12.5, 1e-9)
        << "the muted notice's own size";
}

TEST_F(CompanyPickerViewTest, BothPickersInLightDarkAndPersianRightToLeft) {
    const struct {
        const char* name;
        const char* wording;
        Look look;
    } cases[] = {{"light", "en", {}}, {"dark", "en", {.dark = true}}, {"persian", "fa", {.rtl = true}}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        const QString wording = QString::fromLatin1(one.wording);
        // The controller outlives the round. Without clearing it the new picker would start with
        // "acme", and setting the same text again would be no change.
        input.setText(QString());
        ASSERT_TRUE(show<CompanyPickerState>(companyPicker(wording), one.look));
        input.setText(QStringLiteral("acme"));
        quiet(CompanyPickerState::defaultDebounce);
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("company-12345678")));
        if (wording == u"fa") {
            EXPECT_EQ(
                propertyOf(QStringLiteral("not-a-company"), "label"),
                QStringLiteral("کسب‌وکار من شرکت نیست (شخصی یا شراکتی)"));
        }
        savePicture(QStringLiteral("company-picker-") + QLatin1String(one.name));

        // This replaces the company picker's view, so from here the name "picker" and the lookups
        // by key mean the premises picker.
        auto* premises = show<PremisesPickerState>(
            QStringLiteral(
                "PremisesPicker { objectName: \"picker\"; width: 580; wording: \"%1\"; selected: 501235 }")
                .arg(wording),
            one.look);
        ASSERT_TRUE(premises);
        premises->setName(QStringLiteral("acme bakery"));
        premises->setPostcode(QStringLiteral("SW1A 1AA"));
        // The row waited for is not the selected one, 501235, so the list has really arrived with
        // an unselected match in it.
        ASSERT_TRUE(harlune::ui::testing::waitShown(*harness, QStringLiteral("premises-501234")));
        EXPECT_TRUE(shown(QStringLiteral("premises-not-listed")));
        // Checked after the row has appeared, so the loading note must have given way to the list
        // and not stand beside it.
        EXPECT_FALSE(shown(QStringLiteral("premises-loading")));
        savePicture(QStringLiteral("premises-picker-") + QLatin1String(one.name));
    }
}

} // namespace
} // namespace brenvik
