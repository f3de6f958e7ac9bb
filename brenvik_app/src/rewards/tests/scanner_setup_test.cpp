// The scanner set-up: its test QR read back, the keyboard and camera tests with their exact match, and the
// kind handed to the till, which stores it for the tenant.

#include "brenvik_app/src/rewards/scanner_setup.h"

#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/rewards/business_rewards_page.h"
#include "brenvik_app/src/rewards/tests/till_script.h"
#include "brenvik_app/src/views/qr_code.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {
namespace scanner_setup_cases {

using till_testing::ScriptedTillCamera;

// Expected after a wrong code from either the keyboard or the camera.
const QString kSetupWrong = QStringLiteral("Scan the test QR above (or type its code and press Enter).");

// A round trip: the test code is drawn as a PNG and decoded again, so the picture and the text the
// set-up compares against cannot drift apart.
TEST(ScannerSetup, TheTestQrReadsAsTheTestCode) {
    ScannerSetupState setup;
    EXPECT_EQ(setup.testCode(), u"brenvik-scanner-test");
    EXPECT_EQ(rewardCodeIn(QImage::fromData(qrPng(setup.testCode(), QrLevel::M))), u"brenvik-scanner-test");
}

// When chosen is false, the row expects no kind to be reported and the wrong-code sentence to be
// shown.
struct SetupTypedCase {
    const char* name = "";
    QString typed{};
    bool chosen = false;
};

class ScannerSetupTyped : public testing::TestWithParam<SetupTypedCase> {};

// The callback collects kinds in a list, so reporting "keyboard" twice would fail just as not
// reporting it would.
TEST_P(ScannerSetupTyped, ReportsTheKeyboardOnlyForTheExactCode) {
    ScannerSetupState setup;
    QStringList chosen;
    setup.setOnChosen([&](const QString& kind) { chosen << kind; });
    setup.setFieldText(GetParam().typed);
    setup.submitField();
    EXPECT_EQ(chosen, GetParam().chosen ? QStringList{QStringLiteral("keyboard")} : QStringList{});
    EXPECT_EQ(setup.error(), GetParam().chosen ? QString() : kSetupWrong);
    // The field is emptied after a pass and after a failure; text left behind would run together
    // with the next scan.
    EXPECT_EQ(setup.fieldText(), u"");
}

// Outer spaces and tabs are ignored, but case counts and the whole text must match, so the code
// typed twice in a row is refused. Submitting an empty field counts as a wrong code.
INSTANTIATE_TEST_SUITE_P(
    Typed, ScannerSetupTyped,
    testing::Values(SetupTypedCase{"Exact", QStringLiteral("brenvik-scanner-test"), true},
                    SetupTypedCase{"SpacesAround", QStringLiteral("  brenvik-scanner-test \t"), true},
                    SetupTypedCase{"Capitals", QStringLiteral("BRENVIK-SCANNER-TEST"), false},
                    SetupTypedCase{"TwoScansRunTogether",
                                   QStringLiteral("brenvik-scanner-testbrenvik-scanner-test"), false},
                    SetupTypedCase{"Empty", QString(), false}),
    [](const auto& named) { return std::string(named.param.name); });

// An empty read with fails unset stands for leaving the camera without a code, which must show no
// error. With fails set, the camera sentence is expected instead.
struct SetupCameraCase {
    const char* name = "";
    std::optional<QString> read{};
    bool fails = false;
    QStringList chosen{};
    QString error{};
};

class ScannerSetupCamera : public testing::TestWithParam<SetupCameraCase> {};

TEST_P(ScannerSetupCamera, ReportsTheCameraOnlyForTheTestCode) {
    const SetupCameraCase& cameraCase = GetParam();
    // Declared before the set-up, which is handed a pointer to it, so the camera is destroyed
    // after the set-up.
    ScriptedTillCamera camera;
    camera.code = cameraCase.read;
    camera.fails = cameraCase.fails;
    ScannerSetupState setup;
    setup.setCamera(&camera);
    QStringList chosen;
    setup.setOnChosen([&](const QString& kind) { chosen << kind; });
    setup.testCamera();
    // Waiting for busy() alone could pass before the scan has begun, so the scan count is checked
    // with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.scans == 1 && !setup.busy(); }));
    EXPECT_EQ(chosen, cameraCase.chosen);
    EXPECT_EQ(setup.error(), cameraCase.error);
}

INSTANTIATE_TEST_SUITE_P(
    Camera, ScannerSetupCamera,
    testing::Values(
        SetupCameraCase{
            "TestCode", QStringLiteral("brenvik-scanner-test"), false, {QStringLiteral("camera")}, QString()},
        SetupCameraCase{"CustomerCode", QStringLiteral("rw_ada_7Hq2"), false, {}, kSetupWrong},
        SetupCameraCase{"WentBack", std::nullopt, false, {}, QString()},
        SetupCameraCase{"Fails",
                        std::nullopt,
                        true,
                        {},
                        QStringLiteral("Allow camera access, then scan the test QR. You can also use "
                                       "a keyboard scanner.")}),
    [](const auto& named) { return std::string(named.param.name); });

// Here the set-up gets the page instead of a callback, so a passed test has to travel through the
// page into the store.
TEST(ScannerSetup, ThePassedTestIsStoredForTheTenantAndShowsTheTill) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The store lives in a new temporary folder, so no earlier choice can be read and the page
    // must start with no scanner.
    const auto store = KeyValueStore::open(folder.filePath(QStringLiteral("preferences.json")));
    till_testing::TillScript script;
    BusinessRewardsPageState page;
    page.setStore(store);
    page.setTenant(QStringLiteral("biz_bakery"));
    page.setCalls(script.calls());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.loaded(); }));
    ASSERT_EQ(page.scanner(), u"");
    ScannerSetupState setup;
    setup.setPage(&page);
    setup.setFieldText(QStringLiteral("brenvik-scanner-test"));
    setup.submitField();
    // The page's scanner is waited for, not read at once, so the change may arrive through the
    // event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.scanner() == u"keyboard"; }));
    // The key ends in the tenant's id, which keeps one business's choice apart from another's. The
    // check after it makes sure nothing was stored under the key with the id left off.
    EXPECT_EQ(store->getString(QStringLiteral("brenvik.rewards.scanner.biz_bakery")), u"keyboard");
    EXPECT_FALSE(store->containsKey(QStringLiteral("brenvik.rewards.scanner.")));
}

} // namespace scanner_setup_cases
} // namespace
} // namespace brenvik
