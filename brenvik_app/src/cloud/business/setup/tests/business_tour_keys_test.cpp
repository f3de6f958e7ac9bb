// The tour finds its steps' elements on the real pages that carry their keys: the business hub's sections
// and its More group, and the owners' frame's settings entry beside the page and as a bottom tab. A page that
// drops or renames one of these keys fails here.

#include "brenvik_app/src/cloud/business/hub/tests/hub_state_fixture.h"
#include "brenvik_app/src/cloud/business/setup/tour_layout.h"
#include "brenvik_app/src/cloud/business/setup/tour_step.h"
#include "brenvik_app/src/cloud/ui/tests/owner_frame_fixture.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/testing/view_harness.h"

#include <QCoreApplication>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitUntil;

// Where the tour would highlight the step's element in a window-filling overlay; none when it finds none.
std::optional<QRectF> tourTargetOn(QQuickWindow* window, const QStringList& keys) {
    QQuickItem overlay;
    overlay.setSize(window->size());
    return findTourTarget(window->contentItem(), &overlay, keys);
}

const TourStep& tourStepWith(const char* key) {
    for (const TourStep& step : businessTour()) {
        if (step.targets.contains(QString::fromLatin1(key)))
            return step;
    }
    throw std::logic_error("no step points at that key");
}

class TourKeysOnTheHub : public hub_testing::HubStateTest {
protected:
    // The hub as the owner's host places it, with screens for the sections that libraries built over the hub
    // open (the menu, the websites, the QR codes and help).
    void showHub(const QString& more) {
        hubWindow = std::make_unique<ViewHarness>(QStringList{QStringLiteral("Harlune.Ui"),
                                                              QStringLiteral("QtQuick.Controls.Basic"),
                                                              QStringLiteral("Brenvik.Hub")});
        const QString body = QStringLiteral("Item { id: host; width: parent.width; height: 2360\n"
                                            "Component { id: stub; Item {} }\n"
                                            "BusinessHub { objectName: \"view\"; anchors.fill: parent; "
                                            "autoStart: false; moreScreens: (%1) } }")
                                 .arg(more);
        ASSERT_TRUE(hubWindow->load(body, {960, 2400})) << hubWindow->errors().toStdString();
        QQuickItem* view = hubWindow->find(QStringLiteral("view"));
        ASSERT_TRUE(view);
        view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        // The owner's pages: the websites section opens the site builder.
        frameHost = std::make_unique<owner_frame_testing::FrameHost>(hubWindow->engine());
        frameHost->holding(owner_frame_testing::allPermissions());
        view->setProperty("extras", QVariant::fromValue<QObject*>(&frameHost->extras));
        auto* state = view->property("hubState").value<BusinessHubState*>();
        ASSERT_TRUE(state);
        configure(*state);
        state->start();
        ASSERT_TRUE(waitUntil([&] { return state->overviewLoaded(); }));
        QCoreApplication::processEvents();
        hubWindow->grab();
    }

    std::unique_ptr<ViewHarness> hubWindow;
    std::unique_ptr<owner_frame_testing::FrameHost> frameHost;
};

TEST_F(TourKeysOnTheHub, EverySectionStepFindsItsElement) {
    signInAs(hub_testing::kOwner);
    overviews.answers[1] = hub_testing::overviewNamed("Olive");
    showHub(QStringLiteral("{\"hub-menu\": {body: stub, props: () => ({})}, "
                           "\"hub-websites\": {body: stub, props: () => ({})}, "
                           "\"hub-qr\": {body: stub, props: () => ({})}, "
                           "\"hub-help\": {body: stub, props: () => ({})}}"));
    QQuickWindow* window = hubWindow->window();
    for (const char* key : {"hub-menu", "hub-websites", "hub-offers", "hub-more"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(tourTargetOn(window, {QString::fromLatin1(key)}).has_value());
    }
    // The QR codes and help live in the folded More group: the group stands in until it is opened.
    const std::optional<QRectF> more = tourTargetOn(window, {QStringLiteral("hub-more")});
    EXPECT_EQ(tourTargetOn(window, tourStepWith("hub-qr").targets), more);
    hubWindow->click(QStringLiteral("hub-more"));
    hubWindow->grab();
    for (const char* key : {"hub-qr", "hub-help"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(waitUntil([&] { return tourTargetOn(window, {QString::fromLatin1(key)}).has_value(); }));
        EXPECT_EQ(tourTargetOn(window, tourStepWith(key).targets),
                  tourTargetOn(window, {QString::fromLatin1(key)}));
    }
}

class TourKeysOnTheOwnerFrame : public ::testing::Test {
protected:
    void show(int width) {
        const QString body = QStringLiteral("Item { width: 0; height: 0\n"
                                            "  OwnerFrame { x: -16; y: -16; width: %1; height: 700;"
                                            " model: fake; extras: hostExtras } }")
                                 .arg(width);
        ASSERT_TRUE(view.load(body, {width, 700}, {},
                              {{"fake", QVariant::fromValue<QObject*>(&fake)},
                               {"hostExtras", QVariant::fromValue<QObject*>(&host.extras)}}))
            << view.errors().toStdString();
        view.grab();
    }

    harlune::ui::testing::FakeAppModel fake;
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Extras", "Brenvik.Cloud"}};
    owner_frame_testing::FrameHost host{view.engine()};
};

TEST_F(TourKeysOnTheOwnerFrame, TheSettingsStepFindsTheEntryBesideThePageAndAsATab) {
    const QStringList settings = tourStepWith("nav-settings").targets;
    host.holding(owner_frame_testing::allPermissions());
    show(1100);
    EXPECT_EQ(tourTargetOn(view.window(), settings),
              tourTargetOn(view.window(), {QStringLiteral("nav-settings")}));
    EXPECT_TRUE(tourTargetOn(view.window(), settings).has_value());

    // A narrow window with few pages: settings is one of the bottom tabs.
    host.holding({QStringLiteral("calls_answer"), QStringLiteral("calls_history")});
    show(640);
    EXPECT_TRUE(tourTargetOn(view.window(), {QStringLiteral("tab-settings")}).has_value());
    EXPECT_EQ(tourTargetOn(view.window(), settings),
              tourTargetOn(view.window(), {QStringLiteral("tab-settings")}));
}

} // namespace
} // namespace brenvik
