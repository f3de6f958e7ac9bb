// The cards' hand-over evidence button and the view it opens, over the owner's session on the cloud
// stand-in: the engine's evidence call comes first (its failure changes nothing), then the view shows the
// recorded photo, "No hand-over photo yet." or the failure's text; pictures in light, dark and Persian.

#include "brenvik_app/src/cloud/deliveries/deliveries_api_handle.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_evidence_button.h"
#include "brenvik_app/src/cloud/deliveries/handover/handover_evidence_view.h"

#include "brenvik_app/src/cloud/deliveries/tests/handover_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::deliveries_testing {
namespace {
namespace evidence_view_cases {

// Serves both as the path of the stored picture and as the base of the address the cloud answers
// with.
const QString kPhotoPath = QStringLiteral("/api/t/biz_bakery/handover-photos/12.png");

class EvidenceViewTest : public HandoverTest {
protected:
    // The button of order 12 on a card, over a page host that shows each opened page below it.
    void showButton(const QString& wording, Look look) {
        readyAs(standin_client::ownerId, false);
        // Shared between the test and the handle: the button calls it through the handle, while
        // the test scripts it and reads its calls.
        scripted = std::make_shared<ScriptedDeliveriesApi>();
        handle = std::make_unique<DeliveriesApiHandle>(scripted);
        // The host stands in for the app's pages: openHubPage creates the given component as its
        // child, records the title and returns the page. The list is reassigned through concat(),
        // as pushing into a var array would not signal a change.
        const QString body =
            QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; height: 560\n"
                           "  Column { width: parent.width; spacing: 12\n"
                           "    HandoverEvidenceButton { tenant: \"biz_bakery\"; "
                           "app: 3; order: "
                           "12; canManage: true; wording: \"%1\"; pages: host }\n"
                           "    Item { id: host; objectName: \"pages\"; width: parent.width; height: 440\n"
                           "      property var opened: []\n"
                           "      function openHubPage(title, body, properties) {\n"
                           "        const page = body.createObject(host, Object.assign({ width: host.width "
                           "}, properties))\n"
                           "        host.opened = host.opened.concat([title])\n"
                           "        return page } } } }")
                .arg(wording);
        ASSERT_TRUE(harness->load(body, {520, 600}, look)) << harness->errors().toStdString();
        QQuickItem* button = harness->find(QStringLiteral("handover-evidence-12"));
        ASSERT_TRUE(button);
        // The session and the API are C++ objects that the QML text cannot name, so they are set
        // once the button exists and before it is pressed.
        button->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        button->setProperty("deliveries", QVariant::fromValue<QObject*>(handle.get()));
    }
    // Presses the button and returns the view's state once loading is over, or nullptr if the
    // press, the view or the loading fails, so callers assert the result before using it.
    HandoverEvidenceViewState* openView() {
        if (!press(QStringLiteral("handover-evidence-12")) ||
            !waitShown(QStringLiteral("handover-evidence-view")))
            return nullptr;
        auto* view = item(QStringLiteral("handover-evidence-view"))
                         ->property("model")
                         .value<HandoverEvidenceViewState*>();
        // Both conditions are needed: the view must have loaded something and have no request
        // still running.
        if (!view || !QTest::qWaitFor([&] { return view->loaded() && !view->busy(); }, 10'000))
            return nullptr;
        // Draws a frame with the final state before the caller reads the items or saves a picture.
        harness->grab();
        return view;
    }
    QStringList openedTitles() { return harness->property(QStringLiteral("pages"), "opened").toStringList(); }

    std::shared_ptr<ScriptedDeliveriesApi> scripted;
    std::unique_ptr<DeliveriesApiHandle> handle;
};

TEST_F(EvidenceViewTest, TheButtonAsksTheEngineThenShowsTheRecordedPhoto) {
    struct Case {
        const char* picture;
        const char* wording;
        Look look;
        const char* label;
        const char* hint;
    };
    // The first flag of the look goes with the dark picture, the second with the Persian one; the
    // labels must follow the wording, not the look.
    const std::vector<Case> cases{
        {"light", "en", {}, "Hand-over evidence", "Last delivered here"},
        {"dark", "en", {true, false}, "Hand-over evidence", "Last delivered here"},
        {"persian", "fa", {false, true}, "مدرک تحویل", "آخرین تحویل در اینجا"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.picture);
        // A harness loads one scene with one look, so each case gets its own.
        harness = std::make_unique<harlune::ui::testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        showButton(QString::fromLatin1(each.wording), each.look);
        EXPECT_EQ(textOf(QStringLiteral("handover-evidence-label")), QString::fromUtf8(each.label));
        EXPECT_EQ(textOf(QStringLiteral("handover-evidence-hint")), QString::fromUtf8(each.hint));
        savePicture(QStringLiteral("handover-evidence-button-") + QString::fromLatin1(each.picture));

        // Recorded after the button is shown but before it is pressed, since the cloud is asked
        // only on opening. The address has no host here, so it has to be resolved against the
        // cloud's own.
        recordPhoto(kPhotoPath + QStringLiteral("?v=1"), kPhotoPath);
        HandoverEvidenceViewState* view = openView();
        ASSERT_TRUE(view);
        // The engine and the cloud must both be asked about the same order and app.
        EXPECT_EQ(scripted->sent(QStringLiteral("deliveries.evidence")), (Json{{"order", 12}, {"app", 3}}));
        EXPECT_EQ(sent("POST", QStringLiteral("/api/t/biz_bakery/delivery-evidence"))[0]["body"],
                  (Json{{"app", 3}, {"order", 12}}));
        EXPECT_EQ(openedTitles(), QStringList{QString::fromUtf8(each.label)});
        // The picture is handed to QML inside the address itself. The path ends in .png while the
        // type reads xpm, so the ending does not decide the type.
        EXPECT_TRUE(view->photo().startsWith(QStringLiteral("data:image/xpm;base64,")));
        EXPECT_TRUE(shownNow(QStringLiteral("handover-evidence-photo")));
        EXPECT_FALSE(shownNow(QStringLiteral("handover-evidence-none")));
        EXPECT_FALSE(shownNow(QStringLiteral("handover-evidence-error")));
        savePicture(QStringLiteral("handover-evidence-view-") + QString::fromLatin1(each.picture));
        // The harness goes before the session, because the button in it still holds a pointer to
        // the session.
        harness.reset();
        session.reset();
    }
}

TEST_F(EvidenceViewTest, AFailedEngineCallStillOpensTheViewWithoutAPhoto) {
    showButton(QStringLiteral("en"), {});
    // The engine fails while the cloud answers normally without a photo, so the two outcomes can
    // be told apart: the view shows the cloud's "none" and nothing of the engine's error.
    scripted->fail(QStringLiteral("deliveries.evidence"), QStringLiteral("The engine is busy."));
    serveJson("POST", QStringLiteral("/api/t/biz_bakery/delivery-evidence"), 200,
              Json{{"photo_url", nullptr}});
    HandoverEvidenceViewState* view = openView();
    ASSERT_TRUE(view);
    // One call and no retry: the failure is passed over, and the view opens all the same.
    EXPECT_EQ(scripted->count(QStringLiteral("deliveries.evidence")), 1);
    EXPECT_TRUE(shownNow(QStringLiteral("handover-evidence-none")));
    EXPECT_EQ(textOf(QStringLiteral("handover-evidence-none")), u"No hand-over photo yet.");
    EXPECT_FALSE(shownNow(QStringLiteral("handover-evidence-photo")));
    EXPECT_TRUE(snackText().isEmpty());
    savePicture(QStringLiteral("handover-evidence-view-none-light"));
}

TEST_F(EvidenceViewTest, AFailedPhotoRequestShowsItsText) {
    showButton(QStringLiteral("fa"), {false, true});
    // The cloud's refusal comes with its own message, which the view shows word for word, even
    // under the Persian wording.
    serveJson("POST", QStringLiteral("/api/t/biz_bakery/delivery-evidence"), 403,
              Json{{"error", Json{{"code", "forbidden"}, {"message", "You can’t see this evidence."}}}});
    HandoverEvidenceViewState* view = openView();
    ASSERT_TRUE(view);
    EXPECT_EQ(textOf(QStringLiteral("handover-evidence-error")), u"You can’t see this evidence.");
    // A refusal must not look like an order that simply has no photo yet.
    EXPECT_FALSE(shownNow(QStringLiteral("handover-evidence-none")));
    savePicture(QStringLiteral("handover-evidence-view-error-persian"));
}

TEST_F(EvidenceViewTest, TheOpenerIsReplaceable) {
    showButton(QStringLiteral("en"), {});
    // The opener is static and so shared with other tests, and the replacement writes into a local
    // list, so the old one is kept to be put back.
    const HandoverEvidenceButtonState::ViewOpener kept = HandoverEvidenceButtonState::openView;
    std::vector<EvidenceViewRequest> opened;
    HandoverEvidenceButtonState::openView = [&opened](EvidenceViewRequest request) {
        opened.push_back(request);
    };
    ASSERT_TRUE(press(QStringLiteral("handover-evidence-12")));
    // The press only starts the work; the opener is called later, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 5'000));
    HandoverEvidenceButtonState::openView = kept;
    EXPECT_EQ(opened[0].tenant, kTenant);
    EXPECT_EQ(opened[0].app, 3);
    // The order crosses QML as a variant and must come back as the number 12, not as text.
    EXPECT_EQ(orderOfVariant(opened[0].order), Json(12));
    EXPECT_TRUE(opened[0].canManage);
    EXPECT_EQ(opened[0].session, session.get());
    // Opening a page is the job of the usual opener, so with another in its place the page host
    // sees nothing.
    EXPECT_TRUE(openedTitles().isEmpty());
}

} // namespace evidence_view_cases
} // namespace
} // namespace brenvik::deliveries_testing
