/*
 * Turns the session's blocked-wallet flag into a banner, and clears that flag at once when the
 * person hides it or after the billing page they opened has finished. The text and the add label
 * depend on whether they administer the current workspace.
 */
#include "brenvik_app/src/cloud/balance_banner.h"

#include "brenvik_app/src/cloud/session.h"

#include "platform/async/start_guarded.h"

#include <QPointer>

namespace brenvik {

namespace {

QCoro::Task<void> addBalance(QPointer<CloudSession> session,
                             std::function<QCoro::Task<void>(CloudSession&, QString)> open) {
    auto page = open(*session, QStringLiteral("tokens"));
    co_await std::move(page);
    // The session may be destroyed while the page is open, so the guarded pointer is tested again
    // after the wait. If the page throws, this is not reached and the banner stays.
    if (session)
        session->setWalletBlocked(false);
}

} // namespace

BalanceBannerModel::BalanceBannerModel(QObject* parent)
    : CallCreditView(parent) {}

bool BalanceBannerModel::shown() const {
    return session() && session()->walletBlocked();
}

bool BalanceBannerModel::canAdd() const {
    return session() && session()->workspace() && session()->workspace()->isAdmin();
}

QString BalanceBannerModel::text() const {
    return balanceBannerText(canAdd(), currentWording());
}

// Empty for anyone who may not add balance.
QString BalanceBannerModel::addLabel() const {
    return canAdd() ? addBalanceText(currentWording()) : QString();
}

QString BalanceBannerModel::hideLabel() const {
    return hideBannerText(currentWording());
}

void BalanceBannerModel::add() {
    if (!shown() || !canAdd() || !creditNavigator().openPlanAndBilling)
        return;
    platform::startGuarded(this, addBalance(session(), creditNavigator().openPlanAndBilling));
}

void BalanceBannerModel::hide() {
    if (session())
        session()->setWalletBlocked(false);
}

} // namespace brenvik

#include "moc_balance_banner.cpp"
