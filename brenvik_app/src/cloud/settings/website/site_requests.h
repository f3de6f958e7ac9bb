#pragma once

#include "brenvik_app/src/cloud/business_requests.h"
#include "brenvik_app/src/cloud/site.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace brenvik {

class ControlApi;

// The requests of the notification mute, the website management page and the domains section. Tenant and
// ids go into paths as single percent-encoded segments; failures come out as ApiException unchanged, an
// answer of the wrong shape as SignedIn::invalidAnswer().

// GET "/api/t/{tenant}/notifications": true only when the answer's "muted" is exactly true.
QCoro::Task<bool> notificationsMuted(ControlApi& api, QString tenantId);
// PUT "/api/t/{tenant}/notifications" with {"muted"}; the answer is not read.
QCoro::Task<void> setNotificationsMuted(ControlApi& api, QString tenantId, bool muted);

// POST "/api/t/{tenant}/sites/{site}/manage-link" without a body: the answer's "url". The link signs the
// browser in as the person: it is never logged or kept.
QCoro::Task<QString> manageLink(ControlApi& api, QString tenantId, qint64 siteId);
// The link with "#" and the percent-encoded part appended when a part is given ("t:orders" gives
// "#t%3Aorders").
QString withPart(const QString& link, const std::optional<QString>& part);
// Whether a management link may be handed to the browser: https with a host, or plain http to this
// machine only while the client itself talks to a service on this machine at that port (development).
bool isOpenableManageLink(const QString& link, const QUrl& apiBase);

// One domain the business bought through the service.
struct Domain {
    QString id{};
    QString domain{};
    // "active", "buying", "expired", "moved" or another the service names.
    QString status = QStringLiteral("active");
    std::optional<QDateTime> expiresAt{};
    std::optional<QDateTime> boughtAt{};
    bool renews = false;
    std::optional<qint64> priceCents{};
    std::optional<qint64> renewalPriceCents{};
    QString currency = QStringLiteral("gbp");
    bool test = false;
    std::optional<QDateTime> movableFrom{};
    std::optional<Handover> handover{};

    static Domain fromJson(const Json& json);
};

// GET "/api/t/{tenant}/domains": the answer's "domains" (none when absent) in its order; an element that
// is not an object fails the load.
QCoro::Task<std::vector<Domain>> loadDomains(ControlApi& api, QString tenantId);
// POST "/api/t/{tenant}/domains/{id}/move" without a body: the hand-over the answer describes. Its transfer
// code is a secret: shown to the person, never logged.
QCoro::Task<Handover> requestDomainMove(ControlApi& api, QString tenantId, QString domainId);
// True without `movableFrom`, else once it is not after now.
bool canMoveNow(const Domain& domain, const QDateTime& now);
// The status pill: a word name of website_words ("pill.active", ...) or, for a status the section does not
// know, the status itself; and its tone.
struct DomainPill {
    QString word{};
    QString tone{};
    bool known = true;
};
DomainPill domainPill(const Domain& domain, const QDateTime& now);

} // namespace brenvik
