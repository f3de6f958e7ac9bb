/*
 * Checks the switch that puts an app's tools online for its customers or its team. On the engine,
 * row() builds a loaded switch and _set() changes the audiences kept in the app's site setting
 * "mcp", which setting() reads back. The address tests replace the engine's apps service with
 * SiteApps to choose the domains and failures. In both groups the model and the app id are set
 * before _load() runs.
 */
#include "harlune_ui/ui/pages/tools/online_tools_model.h"

#include "harlune_model/apps/setup_answers.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/state/testing/stub_apps_api.h"
#include "harlune_ui/ui/pages/tools/tests/tools_fixture.h"
#include "harlune_ui/ui/pages/tools/tools_logic.h"
#include "platform/core/user_error.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// An app made from a template on the real engine, its tools' audiences in its site setting "mcp".
class OnlineToolsOnEngine : public testing::ToolsOnEngine {
protected:
    void SetUp() override {
        ToolsOnEngine::SetUp();
        openEngine();
        // front() below needs at least one template; on an empty list it would be undefined
        // behaviour.
        ASSERT_FALSE(appTemplates().empty());
        SetupAnswers answers;
        answers.name = "Bella Pizza";
        appId = run(model->apps().createFromTemplate(appTemplates().front(), answers), testing::kEngineUp);
    }
    // Builds the switch for one audience and loads it before returning, so a test can read it at
    // once.
    std::unique_ptr<OnlineToolsModel> row(bool team) {
        auto made = std::make_unique<OnlineToolsModel>();
        made->setModelObject(model.get());
        made->setAppId(appId);
        made->setTeam(team);
        // Notes each question and whether it names the right audience, so comparing with "asked"
        // also catches a mix-up. The reply is read through this at the time of asking, so a test
        // may change it after row(). A coroutine lambda finds its captures in the lambda object,
        // so the stored callback has to live until the reply is given.
        made->setConfirm([this, team](bool askedTeam) -> QCoro::Task<bool> {
            asked.append(askedTeam == team ? QStringLiteral("asked") : QStringLiteral("asked the wrong row"));
            co_return answer;
        });
        run(made->_load());
        return made;
    }
    QString setting() {
        const std::optional<BuiltApp> app = run(model->apps().app(appId));
        // Kept in a named variable because siteValue() hands back a pointer, which is still read
        // in the return line.
        const AppSpec spec = app->spec();
        const std::string* value = spec.siteValue("mcp");
        // "(none)" tells a setting that isn't there from one that is there but empty.
        return value ? platform::toQString(*value) : QStringLiteral("(none)");
    }

    qint64 appId = 0;
    // What the confirm callback replies; true unless a test says no.
    bool answer = true;
    QStringList asked;
};

TEST_F(OnlineToolsOnEngine, ATemplateAppStartsOnlyInTheApp) {
    auto customers = row(false);
    EXPECT_TRUE(customers->loaded());
    EXPECT_FALSE(customers->online());
    EXPECT_EQ(customers->title(), "Only in this app");
    EXPECT_EQ(customers->detail(), "Put it online so customers can use your website from ChatGPT or Claude, "
                                   "signing in with their account.");
    EXPECT_EQ(customers->switchKey(), "online-switch-customers");
    auto team = row(true);
    EXPECT_EQ(team->detail(), "Put it online so your team can use it from ChatGPT or Claude, signing in with "
                              "their account.");
    EXPECT_EQ(team->switchKey(), "online-switch-team");
}

TEST_F(OnlineToolsOnEngine, CancellingTheQuestionChangesNothingAndNeverShowsBusy) {
    auto customers = row(false);
    answer = false;
    int busySeen = 0;
    // Counts the changes signalled while busy. Looking just at the end would miss a switch that
    // turned busy for a moment and back.
    QObject::connect(customers.get(), &OnlineToolsModel::changed,
                     [&] { busySeen += customers->busy() ? 1 : 0; });
    run(customers->_set(true));
    EXPECT_EQ(asked, QStringList{"asked"});
    EXPECT_EQ(busySeen, 0);
    EXPECT_FALSE(customers->online());
    EXPECT_EQ(setting(), "(none)");
}

TEST_F(OnlineToolsOnEngine, PuttingOnlineAsksFirstAndWithdrawingDoesNot) {
    auto customers = row(false);
    run(customers->_set(true));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(setting(), "customers");
    EXPECT_TRUE(customers->online());
    EXPECT_FALSE(customers->busy());
    EXPECT_EQ(customers->title(), "On the internet: for ChatGPT, Claude and other assistants");
    // The engine on this computer knows no site address.
    EXPECT_EQ(customers->address(), "");
    EXPECT_EQ(customers->detail(),
              "Add it in the assistant as a connector (MCP) with your website’s address and /mcp.");

    run(customers->_set(false));
    EXPECT_EQ(asked.size(), 1);
    // Taking away the last audience removes the setting; it doesn't leave an empty text behind.
    EXPECT_EQ(setting(), "(none)");
    EXPECT_FALSE(customers->online());
}

// The setting goes from none to customers, then to both, then to team. The team switch still
// believes nothing is online when it is set, so the change has to start from the stored setting
// and not from what the switch loaded, or customers would be lost.
TEST_F(OnlineToolsOnEngine, EachRowChangesOnlyItsOwnAudience) {
    // Both rows load while nothing is online; then each changes in turn without loading again.
    auto customers = row(false);
    auto team = row(true);
    run(customers->_set(true));
    run(team->_set(true));
    // Compared as a set, so the order in the stored text doesn't matter.
    EXPECT_EQ(audiencesOf(setting()), (QSet<QString>{"customers", "team"}));
    EXPECT_EQ(team->detail(),
              "Add it in the assistant as a connector (MCP) with your website’s address and /mcp/team.");
    run(customers->_set(false));
    EXPECT_EQ(setting(), "team");
    EXPECT_TRUE(team->online()) << "team's own view is not touched by the other row";
}

TEST_F(OnlineToolsOnEngine, AFailedChangeIsToldAndTheSwitchStaysAsItWas) {
    auto gone = row(false);
    // No app has this id. Loading still succeeds, so the failure first shows when the switch is
    // used.
    gone->setAppId(appId + 1000);
    run(gone->_load());
    EXPECT_TRUE(gone->loaded());
    run(gone->_set(true));
    ASSERT_FALSE(model->toasts().isEmpty());
    EXPECT_TRUE(model->toasts().last().startsWith("Couldn’t change it: "))
        << model->toasts().last().toStdString();
    EXPECT_FALSE(gone->busy());
    EXPECT_FALSE(gone->online());
}

// The site's addresses as a remote engine gives them.
class SiteApps : public testing::StubAppsApi {
public:
    // Without a value the spec gets no "site" part at all, as for an app that was never put
    // online.
    std::optional<QString> mcp{};
    SiteDomains site{};
    bool domainsFail = false;
    bool appFails = false;
    QCoro::Task<std::optional<BuiltApp>> app(qint64 id) override {
        if (appFails)
            throw platform::UserError(QStringLiteral("The link is down."));
        Json spec = Json::object();
        if (mcp)
            spec["site"] = {{"mcp", platform::toStdString(*mcp)}};
        BuiltApp app;
        // The spec goes into the row as JSON text, not as a nested object.
        app.row = Json{{"id", id}, {"spec", spec.dump()}};
        co_return app;
    }
    QCoro::Task<SiteDomains> domains(qint64) override {
        if (domainsFail)
            throw platform::UserError(QStringLiteral("No answer."));
        co_return site;
    }
};

// An active domain wins over an inactive one listed before it. With none active the address falls
// back to the site's target, and a failed look-up leaves it empty while the switch still loads as
// online.
TEST(OnlineToolsAddress, TheAddressComesFromTheSitesDomains) {
    const struct {
        const char* name;
        bool team;
        QList<SiteDomain> domains;
        bool domainsFail;
        const char* address;
    } cases[] = {
        {"an active custom domain",
         false,
         {{"old.example", false, {}, {}}, {"bella.example", true, {}, {}}},
         false,
         "https://bella.example/mcp"},
        {"only inactive domains: the target",
         true,
         {{"old.example", false, {}, {}}},
         false,
         "https://bella.site.example/mcp/team"},
        {"the look-up fails", false, {{"bella.example", true, {}, {}}}, true, ""},
    };
    for (const auto& c : cases) {
        SiteApps apps;
        // Blanks around a name and empty entries between commas are dropped, which leaves the two
        // audiences checked below.
        apps.mcp = QStringLiteral(" team , customers,,");
        apps.site.target = QStringLiteral("bella.site.example");
        apps.site.domains = c.domains;
        apps.domainsFail = c.domainsFail;
        testing::FakeAppModel model;
        model.appsService = &apps;
        OnlineToolsModel row;
        row.setModelObject(&model);
        row.setAppId(5);
        row.setTeam(c.team);
        platform::testing::runTask(row._load());
        EXPECT_TRUE(row.online()) << c.name;
        EXPECT_EQ(row.address(), QString::fromUtf8(c.address)) << c.name;
        EXPECT_EQ(*row.audiences(), (QSet<QString>{"team", "customers"})) << c.name;
    }
}

// When the app can't be read, _load() passes the error on and the switch stays unloaded. In that
// state set() must not begin a change, so it isn't busy right after the call.
TEST(OnlineToolsAddress, AFailedLoadLeavesTheSwitchDisabled) {
    SiteApps apps;
    apps.appFails = true;
    testing::FakeAppModel model;
    model.appsService = &apps;
    OnlineToolsModel row;
    row.setModelObject(&model);
    row.setAppId(5);
    EXPECT_ANY_THROW(platform::testing::runTask(row._load()));
    EXPECT_FALSE(row.loaded());
    row.set(true);
    EXPECT_FALSE(row.busy());
}

} // namespace
} // namespace harlune::ui
