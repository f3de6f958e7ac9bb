#pragma once

// The recommendations section and the fix dialog over a real cloud session of the bakery's owner on the
// stand-in, which plays the recommendation routes.

#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::recommendations_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using platform::testing::runTask;

inline const QString kTenant = QStringLiteral("biz_bakery");
constexpr qint64 kSite = 12;

// The path of an action on recommendation `id` as the stand-in records it.
inline QString actionPath(const QString& id, const char* action) {
    return QStringLiteral("/api/t/biz_bakery/visibility/recommendations/") + id + u'/' +
           QLatin1String(action);
}

class RecommendationsTest : public AccountViewTest {
protected:
    void SetUp() override { signInToWorkspace(QStringLiteral("acct_owner"), kTenant); }

    // What recommendation `id` fixes on the stand-in ("fix_action", "details", "suggestions", "navigate",
    // "status", "audit").
    void lay(const QString& id, Json fields) {
        fields["business"] = kTenant.toStdString();
        fields["id"] = id.toStdString();
        cloud->control("POST", QStringLiteral("/_standin/visibility/recommendation"), fields);
    }
    // The next `count` requests of that method and path answer this instead.
    void answerNext(const char* method, const QString& path, int status, const Json& body, int count = 1) {
        cloud->control("POST", QStringLiteral("/_standin/faults"),
                       Json{{"method", method},
                            {"path", path.toStdString()},
                            {"kind", "answer"},
                            {"status", status},
                            {"body", body.dump()},
                            {"count", count}});
    }
    void refuseNext(const char* method, const QString& path, const char* message) {
        answerNext(method, path, 409, Json{{"error", {{"code", "refused"}, {"message", message}}}});
    }
    // The next request of that method and path is answered only after `ms`.
    void delayNext(const char* method, const QString& path, int ms) {
        cloud->control("POST", QStringLiteral("/_standin/faults"),
                       Json{{"method", method},
                            {"path", path.toStdString()},
                            {"kind", "delay"},
                            {"ms", ms},
                            {"count", 1}});
    }
    std::vector<Json> bodies(const char* method, const QString& path) {
        std::vector<Json> found;
        for (const Json& request : sent(method, path))
            found.push_back(request.value("body", Json()));
        return found;
    }
    static bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10'000); }
};

} // namespace brenvik::recommendations_testing
