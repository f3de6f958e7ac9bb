#pragma once

// The notification mute, the management page and the domains section over a real session on the stand-in,
// with the browser replaced by one that fetches what it is given and records it.

#include "brenvik_app/src/cloud/settings/website/domains_section.h"
#include "brenvik_app/src/cloud/settings/website/management_page.h"
#include "brenvik_app/src/cloud/settings/website/notification_mute.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include "platform/testing/fetching_url_opener.h"

#include <gtest/gtest.h>

namespace brenvik::website_testing {

using harlune::ui::testing::Look;
using platform::testing::CloudStandin;
using platform::testing::runTask;

class WebsiteViewTest : public account_testing::AccountViewTest {
protected:
    WebsiteViewTest()
        : _browser(ManagementPage::browser)
        , _opener(ManagementPage::open) {
        ManagementPage::browser = fetching.opener();
    }
    ~WebsiteViewTest() override {
        ManagementPage::browser = _browser;
        ManagementPage::open = _opener;
    }

    // The account's stored sign-in restored into `tenant` (the chooser answered when it shows).
    void readyIn(const QString& account, const QString& tenant) {
        storeSignIn(account);
        makeSession();
        restore();
        if (session->stage() == CloudStage::joinInvite) {
            session->invitesSkipped = true;
            runTask(session->chooseStage(), std::chrono::seconds(20));
        }
        if (session->stage() == CloudStage::workspace && session->me()) {
            for (const Workspace& workspace : session->me()->workspaces) {
                if (workspace.id == tenant)
                    runTask(session->openWorkspace(workspace, std::nullopt), std::chrono::seconds(20));
            }
        }
        ASSERT_EQ(session->stage(), CloudStage::ready) << account.toStdString();
        ASSERT_TRUE(session->workspace());
        ASSERT_EQ(session->workspace()->id, tenant);
        cloud->clearRequests();
    }

    // Properties are read in the window only for what it still shows.
    QString property(const QString& name, const char* key) {
        QQuickItem* found = item(name);
        return found ? found->property(key).toString() : QString();
    }
    bool enabledNow(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }

    platform::testing::FetchingUrlOpener fetching;

private:
    platform::UrlOpener _browser;
    ManagementPage::Opener _opener;
};

} // namespace brenvik::website_testing
