#pragma once

// The refund policy panel over a real cloud session on the stand-in, offscreen.

#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/pages/refund_policy/refund_policy_panel.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::refund_policy_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::waitUntil;
using platform::testing::CloudStandin;
using platform::testing::runTask;

inline const QString kBakery = QStringLiteral("biz_bakery");
inline const QString kCafe = QStringLiteral("biz_cafe");
inline const QString kBakeryPolicy = QStringLiteral("/api/t/biz_bakery/market/refund-policy");
inline const QString kCafePolicy = QStringLiteral("/api/t/biz_cafe/market/refund-policy");

class RefundPolicyTest : public AccountViewTest {
protected:
    RefundPolicyPanelState* panel() const { return modelOf<RefundPolicyPanelState>(_view); }

    // A session of the account in the workspace; the record starts empty.
    void signInTo(const QString& account, const QString& tenant = kBakery) {
        signInToWorkspace(account, tenant);
    }

    // The panel over the session, once its load has ended (unless told not to wait).
    RefundPolicyPanelState* showPanel(const QString& wording = QStringLiteral("en"), Look look = {},
                                      bool wait = true) {
        _view = show(QStringLiteral("RefundPolicyPanel"), wording, look, {640, 560});
        RefundPolicyPanelState* state = panel();
        EXPECT_NE(state, nullptr);
        if (state && wait) {
            EXPECT_TRUE(settled());
        }
        return state;
    }

    // No load on its way and no save running.
    bool settled() {
        RefundPolicyPanelState* state = panel();
        return state && QTest::qWaitFor([&] { return !state->loading() && !state->saving(); }, 10'000);
    }

    // Another of the owner's workspaces.
    void enter(const QString& tenant) {
        for (const Workspace& managed : session->managedWorkspaces()) {
            if (managed.id == tenant) {
                runTask(session->enterWorkspace(managed));
                break;
            }
        }
        ASSERT_EQ(session->workspaceId(), tenant);
    }

    // The share the stand-in keeps for the workspace, asked afresh.
    qint64 kept(const QString& tenant = kBakery) { return runTask(refundPolicy(session->api(), tenant)); }

    QVariantMap view() { return panel() ? panel()->view() : QVariantMap(); }

    // The shares offered, in order, and the one marked current.
    QList<qint64> offered() {
        QList<qint64> shares;
        for (const QVariant& choice : view().value(QStringLiteral("choices")).toList())
            shares << choice.toMap().value(QStringLiteral("value")).toLongLong();
        return shares;
    }
    std::optional<qint64> marked() {
        for (const QVariant& choice : view().value(QStringLiteral("choices")).toList()) {
            if (choice.toMap().value(QStringLiteral("current")).toBool())
                return choice.toMap().value(QStringLiteral("value")).toLongLong();
        }
        return std::nullopt;
    }

private:
    QQuickItem* _view = nullptr;
};

} // namespace brenvik::refund_policy_testing
