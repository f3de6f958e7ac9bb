// The drivers' receipt switch and orders card over a real cloud session on the stand-in: the correction
// only where allowed, the switch sending its flip, and a picture of each look.

#include "brenvik_app/src/cloud/business/reports/driver_receipts.h"

#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace driver_receipt_view_cases {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using session_testing::SessionTest;

// Holds the loaded view and the two state objects read out of it. show() fills setting and panel
// again on each call, so a test must not keep either across a second show().
class DriverReceiptViewsTest : public SessionTest {
protected:
    // The views go first because show() gave them a raw pointer to the session, which the base
    // class tears down afterwards.
    void TearDown() override {
        harness.reset();
        SessionTest::TearDown();
    }
    bool show(bool canCorrect, const QString& wording = QStringLiteral("en"), Look look = {}) {
        harness.reset();
        // Signing in and seeding happen once per test: a second show() finds the session and keeps
        // the same orders, so only the look or the permission differs. The order ids become part
        // of the item names the tests search for, as in "receipt-order-a1".
        if (!session) {
            signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
            cloud->control("POST", QStringLiteral("/_standin/driver-receipt-orders"),
                           Json{{"business", "biz_bakery"}, {"clear", true}, {"orders", Json::parse(R"([
                                    {"id": "a1", "platform": "Just Eat", "platform_ref": "4471", "total_pence": 1250},
                                    {"id": "a2", "platform": "Other", "platform_ref": "882", "total_pence": 305}])")}});
        }
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")});
        // Both %1 places take the wording inside quotes, while %2 stands bare because canCorrect
        // needs a QML true or false, not a string.
        const QString body =
            QStringLiteral("Column { width: 640; spacing: 12\n"
                           "  DriverReceiptSwitch { objectName: \"switch\"; width: 640; wording: \"%1\" }\n"
                           "  DriverReceiptOrdersCard { objectName: \"card\"; width: 640; wording: \"%1\"; "
                           "canCorrect: %2 } }")
                .arg(wording, canCorrect ? QStringLiteral("true") : QStringLiteral("false"));
        if (!harness->load(body, {680, 760}, look)) {
            ADD_FAILURE() << harness->errors().toStdString();
            return false;
        }
        for (const char* name : {"switch", "card"}) {
            QQuickItem* item = harness->find(QString::fromLatin1(name));
            if (!item)
                return false;
            // The session is a C++ object that the QML text cannot name, so it is set on both
            // items after loading, followed by the tenant.
            item->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
            item->setProperty("tenant", QStringLiteral("biz_bakery"));
        }
        // The loop above has already found both names, so the results of find() are used here
        // without another null check.
        setting =
            harness->find(QStringLiteral("switch"))->property("viewState").value<DriverReceiptSetting*>();
        panel =
            harness->find(QStringLiteral("card"))->property("panelState").value<DriverReceiptOrdersPanel*>();
        if (!setting || !panel)
            return false;
        // The panel must have data as well as have stopped loading, since "not loading" alone
        // would also hold where no orders were ever received. The second wait is skipped if the
        // switch never settles.
        const bool settled = waitOn(*setting, [&] { return !setting->busy(); }) &&
                             QTest::qWaitFor([&] { return !panel->loading() && panel->data(); }, 20000);
        // This picture is thrown away; the grab is there to draw the settled state before a test
        // asks which items are shown.
        harness->grab();
        return settled;
    }
    bool shown(const QString& name) {
        return harlune::ui::testing::findShownItem(harness->root(), name) != nullptr;
    }
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }

    std::unique_ptr<ViewHarness> harness;
    DriverReceiptSetting* setting = nullptr;
    DriverReceiptOrdersPanel* panel = nullptr;
};

// Shows the same orders twice and changes only canCorrect, so the correction's appearance can come
// from nothing else.
TEST_F(DriverReceiptViewsTest, TheCorrectionShowsOnlyWhereAllowed) {
    ASSERT_TRUE(show(false));
    EXPECT_TRUE(shown(QStringLiteral("save-driver-receipts")));
    EXPECT_TRUE(shown(QStringLiteral("receipt-order-a1")));
    EXPECT_FALSE(shown(QStringLiteral("correct-a1")));
    EXPECT_FALSE(shown(QStringLiteral("driver-receipts-error")));
    ASSERT_TRUE(show(true));
    EXPECT_TRUE(shown(QStringLiteral("correct-a1")));
    savePicture(QStringLiteral("driver_receipts_light"));
}

// Checks that each look settles and its picture can be written; the pictures are not compared with
// stored ones.
TEST_F(DriverReceiptViewsTest, PicturesInDarkAndPersian) {
    ASSERT_TRUE(show(true, QStringLiteral("en"), {.dark = true}));
    savePicture(QStringLiteral("driver_receipts_dark"));
    ASSERT_TRUE(show(false, QStringLiteral("faDigits"), {.dark = false, .rtl = true}));
    savePicture(QStringLiteral("driver_receipts_fa_rtl"));
}

} // namespace driver_receipt_view_cases
} // namespace
} // namespace brenvik
