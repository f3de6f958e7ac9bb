#pragma once

// The backups page over a real cloud session on the stand-in, offscreen, with its timers on the test's
// manual clock and downloads going to a recording opener that fetches what it is given once, as a browser
// would.

#include "brenvik_app/src/cloud/connectors/connector_actions.h"
#include "brenvik_app/src/cloud/settings/backups/backup_requests.h"
#include "brenvik_app/src/cloud/settings/backups/backups_page.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include "platform/testing/fetching_url_opener.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik::backups_testing {

using account_testing::AccountViewTest;
using account_testing::loggedLines;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

// Opens in the "browser" by fetching the address; keeps what it was asked to open.
class RecordingOpener : public OpenerSeam {
public:
    bool openInApp(const QUrl&) override { return false; }
    bool openInBrowser(const QUrl& address) override {
        opened.push_back(address);
        return refuse ? false : browser.opener()(address);
    }

    std::vector<QUrl> opened;
    platform::testing::FetchingUrlOpener browser;
    bool refuse = false;
};

inline const QString kBakeryBackups = QStringLiteral("/api/t/biz_bakery/backups");

class BackupsPageTest : public AccountViewTest {
protected:
    BackupsPageState* page() const { return modelOf<BackupsPageState>(_view); }

    // A session of the account in the bakery, as chosen on an earlier run; the record starts empty.
    void signInToBakery(const QString& account) {
        storeSignIn(account);
        runTask(prefs.setTenant(QStringLiteral("biz_bakery")));
        makeSession();
        restore();
        // An invitation waiting elsewhere is passed over, as the person would.
        if (!session->workspace())
            runTask(session->skipPendingInvite());
        ASSERT_TRUE(session->workspace().has_value()) << account.toStdString();
        ASSERT_EQ(session->workspace()->id, QStringLiteral("biz_bakery"));
        cloud->clearRequests();
    }

    // The page over the signed-in session, once its first load has ended (unless told not to wait).
    BackupsPageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {},
                               bool wait = true) {
        _view = show(QStringLiteral("BackupsPage"), wording, look, {900, 1000});
        BackupsPageState* state = page();
        EXPECT_NE(state, nullptr);
        if (!state)
            return nullptr;
        state->useClock(&clock, &timers);
        state->setOpener(opener);
        if (!wait)
            return state;
        EXPECT_TRUE(settled());
        harness->grab();
        return state;
    }

    // Waits until no load or action runs and the page shows a load's outcome.
    bool settled() {
        BackupsPageState* state = page();
        return state && waitOn(*state, [&] {
                   return state->busy().isEmpty() && !state->loading() &&
                          (state->loaded() || !state->pageError().isEmpty());
               });
    }

    // What the control route sets of the bakery's backups.
    void backupsControl(Json body) {
        body["business"] = "biz_bakery";
        cloud->control("POST", QStringLiteral("/_standin/backups"), body);
    }

    int loadsAnswered() { return int(sent("GET", kBakeryBackups).size()); }

    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();

private:
    QQuickItem* _view = nullptr;
};

} // namespace brenvik::backups_testing
