#pragma once

// What the order contact tests share: the owner of the bakery signed in to it on the cloud stand-in, and an
// order of the bakery whose thread the stand-in makes on first use. The test program defines
// PAGE_QML_MODULE and PAGE_PNG_DIR.

#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_app/src/order_contact/order_contact_api.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brenvik::order_contact_testing {

using account_testing::AccountViewTest;
using platform::testing::runTask;

inline const QString kContactTenant = QStringLiteral("biz_bakery");
inline constexpr qint64 kContactApp = 1;
inline constexpr qint64 kContactOrder = 42;

class OrderContactTest : public AccountViewTest {
protected:
    ~OrderContactTest() override {
        harness.reset();
        session.reset();
        runFrames();
    }

    // The owner's session on the bakery; the stand-in's record starts empty.
    void readyOwner() {
        signInToWorkspace(QStringLiteral("acct_owner"), kContactTenant);
        cloud->clearRequests();
    }

    std::shared_ptr<HttpOrderContactApi> contactApi(std::optional<QString> token = std::nullopt,
                                                    qint64 order = kContactOrder) {
        return std::make_shared<HttpOrderContactApi>(session->api(), kContactTenant, kContactApp, order,
                                                     std::move(token));
    }

    // The recorded requests to that method whose path ends in `tail`, oldest first.
    std::vector<Json> contactRequests(const std::string& method, const std::string& tail) {
        std::vector<Json> found;
        for (const Json& request : cloud->requests()) {
            const std::string path = request.value("path", std::string());
            if (request.value("method", std::string()) == method && path.size() >= tail.size() &&
                path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
                found.push_back(request);
        }
        return found;
    }

    // The codes the stand-in last sent for the order.
    Json contactCodes(qint64 order = kContactOrder) {
        return cloud->control("POST", QStringLiteral("/_standin/order-contact/codes"),
                              Json{{"business", platform::toStdString(kContactTenant)},
                                   {"app", kContactApp},
                                   {"order", order}});
    }

    // A swap proposal from the business; its message id.
    qint64 proposeSwap(const Json& links, qint64 deltaPence = 150) {
        Json body{{"business", platform::toStdString(kContactTenant)},
                  {"app", kContactApp},
                  {"order", kContactOrder},
                  {"body", "We are out of rye."},
                  {"proposal",
                   {{"items", Json::array({Json{{"qty", 2}, {"name", "Spelt loaf"}}})},
                    {"total_pence", 1250},
                    {"delta_pence", deltaPence},
                    {"status", "requested"}}}};
        body.update(links);
        return cloud->control("POST", QStringLiteral("/_standin/order-contact/proposal"), body)
            .value("id", qint64(0));
    }

    void closeContact() {
        cloud->control("POST", QStringLiteral("/_standin/order-contact/close"),
                       Json{{"business", platform::toStdString(kContactTenant)},
                            {"app", kContactApp},
                            {"order", kContactOrder}});
    }
};

} // namespace brenvik::order_contact_testing
