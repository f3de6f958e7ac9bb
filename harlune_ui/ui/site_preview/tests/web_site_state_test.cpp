/*
 * Checks how WebSiteState turns addresses into requests and counts them, and when the
 * WebViewSupport switch may turn on, all without loading a page. The state tests call
 * pageStarted() and pageFinished() themselves, in the place of a web view. The switch tests change
 * environment variables and the one shared WebViewSupport object, so their fixture saves both
 * beforehand and restores them afterwards.
 */
#include "harlune_ui/ui/site_preview/web_site_state.h"
#include "harlune_ui/ui/site_preview/web_view_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

namespace harlune::ui::web_site_state_tests {
namespace {

struct AddressCase {
    const char* given;
    const char* loaded;
};

TEST(WebSiteState, readsAnAddressAsTheBrowserWould) {
    const AddressCase cases[] = {
        {"http://localhost:8123", "http://localhost:8123"},
        {"https://bella.brenvik.site/menu?x=1", "https://bella.brenvik.site/menu?x=1"},
        {"  http://127.0.0.1:9000/  ", "http://127.0.0.1:9000/"},
        // without a scheme, as typed into a browser
        {"bella.brenvik.site", "http://bella.brenvik.site"},
        {"localhost:8080", "http://localhost:8080"},
        {"about:blank", "about:blank"},
        {"", ""},
        {"   ", ""},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(WebSiteState::readAddress(QString::fromUtf8(c.given)).toString(),
                  QString::fromUtf8(c.loaded))
            << c.given;
}

TEST(WebSiteState, loadsOnceAndAgainOnlyForAnotherAddress) {
    WebSiteState state;
    QSignalSpy requests(&state, &WebSiteState::requestChanged);
    EXPECT_EQ(state.loads(), 0);

    state.setAddress(QStringLiteral("http://localhost:8123"));
    EXPECT_EQ(state.request(), QUrl(QStringLiteral("http://localhost:8123")));
    EXPECT_EQ(state.loads(), 1);

    // The same address, and the same page spelt with spaces around it, load nothing.
    state.setAddress(QStringLiteral("http://localhost:8123"));
    // The spaces make this a different string, so it passes the first check in setAddress(), but
    // it reads as the same URL and returns before anything is counted.
    state.setAddress(QStringLiteral(" http://localhost:8123 "));
    EXPECT_EQ(state.loads(), 1);
    EXPECT_EQ(requests.count(), 1);

    state.setAddress(QStringLiteral("http://localhost:8124"));
    EXPECT_EQ(state.request(), QUrl(QStringLiteral("http://localhost:8124")));
    EXPECT_EQ(state.loads(), 2);
    EXPECT_EQ(requests.count(), 2);

    // Going back to the first is another address again.
    state.setAddress(QStringLiteral("http://localhost:8123"));
    // Only the current request is compared, with no memory of earlier ones, so the count goes from
    // 2 to 3.
    EXPECT_EQ(state.loads(), 3);

    // Emptied: nothing to show and nothing loaded.
    state.setAddress(QString());
    EXPECT_TRUE(state.request().isEmpty());
    // The empty request differs from the last one and is still announced, but only a non-empty
    // request adds to loads().
    EXPECT_EQ(state.loads(), 3);
}

TEST(WebSiteState, followsWhatThePageLoadsDo) {
    WebSiteState state;
    const QUrl page(QStringLiteral("http://localhost:8123/"));
    state.pageStarted(page);
    EXPECT_EQ(state.pageLoads(), 1);
    EXPECT_FALSE(state.loaded());
    state.pageFinished(page, true);
    EXPECT_TRUE(state.loaded());
    EXPECT_FALSE(state.failed());
    EXPECT_EQ(state.pageUrl(), page);

    const QUrl gone(QStringLiteral("http://localhost:8124/"));
    state.pageStarted(gone);
    state.pageFinished(gone, false);
    // A failed load counts as well, because the count goes up when a load starts. Starting also
    // clears the flags left by the page before.
    EXPECT_EQ(state.pageLoads(), 2);
    EXPECT_FALSE(state.loaded());
    EXPECT_TRUE(state.failed());
    EXPECT_EQ(state.pageUrl(), gone);
}

// Puts the environment and the switch back as they were.
class WebViewSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        _off = qgetenv("HARLUNE_NO_WEB_VIEW");
        _sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        _wasOn = WebViewSupport::instance().available();
    }
    // The variables go back first because setEnabled() reads them: with HARLUNE_NO_WEB_VIEW still
    // set, a switch that had been on would stay off.
    void TearDown() override {
        restore("HARLUNE_NO_WEB_VIEW", _off);
        restore("QTWEBENGINE_DISABLE_SANDBOX", _sandbox);
        WebViewSupport::instance().setEnabled(_wasOn);
    }
    static void restore(const char* name, const QByteArray& value) {
        // qgetenv() gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing, so the two are restored differently.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

private:
    QByteArray _off;
    QByteArray _sandbox;
    bool _wasOn{false};
};

TEST_F(WebViewSwitch, isOffWhereTheEnvironmentSaysSoOrTheEngineCannotRun) {
    WebViewSupport& support = WebViewSupport::instance();
    QSignalSpy spy(&support, &WebViewSupport::availableChanged);
    // Lets the test pass for the root user too, where the engine otherwise counts as blocked.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qunsetenv("HARLUNE_NO_WEB_VIEW");
    support.setEnabled(false);
    // Counted after switching off, since that call may itself emit the signal if the switch was
    // on.
    const int before = spy.count();

    support.setEnabled(true);
    EXPECT_TRUE(support.available());
    EXPECT_TRUE(WebViewSupport::blockedBecause().isEmpty());
    support.setEnabled(true);
    // The second setEnabled(true) changes nothing and so emits nothing, leaving one signal more
    // than before.
    EXPECT_EQ(spy.count(), before + 1);
    support.setEnabled(false);
    EXPECT_FALSE(support.available());

    qputenv("HARLUNE_NO_WEB_VIEW", "1");
    support.setEnabled(true);
    EXPECT_FALSE(support.available());
    EXPECT_EQ(WebViewSupport::blockedBecause(), QStringLiteral("HARLUNE_NO_WEB_VIEW is set"));
    qputenv("HARLUNE_NO_WEB_VIEW", "0");
    // The environment is read again only when setEnabled() is called, so changing a variable does
    // not move the switch by itself. A value of "0" counts as not set.
    support.setEnabled(true);
    EXPECT_TRUE(support.available());
}

TEST_F(WebViewSwitch, asRootTheEngineRunsOnlyWithItsSandboxOff) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the root user meets the sandbox rule";
    WebViewSupport& support = WebViewSupport::instance();
    qunsetenv("HARLUNE_NO_WEB_VIEW");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    support.setEnabled(true);
    // Holds even if the switch was on before: setEnabled(true) works out the answer anew and turns
    // it off when the engine is blocked.
    EXPECT_FALSE(support.available());
    EXPECT_FALSE(WebViewSupport::blockedBecause().isEmpty());
}

} // namespace
} // namespace harlune::ui::web_site_state_tests
