#pragma once

// A business's payment account with the provider, kept in memory and shared by the payment routes, their
// control route and the provider's pages: its state, payout details, website mode and the one-time links
// to the provider's pages.

#include "platform/json/json.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace cloud_standin {

class CloudRoutes;
class CloudState;
struct BusinessRecord;

namespace payments {

struct Account {
    bool available = true;
    bool inCountry = true;
    // "none", "pending", "restricted" or "ready".
    QString state = QStringLiteral("none");
    bool requiresLiveConnection = false;
    // Empty until the provider knows where to pay out.
    QString payoutKind{};
    QString payoutLast4{};
    QString payoutSchedule = QStringLiteral("weekly");
    // "" (off), "yes" or "only".
    QString websiteMode{};
    // Replacements of the fee terms and links answers; null: the defaults.
    Json fees{};
    Json links{};
};

// A choice link is the onboarding page's forms.
enum class LinkKind { onboarding, dashboard, choice };

// One-time links live five minutes; an onboarding page's choice forms once more.
constexpr qint64 kLinkMs = 5 * 60 * 1000;

class Accounts {
public:
    Account& of(const QString& business) { return _accounts[business]; }
    // A token for a one-time link; kept only as its hash.
    QString addLink(const QString& business, LinkKind kind, qint64 nowMs);
    // The business of a live token of that kind, which this spends.
    std::optional<QString> takeLink(const QString& token, LinkKind kind, qint64 nowMs);

    // Refunds still to apply with their connection reset instead of answered.
    int dropRefundAnswers = 0;

private:
    struct Link {
        QString business;
        LinkKind kind = LinkKind::onboarding;
        qint64 untilMs = 0;
    };
    QHash<QString, Account> _accounts;
    QHash<QString, Link> _links;
};

// The one table of accounts of the process.
std::shared_ptr<Accounts> sharedAccounts();

// {"available", "inCountry", "state", "requiresLiveConnection", "payoutTo"?, "payoutSchedule"}.
Json accountJson(const Account& account);
// Lays the control's members over the account; the refusal's text when a member has the wrong shape.
std::optional<QString> layAccount(Account& account, const Json& over);
Json feesAnswer(const Account& account);
Json linksAnswer(const Account& account, const BusinessRecord& business);

// "https://127.0.0.1:{tls port}" + path + "?token="; throws as money::requirePaymentPages.
QString providerPageUrl(const QString& path, const QString& token);
// The provider's onboarding page (no bank fields: the choices finish, more needed and restrict) and its
// payouts dashboard, over TLS only.
void addProviderPages(CloudRoutes& routes, CloudState& state, std::shared_ptr<Accounts> accounts);

} // namespace payments

} // namespace cloud_standin
