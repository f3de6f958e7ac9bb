#pragma once

// The call-credit views over a real cloud session on the stand-in: the call-credit answers come from the
// stand-in's route or from an answer fault, the pages the fixes lead to are recorded instead of shown.

#include "brenvik_app/src/cloud/call_credit.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "harlune_ui/testing/view_harness.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik::credit_views {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

class CreditViewTest : public session_testing::SessionTest {
protected:
    void SetUp() override {
        callCredits().clear();
        savedNavigator = creditNavigator();
        creditNavigator().openSupport = [this](QString subject) -> QCoro::Task<void> {
            opened.push_back(QStringLiteral("support: ") + subject);
            co_return;
        };
        creditNavigator().openPlanAndBilling = [this](CloudSession&, QString asset) -> QCoro::Task<void> {
            opened.push_back(QStringLiteral("billing: ") + asset);
            co_return;
        };
    }
    void TearDown() override {
        harness.reset();
        creditNavigator() = savedNavigator;
        callCredits().clear();
    }

    // The account's stored sign-in restored to its ready workspace; the workspace's id.
    QString readyAs(const QString& account) {
        storeSignIn(account);
        makeSession();
        restore();
        EXPECT_EQ(session->stage(), CloudStage::ready) << account.toStdString();
        return session->workspaceId();
    }

    QString creditPath() const { return QStringLiteral("/api/t/") + session->workspaceId() + "/call-credit"; }

    // From now on the workspace's call credit is this answer.
    void answerCredit(const Json& answer) {
        cloud->clearFaults();
        cloud->fault(answerWith(creditPath(), 200, answer));
    }

    // Loads a view under the session (reachable as `cloudSession`) and, for a status view, waits for the
    // call credit it asks for when it is first shown.
    QQuickItem* show(const QString& body, bool waitForCredit, QSize size = {640, 200}, Look look = {}) {
        callCredits().clear();
        QSignalSpy read(&callCredits(), &platform::Notifier::changed);
        QQuickItem* root =
            harness->load(body, size, look,
                          {{QStringLiteral("cloudSession"), QVariant::fromValue<QObject*>(session.get())}});
        EXPECT_TRUE(root) << harness->errors().toStdString();
        if (waitForCredit && read.isEmpty()) {
            EXPECT_TRUE(read.wait(10'000)) << "the call credit was never read";
        }
        harness->grab();
        return root;
    }

    bool shown(const QString& objectName) const {
        QQuickItem* item = harness->find(objectName);
        return item && item->isVisible();
    }

    QString textOf(const QString& objectName) const {
        return harness->property(objectName, "text").toString();
    }

    // Saves what the window shows under the build's picture folder.
    void savePicture(const QString& name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(CLOUD_UI_PNG_DIR)));
        EXPECT_TRUE(harness->grab().save(platform::testing::buildPath(QStringLiteral(CLOUD_UI_PNG_DIR)) +
                                         u'/' + name + QStringLiteral(".png")));
    }

    std::unique_ptr<ViewHarness> harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Cloud")});
    std::vector<QString> opened;
    CreditNavigator savedNavigator;
};

} // namespace brenvik::credit_views
