/*
 * Drives the hardware page in a real view, with a computer whose facts wait at a gate. A test sets
 * the fixture's hardware, starts the state with startHeld, and lets detection finish with
 * gate.release. The page follows some turns of the event loop later, so the tests wait for an item
 * to appear before they read texts. Pictures are saved in light, dark and right-to-left looks
 * along the way.
 */
#include "harlune/ui/desktop/desktop_pages/hardware_page_model.h"

#include "harlune/ui/desktop/desktop_pages/tests/held_hardware_fixture.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/window_driver.h"

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using harlune::ui::testing::findItem;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Shows the page and reads back what a user would see, by the object names of its items.
class HardwarePageTest : public testing::HeldHardwareTest {
protected:
    // A page that fails to load reports the view's errors here and comes back null, so callers
    // wrap the call in ASSERT_TRUE and stop.
    QQuickItem* showPage(Look look = {}) {
        QQuickItem* root =
            show(view, QStringLiteral("HardwarePage { model: appState; width: parent.width; height: 680 }"),
                 {1000, 720}, look);
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
    // False for a hidden item and for one that does not exist, so a check for absence accepts
    // either.
    bool shownItem(const char* name) {
        QQuickItem* item = view.find(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    // Label, value and detail of each figure panel, in order.
    QStringList figures() {
        QStringList seen;
        for (const char* label : {"Processor", "Memory", "Graphics", "Free disk"}) {
            QQuickItem* panel = view.find(QStringLiteral("hardware-stat-") + QString::fromLatin1(label));
            // A missing panel is left out, so it shows up as a shorter list when the test
            // compares.
            if (!panel)
                continue;
            // One entry reads "Memory|16 GB|System RAM".
            seen << QString::fromLatin1(label) + u'|' +
                        findItem(panel, QStringLiteral("stat-value"))->property("text").toString() + u'|' +
                        findItem(panel, QStringLiteral("stat-detail"))->property("text").toString();
        }
        return seen;
    }
    QString text(const char* name) { return view.property(QString::fromLatin1(name), "text").toString(); }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Desk.DesktopPages")}};
};

TEST_F(HardwarePageTest, OnlyASpinnerUntilTheComputerIsKnown) {
    startHeld();
    // The first flag of a Look picks dark, the second right-to-left.
    const std::pair<const char*, Look> looks[] = {{"hardware-page-nothing-light", {false, false}},
                                                  {"hardware-page-nothing-dark", {true, false}},
                                                  {"hardware-page-nothing-rtl", {false, true}}};
    // The gate stays closed through the whole loop, so each look is taken with the computer still
    // unknown.
    for (const auto& [name, look] : looks) {
        ASSERT_TRUE(showPage(look));
        EXPECT_TRUE(shownItem("hardware-spinner"));
        EXPECT_FALSE(shownItem("hardware-scan"));
        EXPECT_FALSE(shownItem("hardware-recommended"));
        view.savePng(QString::fromLatin1(name));
    }
    // Detection resumes from here, and the recommendation appearing is the sign that its result
    // has reached the page.
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownItem("hardware-recommended"); }, 5000));
    EXPECT_FALSE(shownItem("hardware-spinner"));
    EXPECT_EQ(figures(), (QStringList{"Processor|Test CPU 8-core|8 cores", "Memory|16 GB|System RAM",
                                      "Graphics|Test graphics|CPU only", "Free disk|212 GB|Linux 6.1"}));
    EXPECT_EQ(text("hardware-recommendation"), "Qwen 3 4B Instruct for thinking");
    EXPECT_EQ(text("hardware-budget"),
              "Models may use up to 8.1 GB here, keeping room for hearing and voice.");
    EXPECT_EQ(view.find(QStringLiteral("hardware-page"))->findChild<HardwarePageModel*>()->subtitle(),
              "What Brenvik found, and what it recommends.");
}

TEST_F(HardwarePageTest, ScanAgainShowsTheNewFiguresAtOnce) {
    startHeld();
    gate.release();
    ASSERT_TRUE(showPage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownItem("hardware-recommended"); }, 5000));

    // Detection returns the fixture's hardware as it stands when it finishes, so changing the
    // field now decides what the next scan finds. The page still shows the 16 GB computer until
    // then.
    hardware = testComputer(32);
    hardware.metal = true;
    hardware.chip = QStringLiteral("Apple M3 Pro");
    hardware.gpu = QStringLiteral("Apple M3 Pro");
    hardware.cores = 12;
    hardware.os = QStringLiteral("macOS 14.5");
    // Closed again before the press: the new scan waits at the gate, which keeps the scanning
    // state in place for the checks below.
    gate.open = false;
    // What the page shows when the toast comes.
    QString recommendationAtToast;
    // The text is taken inside the signal, at the moment the toast appears. Read after the wait
    // below, it could already have caught up, and a toast that came before the new figures would
    // go unnoticed.
    QObject::connect(&messenger, &harlune::ui::SnackMessenger::snackChanged, &messenger, [&] {
        if (messenger.showing() && messenger.text() == QStringLiteral("Scan finished."))
            recommendationAtToast = text("hardware-recommendation");
    });
    ASSERT_TRUE(harlune::ui::testing::press(view, QStringLiteral("hardware-scan")));
    // The disabled button shows that the scan has begun; the label and the old recommendation are
    // only worth checking after that.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !view.find(QStringLiteral("hardware-scan"))->isEnabled(); }, 5000))
        << "a scan under way is not started twice";
    EXPECT_EQ(view.property("hardware-scan", "label").toString(), QString::fromUtf16(u"Scanning\u2026"));
    view.savePng(QStringLiteral("hardware-page-scanning"));
    // The earlier result stays on the page while the scan runs, rather than giving way to the
    // spinner.
    EXPECT_EQ(text("hardware-recommendation"), "Qwen 3 4B Instruct for thinking");

    gate.release();
    ASSERT_TRUE(toasted(QStringLiteral("Scan finished.")));
    // Already the model for 32 GB, so the page was up to date when the toast said the scan was
    // finished.
    EXPECT_EQ(recommendationAtToast, "Qwen 3 8B for thinking");
    // Metal changes two details besides the names: memory is called unified, and the graphics run
    // on the GPU instead of "CPU only".
    EXPECT_EQ(figures(),
              (QStringList{"Processor|Apple M3 Pro|12 cores", "Memory|32 GB|Unified (shared with GPU)",
                           QString::fromUtf16(u"Graphics|Apple M3 Pro|GPU (Metal) \u00b7 shared memory"),
                           "Free disk|212 GB|macOS 14.5"}));
    EXPECT_EQ(text("hardware-budget"),
              "Models may use up to 20.9 GB here, keeping room for hearing and voice.");
    // The engine itself holds the new facts, not just the page.
    EXPECT_EQ(engine().hardware()->memoryGb, 32);
    EXPECT_TRUE(view.find(QStringLiteral("hardware-scan"))->isEnabled());
    EXPECT_EQ(view.property("hardware-scan", "label").toString(), "Scan again");

    // Saved only now, so the pictures show the second computer.
    const std::pair<const char*, Look> looks[] = {{"hardware-page-ready-light", {false, false}},
                                                  {"hardware-page-ready-dark", {true, false}},
                                                  {"hardware-page-ready-rtl", {false, true}}};
    for (const auto& [name, look] : looks) {
        ASSERT_TRUE(showPage(look));
        view.savePng(QString::fromLatin1(name));
    }
    EXPECT_TRUE(harlune::ui::testing::iconOnlyButtons(view.window()->contentItem()).isEmpty());
}

TEST_F(HardwarePageTest, AComputerWhoseFactsCouldNotBeReadGetsTheSmallestModel) {
    // A default Hardware stands for facts that could not be read: memory and free disk are zero
    // and the system's name is empty. Only the fields set below have something to show.
    hardware = Hardware{};
    hardware.chip = QStringLiteral("Unknown processor");
    hardware.gpu = QStringLiteral("Unknown");
    hardware.cores = 4;
    startHeld();
    gate.release();
    const std::pair<const char*, Look> looks[] = {{"hardware-page-failed-light", {false, false}},
                                                  {"hardware-page-failed-dark", {true, false}},
                                                  {"hardware-page-failed-rtl", {false, true}}};
    for (const auto& [name, look] : looks) {
        ASSERT_TRUE(showPage(look));
        // Waited for in each look, since the page is shown anew every time round.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownItem("hardware-recommended"); }, 5000));
        view.savePng(QString::fromLatin1(name));
    }
    // The last entry ends in a bare "|" because its detail is the system's name, which is empty
    // here.
    EXPECT_EQ(figures(), (QStringList{"Processor|Unknown processor|4 cores", "Memory|0 GB|System RAM",
                                      "Graphics|Unknown|CPU only", "Free disk|0 GB|"}));
    // With no memory found the page still recommends a model, and the budget reads 0.0 rather than
    // going below zero.
    EXPECT_EQ(text("hardware-recommendation"), "Qwen 2.5 0.5B for thinking");
    EXPECT_EQ(text("hardware-budget"),
              "Models may use up to 0.0 GB here, keeping room for hearing and voice.");
}

} // namespace
} // namespace harlune::desk
