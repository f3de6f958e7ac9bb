#pragma once

// The purchase history over a real session on the stand-in, offscreen, with the system's clipboard
// replaced by one that records what it was given.

#include "brenvik_app/src/cloud/connectors/connector_actions.h"
#include "brenvik_app/src/cloud/purchase/history/purchase_history_page.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::history_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::waitUntil;
using platform::testing::runTask;

inline const QString kPurchases = QStringLiteral("/api/t/biz_bakery/billing/purchases");

class RecordingClipboard : public ClipboardSeam {
public:
    QCoro::Task<void> setText(QString text) override {
        if (refuse)
            throw ClipboardRefused();
        copied.append(text);
        co_return;
    }
    QStringList copied{};
    bool refuse = false;
};

class HistoryPageTest : public AccountViewTest {
protected:
    HistoryPageTest() { _seams = SystemConnectorActions::instance().setSeams({clipboard, {}}); }
    ~HistoryPageTest() override { SystemConnectorActions::instance().setSeams(_seams); }

    void signInToBakery(const QString& account = QStringLiteral("acct_owner")) {
        signInToWorkspace(account, QStringLiteral("biz_bakery"));
    }

    // The page over the session, once its load has ended.
    PurchaseHistoryPageState* showHistory(const QString& wording = QStringLiteral("en"), Look look = {}) {
        _view = show(QStringLiteral("PurchaseHistoryPage"), wording, look, {760, 900});
        PurchaseHistoryPageState* state = modelOf<PurchaseHistoryPageState>(_view);
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        EXPECT_TRUE(settled());
        harness->grab();
        return state;
    }

    bool settled() {
        PurchaseHistoryPageState* state = modelOf<PurchaseHistoryPageState>(_view);
        return state && waitUntil([&] { return !state->loading() && state->phase() != u"loading"; });
    }

    // The purchases list the service answers (through the stand-in) from now on.
    void answerPurchases(const Json& answer, int status = 200) {
        cloud->fault(answerWith(kPurchases, status, answer));
    }
    int loads() { return int(sent("GET", kPurchases).size()); }

    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();

private:
    SystemConnectorActions::Seams _seams{};
    QQuickItem* _view = nullptr;
};

} // namespace brenvik::history_testing
