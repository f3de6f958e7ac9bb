#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "platform/json/json.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace harlune {

// Writes one page of the authorization endpoint: the security headers, no caching, no framing at all,
// and a policy whose form-action also allows `formTarget` (an origin) when one is given. `title` is
// plain text; `innerHtml` is already HTML.
void publicConsentPage(const SiteReply& reply, int status, const QString& title, const QString& innerHtml,
                       const QString& formTarget = {});

// What the consent page shows.
struct ConsentView {
    QString siteName{};
    QString clientName{};
    bool team = false;
    // The person signed in on the site ("name", "email"), or none.
    std::optional<Json> who{};
    // The request's parameters the decision form carries back, in order.
    QList<QPair<QString, QString>> carried{};
    QString csrf{};
};

// The consent page's inner HTML: what the assistant asks for, the sign-in form while nobody is signed in,
// and the decision form.
QString consentHtml(const ConsentView& view);

} // namespace harlune
