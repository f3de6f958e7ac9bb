#pragma once

// The "Get paid online" page over a real cloud session on the stand-in (with its provider pages over TLS),
// offscreen, links opened by a test browser that fetches them and copied texts kept by a recording clipboard.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/connectors/connector_actions.h"
#include "brenvik_app/src/cloud/pages/payments/payments_page.h"
#include "brenvik_app/src/cloud/purchase/browser.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_app/src/views/testing/read_qr.h"

#include "platform/testing/fetching_url_opener.h"

#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

namespace brenvik::payments_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using platform::testing::CloudStandin;
using platform::testing::FetchingUrlOpener;
using platform::testing::runTask;

inline const QString kBakery = QStringLiteral("biz_bakery");

using brenvik::testing::readQr;

class PaymentsClipboard : public ClipboardSeam {
public:
    QCoro::Task<void> setText(QString text) override {
        copied.append(text);
        co_return;
    }
    QStringList copied{};
};

class PaymentsPageTest : public AccountViewTest {
protected:
    PaymentsPageTest() {
        serveCheckoutPages();
        _previousOpener = setBrowserOpener(browser.opener());
        _seams = SystemConnectorActions::instance().setSeams({clipboard, {}});
    }
    ~PaymentsPageTest() override {
        setBrowserOpener(_previousOpener);
        SystemConnectorActions::instance().setSeams(_seams);
    }

    void signInToBakery(const QString& account = QStringLiteral("acct_owner")) {
        signInToWorkspace(account, kBakery);
    }

    PaymentsPageState* page() const { return modelOf<PaymentsPageState>(_view); }

    // The page once its first load has ended.
    PaymentsPageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {},
                                QSize size = {1000, 2200}) {
        _view = show(QStringLiteral("PaymentsPage"), wording, look, size);
        PaymentsPageState* state = page();
        EXPECT_NE(state, nullptr);
        EXPECT_TRUE(settled());
        return state;
    }

    // The page inside a scroller ("scroller", `size` less the snack bar's room), with `before` and `after`
    // pixels of other content above and below it and `properties` (QML) set on it, once its first load has
    // ended.
    PaymentsPageState* showInScroller(const QString& properties, int before, int after,
                                      QSize size = {1000, 700}) {
        const QString body =
            QStringLiteral(
                "SnackMessenger { objectName: \"snacks\"; width: parent.width; height: %1\n"
                "  Flickable { objectName: \"scroller\"; width: parent.width; height: %1; clip: true; "
                "contentHeight: inner.height\n"
                "    Column { id: inner; width: parent.width\n"
                "      Item { width: 10; height: %2 }\n"
                "      PaymentsPage { objectName: \"view\"; width: parent.width; wording: \"en\"; %4 }\n"
                "      Item { width: 10; height: %3 } } } }")
                .arg(size.height() - 40)
                .arg(before)
                .arg(after)
                .arg(properties);
        QQuickItem* root = harness->load(body, size);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        _view = harness->find(QStringLiteral("view"));
        if (_view)
            _view->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        PaymentsPageState* state = page();
        EXPECT_NE(state, nullptr);
        EXPECT_TRUE(settled());
        return state;
    }
    QQuickItem* pageItem() const { return _view; }

    bool settled() {
        PaymentsPageState* state = page();
        return state &&
               QTest::qWaitFor(
                   [&] { return !state->loading() && (state->account() || !state->loadError().isEmpty()); },
                   10'000);
    }
    bool idle() {
        PaymentsPageState* state = page();
        return state &&
               QTest::qWaitFor([&] { return state->busyKey().isEmpty() && !state->loading(); }, 10'000);
    }
    // Refresh, then the new load's end.
    void refresh() {
        ASSERT_TRUE(press(QStringLiteral("payments-refresh")));
        ASSERT_TRUE(settled());
        ASSERT_TRUE(idle());
    }

    // Saves the page once its QR code and its refund policy are drawn.
    void savePage(const QString& name) {
        if (shownNow(QStringLiteral("payments-refund-policy"))) {
            EXPECT_TRUE(waitShown(QStringLiteral("refund-policy")));
        }
        QQuickItem* qr = item(QStringLiteral("bring-qr"));
        if (qr) {
            EXPECT_TRUE(QTest::qWaitFor([qr] { return qr->property("status").toInt() == 1; }, 5'000));
        }
        harness->grab();
        savePicture(name);
    }

    Json control(Json body) {
        body["business"] = platform::toStdString(kBakery);
        return cloud->control("POST", QStringLiteral("/_standin/payments"), body);
    }
    QString recordPayment(qint64 order, qint64 amount) {
        return platform::stringOf(
            control(Json{{"order", order}, {"amount", amount}, {"currency", "gbp"}})["payment"]);
    }
    // The account as the stand-in answers it now.
    Json standinAccount() {
        return runTask(session->api()._request(QByteArrayLiteral("GET"),
                                               tenantPath(kBakery, QStringLiteral("/payments"))));
    }
    qint64 balance() { return standinAccount()["balance"].value("gbp", qint64(0)); }
    QString refundPath(const QString& id) {
        return tenantPath(kBakery, QStringLiteral("/payments/") + id + QStringLiteral("/refund"));
    }

    FetchingUrlOpener browser;
    std::shared_ptr<PaymentsClipboard> clipboard = std::make_shared<PaymentsClipboard>();

private:
    QQuickItem* _view = nullptr;
    platform::UrlOpener _previousOpener;
    SystemConnectorActions::Seams _seams;
};

} // namespace brenvik::payments_testing
