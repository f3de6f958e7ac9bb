/*
 * Runs the scan button against a scripted on-device AI, a noting opener and a picker with fixed
 * paths, and where an order must really be stored, against a test engine as well. ScanReceiptTest
 * wires these together in makeButton, and pressAndWait follows a press until the button is free
 * again. The tests take each way a press can go: download page, AI page, successful scan,
 * cancelled pick and failed reading. Two further tests cover who may use receipts and how the QML
 * button hides itself.
 */
#include "brenvik_app/src/cloud/business/receipts/scan_receipt_button.h"

#include "brenvik_app/src/cloud/business/hub/hub_scope.h"
#include "brenvik_app/src/local_ai/local_ai.h"
#include "brenvik_app/src/local_ai/tests/local_ai_fixture.h"
#include "brenvik_app/src/workspace.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace brenvik;
using namespace brenvik::testing;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

namespace {

// Notes what it was asked to open; the link fails when `linkFails`.
class NotingOpener : public ReceiptScanOpener {
public:
    std::vector<QUrl> links;
    int pagesOpened = 0;
    bool linkFails = false;
    bool openLink(const QUrl& url) override {
        links.push_back(url);
        return !linkFails;
    }
    // Completes at once, as if the user closed the page immediately, so a press never hangs on it.
    QCoro::Task<void> openLocalAiPage(LocalAi&) override {
        ++pagesOpened;
        co_return;
    }
};

class OnePhotoPicker : public harlune::ui::FilePicker {
public:
    // Left empty, this stands for a cancelled pick.
    QStringList paths;
    int asked = 0;
    QCoro::Task<QStringList> choose(QString, QStringList, bool) override {
        ++asked;
        // A copy: g++ 12 moves a member named in co_return.
        QStringList answer = paths;
        co_return answer;
    }
};

QByteArray jpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// What the scripted model answers when it reads a receipt. Prices are text with a currency sign,
// so the reading step has to cope with them.
const char* kReading = R"({"platform": "Just Eat", "ref": "JE-52", "name": "Sam", "phone": "07700 900123",
 "type": "Collection", "items": [{"name": "Falafel wrap", "qty": 2, "price": "£6.50"}], "total": "£13.00"})";

class ScanReceiptTest : public LocalAiFixture {
protected:
    void TearDown() override {
        // Taken down in reverse order of dependence: the button first, then the model it was
        // given, then the engine that made the model.
        button.reset();
        model.reset();
        remote.reset();
    }
    void startEngine() {
        remote = std::make_unique<RemoteEngine>();
        model = remote->makeModel();
        // A failed assertion here leaves only this helper, not the calling test, which then goes
        // on without a business.
        ASSERT_TRUE(RemoteEngine::waitReady(*model));
        // The business is created without examples, so an order found in its history later comes
        // from the test itself.
        runTask(model->call(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                            Json{{"name", "Olive"}, {"duz", false}, {"examples", false}}),
                std::chrono::seconds(60));
    }
    ScanReceiptButtonState& makeButton(LocalAi& local) {
        button = std::make_unique<ScanReceiptButtonState>();
        // Null unless startEngine() ran before; the tests that never reach saving leave it so.
        button->setEngine(model.get());
        button->setLocalAi(&local);
        button->setOpener(opener);
        button->setPicker(picker);
        button->setSiteAddress(QStringLiteral("https://brenvik.test"));
        QObject::connect(button.get(), &ScanReceiptButtonState::added, [this] { ++added; });
        // Last on purpose: shown() registers the listener and starts the refresh, so the AI and
        // the other seams have to be in place by then.
        button->shown();
        return *button;
    }
    bool pressAndWait() {
        button->press();
        // Relies on press() setting busy before it returns; otherwise the wait could end before
        // anything had started.
        return waitUntil([&] { return !button->busy(); }, std::chrono::seconds(60));
    }
    QString photoFile(const QByteArray& bytes) {
        // The same file name each time, so a later call overwrites the earlier photo. The file is
        // closed when the function returns, before the picker's path is read.
        QFile file(photos.filePath("receipt.jpg"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    std::unique_ptr<RemoteEngine> remote;
    std::unique_ptr<RemoteModel> model;
    std::unique_ptr<ScanReceiptButtonState> button;
    std::shared_ptr<NotingOpener> opener = std::make_shared<NotingOpener>();
    std::shared_ptr<OnePhotoPicker> picker = std::make_shared<OnePhotoPicker>();
    QTemporaryDir photos;
    int added = 0;
};

TEST_F(ScanReceiptTest, ADeviceThatCannotRunModelsGoesToTheDownloadPageAndReadsNothing) {
    // Set before make(), so the AI is built for a system that runs no models.
    os = "freebsd";
    ScanReceiptButtonState& scan = makeButton(make());
    ASSERT_TRUE(pressAndWait());
    ASSERT_EQ(opener->links.size(), 1u);
    EXPECT_EQ(opener->links[0], QUrl("https://brenvik.test/#download"));
    EXPECT_EQ(picker->asked, 0);
    // Neither the picker nor the model may be touched on this way.
    EXPECT_TRUE(runtime->queries.empty());
    EXPECT_EQ(scan.tooltip(), "Download an offline scan model");

    // A working link produces no message; only the failing one reveals the address, here first in
    // English and then in Persian with the address still in Latin digits.
    opener->linkFails = true;
    ASSERT_TRUE(pressAndWait());
    EXPECT_EQ(scan.lastMessage(),
              "The download page could not be opened. Visit https://brenvik.test/#download.");
    scan.setWording(QStringLiteral("faDigits"));
    ASSERT_TRUE(pressAndWait());
    EXPECT_EQ(scan.lastMessage(),
              "صفحه دانلود باز نشد. به \u2066https://brenvik.test/#download\u2069 بروید.");
}

TEST_F(ScanReceiptTest, WithoutAPictureModelItOpensTheOnDeviceAiPageAndIsUsableAgain) {
    LocalAi& local = readyAi();
    ScanReceiptButtonState& scan = makeButton(local);
    EXPECT_EQ(scan.icon(), "download");
    EXPECT_EQ(scan.tooltip(), "Download an offline scan model");
    ASSERT_TRUE(pressAndWait());
    // The button frees itself just before it asks for the page, with no wait in between, so the
    // page is already counted when pressAndWait returns.
    EXPECT_EQ(opener->pagesOpened, 1);
    EXPECT_FALSE(scan.busy());
    EXPECT_EQ(picker->asked, 0);
    // The model arrives: the look follows.
    present(gemma);
    runTask(local.refresh());
    // The new look reaches the button through its listener on the AI; no press is needed.
    EXPECT_TRUE(waitUntil([&] { return scan.icon() == "scan"; }));
    EXPECT_EQ(scan.tooltip(), "Scan a receipt offline");
    scan.setWording(QStringLiteral("fa"));
    EXPECT_EQ(scan.tooltip(), "اسکن آفلاین رسید");
}

TEST_F(ScanReceiptTest, TheViewsOnDeviceAiPageIsAwaitedUntilItCloses) {
    LocalAi& local = readyAi();
    // Built by hand to keep the default opener, which makeButton would replace. shown() is never
    // called either, so a press has to work without it.
    ScanReceiptButtonState scan;
    scan.setLocalAi(&local);
    int wanted = 0;
    QObject::connect(&scan, &ScanReceiptButtonState::localAiPageWanted, [&] { ++wanted; });
    scan.press();
    ASSERT_TRUE(waitUntil([&] { return wanted == 1; }));
    // Usable again while the page is open; the press ends once the view reports it closed.
    EXPECT_FALSE(scan.busy());
    scan.localAiPageClosed();
    // Gives the first press time to run to its end before the second one starts.
    QTest::qWait(20);
    scan.press();
    EXPECT_TRUE(waitUntil([&] { return wanted == 2; }));
    // Ends the second press's wait before the button goes out of scope.
    scan.localAiPageClosed();
}

TEST_F(ScanReceiptTest, AReceiptReadOnTheDeviceBecomesAnOrderOfTheBusiness) {
    startEngine();
    present(gemma);
    ScanReceiptButtonState& scan = makeButton(readyAi());
    // The base64 text sent must match these exact bytes, so a JPEG of this size has to pass
    // through without being shrunk or encoded again.
    const QByteArray photo = jpeg(600, 1400);
    picker->paths = {photoFile(photo)};
    // One answer is queued and one query expected: a good first reading must not lead to a second
    // question.
    runtime->answers.push_back({{textItem(QString::fromUtf8(kReading))}, nullptr});
    ASSERT_TRUE(pressAndWait());
    EXPECT_EQ(scan.lastMessage(), "Receipt read on this device and added.");
    EXPECT_EQ(added, 1);
    ASSERT_EQ(runtime->queries.size(), 1u);
    EXPECT_EQ(runtime->queries[0].second, 1u);

    // The named arguments of the recorded call are under "n".
    const Json sent = remote->sent(QStringLiteral("receipts.save"))["n"];
    EXPECT_EQ(sent["photos"], Json::array({photo.toBase64().toStdString()}));
    EXPECT_EQ(sent["draft"]["name"], "Sam");
    const Json history =
        runTask(model->call(QStringLiteral("business.orderHistory"), Json::array(), Json::object()),
                std::chrono::seconds(30));
    ASSERT_EQ(history["orders"].size(), 1u) << history.dump();
    // The platform text of the reading has become an identifier here, and photos is a count
    // instead of the pictures themselves.
    EXPECT_EQ(history["orders"][0]["from"], "just_eat");
    EXPECT_EQ(history["orders"][0]["photos"], 1);
}

TEST_F(ScanReceiptTest, CancelledPicksAreSilentAndFailuresSayWhy) {
    startEngine();
    present(gemma);
    ScanReceiptButtonState& scan = makeButton(readyAi());
    // No paths are set yet, so the picker returns nothing: it was asked once, yet there is no
    // message and no order.
    ASSERT_TRUE(pressAndWait());
    EXPECT_EQ(picker->asked, 1);
    EXPECT_TRUE(scan.lastMessage().isEmpty());
    EXPECT_EQ(added, 0);

    // The model finds no order.
    picker->paths = {photoFile(jpeg(300, 600))};
    // Two answers without an order, so that asking the model a second time finds none either.
    runtime->answers.push_back({{textItem("no receipt here")}, nullptr});
    runtime->answers.push_back({{textItem("still none")}, nullptr});
    ASSERT_TRUE(pressAndWait());
    EXPECT_EQ(scan.lastMessage(),
              "The receipt wasn’t sent: The AI on this device found no order in the photos.");

    // The engine keeps only JPEG photos: a screenshot goes as one, and the order is added.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.save(photos.filePath("receipt.png"), "PNG");
    picker->paths = {photos.filePath("receipt.png")};
    runtime->answers.push_back({{textItem(QString::fromUtf8(kReading))}, nullptr});
    ASSERT_TRUE(pressAndWait());
    EXPECT_EQ(scan.lastMessage(), "Receipt read on this device and added.");
    // Still one after three presses: the cancelled pick and the failed reading added nothing.
    EXPECT_EQ(added, 1);
}

// Owners and admins pass without a permission list. Staff need "receipts" in theirs, and another
// page such as "orders" does not stand in for it. No workspace at all means no.
TEST(CanUseReceipts, OwnersAdminsAndThoseGivenTheReceiptsPage) {
    struct Case {
        const char* role;
        std::optional<QSet<QString>> permissions;
        bool can;
    } cases[] = {
        {"owner", std::nullopt, true},
        {"admin", std::nullopt, true},
        {"staff", QSet<QString>{"receipts"}, true},
        {"staff", QSet<QString>{"orders"}, false},
    };
    for (const Case& c : cases) {
        Workspace workspace;
        workspace.role = QString::fromLatin1(c.role);
        workspace.permissions = c.permissions;
        EXPECT_EQ(canUseReceipts(&workspace), c.can) << c.role;
    }
    EXPECT_FALSE(canUseReceipts(nullptr));
}

TEST(ScanReceiptView, TheButtonTakesNoSpaceForThoseWhoMayNotAddReceipts) {
    harlune::ui::testing::ViewHarness view(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.BusinessPages")});
    QQuickItem* root =
        view.load(QStringLiteral("Row { ScanReceiptButton { objectName: \"no\"; allowed: false } }"));
    ASSERT_TRUE(root) << view.errors().toStdString();
    QQuickItem* hidden = view.find(QStringLiteral("no"));
    ASSERT_TRUE(hidden);
    // Hidden alone is not enough: the implicit width must be 0 too, so that a layout going by it
    // reserves nothing. The inner button still exists in the tree, as the last check shows.
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->implicitWidth(), 0);
    EXPECT_TRUE(view.find(QStringLiteral("scan-receipt")));
}

} // namespace
