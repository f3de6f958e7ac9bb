// The till as staff see it over a scripted cloud: a keyboard-mode scanner typing a code and Enter into the
// scan field, the camera reading a customer's QR from frames, the sale recorded and its receipt shown, the
// scanner set-up; pictures in light, dark and Persian right to left.

#include "brenvik_app/src/rewards/business_rewards_page.h"

#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/rewards/tests/till_script.h"
#include "brenvik_app/src/views/qr_code.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {
namespace till_view_cases {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using till_testing::TillScript;

// Tall enough that the whole sale form fits without scrolling.
constexpr int kTillViewHeight = 2400;

// Frames the test shows the camera.
class TillViewFrames : public platform::CameraFrames {
public:
    bool available() const override { return true; }
    void start() override { running = true; }
    void stop() override { running = false; }
    void show(const QImage& picture) { emit frame(picture); }
    bool running = false;
};

// Runs the real page in a window, with the state built by hand and passed in. Tests press and type
// where the behaviour lies in the view, and set the state directly where a picker would only add
// steps.
class TillViewTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        store = KeyValueStore::open(folder.filePath(QStringLiteral("preferences.json")));
    }
    // The page over a state on the scripted cloud, its cards loaded.
    bool showTill(const QString& wording, Look look, const QString& scanner = QStringLiteral("keyboard")) {
        // An empty kind stores nothing, which is how a test gets a till whose scanner has not been
        // set up yet.
        if (!scanner.isEmpty()) {
            auto task = store->setString(scannerPrefKey(QStringLiteral("biz_bakery")), scanner);
            QCoro::waitFor(std::move(task));
        }
        state = std::make_unique<BusinessRewardsPageState>();
        state->setStore(store);
        state->setWording(wording);
        auto fed = std::make_unique<TillViewFrames>();
        // The plain pointer is taken before ownership moves to the state, so the test can go on
        // feeding frames. It is valid only while that state lives.
        frames = fed.get();
        state->setCameraFrames(std::move(fed));
        state->setCanManageCards(true);
        state->setCanSeeCustomers(true);
        state->setTenant(QStringLiteral("biz_bakery"));
        state->setCalls(script.calls());
        // The wording is given to the page as well as to the state, because each makes texts of
        // its own. The name "till" in this text is the property under which the state is handed
        // over in the load call below.
        const QString body =
            QStringLiteral("BusinessRewardsPage { objectName: \"view\"; width: parent.width; "
                           "height: %1; wording: \"%2\"; given: till }")
                .arg(kTillViewHeight - 40)
                .arg(wording);
        QQuickItem* root =
            harness.load(body, {760, kTillViewHeight}, look,
                         {{QStringLiteral("till"), QVariant::fromValue<QObject*>(state.get())}});
        EXPECT_TRUE(root) << harness.errors().toStdString();
        // A page that failed to load ends here with false, after its errors have been printed, and
        // does not wait for a state no one will show.
        return root && QTest::qWaitFor([&] { return state->loaded(); });
    }
    QQuickItem* item(const QString& name) {
        return harlune::ui::testing::findItem(harness.window()->contentItem(), name);
    }
    bool waitShown(const QString& name) { return harlune::ui::testing::waitShown(harness, name); }
    bool shownNow(const QString& name) { return harlune::ui::testing::shown(harness, name) != nullptr; }
    // An item that is not found reads as empty text, so a missing item shows up as a failed
    // comparison and not as a crash.
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    void savePicture(const QString& name) {
        // The folder may not exist on a first run, and saving an image does not create it. mkpath
        // also succeeds when the folder is already there.
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
        EXPECT_TRUE(harness.grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)) + u'/' +
                                        name + QStringLiteral(".png")));
    }
    // The burst is typed as a scanner would send it, with "\r" as Enter. An ASSERT in a helper
    // leaves only the helper, so the caller still needs its own check that the scan worked.
    void scanByKeyboard(const QString& burst) {
        ASSERT_TRUE(waitShown(QStringLiteral("rewards-scan-input")));
        harlune::ui::testing::typeInto(harness.window(), item(QStringLiteral("rewards-scan-input")), burst);
    }

    QTemporaryDir folder{};
    std::shared_ptr<KeyValueStore> store{};
    TillScript script{};
    TillViewFrames* frames = nullptr;
    std::unique_ptr<BusinessRewardsPageState> state{};
    // Declared after the state, so it is destroyed first and the page is gone before the state it
    // shows.
    ViewHarness harness{QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)}};
};

TEST_F(TillViewTest, AKeyboardScannerShowsTheCustomerAndTheSaleIsRecorded) {
    ASSERT_TRUE(showTill(QStringLiteral("en"), {}));
    // A scanner types into whatever has the focus, so the field must have it without a click.
    EXPECT_TRUE(item(QStringLiteral("rewards-scan-input"))->hasActiveFocus());
    EXPECT_FALSE(shownNow(QStringLiteral("scanner-setup-fold")));
    EXPECT_TRUE(shownNow(QStringLiteral("stamp-card-c_coffee")));
    scanByKeyboard(QStringLiteral("ada-code\r"));
    ASSERT_TRUE(waitShown(QStringLiteral("customer-name")));
    EXPECT_EQ(script.codes, (std::vector<QString>{QStringLiteral("ada-code")}));
    EXPECT_EQ(textOf(QStringLiteral("customer-name")), u"Ada");
    EXPECT_EQ(textOf(QStringLiteral("rewards-scan-input")), u"");
    EXPECT_TRUE(shownNow(QStringLiteral("sale-dishes-pl_high")));
    state->chooseDishes({QStringLiteral("d_latte")});
    ASSERT_TRUE(waitShown(QStringLiteral("sale-add-d_latte")));
    // A chosen dish starts at 1, so one press makes the 2 that is expected here and again in the
    // sale body.
    ASSERT_TRUE(harlune::ui::testing::press(harness, QStringLiteral("sale-add-d_latte")));
    EXPECT_EQ(textOf(QStringLiteral("sale-qty-d_latte")), u"2");
    harlune::ui::testing::typeInto(harness.window(), item(QStringLiteral("sale-reference")),
                                   QStringLiteral("T-000123"));
    savePicture(QStringLiteral("till-customer-light"));
    ASSERT_TRUE(harlune::ui::testing::press(harness, QStringLiteral("sale-confirm")));
    ASSERT_TRUE(waitShown(QStringLiteral("sale-receipt")));
    // No total was typed, so this amount can only come from the scripted receipt.
    EXPECT_EQ(textOf(QStringLiteral("sale-receipt-amount")), u"£4.50");
    // The reference is sent as text, which keeps its leading zeros.
    EXPECT_EQ(script.sales.back()["sale_key"], Json("T-000123"));
    EXPECT_EQ(script.sales.back()["items"].dump(), R"([{"id":"d_latte","qty":2}])");
    EXPECT_FALSE(shownNow(QStringLiteral("customer-name")));
    savePicture(QStringLiteral("till-receipt-light"));
}

TEST_F(TillViewTest, AScannerFasterThanKeyRepeatGivesOneCodePerEnter) {
    ASSERT_TRUE(showTill(QStringLiteral("en"), {}));
    // The second code arrives in the same burst, perhaps while the first lookup is still running.
    // It must be neither dropped nor joined to the first, and both must be sent in the order
    // scanned.
    scanByKeyboard(QStringLiteral("ada-code\rbob-code\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return script.codes.size() == 2 && !state->busy(); }));
    EXPECT_EQ(script.codes, (std::vector<QString>{QStringLiteral("ada-code"), QStringLiteral("bob-code")}));
}

TEST_F(TillViewTest, TheCameraReadsTheCustomersQr) {
    ASSERT_TRUE(showTill(QStringLiteral("en"), {}, QStringLiteral("camera")));
    ASSERT_TRUE(harlune::ui::testing::press(harness, QStringLiteral("rewards-camera")));
    ASSERT_TRUE(waitShown(QStringLiteral("reward-camera-page")));
    EXPECT_TRUE(frames->running);
    // The picture is made with the app's own QR writer, so the test covers the way from text to
    // image and back.
    const QImage customer = QImage::fromData(qrPng(QStringLiteral("rw_ada_7Hq2")));
    // qWaitFor calls this again and again, so the reader gets a stream of frames, as from a real
    // camera, and does not depend on a single one. That is also why only the first code is
    // compared below.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        frames->show(customer);
        return !script.codes.empty();
    }));
    EXPECT_EQ(script.codes.front(), u"rw_ada_7Hq2");
    ASSERT_TRUE(waitShown(QStringLiteral("customer-name")));
    EXPECT_FALSE(shownNow(QStringLiteral("reward-camera-page")));
    // Reading a code has to stop the frames as well as close the camera page, or the camera would
    // stay on behind the till.
    EXPECT_FALSE(frames->running);
}

TEST_F(TillViewTest, TheSetupTypedTestCodeShowsTheTill) {
    ASSERT_TRUE(showTill(QStringLiteral("en"), {}, QString()));
    ASSERT_TRUE(waitShown(QStringLiteral("scanner-setup-fold")));
    // Folded for someone who manages cards: open it.
    if (!shownNow(QStringLiteral("scanner-test-input")))
        harlune::ui::testing::clickItem(harness.window(), item(QStringLiteral("scanner-setup-fold")));
    ASSERT_TRUE(waitShown(QStringLiteral("scanner-test-input")));
    // The test code is compared with its case. Capitals bring up an error and leave the setup
    // open, which would also reveal a scanner that changes the case of what it reads.
    harlune::ui::testing::typeInto(harness.window(), item(QStringLiteral("scanner-test-input")),
                                   QStringLiteral("BRENVIK-SCANNER-TEST\r"));
    ASSERT_TRUE(waitShown(QStringLiteral("scanner-setup-error")));
    savePicture(QStringLiteral("till-setup-light"));
    harlune::ui::testing::typeInto(harness.window(), item(QStringLiteral("scanner-test-input")),
                                   QStringLiteral("brenvik-scanner-test\r"));
    ASSERT_TRUE(waitShown(QStringLiteral("rewards-scan-input")));
    // Passing the test by typing stores the keyboard kind for this tenant, so the setup is not
    // shown on the next visit.
    EXPECT_EQ(store->getString(scannerPrefKey(QStringLiteral("biz_bakery"))), u"keyboard");
}

// The name ends up in the test's name and in the picture's file name, so two looks with the same
// name would overwrite each other's pictures. In the look, the first flag is dark and the second
// is right to left.
struct TillLookCase {
    const char* name = "";
    QString wording{};
    Look look{};
};

class TillLooks : public TillViewTest, public testing::WithParamInterface<TillLookCase> {};

TEST_P(TillLooks, ShowsTheCustomerAndTheReceipt) {
    const TillLookCase& lookCase = GetParam();
    ASSERT_TRUE(showTill(lookCase.wording, lookCase.look));
    scanByKeyboard(QStringLiteral("ada-code\r"));
    ASSERT_TRUE(waitShown(QStringLiteral("customer-name")));
    // Two dishes and a redemption fill the form, so the pictures show rows and choices in each
    // look.
    state->chooseDishes({QStringLiteral("d_latte"), QStringLiteral("d_bun")});
    state->chooseRedeem(QStringLiteral("c_coffee"));
    ASSERT_TRUE(waitShown(QStringLiteral("sale-add-d_bun")));
    savePicture(QStringLiteral("till-customer-") + QString::fromLatin1(lookCase.name));
    ASSERT_TRUE(harlune::ui::testing::press(harness, QStringLiteral("sale-confirm")));
    ASSERT_TRUE(waitShown(QStringLiteral("sale-receipt")));
    // The same £4.50 as in English, with Persian digits and the Persian decimal sign. The pound
    // sign stays in front.
    if (lookCase.wording == u"faDigits") {
        EXPECT_EQ(textOf(QStringLiteral("sale-receipt-amount")), u"£۴٫۵۰");
    }
    savePicture(QStringLiteral("till-receipt-") + QString::fromLatin1(lookCase.name));
}

INSTANTIATE_TEST_SUITE_P(Looks, TillLooks,
                         testing::Values(TillLookCase{"dark", QStringLiteral("en"), Look{true, false}},
                                         TillLookCase{"persian", QStringLiteral("faDigits"),
                                                      Look{false, true}}),
                         [](const auto& named) { return std::string(named.param.name); });

} // namespace till_view_cases
} // namespace
} // namespace brenvik
