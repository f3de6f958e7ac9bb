/*
 * Runs addFromPhoto() from start to end, with the three questions it asks the user answered by the
 * fixture: which picture, whether to download a vision model, and which found records to keep. The
 * fake service supplies the rows a picture is read as and records what is added. The usual path is
 * pick, read, review, add and a toast; a NoVision error leads to the download offer and, once
 * accepted, back to picking. The answers also count themselves and keep what the review showed, so
 * a test can check it after the flow has ended.
 */
#include "harlune_ui/ui/builder/photo_records_flow.h"

#include "harlune_apps/app_server/no_vision.h"
#include "harlune_ui/ui/builder/photo_records_model.h"
#include "harlune_ui/ui/builder/tests/wizard_fixture.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

using platform::testing::runTask;

// The row holds the spec as dumped JSON text, not as a nested object. The table knows only "name"
// and "price", so other keys in a found record have no label to be shown with.
BuiltApp servicesApp() {
    AppSpec spec;
    spec.name = "Cuts";
    TableSpec services;
    services.id = "services";
    services.title = "Services";
    FieldSpec name;
    name.id = "name";
    name.label = "Name";
    FieldSpec price;
    price.id = "price";
    price.label = "Price";
    price.type = "money";
    services.fields = {name, price};
    spec.tables = {services};
    BuiltApp app;
    app.row = Json{{"id", 9}, {"name", "Cuts"}, {"spec", spec.toJson().dump()}};
    return app;
}

class PhotoRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { model.appsService = &apps; }

    // These lambdas are coroutines, and their captures live in the closure, not in the coroutine's
    // own frame, so a closure has to stay alive until its call has finished.
    PhotoRecordsAsks asks(bool add = true) {
        PhotoRecordsAsks given;
        given.pickPicture = [this]() -> QCoro::Task<std::optional<QByteArray>> {
            ++picks;
            // Picks past the limit answer as if the user had cancelled. That also ends a flow that
            // keeps starting over. The refused pick is counted too.
            if (picks > pickLimit)
                co_return std::nullopt;
            co_return QByteArray("picture");
        };
        given.askVisionDownload = [this]() -> QCoro::Task<bool> {
            ++offers;
            co_return download;
        };
        given.askFoundRecords = [this, add](PhotoRecordsModel& found) -> QCoro::Task<bool> {
            // The title and rows are taken before anything is unticked, the button's label after
            // it, so the label shows the effect of toggle().
            title = found.title();
            rows = found.rows();
            for (int i : untick)
                found.toggle(i);
            addLabel = found.addLabel();
            co_return add;
        };
        return given;
    }

    QCoro::Task<void> run(PhotoRecordsAsks given) {
        return addFromPhoto(&view, &model, servicesApp(), QStringLiteral("services"), std::move(given));
    }

    WizardAppModel model;
    WizardApps apps;
    QQuickItem view;
    int picks = 0;
    int pickLimit = 1;
    int offers = 0;
    bool download = false;
    QList<int> untick;
    QString title;
    QVariantList rows;
    QString addLabel;
};

TEST_F(PhotoRecordsTest, FoundRecordsAreReviewedAndTheTickedOnesAdded) {
    // Each row is a case of its own: a complete record, one without a name, and one with a key the
    // table does not have. They show as "Price: 12", "(no name)" and "extra: true", the last under
    // its raw key.
    apps.rows = [] {
        return std::vector<Json>{Json{{"name", "Cut"}, {"price", 12}}, Json{{"price", "8.50"}},
                                 Json{{"name", "Beard trim"}, {"extra", true}}};
    };
    // Unticking index 1 of three rows gives "Add 2", and "Beard trim" moves up from index 2 to
    // index 1 of what is added.
    untick = {1};
    runTask(run(asks()));
    EXPECT_EQ(title, QStringLiteral("Found 3 services"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("title")].toString(), QStringLiteral("Cut"));
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("subtitle")].toString(), QStringLiteral("Price: 12"));
    EXPECT_EQ(rows[1].toMap()[QStringLiteral("title")].toString(), QStringLiteral("(no name)"));
    EXPECT_EQ(rows[2].toMap()[QStringLiteral("subtitle")].toString(), QStringLiteral("extra: true"));
    EXPECT_EQ(addLabel, QStringLiteral("Add 2"));
    ASSERT_EQ(apps.added.size(), 1u);
    EXPECT_EQ(apps.added[0].size(), 2u);
    EXPECT_EQ(apps.added[0][1].value("name", ""), "Beard trim");
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("Added 2 to services.")});
}

TEST_F(PhotoRecordsTest, CancelledReviewAddsNothing) {
    apps.rows = [] { return std::vector<Json>{Json{{"name", "Cut"}}}; };
    // The reading succeeds and the review is shown, but its answer is no, so the flow ends without
    // adding or saying anything.
    runTask(run(asks(false)));
    EXPECT_TRUE(apps.added.empty());
    EXPECT_TRUE(model.toasts.isEmpty());
}

TEST_F(PhotoRecordsTest, EachFailureEndsInItsMessage) {
    struct Case {
        const char* name;
        std::function<std::vector<Json>()> rows;
        QStringList toasts;
    };
    // An empty reading is no error to the service, yet the user still gets advice. A UserError has
    // its sentence put behind a prefix that says which step failed.
    const std::vector<Case> cases{
        {"nothing read",
         [] { return std::vector<Json>{}; },
         {QStringLiteral("Nothing readable was found. Try a sharper, straighter photo.")}},
        {"another failure",
         []() -> std::vector<Json> { throw platform::UserError(QStringLiteral("The model timed out.")); },
         {QStringLiteral("Could not read the picture: The model timed out.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.toasts.clear();
        // The pick count carries over between cases. Without this reset the second case would be
        // refused a picture and would never reach the reading.
        picks = 0;
        apps.rows = c.rows;
        runTask(run(asks()));
        EXPECT_EQ(model.toasts, c.toasts);
        EXPECT_TRUE(apps.added.empty());
    }
}

TEST_F(PhotoRecordsTest, NoVisionOffersTheModelAndStartsAgainOnceItArrives) {
    int reads = 0;
    apps.rows = [&]() -> std::vector<Json> {
        // Only the first reading lacks a vision model, so the flow can finish on its second round.
        if (++reads == 1)
            throw NoVision();
        return {Json{{"name", "Cut"}}};
    };
    download = true;
    model.visionAfterPull = QStringLiteral("gemma3:4b");
    // After the download the flow asks for a picture again instead of reusing the first one. With
    // the default limit of 1 that second pick would be refused and nothing would be added.
    pickLimit = 2;
    runTask(run(asks()));
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(model.pullsAsked, 1);
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(model.toasts, (QStringList{QStringLiteral("Downloading Gemma 3… you can keep working."),
                                         QStringLiteral("Added 1 to services.")}));
}

TEST_F(PhotoRecordsTest, DecliningTheVisionModelEndsTheFlow) {
    apps.rows = []() -> std::vector<Json> { throw NoVision(); };
    download = false;
    runTask(run(asks()));
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(model.pullsAsked, 0);
    EXPECT_EQ(picks, 1);
    // Declining is the user's own choice, so it ends the flow without a message, and no second
    // picture is asked for.
    EXPECT_TRUE(model.toasts.isEmpty());
}

TEST_F(PhotoRecordsTest, NothingPickedNothingRead) {
    // With a limit of 0 even the first pick is cancelled, and the service must not be asked to
    // read anything.
    pickLimit = 0;
    runTask(run(asks()));
    EXPECT_FALSE(apps.calls.contains(QStringLiteral("rowsFromPicture=services")));
}

} // namespace
} // namespace harlune::ui::testing
