/*
 * Loads the real QML page over a LocalAi with a scripted runtime and checks what a person would
 * see and be able to press. LocalAiFixture supplies the runtime, the fake df and the preferences;
 * PageFixture adds the page model and a view harness that finds items by object name, clicks them
 * and saves pictures. Most tests follow one path: prepare files or device facts, show the page,
 * hold or fail a runtime step, then compare labels and buttons. The view is rendered again with
 * grab() after a change so that the items catch up with the model.
 */
#include "brenvik_app/src/local_ai/local_ai_page.h"
#include "brenvik_app/src/local_ai/tests/local_ai_fixture.h"
#include "harlune_ui/testing/view_harness.h"

#include <QSignalSpy>
#include <QTest>

using namespace brenvik;
using namespace brenvik::testing;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

namespace {

// Members of this struct are destroyed before the base, so the page and view are gone by the time
// the base destructor waits for free-space readings to end.
struct PageFixture : LocalAiFixture {
    ViewHarness view{{"Harlune.Ui", "Brenvik.LocalAi"}};
    LocalAiPageModel page;

    // The page over the fixture's LocalAi, as a person sees it.
    void show(bool waitReady = true, const QString& locale = "en") {
        // A test that needs the LocalAi earlier, or wants to change the fake df after make() has
        // written it, calls make() itself. Otherwise facts such as `os` have to be set before
        // show().
        if (!ai)
            make();
        page.setAi(ai.get());
        page.setLocale(locale);
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(view.load("LocalAiPage { width: 720; height: 1100; pageModel: vm }", {760, 1140}, {},
                              {{"vm", QVariant::fromValue(&page)}}))
            << view.errors().toStdString();
        if (waitReady)
            runTask(ai->ready());
        // The download buttons depend on the free space, so the reading has to finish before the
        // page is looked at.
        runTask(ai->refreshFreeSpace());
        view.grab();
    }
    QString text(const QString& name) { return view.property(name, "text").toString(); }
    bool visible(const QString& name) {
        QQuickItem* item = view.find(name);
        // isVisible() also takes the parents into account, so an item inside a hidden panel counts
        // as hidden. An item that doesn't exist gives false too.
        return item && item->isVisible();
    }
    bool enabled(const QString& name) { return view.property(name, "enabled").toBool(); }
    QString pill(const QString& id) {
        return view.property("local-ai-model-" + id + "-pill", "label").toString();
    }
    // Popups live in the window's overlay, outside the page's items.
    static QQuickItem* itemIn(QQuickItem* item, const QString& name) {
        if (!item)
            return nullptr;
        if (item->objectName() == name)
            return item;
        // Searches depth first through the visual children, because a popup's items hang under the
        // window's overlay and not under the page.
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = itemIn(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem* popupItem(const QString& name) {
        // Renders once first, so that a popup opened by the last click is in the item tree.
        view.grab();
        return itemIn(view.window()->contentItem(), name);
    }
    void shot(const QString& name) { view.savePng("local_ai_" + name); }
};

} // namespace

TEST(LocalAiPageTexts, SizesAndPrefixes) {
    // Sizes are decimal: from 1,000,000,000 bytes they are shown in GB with one decimal, below
    // that in whole MB. 999,999,999 therefore stays in MB and rounds up to 1000.
    EXPECT_EQ(LocalAiPageModel::sizeText(3'000'000'000), "3.0 GB");
    EXPECT_EQ(LocalAiPageModel::sizeText(999'999'999), "1000 MB");
    EXPECT_EQ(LocalAiPageModel::sizeText(613'722'264), "614 MB");
    EXPECT_EQ(LocalAiPageModel::sizeText(2'588'147'712), "2.6 GB");
    EXPECT_EQ(LocalAiPageModel::withoutErrorPrefix("LocalAiException: Download interrupted. Try again."),
              "Download interrupted. Try again.");
    // "Bad state" contains a space, so it isn't taken for an error type and stays. In the next
    // case one prefix goes, even without a space after its colon, and the later "Exception:" is
    // kept.
    EXPECT_EQ(LocalAiPageModel::withoutErrorPrefix("Bad state: no element"), "Bad state: no element");
    EXPECT_EQ(LocalAiPageModel::withoutErrorPrefix("FormatError:x Exception: y"), "x Exception: y");
}

TEST_F(PageFixture, PlaceholderUntilReadyThenTheWholePage) {
    // Start-up is held so that the loading placeholder can be seen. The page is loaded here by
    // hand because show() would also wait for the free-space reading.
    runtime->holdInit = true;
    make();
    page.setAi(ai.get());
    ASSERT_TRUE(view.load("LocalAiPage { width: 720; height: 1100; pageModel: vm }", {760, 1140}, {},
                          {{"vm", QVariant::fromValue(&page)}}));
    EXPECT_TRUE(visible("local-ai-loading"));
    EXPECT_FALSE(visible("local-ai-models"));
    shot("loading");
    runtime->releaseInit.wake();
    runTask(ai->ready());
    runTask(ai->refreshFreeSpace());
    view.grab();
    EXPECT_FALSE(visible("local-ai-loading"));
    EXPECT_TRUE(visible("local-ai-models"));
    EXPECT_EQ(pill(gemma), "Not downloaded");
    EXPECT_EQ(text("local-ai-model-qwen3-0.6b-note"),
              "Text only, for computers with little memory or space. Can't read receipts.");
    EXPECT_EQ(text("local-ai-model-gemma4-e2b-size"),
              "2.6 GB download, Wi-Fi recommended · Apache 2.0 licence");
    // The fake df reports 100,000,000 KiB, which is 102,400,000,000 bytes, or 102.4 decimal GB.
    EXPECT_EQ(text("local-ai-free"), "102.4 GB free");
    EXPECT_TRUE(text("local-ai-memory-note").startsWith("This computer has about 8 GB of memory."));
    shot("ready");
}

TEST_F(PageFixture, UnsupportedDeviceShowsOnlyThePanel) {
    os = "freebsd";
    show();
    EXPECT_TRUE(visible("local-ai-unsupported"));
    EXPECT_FALSE(visible("local-ai-models"));
    EXPECT_FALSE(visible("local-ai-prefer"));
    // The panel shows the device's own reason unchanged.
    EXPECT_EQ(page.unsupportedText(), *ai->device().reason);
    shot("unsupported");
}

TEST_F(PageFixture, EachStatusHasItsPillAndButtons) {
    // The file is there before the LocalAi is made, as it would be after an earlier run of the
    // app.
    present(qwen);
    make();
    // Has to follow make(), since it takes the file names and sizes from the LocalAi's own models.
    installsWriteGoodFiles();
    show();
    struct Button {
        QString key;
        bool enabled;
    };
    // Compares the pill, the exact list and order of the row's buttons, and whether each is
    // visible and enabled. The keys come from the page model and the rest from the rendered items,
    // so the two have to agree.
    const auto expectButtons = [&](const QString& id, const QString& pillText,
                                   const std::vector<Button>& buttons, const char* state) {
        EXPECT_EQ(pill(id), pillText) << state;
        QStringList keys;
        // The model's rows are in a fixed order here: gemma first, qwen second.
        for (const QVariant& b : page.rows()[id == gemma ? 0 : 1].toMap()["buttons"].toList())
            keys << b.toMap()["key"].toString();
        QStringList expected;
        for (const Button& b : buttons) {
            expected << b.key;
            EXPECT_TRUE(visible(b.key)) << state << " " << b.key;
            EXPECT_EQ(enabled(b.key), b.enabled) << state << " " << b.key;
        }
        EXPECT_EQ(keys, expected) << state;
        shot(state);
    };
    expectButtons(gemma, "Not downloaded", {{"local-ai-download-gemma4-e2b", true}}, "not_downloaded");
    EXPECT_EQ(
        view.find("local-ai-download-gemma4-e2b")->findChild<QQuickItem*>("download-label")->property("text"),
        "Download");
    expectButtons(qwen, "Downloaded",
                  {{"local-ai-load-qwen3-0.6b", true}, {"local-ai-delete-qwen3-0.6b", true}}, "downloaded");

    // The install reports 45 percent and then waits, which keeps the row in its downloading state
    // while it is checked.
    runtime->holdInstall = true;
    runtime->percents = {45};
    view.click("local-ai-download-gemma4-e2b");
    ASSERT_TRUE(eventually([&] { return ai->stateOf(gemma).progress == 0.45; }));
    view.grab();
    expectButtons(gemma, "Downloading", {{"local-ai-cancel-gemma4-e2b", true}}, "downloading");
    EXPECT_EQ(text("local-ai-model-gemma4-e2b-progress"), "45% of 2.6 GB");
    runtime->releaseInstall.wake();
    ASSERT_TRUE(eventually([&] { return ai->stateOf(gemma).status == LocalModelStatus::downloaded; }));

    // Holds the creation of the model, so the short loading state can be seen: the load button
    // stays in its place but is disabled.
    runtime->holdCreate = true;
    view.click("local-ai-load-gemma4-e2b");
    view.grab();
    expectButtons(gemma, "Loading…", {{"local-ai-load-gemma4-e2b", false}}, "loading");
    runtime->releaseCreate.wake();
    ASSERT_TRUE(eventually([&] { return ai->stateOf(gemma).status == LocalModelStatus::loaded; }));
    view.grab();
    expectButtons(gemma, "Loaded",
                  {{"local-ai-unload-gemma4-e2b", true}, {"local-ai-delete-gemma4-e2b", true}}, "loaded");

    // Nothing is held from here on, so the next install fails at once. The raw "Connection
    // refused" has to reach the user as the sentence about the internet connection.
    runtime->holdInstall = false;
    runtime->installFailure = std::make_exception_ptr(std::runtime_error("Connection refused"));
    QSignalSpy errors(&page, &LocalAiPageModel::errorShown);
    view.click("local-ai-delete-qwen3-0.6b");
    ASSERT_TRUE(popupItem("local-ai-delete-confirm"));
    view.click(popupItem("local-ai-delete-confirm"));
    // qwen was downloaded at the start and has to be gone before its row offers a download again.
    ASSERT_TRUE(eventually([&] { return ai->stateOf(qwen).status == LocalModelStatus::notDownloaded; }));
    view.grab();
    view.click("local-ai-download-qwen3-0.6b");
    ASSERT_TRUE(eventually([&] { return errors.size() == 1; }));
    view.grab();
    const QString failed =
        "No connection to the model download. Check your internet connection and try again.";
    // The same sentence goes out with the signal and stays in the model's row, while the snack bar
    // opens as well.
    EXPECT_EQ(errors[0][0].toString(), failed);
    EXPECT_EQ(text("local-ai-model-qwen3-0.6b-error"), failed);
    EXPECT_TRUE(visible("snack-bar"));
    expectButtons(qwen, "Download failed", {{"local-ai-download-qwen3-0.6b", true}}, "error");
}

TEST_F(PageFixture, WhilePromptRunsOnlyDownloadsAndCancelsAreOffered) {
    present(gemma);
    make();
    show();
    runTask(ai->load(gemma));
    runtime->holdAnswer = true;
    // The task runs as far as the held answer and is then kept waiting, which is what makes busy()
    // 1.
    auto prompt = ai->generate("hi", {}, 10);
    view.grab();
    EXPECT_EQ(ai->busy(), 1);
    EXPECT_FALSE(enabled("local-ai-unload-gemma4-e2b"));
    EXPECT_FALSE(enabled("local-ai-delete-gemma4-e2b"));
    EXPECT_TRUE(enabled("local-ai-download-qwen3-0.6b"));
    shot("busy");
    // Goes to the page model directly, past the disabled item in the view, so the model itself has
    // to refuse. The status is checked after the prompt has ended.
    page.press("local-ai-unload-gemma4-e2b"); // a disabled button does nothing
    runtime->releaseAnswer.wake();
    runTask(std::move(prompt));
    EXPECT_EQ(ai->stateOf(gemma).status, LocalModelStatus::loaded);
}

TEST_F(PageFixture, MemoryWarningBelowEightyFivePercent) {
    // The model recommends 6 GB, which is 6144 MB, and 85 percent of that is 5222.4. So 5222 gives
    // a warning and 5223 does not.
    for (const auto& [mb, warns] : std::vector<std::pair<qint64, bool>>{{5222, true}, {5223, false}}) {
        memory = mb * 1'048'576;
        // Drops the old LocalAi, so that show() makes a new one that reads the changed memory
        // figure.
        ai.reset();
        show();
        EXPECT_EQ(visible("local-ai-model-gemma4-e2b-memory"), warns) << mb;
        if (warns) {
            EXPECT_EQ(text("local-ai-model-gemma4-e2b-memory"),
                      "This computer may be short of memory for it (6 GB recommended).");
        }
        EXPECT_FALSE(visible("local-ai-model-qwen3-0.6b-memory")) << mb;
    }
    shot("memory_warning_none");
}

TEST_F(PageFixture, NoSpaceOrNoReadingDisablesDownloads) {
    make();
    // Has to come after make(), which writes its own large figure for the fake df. 1000 KiB is
    // about 0.001 GB and is shown as 0.0.
    setFreeKib(1000);
    show();
    EXPECT_FALSE(enabled("local-ai-download-qwen3-0.6b"));
    EXPECT_EQ(text("model-space-qwen3-0.6b"), "Not enough space: this model needs 1.2 GB, your phone has 0.0 "
                                              "GB free. Free up space to download it.");
    // The fake df now prints nothing, so the free space is unknown. The page then shows no figure
    // and keeps downloads disabled, just as it does when space is short.
    setFreeKib(std::nullopt);
    page.setLocale("fa");
    runTask(ai->refreshFreeSpace());
    view.grab();
    EXPECT_EQ(text("local-ai-free"), "");
    EXPECT_EQ(text("model-space-gemma4-e2b"),
              "فضای خالی قابل بررسی نیست. پیش از دانلود، این صفحه را دوباره باز کنید تا بررسی تکرار شود.");
    EXPECT_FALSE(enabled("local-ai-download-gemma4-e2b"));
    // Persian is written from right to left, so the page has to turn its layout round as well.
    EXPECT_TRUE(page.rtl());
    shot("no_space_fa");
}

TEST_F(PageFixture, DeleteAsksFirstAndTappingOutsideDeletesNothing) {
    present(gemma);
    make();
    show();
    view.click("local-ai-delete-gemma4-e2b");
    QQuickItem* title = popupItem("local-ai-delete-title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text"), "Delete Gemma 4 E2B?");
    EXPECT_EQ(popupItem("local-ai-delete-text")->property("text"),
              "It frees 2.6 GB on this computer. You can download it again later.");
    shot("delete_dialog");
    // A point near the window's corner lies outside the dialog, so the click closes it without an
    // answer.
    QTest::mouseClick(view.window(), Qt::LeftButton, {}, QPoint(5, 5));
    view.grab();
    EXPECT_FALSE(page.deleteOpen());
    EXPECT_EQ(ai->stateOf(gemma).status, LocalModelStatus::downloaded);
    view.click("local-ai-delete-gemma4-e2b");
    view.click(popupItem("local-ai-delete-cancel"));
    EXPECT_FALSE(page.deleteOpen());
    // After both ways of backing out the file itself is still there, not just the status.
    EXPECT_TRUE(QFile::exists(runtime->modelPath(model(gemma).fileName())));
}

TEST_F(PageFixture, FailuresAreCleanedAndTranslated) {
    present(gemma);
    make();
    show(true, "fa");
    QSignalSpy errors(&page, &LocalAiPageModel::errorShown);
    // The raw text must not reach the user: the page shows its own sentence in the page's
    // language.
    runtime->loadFailure = std::make_exception_ptr(platform::UserError("out of memory"));
    view.click("local-ai-load-gemma4-e2b");
    ASSERT_TRUE(eventually([&] { return errors.size() == 1; }));
    EXPECT_EQ(errors[0][0].toString(),
              "این مدل بارگذاری نشد. مدل کوچک\u200Cتری انتخاب کنید یا برنامه را دوباره باز کنید.");
    view.grab();
    // A failed load leaves the file in place, so the row goes back to "Downloaded" and can be
    // tried again.
    EXPECT_EQ(pill(gemma), "Downloaded");
    shot("load_failed_fa");
    // After the page is closed a failure shows nothing.
    page.close();
    runTask(ai->unload());
    view.click("local-ai-load-gemma4-e2b");
    // Lets pending events run once, so an error signal that was still queued would be counted
    // below.
    QTest::qWait(0);
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(PageFixture, SwitchStoresThePreference) {
    make();
    show();
    EXPECT_EQ(text("local-ai-prefer-note"),
              "Download a model below first; until then the online AI is used.");
    page.setPrefer(true);
    ASSERT_TRUE(eventually([&] {
        // Opens the preferences file afresh, so the check passes only once the value has been
        // written to disk and not just held in memory.
        return KeyValueStore::open(prefs->path())->getBool(LocalAi::preferOnDeviceKey).value_or(false);
    }));
    view.grab();
    EXPECT_TRUE(view.property("local-ai-prefer", "value").toBool());
    // The switch is on, but with no model downloaded the note still says that the online AI is
    // used.
    EXPECT_EQ(text("local-ai-prefer-note"),
              "Download a model below first; until then the online AI is used.");
}

TEST_F(PageFixture, CancelReturnsQuietlyToNotDownloaded) {
    make();
    installsWriteGoodFiles();
    show();
    QSignalSpy errors(&page, &LocalAiPageModel::errorShown);
    runtime->holdInstall = true;
    view.click("local-ai-download-qwen3-0.6b");
    ASSERT_TRUE(eventually([&] { return ai->stateOf(qwen).status == LocalModelStatus::downloading; }));
    view.grab();
    view.click("local-ai-cancel-qwen3-0.6b");
    // The cancel was asked for while the install was held; the download ends once the install is
    // let go.
    runtime->releaseInstall.wake();
    ASSERT_TRUE(eventually([&] { return ai->stateOf(qwen).status == LocalModelStatus::notDownloaded; }));
    view.grab();
    EXPECT_EQ(pill(qwen), "Not downloaded");
    // A cancel is the user's own choice, so it raises no error message, and the row offers the
    // download again.
    EXPECT_EQ(errors.size(), 0);
}
