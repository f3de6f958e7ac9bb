#pragma once

// The section card and the staff website page over a real cloud session on the stand-in, offscreen, with a
// browser that only notes the links it is handed.

#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"

#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik::home_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using harlune::ui::testing::waitUntil;
using platform::testing::CloudStandin;
using platform::testing::runTask;

inline const QString kBakery = QStringLiteral("biz_bakery");
inline const QString kCafe = QStringLiteral("biz_cafe");
inline const QString kBakeryLink = QStringLiteral("/api/t/biz_bakery/section-link");
inline const QString kKitchenUrl = QStringLiteral("https://olivias-bakery.brenvik.test/staff/kitchen");
// The sentence of an answer the app cannot use.
inline const QString kUnreadable =
    QStringLiteral("Brenvik sent an answer this app cannot read. Please try again.");

class HomeTest : public AccountViewTest {
protected:
    HomeTest() {
        _previousOpener = setBrowserOpener([this](const QUrl& link) {
            offered.push_back(link);
            if (browserTakes)
                opened.push_back(link);
            return browserTakes;
        });
    }
    ~HomeTest() override { setBrowserOpener(std::move(_previousOpener)); }

    // A session of the account in the workspace, an earlier one of the test signed out first; the record
    // starts empty.
    void enterAs(const QString& account, const QString& tenant) {
        if (session) {
            runTask(session->signOut());
            session.reset();
        }
        signInToWorkspace(account, tenant);
    }

    // Another workspace of the signed-in person.
    void enter(const QString& tenant) {
        for (const Workspace& managed : session->managedWorkspaces()) {
            if (managed.id == tenant) {
                runTask(session->enterWorkspace(managed));
                break;
            }
        }
        ASSERT_EQ(session->workspaceId(), tenant);
    }

    // Accounts of this test with their memberships ({"account", "business", "role", ...}), beside the
    // fixture's.
    void seedPeople(const QStringList& accounts, const Json& memberships,
                    const Json& businesses = Json::array()) {
        Json people = Json::array();
        for (const QString& account : accounts) {
            const std::string id = account.toStdString();
            people.push_back(Json{{"id", id}, {"email", id + "@example.test"}, {"name", "Test " + id}});
        }
        cloud->seed(Json{{"accounts", people}, {"businesses", businesses}, {"memberships", memberships}},
                    false);
    }

    static Json membership(const char* account, const QString& business, const char* role,
                           const Json& extra = Json::object()) {
        Json entry{{"account", account}, {"business", business.toStdString()}, {"role", role}};
        for (const auto& [key, value] : extra.items())
            entry[key] = value;
        return entry;
    }

    // Lays the answer of the business's section links (null: the made-up link again).
    void laySectionLink(const QString& business, const Json& answer) {
        cloud->control("POST", QStringLiteral("/_standin/section-link"),
                       Json{{"business", business.toStdString()}, {"answer", answer}});
    }

    // A snack bar of the test's own in place of the one shown, so the next failure's can be told apart.
    void replaceSnack() {
        QMetaObject::invokeMethod(item(QStringLiteral("snacks")), "show",
                                  Q_ARG(QString, QStringLiteral("-")));
        ASSERT_TRUE(waitSnack(QStringLiteral("-")));
    }

    // The links handed to the browser, and those it opened.
    std::vector<QUrl> offered;
    std::vector<QUrl> opened;
    bool browserTakes = true;

private:
    platform::UrlOpener _previousOpener;
};

} // namespace brenvik::home_testing
