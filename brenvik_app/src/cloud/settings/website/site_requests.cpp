/*
 * Turns the website settings' needs into requests to the control service and its JSON answers into
 * values. Each request builds a path under the tenant, awaits ControlApi::_request and reads the
 * answer; exceptions from the call pass on to the caller. The remaining functions do no input or
 * output: they check and extend management links, and judge a Domain against a `now` given by the
 * caller, so one moment can serve a whole list.
 */
#include "brenvik_app/src/cloud/settings/website/site_requests.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/sign_in/checkout_address.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include "platform/json/json_fields.h"

#include <QUrl>

namespace brenvik {

namespace {

// Thirty days, 2,592,000,000 ms. That exceeds a 32-bit int, so the LL on the first factor is
// needed to make the whole product 64-bit.
constexpr qint64 kRenewSoonMs = 30LL * 24 * 3600 * 1000;

} // namespace

QCoro::Task<bool> notificationsMuted(ControlApi& api, QString tenantId) {
    const QString path = tenantPath(tenantId, QStringLiteral("/notifications"));
    QCoro::Task<Json> loading = api._request(QByteArrayLiteral("GET"), path);
    const Json answer = co_await std::move(loading);
    // Only a JSON true means muted; an answer with any other value there reads as not muted.
    co_return platform::fields::member(answer, "muted") == Json(true);
}

QCoro::Task<void> setNotificationsMuted(ControlApi& api, QString tenantId, bool muted) {
    const QString path = tenantPath(tenantId, QStringLiteral("/notifications"));
    RequestOptions options;
    options.body = Json{{"muted", muted}};
    QCoro::Task<Json> saving = api._request(QByteArrayLiteral("PUT"), path, std::move(options));
    co_await std::move(saving);
}

QCoro::Task<QString> manageLink(ControlApi& api, QString tenantId, qint64 siteId) {
    const QString path =
        tenantPath(tenantId, QStringLiteral("/sites/") + pathSegment(QString::number(siteId)) +
                                 QStringLiteral("/manage-link"));
    QCoro::Task<Json> asking = api._request(QByteArrayLiteral("POST"), path);
    const Json answer = co_await std::move(asking);
    const std::optional<QString> url = answer_fields::optionalString(answer, "url");
    if (!url)
        throw SignedIn::invalidAnswer();
    co_return *url;
}

QString withPart(const QString& link, const std::optional<QString>& part) {
    if (!part)
        return link;
    // Encoding keeps characters of the part from being read as URL syntax: "order:4:17" becomes
    // "#order%3A4%3A17". The encoded bytes are plain ASCII, so fromLatin1 loses nothing.
    return link + u'#' + QString::fromLatin1(QUrl::toPercentEncoding(*part));
}

bool isOpenableManageLink(const QString& link, const QUrl& apiBase) {
    // Parsed strictly, the same way openInBrowser parses the link it hands over, so the check and
    // the opening read the address alike.
    return isOpenableCheckoutAddress(QUrl(link, QUrl::StrictMode), apiBase);
}

Domain Domain::fromJson(const Json& json) {
    Domain domain;
    domain.id = platform::fields::textForm(platform::fields::member(json, "id"));
    domain.domain = answer_fields::optionalString(json, "domain").value_or(QString());
    // An absent status keeps the default the struct was made with; the currency below does the
    // same.
    domain.status = answer_fields::optionalString(json, "status").value_or(domain.status);
    domain.expiresAt = answer_fields::localDate(json, "expiresAt");
    domain.boughtAt = answer_fields::localDate(json, "boughtAt");
    domain.renews = answer_fields::trueOnlyWhenTrue(json, "renews");
    domain.priceCents = answer_fields::integerOrNone(json, "priceCents");
    domain.renewalPriceCents = answer_fields::integerOrNone(json, "renewalPriceCents");
    domain.currency = answer_fields::optionalString(json, "currency").value_or(domain.currency);
    domain.test = answer_fields::trueOnlyWhenTrue(json, "test");
    domain.movableFrom = answer_fields::localDate(json, "movableFrom");
    const Json& handover = platform::fields::member(json, "handover");
    if (handover.is_object())
        domain.handover = Handover::fromJson(handover);
    return domain;
}

QCoro::Task<std::vector<Domain>> loadDomains(ControlApi& api, QString tenantId) {
    const QString path = tenantPath(tenantId, QStringLiteral("/domains"));
    QCoro::Task<Json> loading = api._request(QByteArrayLiteral("GET"), path);
    const Json answer = co_await std::move(loading);
    std::vector<Domain> list;
    for (const Json& item : answer_fields::objectListOrNull(answer, "domains"))
        list.push_back(Domain::fromJson(item));
    co_return list;
}

QCoro::Task<Handover> requestDomainMove(ControlApi& api, QString tenantId, QString domainId) {
    const QString path =
        tenantPath(tenantId, QStringLiteral("/domains/") + pathSegment(domainId) + QStringLiteral("/move"));
    QCoro::Task<Json> asking = api._request(QByteArrayLiteral("POST"), path);
    const Json answer = co_await std::move(asking);
    // Here the answer itself is the handover, while in a domain it is nested under "handover".
    co_return Handover::fromJson(answer);
}

bool canMoveNow(const Domain& domain, const QDateTime& now) {
    // No date means no waiting time, and the very moment of movableFrom already counts as movable.
    return !domain.movableFrom || *domain.movableFrom <= now;
}

DomainPill domainPill(const Domain& domain, const QDateTime& now) {
    // Tested first, so an open move request hides whatever the status or expiry would show.
    if (domain.handover && handoverOpen(*domain.handover))
        return {QStringLiteral("pill.moving"), QStringLiteral("amber")};
    if (domain.status == u"active") {
        // Must come before the renewal test, since a past date has a negative distance and would
        // pass that too. Seen on 1 March, an expiry on 20 March (19 days) gives renewSoon and one
        // on 10 April (40 days) gives active.
        if (domain.expiresAt && *domain.expiresAt <= now)
            return {QStringLiteral("pill.expired"), QStringLiteral("red")};
        if (domain.expiresAt && now.msecsTo(*domain.expiresAt) <= kRenewSoonMs)
            return {QStringLiteral("pill.renewSoon"), QStringLiteral("amber")};
        return {QStringLiteral("pill.active"), QStringLiteral("green")};
    }
    if (domain.status == u"buying")
        return {QStringLiteral("pill.buying"), QStringLiteral("amber")};
    if (domain.status == u"expired")
        return {QStringLiteral("pill.ranOut"), QStringLiteral("red")};
    if (domain.status == u"moved")
        return {QStringLiteral("pill.moved"), QStringLiteral("neutral")};
    // A status not listed above is passed on as its raw text instead of a "pill." key.
    return {domain.status, QStringLiteral("neutral"), false};
}

} // namespace brenvik
