#pragma once

// The AI pages over a real cloud session on the stand-in: the business's AI settings seeded as the test
// needs them, the view shown and waited for.

#include "brenvik_app/src/cloud/settings/ai/ai_limit_banner.h"
#include "brenvik_app/src/cloud/settings/ai/ai_provider_page.h"
#include "brenvik_app/src/cloud/settings/ai/ai_usage_section.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::ai_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;

inline const QString owner = QStringLiteral("acct_owner");
inline const QString bakery = QStringLiteral("biz_bakery");

class AiSettingsTest : public AccountViewTest {
protected:
    // The business's AI settings as a fixture entry gives them ("providers", "chosen", "usage"); a later
    // call replaces the earlier one.
    void seedAi(const Json& settings, const QString& business = bakery) {
        Json entry = settings;
        entry["business"] = platform::toStdString(business);
        cloud->seed(Json{{"aiSettings", Json::array({entry})}}, false);
    }

    // A new account that owns (or holds `role` in) a new business of that id, signed in and in it.
    void signInToOwnBusiness(const QString& business, const QString& role = QStringLiteral("owner"),
                             const Json& billing = Json::object()) {
        cloud->seed(
            Json{{"accounts", Json::array({Json{{"id", "acct_ai"}, {"email", "ada.ai@example.test"}}})},
                 {"businesses", Json::array({Json{{"id", platform::toStdString(business)},
                                                  {"name", "Ada's Kitchen"},
                                                  {"billing", billing}}})},
                 {"memberships", Json::array({Json{{"account", "acct_ai"},
                                                   {"business", platform::toStdString(business)},
                                                   {"role", platform::toStdString(role)}}})}},
            false);
        signIn(QStringLiteral("acct_ai"));
    }

    template <typename State>
    State* showView(const QString& view, const QString& wording = QStringLiteral("en"), Look look = {},
                    QSize size = {760, 900}) {
        QQuickItem* shown = show(view, wording, look, size);
        return shown ? modelOf<State>(shown) : nullptr;
    }

    // The provider page, once its load has ended.
    AiProviderPageState* showProviderPage(const QString& wording = QStringLiteral("en"), Look look = {}) {
        AiProviderPageState* page =
            showView<AiProviderPageState>(QStringLiteral("AiProviderPage"), wording, look);
        EXPECT_NE(page, nullptr);
        if (page) {
            EXPECT_TRUE(waitOn(*page, [&] { return page->phase() != u"loading"; }));
        }
        harness->grab();
        return page;
    }

    // The usage section, once its load has ended.
    AiUsageSectionState* showUsage(const QString& wording = QStringLiteral("en"), Look look = {}) {
        AiUsageSectionState* state =
            showView<AiUsageSectionState>(QStringLiteral("AiUsageSection"), wording, look, {760, 1000});
        EXPECT_NE(state, nullptr);
        if (state) {
            EXPECT_TRUE(waitOn(*state, [&] { return !state->loading(); }));
        }
        harness->grab();
        return state;
    }
};

} // namespace brenvik::ai_testing
