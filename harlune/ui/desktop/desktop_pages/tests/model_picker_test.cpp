/*
 * Runs the model picker in a real view against an engine and a scripted Ollama. A test first says
 * which models are installed and which fault to play, then starts the state, shows the picker and
 * waits for a row. Clicks go through the window, and their effect is checked on three sides: the
 * row's items, the engine's chosen model and stored setting, and the requests Ollama received.
 * Since rows arrive and change through the event loop, nearly all checks after a start or a click
 * begin with a wait.
 */
#include "harlune/ui/desktop/desktop_pages/model_picker_model.h"

#include "harlune/ui/desktop/desktop_pages/tests/held_hardware_fixture.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/window_driver.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace harlune::desk {
namespace {

using harlune::ui::testing::findItem;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Builds the model list Ollama is to report, with sizes in bytes and the name under both keys. No
// models gives an empty array, not null.
Json ollamaModels(std::initializer_list<std::pair<const char*, qint64>> named) {
    Json list = Json::array();
    for (const auto& [name, size] : named)
        list.push_back(Json{{"name", name}, {"model", name}, {"size", size}});
    return list;
}

// Finds rows by model name and the items inside them by object name. The same object names repeat
// in each row, so an item is always looked up within its row.
class ModelPickerTest : public testing::HeldHardwareTest {
protected:
    QQuickItem* showPicker(Look look = {}) {
        QQuickItem* root = show(view, QStringLiteral("ModelPicker { model: appState; width: parent.width }"),
                                {900, 640}, look);
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
    // Null until the row exists, which is what the tests wait on.
    QQuickItem* row(const QString& id) { return view.find(QStringLiteral("picker-row-") + id); }
    QQuickItem* in(const QString& id, const char* name) {
        QQuickItem* found = row(id);
        return found ? findItem(found, QString::fromLatin1(name)) : nullptr;
    }
    // False when the row, the item or its visibility is missing, so it can be polled before the
    // row has been made.
    bool visibleIn(const QString& id, const char* name) {
        QQuickItem* item = in(id, name);
        return item && item->isVisible();
    }
    // Some items carry their text in another property, such as "label" on a button or "tone" on a
    // note. A missing item reads as an empty string.
    QString textIn(const QString& id, const char* name, const char* property = "text") {
        QQuickItem* item = in(id, name);
        return item ? item->property(property).toString() : QString();
    }
    // The ids of the rows shown, top to bottom.
    QStringList rowOrder() {
        // The item tree need not list rows in the order they are drawn, so they are gathered from
        // the whole tree and then sorted by their height in the scene.
        QList<QQuickItem*> rows;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            // Hidden rows are left out, though the walk still goes on into their children.
            if (item->objectName().startsWith(QStringLiteral("picker-row-")) && item->isVisible())
                rows.append(item);
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(view.find(QStringLiteral("model-picker")));
        std::stable_sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        QStringList ids;
        // 11 is the length of "picker-row-", so "picker-row-gemma3:4b" gives "gemma3:4b".
        for (QQuickItem* row : rows)
            ids.append(row->objectName().mid(11));
        return ids;
    }
    // Counts the pull requests that reached Ollama, whatever the picker shows.
    int pullsSeen() { return int(ollama->control->seen().count(QStringLiteral("POST /api/pull"))); }
    // The item must exist by now, so callers wait for its row first.
    void click(const QString& id, const char* name) {
        view.grab();
        harlune::ui::testing::clickItem(view.window(), in(id, name));
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Desk.DesktopPages")}};
};

TEST_F(ModelPickerTest, SuggestionsThenModelsDownloadedEarlier) {
    // 16 GB: the catalogue suggests Qwen 3 4B Instruct, Gemma 3 4B, Llama 3.2 3B and Qwen 3 1.7B.
    withOllama(ollamaModels({{"mistral:7b", 4'113'301'824}, {"llama3.2:3b", 2'019'393'189}}));
    // The installed models are set before the state starts, so the engine can choose among them
    // from the beginning.
    startState();
    ASSERT_TRUE(showPicker());
    // mistral:7b is no suggestion: its row can only come from Ollama's list, so seeing it means
    // the list has arrived. A suggested row would need just the computer's facts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("mistral:7b")); }, 5000));
    EXPECT_EQ(rowOrder(),
              (QStringList{"qwen3:4b-instruct", "gemma3:4b", "llama3.2:3b", "qwen3:1.7b", "mistral:7b"}))
        << "an installed suggestion is shown once, in its place";
    // The budget for 16 GB is 8.1 GB, shown here without decimals.
    EXPECT_EQ(view.property("picker-fits-here", "text").toString(), "Up to 8 GB fits here");

    // A suggestion shows the catalogue's size, with one decimal here; the installed mistral:7b
    // below shows its bytes with two.
    EXPECT_EQ(textIn("qwen3:4b-instruct", "picker-size"), "2.5 GB");
    EXPECT_EQ(textIn("qwen3:4b-instruct", "picker-note", "label"), "Best for this computer");
    EXPECT_EQ(textIn("qwen3:4b-instruct", "picker-note", "tone"), "amber");
    EXPECT_EQ(textIn("gemma3:4b", "picker-note", "tone"), "neutral");
    EXPECT_EQ(textIn("qwen3:4b-instruct", "picker-status"), "Not downloaded");
    // The best suggestion's button stands out; the other suggestions get the normal one.
    EXPECT_EQ(textIn("qwen3:4b-instruct", "picker-download", "kind"), "primary");
    EXPECT_EQ(textIn("gemma3:4b", "picker-download", "kind"), "normal");
    EXPECT_EQ(textIn("gemma3:4b", "fit-pill", "fit"), "fits");
    EXPECT_EQ(textIn("gemma3:4b", "fit-pill", "label"), "Fits");

    // The engine took the installed suggestion that fits best.
    ASSERT_EQ(engine().ai().llmModel(), QStringLiteral("llama3.2:3b"));
    // The row in use is marked by its filled radio and its status, and offers neither a download
    // nor a use button.
    EXPECT_TRUE(in("llama3.2:3b", "picker-radio")->property("filled").toBool());
    EXPECT_EQ(textIn("llama3.2:3b", "picker-status"), QString::fromUtf16(u"Downloaded \u00b7 in use"));
    EXPECT_TRUE(visibleIn("llama3.2:3b", "fit-pill"));
    EXPECT_FALSE(visibleIn("llama3.2:3b", "picker-download"));
    EXPECT_FALSE(visibleIn("llama3.2:3b", "picker-use"));

    // The catalogue has no display name for it, so the row shows Ollama's own name.
    EXPECT_EQ(textIn("mistral:7b", "picker-name"), "mistral:7b");
    // 4,113,301,824 bytes divided by 1e9 is 4.113, cut to two decimals.
    EXPECT_EQ(textIn("mistral:7b", "picker-size"), "4.11 GB");
    EXPECT_EQ(textIn("mistral:7b", "picker-note", "label"), "Downloaded earlier");
    EXPECT_FALSE(visibleIn("mistral:7b", "fit-pill")) << "the catalogue lacks it";
    EXPECT_FALSE(in("mistral:7b", "picker-radio")->property("filled").toBool());
    EXPECT_EQ(textIn("mistral:7b", "picker-status"), QString::fromUtf16(u"Downloaded \u00b7 tap to use"));
    // Downloaded but not in use: the use button takes the place of the download.
    EXPECT_TRUE(visibleIn("mistral:7b", "picker-use"));
    EXPECT_FALSE(visibleIn("mistral:7b", "picker-download"));

    EXPECT_TRUE(harlune::ui::testing::iconOnlyButtons(view.window()->contentItem()).isEmpty());
}

TEST_F(ModelPickerTest, TapOrUseChoosesADownloadedModelAndTheInUseRowDoesNothing) {
    withOllama(ollamaModels({{"mistral:7b", 4'113'301'824}, {"llama3.2:3b", 2'019'393'189}}));
    startState();
    ASSERT_TRUE(showPicker());
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("mistral:7b")); }, 5000));
    // The taps below rest on this: llama3.2:3b is in use and mistral:7b is free to choose.
    ASSERT_EQ(engine().ai().llmModel(), QStringLiteral("llama3.2:3b"));

    // Two taps that must be ignored for different reasons: the first model is already in use, the
    // second is not downloaded.
    click("llama3.2:3b", "picker-tap");
    click("qwen3:4b-instruct", "picker-tap");
    // A choice is stored at once, so nothing stored now means nothing was chosen.
    EXPECT_EQ(engine().db().getSetting(QStringLiteral("llm.manual")), std::nullopt)
        << "the row in use and a row not downloaded do nothing when tapped";
    EXPECT_EQ(engine().ai().llmModel(), QStringLiteral("llama3.2:3b"));
    // Tapping a row that is not downloaded must not start its pull either; that is left to the
    // download button.
    EXPECT_EQ(pullsSeen(), 0);

    click("mistral:7b", "picker-tap");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return engine().ai().llmModel() == QStringLiteral("mistral:7b"); }, 5000));
    EXPECT_EQ(engine().db().getSetting(QStringLiteral("llm.manual")), QStringLiteral("1"))
        << "a tap is a choice by hand";
    // The two rows trade places: the model left behind offers its use button again, and the chosen
    // one loses it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleIn("llama3.2:3b", "picker-use"); }, 5000));
    EXPECT_TRUE(in("mistral:7b", "picker-radio")->property("filled").toBool());
    EXPECT_FALSE(visibleIn("mistral:7b", "picker-use"));

    // The button is the second way to choose and must lead to the same result as a tap on the row.
    click("llama3.2:3b", "picker-use");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return engine().ai().llmModel() == QStringLiteral("llama3.2:3b"); }, 5000));
}

TEST_F(ModelPickerTest, DownloadShowsItsProgressOnceAndChoosesTheModel) {
    withOllama(ollamaModels({{"llama3.2:3b", 2'019'393'189}}));
    // The pull stalls, so it stays under way at 0% for as long as the checks need.
    ollama->control->script(Json{{"fault", "stall@/api/pull"}});
    startState();
    ASSERT_TRUE(showPicker());
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("gemma3:4b")); }, 5000));

    // The view model is created inside the QML picker, so the test reaches the rows through the
    // item's children.
    auto* rows = qobject_cast<QAbstractItemModel*>(
        view.find(QStringLiteral("model-picker"))->findChild<ModelPickerModel*>()->rows());
    // Attached before the click, so that it watches the updates of the pull. In Fatal mode a
    // broken model rule ends the run on the spot.
    QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy rowChanges(rows, &QAbstractItemModel::dataChanged);

    click("gemma3:4b", "picker-download");
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleIn("gemma3:4b", "picker-meter"); }, 5000));
    // While the pull runs the download button serves as its progress label and cannot be pressed,
    // and the meter replaces the status.
    EXPECT_EQ(textIn("gemma3:4b", "picker-download", "label"), "0%");
    EXPECT_FALSE(in("gemma3:4b", "picker-download")->isEnabled());
    EXPECT_FALSE(visibleIn("gemma3:4b", "picker-status"));
    // dataChanged carries the first and last changed index. The same row in both means one row was
    // touched, and row 1 is gemma3:4b, the second suggestion for 16 GB.
    for (const QList<QVariant>& change : rowChanges) {
        EXPECT_EQ(change.at(0).toModelIndex().row(), change.at(1).toModelIndex().row())
            << "a pull changes its own row only";
        EXPECT_EQ(change.at(0).toModelIndex().row(), 1);
    }
    view.savePng(QStringLiteral("model-picker-downloading-light"));

    // A second press, by the view model too, starts nothing.
    click("gemma3:4b", "picker-download");
    view.find(QStringLiteral("model-picker"))->findChild<ModelPickerModel*>()->download("gemma3:4b");
    // Requests arrive through the event loop, so the test waits for the first one and then checks
    // that there was exactly one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pullsSeen() >= 1; }, 5000));
    EXPECT_EQ(pullsSeen(), 1);
    // The engine keeps running pulls by model name, so the same model appears once.
    EXPECT_EQ(engine().downloads().pulls().keys(), QStringList{"gemma3:4b"});

    // The pull lives in the engine: a picker made anew shows it still under way.
    const std::pair<const char*, Look> looks[] = {{"model-picker-downloading-dark", {true, false}},
                                                  {"model-picker-downloading-rtl", {false, true}}};
    for (const auto& [name, look] : looks) {
        // Showing the picker again gives a new view model, which has to learn of the pull from the
        // engine.
        ASSERT_TRUE(showPicker(look));
        ASSERT_TRUE(QTest::qWaitFor([&] { return visibleIn("gemma3:4b", "picker-meter"); }, 5000));
        EXPECT_EQ(textIn("gemma3:4b", "picker-download", "label"), "0%");
        view.savePng(QString::fromLatin1(name));
    }
}

TEST_F(ModelPickerTest, AFinishedPullIsDownloadedAndChosen) {
    withOllama(ollamaModels({{"llama3.2:3b", 2'019'393'189}}));
    startState();
    ASSERT_TRUE(showPicker());
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("qwen3:1.7b")); }, 5000));
    // No fault is scripted here, so the pull runs to its end.
    click("qwen3:1.7b", "picker-download");
    EXPECT_TRUE(toasted(QStringLiteral("qwen3:1.7b downloaded and selected.")));
    // The toast and the row are updated separately, so the row gets its own wait. A filled radio
    // is the mark of the model in use.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return visibleIn("qwen3:1.7b", "picker-radio") &&
                   in("qwen3:1.7b", "picker-radio")->property("filled").toBool();
        },
        5000));
    // Nothing was tapped after the download: the finished pull alone made this the chosen model.
    EXPECT_EQ(engine().ai().llmModel(), QStringLiteral("qwen3:1.7b"));
    EXPECT_FALSE(visibleIn("qwen3:1.7b", "picker-download"));
    EXPECT_TRUE(visibleIn("llama3.2:3b", "picker-use"));
}

TEST_F(ModelPickerTest, AFailedPullOffersTheDownloadAgain) {
    withOllama(ollamaModels({}));
    // Ollama answers the pull with a 404, so it fails without any progress.
    ollama->control->script(Json{{"fault", "404@/api/pull"}});
    startState();
    ASSERT_TRUE(showPicker());
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("qwen3:4b-instruct")); }, 5000));
    click("qwen3:4b-instruct", "picker-download");
    // Only the start of the toast is compared, because the reason after the colon depends on the
    // failure. On a timeout the toasts that did come are printed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !toasts.isEmpty() && toasts.last().startsWith("Download of qwen3:4b-instruct failed: ");
        },
        10'000))
        << toasts.join(u'|').toStdString();
    // The toast, the end of the pull in the engine and the row's update need not come in the same
    // turn, so each is waited for in order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine().downloads().pulls().isEmpty(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleIn("qwen3:4b-instruct", "picker-meter"); }, 5000));
    // Label and button are back as they were before the click, so the download can be tried again.
    EXPECT_EQ(textIn("qwen3:4b-instruct", "picker-download", "label"), "Download");
    EXPECT_TRUE(in("qwen3:4b-instruct", "picker-download")->isEnabled());
    const std::pair<const char*, Look> looks[] = {{"model-picker-failed-light", {false, false}},
                                                  {"model-picker-failed-dark", {true, false}},
                                                  {"model-picker-failed-rtl", {false, true}}};
    // Taken after the failure: the row looks like one not yet downloaded.
    for (const auto& [name, look] : looks) {
        ASSERT_TRUE(showPicker(look));
        ASSERT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("qwen3:4b-instruct")); }, 5000));
        view.savePng(QString::fromLatin1(name));
    }
}

TEST_F(ModelPickerTest, ATooLargeSuggestionCanStillBePulled) {
    // Set before the start, as detection reports this field. With no memory the catalogue still
    // suggests one model, marked as too large.
    hardware = testComputer(0);
    withOllama(ollamaModels({}));
    startState();
    ASSERT_TRUE(showPicker());
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("qwen2.5:0.5b")); }, 5000));
    EXPECT_EQ(rowOrder(), QStringList{"qwen2.5:0.5b"});
    // The pill only warns: the button stays enabled, and the click below really sends a pull.
    EXPECT_EQ(textIn("qwen2.5:0.5b", "fit-pill", "fit"), "tooLarge");
    EXPECT_EQ(view.property("picker-fits-here", "text").toString(), "Up to 0 GB fits here");
    ASSERT_TRUE(in("qwen2.5:0.5b", "picker-download")->isEnabled());
    click("qwen2.5:0.5b", "picker-download");
    EXPECT_TRUE(QTest::qWaitFor([&] { return pullsSeen() == 1; }, 5000));
}

TEST_F(ModelPickerTest, NothingUntilTheComputerIsKnown) {
    withOllama(ollamaModels({{"llama3.2:3b", 2'019'393'189}}));
    // Ollama's list is ready, so what the picker still lacks is the computer's facts behind the
    // gate.
    startHeld();
    ASSERT_TRUE(showPicker());
    QQuickItem* picker = view.find(QStringLiteral("model-picker"));
    EXPECT_FALSE(picker->isVisible());
    // The rows are empty as well, not merely hidden along with the picker.
    EXPECT_EQ(picker->findChild<ModelPickerModel*>()->rows()->rowCount(), 0);
    gate.release();
    // Once the facts are in, the picker must both appear and have its rows.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return picker->isVisible() && row(QStringLiteral("llama3.2:3b")); }, 5000));
}

TEST_F(ModelPickerTest, LooksInEachAppearance) {
    withOllama(ollamaModels({{"mistral:7b", 4'113'301'824}, {"llama3.2:3b", 2'019'393'189}}));
    startState();
    const std::pair<const char*, Look> looks[] = {
        {"model-picker-ready-light", {false, false}},
        {"model-picker-ready-dark", {true, false}},
        {"model-picker-ready-rtl", {false, true}},
    };
    // The pictures wait for mistral:7b, so they include a model from outside the suggestions.
    for (const auto& [name, look] : looks) {
        ASSERT_TRUE(showPicker(look));
        ASSERT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("mistral:7b")); }, 5000));
        view.savePng(QString::fromLatin1(name));
    }
    // Narrow: the trailing part goes under the name and the row still fits.
    ASSERT_TRUE(
        show(view, QStringLiteral("ModelPicker { model: appState; width: parent.width }"), {440, 900}));
    // Shown anew at 440 wide instead of 900, so the rows must be waited for again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("mistral:7b")); }, 5000));
    view.grab();
    QQuickItem* use = in("mistral:7b", "picker-use");
    // The button's box is moved into the row's coordinates, so its right edge can be compared with
    // the row's width directly.
    const QRectF box = use->mapRectToItem(row("mistral:7b"), QRectF(0, 0, use->width(), use->height()));
    EXPECT_LE(box.right(), row("mistral:7b")->width());
    view.savePng(QStringLiteral("model-picker-narrow"));
}

} // namespace
} // namespace harlune::desk
