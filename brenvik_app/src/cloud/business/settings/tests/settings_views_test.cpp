// The payment settings views over a real cloud session on the stand-in: what they show and what their
// controls send; a picture of each look for a person to check.

#include "brenvik_app/src/cloud/business/settings/in_person_checkout_setting.h"
#include "brenvik_app/src/cloud/business/settings/own_customer_fee_setting.h"
#include "brenvik_app/src/cloud/business/settings/restaurant_vat_setting.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "platform/testing/checkout_paths.h"

#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"

#include <QDir>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {
namespace settings_view_cases {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using session_testing::SessionTest;

// Agrees to every question, so a click on a fee chip leads straight to the request.
QCoro::Task<bool> viewConfirmAnswer() {
    co_return true;
}

// Hosts the three payment sections in one harness window on a shared session. show() builds the
// window and fills the view-state pointers, so it must succeed before a test uses them.
class SettingsViewsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        _confirm = OwnCustomerFeeSetting::confirm;
        // The hook is static and shared by all sections, so the former one is kept and put back in
        // TearDown.
        OwnCustomerFeeSetting::confirm = [](QPointer<QQuickItem>, QString, QString, QString, QString) {
            return viewConfirmAnswer();
        };
    }
    void TearDown() override {
        // The views hold a pointer to the session, so they are destroyed before the base class
        // tears it down.
        harness.reset();
        OwnCustomerFeeSetting::confirm = _confirm;
        SessionTest::TearDown();
    }
    // Builds the views in the given wording and look, connects them and waits for their data. It
    // returns false when the markup does not load, an item or its state is missing, or a read does
    // not finish. A further call destroys the earlier views, so pointers taken from them must not
    // be kept.
    bool show(const QString& wording, Look look) {
        harness.reset();
        if (!session)
            signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        // A single arg() call fills every %1, so all three sections get the same wording. The
        // object names are what find() looks for below.
        const QString body =
            QStringLiteral("Column { width: parent.width; spacing: 12\n"
                           "  OwnCustomerFeeSection { objectName: \"fee\"; width: 720; wording: \"%1\" }\n"
                           "  InPersonCheckoutSection { objectName: \"checkout\"; width: 720; "
                           "wording: \"%1\" }\n"
                           "  RestaurantVatPanel { objectName: \"vat\"; width: 720; wording: \"%1\" } }")
                .arg(wording);
        if (!harness->load(body, {760, 1500}, look)) {
            ADD_FAILURE() << harness->errors().toStdString();
            return false;
        }
        for (const char* name : {"fee", "checkout", "vat"}) {
            QQuickItem* item = harness->find(QString::fromLatin1(name));
            if (!item)
                return false;
            item->setProperty("tenant", QStringLiteral("biz_bakery"));
            // Passed as a plain QObject pointer, the form in which a QML property takes an object.
            item->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        }
        // viewState exposes the C++ object behind each view. value<>() gives null when the
        // property is absent or of another type, and the check below turns that into a failed
        // show().
        fee = harness->find(QStringLiteral("fee"))->property("viewState").value<OwnCustomerFeeSetting*>();
        checkout = harness->find(QStringLiteral("checkout"))
                       ->property("viewState")
                       .value<InPersonCheckoutSetting*>();
        vat = harness->find(QStringLiteral("vat"))->property("viewState").value<RestaurantVatSetting*>();
        if (!fee || !checkout || !vat)
            return false;
        // The waits run one after another and stop at the first that fails. The checkout section
        // must also be idle, not just loaded.
        const bool settled = waitOn(*fee, [&] { return fee->loaded(); }) &&
                             waitOn(*checkout, [&] { return checkout->loaded() && !checkout->busy(); }) &&
                             waitOn(*vat, [&] { return vat->loaded(); });
        // Draws a frame with the loaded data, so that items which depend on it are in place before
        // a test looks for them; the picture itself is dropped.
        harness->grab();
        return settled;
    }
    // Looks for an item that is actually shown, unlike find(), so a hidden error line counts as
    // absent.
    bool shown(const QString& name) {
        return harlune::ui::testing::findShownItem(harness->root(), name) != nullptr;
    }
    void savePicture(const QString& name) {
        // Creates the folder with its parents and does no harm when it already exists, as it does
        // after the first picture.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }

    std::unique_ptr<ViewHarness> harness;
    // These three belong to the views in the harness, not to the fixture, and end with them.
    OwnCustomerFeeSetting* fee = nullptr;
    InPersonCheckoutSetting* checkout = nullptr;
    RestaurantVatSetting* vat = nullptr;

private:
    OwnCustomerFeeSetting::Confirm _confirm;
};

TEST_F(SettingsViewsTest, TheControlsShowAndSendWhatTheyShould) {
    ASSERT_TRUE(show(QStringLiteral("en"), {}));
    for (const char* name :
         {"own-fee-percent", "own-fee-flat", "accept-cash-in-person", "accept-card-in-person",
          "card-in-person-help", "unpaid-verified-phone", "unpaid-limit", "unpaid-first-limit",
          "unpaid-save-limits", "restaurant-vat-number", "save-restaurant-vat"})
        EXPECT_TRUE(shown(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(shown(QStringLiteral("own-fee-error")));
    EXPECT_FALSE(shown(QStringLiteral("unpaid-settings-error")));

    harness->click(QStringLiteral("own-fee-flat"));
    // The wait may read fee()->mode directly, because show() has already waited for the fee to
    // load.
    ASSERT_TRUE(waitOn(*fee, [&] { return fee->fee()->mode == u"flat" && !fee->busy(); }));
    EXPECT_EQ(recorded("PUT", QStringLiteral("/api/t/biz_bakery/own-customer-fee")).size(), 1u);

    // "1e9" is a valid number in scientific notation but must be refused as a limit. The section
    // shows an error and sends nothing, hence the zero count of PUTs below.
    harness->type(QStringLiteral("unpaid-limit"), QStringLiteral("1e9"));
    harness->click(QStringLiteral("unpaid-save-limits"));
    ASSERT_TRUE(waitOn(*checkout, [&] { return !checkout->error().isEmpty(); }));
    // The error line appears only now, so a new frame is drawn before looking for it.
    harness->grab();
    EXPECT_TRUE(shown(QStringLiteral("unpaid-settings-error")));
    EXPECT_EQ(countOf("PUT", QStringLiteral("/api/t/biz_bakery/in-person/checkout")), 0);
    savePicture(QStringLiteral("payment_settings_refused_limit"));
}

// Nothing is compared with a stored picture: the test fails only when a look does not load or its
// file cannot be written.
TEST_F(SettingsViewsTest, PicturesInEachLook) {
    const struct {
        const char* name;
        const char* wording;
        // The first flag selects the dark theme and the second the right-to-left layout.
        Look look;
    } looks[] = {
        {"payment_settings_light", "en", {}},
        {"payment_settings_dark", "en", {true, false}},
        {"payment_settings_persian_rtl", "faDigits", {false, true}},
    };
    for (const auto& one : looks) {
        SCOPED_TRACE(one.name);
        ASSERT_TRUE(show(QString::fromLatin1(one.wording), one.look));
        savePicture(QString::fromLatin1(one.name));
    }
}

} // namespace settings_view_cases
} // namespace
} // namespace brenvik
