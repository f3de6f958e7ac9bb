#pragma once

// The team page over a real cloud session on the stand-in, inside a snack messenger: the page is loaded
// first and handed the session afterwards, so a test can set faults before the first load goes out.

#include "brenvik_app/src/cloud/account/team/team_page.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace brenvik::team_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::CloudStandin;
using platform::testing::runTask;

class TeamPageTest : public account_testing::AccountViewTest {
protected:
    // The page for `account`'s session in its workspace, after its first load.
    TeamPageModel* showAs(const QString& account, QSize size = {1120, 1400}, Look look = {},
                          const QString& wording = QStringLiteral("en")) {
        signedInAs(account);
        enterBakery();
        cloud->clearRequests();
        TeamPageModel* model = loadPage(size, look, wording);
        if (model && !giveSession(*model))
            ADD_FAILURE() << "the first load did not end";
        return model;
    }

    // The bakery becomes the session's workspace when the person belongs to several businesses.
    void enterBakery() {
        if (session->workspace() && session->workspaceId() == QLatin1String("biz_bakery"))
            return;
        for (const Workspace& workspace : session->me()->workspaces) {
            if (workspace.id == QLatin1String("biz_bakery"))
                runTask(session->enterWorkspace(workspace), std::chrono::seconds(20));
        }
        EXPECT_EQ(session->workspaceId(), "biz_bakery");
    }

    TeamPageModel* loadPage(QSize size, Look look, const QString& wording) {
        const QString body = QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; "
                                            "height: %1\n"
                                            "  TeamPage { objectName: \"page\"; anchors.fill: parent; "
                                            "wording: \"%2\" } }")
                                 .arg(size.height() - 32)
                                 .arg(wording);
        QQuickItem* root = harness->load(body, size, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        page = harness->find(QStringLiteral("page"));
        return page ? page->property("model").value<TeamPageModel*>() : nullptr;
    }

    bool giveSession(TeamPageModel& model) {
        QSignalSpy loads(&model, &TeamPageModel::loadEnded);
        page->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        const bool ended = loads.wait(10'000);
        harness->grab();
        return ended;
    }

    // Runs `start` and waits for the action's end and, when it succeeded, for the reload it started.
    static bool afterAction(TeamPageModel& model, const std::function<void()>& start) {
        QSignalSpy actions(&model, &TeamPageModel::actionEnded);
        QSignalSpy loads(&model, &TeamPageModel::loadEnded);
        const int before = model.loadsStarted();
        start();
        if (actions.isEmpty() && !actions.wait(10'000))
            return false;
        return model.loadsStarted() == before || !loads.isEmpty() || loads.wait(10'000);
    }

    // Waits until `done` holds, turning the event loop; false after 10 s.
    bool until(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i)
            QTest::qWait(10);
        harness->grab();
        return done();
    }

    // Anywhere in the window, the dialogs in its overlay too.
    QQuickItem* item(const QString& objectName) const {
        return harlune::ui::testing::findItem(harness->window()->contentItem(), objectName);
    }
    bool shown(const QString& objectName) const {
        QQuickItem* found = item(objectName);
        return found && found->isVisible();
    }
    // Clicks like a person, after scrolling the page to the control when it lies outside the view.
    void click(const QString& objectName) {
        QQuickItem* target = item(objectName);
        QQuickItem* flick = item(QStringLiteral("team-flick"));
        QQuickItem* content = flick ? flick->property("contentItem").value<QQuickItem*>() : nullptr;
        if (target && content && content->isAncestorOf(target)) {
            const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
            const qreal shownFrom = flick->property("contentY").toReal();
            if (top < shownFrom || top + target->height() > shownFrom + flick->height())
                flick->setProperty("contentY", std::max(0.0, top - flick->height() / 3));
            harness->grab();
        }
        harlune::ui::testing::clickItem(harness->window(), target);
        harness->grab();
    }
    QString textOf(const QString& objectName) const {
        QQuickItem* found = item(objectName);
        return found ? found->property("text").toString() : QString();
    }
    QString labelOf(const QString& objectName) const {
        QQuickItem* found = item(objectName);
        return found ? found->property("label").toString() : QString();
    }
    QString snack() const { return harness->property(QStringLiteral("snacks"), "text").toString(); }

    // The bodies of the recorded requests with this method and path.
    std::vector<Json> bodiesOf(const char* method, const QString& path) {
        std::vector<Json> bodies;
        for (const Json& request : cloud->requests()) {
            if (request.value("method", std::string()) == method &&
                request.value("path", std::string()) == path.toStdString())
                bodies.push_back(request.value("body", Json()));
        }
        return bodies;
    }

    QQuickItem* page = nullptr;
};

} // namespace brenvik::team_testing
