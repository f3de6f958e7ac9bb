/*
 * Turns the text of a link into one AppLinkAction and then carries that action out on the host.
 * decide() first refuses bad text, then tries the customer, arrival and business rows in that
 * order, and the first match wins. run() applies the result in a fixed order: growth click, table
 * claims, visit values, preferences, hand-over and last the e-mail link. The host can end while a
 * write is awaited, so a QPointer to its lifetime object is tested before the host is used again.
 * An e-mail link can also outlive the process: handleEmailLink() keeps it before a switch that
 * ends the process, and replayKept() feeds it back at the next start.
 */
#include "brenvik_app/src/root/app_links.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/market/growth_code.h"
#include "brenvik_app/src/market/link_query.h"
#include "brenvik_app/src/market/place_arrival.h"
#include "brenvik_app/src/market/sso_link.h"
#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/root/app_link_host.h"
#include "brenvik_app/src/root/cloud_session_port.h"
#include "brenvik_app/src/root/kept_email_link.h"
#include "brenvik_app/src/root/root_log.h"
#include "platform/async/start_guarded.h"

#include <QPointer>
#include <QRegularExpression>

#include <exception>

namespace brenvik {

namespace {

const QString kTableLastKey = QStringLiteral("brenvik.table.last");

// Tests the Unicode category, so tab, line feed, DEL and U+0080 to U+009F count as well as the
// lower codes.
bool hasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// Control characters are refused also where they hide behind percent-encoding: decoded, they would reach the
// preferences and the browser hand-over.
bool refusedText(const QString& text) {
    // The length test comes before the scans, so an overlong text is neither walked nor decoded.
    // "/?place=a%0Ab" passes the raw scan but not the decoded one, where "%0A" has become a line
    // feed.
    return text.isEmpty() || text.size() > AppLinks::maxLinkLength || hasControlCharacter(text) ||
           hasControlCharacter(QUrl::fromPercentEncoding(text.toUtf8()));
}

// An empty scheme passes, so a bare "/orders" is accepted. QUrl lowercases the scheme while
// parsing, which is why an exact comparison is enough.
bool knownScheme(const QString& scheme) {
    return scheme.isEmpty() || scheme == QLatin1String("brenvik") ||
           scheme == QLatin1String("brenvik-business") || scheme == QLatin1String("https");
}

// Payment returns must come from the customer website: with no scheme, or with "https" and the website's
// host. A link without a scheme that still names a host ("//other/pay/done") names another site.
bool fromFoodSite(const QUrl& link, const AppLinks::Context& context) {
    // Without a configured host nothing counts as the website; the emptiness test keeps a link
    // that has no host from equalling an empty foodHost.
    const bool siteHost =
        !context.foodHost.isEmpty() && link.host().compare(context.foodHost, Qt::CaseInsensitive) == 0;
    if (link.scheme().isEmpty())
        return link.host().isEmpty() || siteHost;
    // The application's own schemes fail here. The basket row therefore admits "brenvik" itself
    // before it asks this function.
    return link.scheme() == QLatin1String("https") && siteHost;
}

// hasMatch() is also true for a match in the middle of the text, so the patterns passed here are
// anchored to cover all of it.
bool matches(const QRegularExpression& pattern, const QString& text) {
    return pattern.match(text).hasMatch();
}

// Checks the length and the characters, not where the hyphens stand. The static is built on first
// use and shared by the booking and basket rows.
const QRegularExpression& placeIdPattern() {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-fA-F0-9-]{36}")));
    return pattern;
}

// For the key "booking_food" this gives "/?booking_food=" and the encoded value. The key goes in
// as it is, so it must be a plain name that needs no encoding.
QString singleQueryLink(const QString& key, const QString& value) {
    return QStringLiteral("/?") + key + QLatin1Char('=') + encodeQueryValue(value);
}

// Reads the comma-separated "claim" value and keeps the well-formed entries in their order.
// Malformed entries are skipped, and an empty or absent value gives an empty list.
QStringList claimsOf(const LinkQuery& query) {
    static const QRegularExpression claim(
        QRegularExpression::anchoredPattern(QStringLiteral("tq_[A-Za-z0-9_-]{20,64}")));
    QStringList kept;
    const QStringList parts = query.text(QStringLiteral("claim")).split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QString trimmed = part.trimmed();
        if (matches(claim, trimmed))
            kept.append(trimmed);
        // Counts kept claims, not parts: with three malformed entries in front, the ten that
        // follow can still be taken.
        if (kept.size() == 10)
            break;
    }
    return kept;
}

// Rows 1 to 8: the customer links that need no grammar of their own.
bool decideCustomerRows(AppLinkAction& action, const QUrl& link, const QStringList& segments,
                        const LinkQuery& query, const AppLinks::Context& context) {
    static const QRegularExpression bookingGroup(
        QRegularExpression::anchoredPattern(QStringLiteral("bkg_[A-Za-z0-9_-]{43}")));
    static const QRegularExpression checkout(
        QRegularExpression::anchoredPattern(QStringLiteral("/pay/(mcpay_[A-Za-z0-9_-]{20,100})")));
    // Compared with "%2F" left encoded: "/pay%2Fdone" is one segment, not the path "/pay/done".
    const QString path = link.path(QUrl::PrettyDecoded);

    // Tried before the other rows, so "rewards=1" decides the link whatever path or further query
    // it has.
    if (query.is(QStringLiteral("rewards"), QStringLiteral("1"))) {
        action.row = LinkRow::rewards;
        action.visit.rewardsVisit = true;
        action.handOver = HandOver::awaited;
        return true;
    }
    // No hand-over is set: this row leaves only a visit value and opens no browser.
    if (path == QLatin1String("/orders") || path == QLatin1String("/orders/")) {
        action.row = LinkRow::orders;
        action.visit.ordersVisit = true;
        return true;
    }
    // The order id later goes into the path of the guest order's requests: "." and ".." would climb out.
    const auto usableOrderId = [](const QString& id) { return !id.isEmpty() && !isDotSegment(id); };
    // Matches "/open/order/abc" with the id "abc". For "/open/order/.." it is false, and the
    // market_order query value gets its turn.
    const bool orderPath = segments.size() == 3 && segments[0] == QLatin1String("open") &&
                           segments[1] == QLatin1String("order") && usableOrderId(segments[2]);
    const QString marketOrder = query.text(QStringLiteral("market_order"));
    // When both forms carry a usable id, the one in the path wins.
    if (orderPath || usableOrderId(marketOrder)) {
        action.row = LinkRow::guestOrder;
        action.guestOrder =
            GuestOrderLink{orderPath ? segments[2] : marketOrder, query.is(QStringLiteral("cancelled"), "1")};
        action.handOver = HandOver::started;
        return true;
    }
    // A value of the wrong shape does not refuse the link; it falls through to the later rows, as
    // it does for the other patterns here.
    const QString bookingFood = query.text(QStringLiteral("booking_food"));
    if (matches(placeIdPattern(), bookingFood)) {
        action.row = LinkRow::bookingFood;
        action.visit.bookingFoodVisit = bookingFood;
        action.lastLink = singleQueryLink(QStringLiteral("booking_food"), bookingFood);
        action.handOver = HandOver::started;
        return true;
    }
    const QString group = query.text(QStringLiteral("booking_group"));
    if (matches(bookingGroup, group)) {
        action.row = LinkRow::bookingGroup;
        action.visit.bookingGroupVisit = group;
        action.lastLink = singleQueryLink(QStringLiteral("booking_group"), group);
        action.handOver = HandOver::started;
        return true;
    }
    // The same path on another site is no payment return and goes on to the later rows. The visit
    // value is the cancelled flag: true for "cancelled=1", false otherwise.
    if (path == QLatin1String("/pay/done") && fromFoodSite(link, context)) {
        action.row = LinkRow::payDone;
        action.visit.connectorPayDoneVisit = query.is(QStringLiteral("cancelled"), QStringLiteral("1"));
        action.handOver = HandOver::started;
        return true;
    }
    // Group 1 is the id without "/pay/", so the visit receives "mcpay_" and what follows it. The
    // anchoring wrapper adds no capturing group that would shift the number.
    if (const QRegularExpressionMatch pay = checkout.match(path);
        pay.hasMatch() && fromFoodSite(link, context)) {
        action.row = LinkRow::checkout;
        action.visit.connectorCheckoutVisit = pay.captured(1);
        action.handOver = HandOver::started;
        return true;
    }
    const bool brenvikScheme = link.scheme() == QLatin1String("brenvik");
    const bool basketLink = path == QLatin1String("/basket") || (brenvikScheme && link.host() == "basket");
    const QString place = query.text(QStringLiteral("place"));
    if (basketLink && (brenvikScheme || fromFoodSite(link, context)) && matches(placeIdPattern(), place)) {
        action.row = LinkRow::basket;
        action.visit.connectorBasketVisit = place;
        action.handOver = HandOver::started;
        return true;
    }
    return false;
}

// Rows 9 to 11: sign-in from a business website, place arrivals and referral links.
bool decideArrivalRows(AppLinkAction& action, const QUrl& link, const QStringList& segments,
                       const LinkQuery& query) {
    // Tried before the place arrival, so a link that both parsers would accept is handled as a
    // sign-in.
    if (const std::optional<SsoLink> sso = SsoLink::parse(link)) {
        action.row = LinkRow::sso;
        action.visit.ssoVisit = sso;
        action.lastLink = sso->text();
        action.handOver = HandOver::started;
        return true;
    }
    if (const std::optional<PlaceArrival> arrival = PlaceArrival::fromLink(link)) {
        action.row = LinkRow::place;
        // A click is counted only for an arrival that has a signature and says "ch=website";
        // without either, the arrival is still recorded.
        if (arrival->sig && query.is(QStringLiteral("ch"), QStringLiteral("website")))
            action.growthClick = GrowthClick{arrival->place, *arrival->sig};
        action.tableClaims = claimsOf(query);
        action.visit.placeArrival = arrival;
        action.lastLink = arrival->link();
        action.handOver = HandOver::started;
        return true;
    }
    if (segments.size() == 3 && segments[0] == QLatin1String("open") && segments[1] == QLatin1String("ref")) {
        // A code that normalises to nothing leaves the action untouched, and the business rows are
        // tried next.
        const QString code = normaliseCode(segments[2]);
        if (!code.isEmpty()) {
            action.row = LinkRow::referral;
            action.growthCode = code;
            action.visit.inviteArrival = code;
            action.handOver = HandOver::started;
            return true;
        }
    }
    return false;
}

// Rows 12 to 15: the owners' and staff's own links.
void decideBusinessRows(AppLinkAction& action, const QUrl& link, const LinkQuery& query) {
    // Six to twelve letters or digits, where the digits 0 and 1 are not accepted: "ABC234" matches
    // and "ABC123" does not.
    static const QRegularExpression businessRef(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z2-9]{6,12}")));
    const QString referral = query.text(QStringLiteral("business_ref"));
    // Comes before "add=business" because it opens the same screen and stores the referral too; in
    // the other order a link with both would lose its referral.
    if (matches(businessRef, referral)) {
        action.row = LinkRow::businessReferral;
        action.businessReferral = referral;
        action.openAddBusiness = true;
        return;
    }
    if (query.is(QStringLiteral("add"), QStringLiteral("business"))) {
        action.row = LinkRow::addBusiness;
        action.openAddBusiness = true;
        return;
    }
    // The return carries its code in the query; the browser sign-in decides what the query holds.
    if (link.scheme() == QLatin1String("brenvik-business") && link.host() == QLatin1String("signed-in") &&
        link.path().isEmpty() && !link.hasFragment()) {
        // emailLink stays empty here, because getting the token takes a wait; run() fills it in.
        action.row = LinkRow::browserReturn;
        return;
    }
    // If this does not parse either, the row stays none and run() ignores the link.
    if (std::optional<EmailLink> email = EmailLink::parse(link)) {
        action.row = LinkRow::emailLink;
        action.emailLink = std::move(email);
    }
}

// Both parameters are copies that live in the coroutine's frame, so the writes can finish after
// the host has ended. With [a, b] stored and the claims [a, c], the result is [b, a, c].
QCoro::Task<void> addTableClaims(Prefs prefs, QStringList claims) {
    for (const QString& claim : claims) {
        // Read anew for each claim, so a change made to the stored list during the previous write
        // is not overwritten with an old copy.
        QStringList stored = prefs.tableClaims();
        stored.removeAll(claim);
        stored.append(claim);
        co_await prefs.setTableClaims(std::move(stored));
    }
}

// Before the switch to cloud ends the process: what the link would leave in memory goes to disk first.
QCoro::Task<void> keepAcrossRestart(AppLinkHost& host, EmailLink link) {
    try {
        if (link.kind == EmailLinkKind::invite) {
            // The stored invitation already survives a restart (the session applies it when it restores);
            // replaying the link too would accept it twice.
            co_await host.linkPrefs().setInvite(link.token);
            co_return;
        }
        std::shared_ptr<TokenVault> vault = host.linkVault();
        if (!vault) {
            qCWarning(lcRoot) << "no token vault: an e-mail link will not survive the switch to cloud mode";
            co_return;
        }
        co_await KeptEmailLink::keep(std::move(vault), std::move(link), host.nowMs());
    } catch (const std::exception& error) {
        // The person asked for the switch; it goes ahead even when the link cannot be kept.
        qCWarning(lcRoot) << "could not keep an e-mail link across the switch to cloud mode:" << error.what();
    }
}

} // namespace

AppLinkAction AppLinks::decide(const QString& text, const Context& context) {
    AppLinkAction action;
    if (refusedText(text)) {
        action.row = LinkRow::refused;
        return action;
    }
    const QUrl link(text);
    if (!link.isValid() || !knownScheme(link.scheme())) {
        action.row = LinkRow::refused;
        return action;
    }
    // Stored before the rows run, since the hand-over and the browser sign-in later need the
    // parsed link.
    action.link = link;
    const QStringList segments = linkSegments(link);
    const LinkQuery query = LinkQuery::of(link);
    if (decideCustomerRows(action, link, segments, query, context))
        return action;
    if (decideArrivalRows(action, link, segments, query))
        return action;
    decideBusinessRows(action, link, query);
    return action;
}

QCoro::Task<void> AppLinks::opened(AppLinkHost& host, QString text) {
    AppLinkAction action = decide(text, Context{host.foodHost()});
    co_await run(host, std::move(action));
}

QCoro::Task<bool> AppLinks::handleLink(AppLinkHost& host, QString text) {
    AppLinkAction action = decide(text, Context{host.foodHost()});
    // Relies on the order of LinkRow: bookingFood, bookingGroup, payDone, checkout, basket, sso
    // and place are inside the range. Moving or inserting a row there changes what is accepted
    // here. Other links have had no effect when false is returned, as decide() has none.
    if (action.row < LinkRow::bookingFood || action.row > LinkRow::place)
        co_return false;
    co_await run(host, std::move(action));
    co_return true;
}

QCoro::Task<void> AppLinks::run(AppLinkHost& host, AppLinkAction action) {
    if (action.row == LinkRow::refused) {
        // The link itself may carry a token: never logged.
        qCWarning(lcRoot) << "refused an app link (too long, control characters, an odd scheme or no URI)";
        co_return;
    }
    if (action.row == LinkRow::none)
        co_return;
    // Taken before the first wait; it turns null when the object is destroyed, which is how the
    // steps below notice that the host is gone.
    const QPointer<QObject> alive = host.lifetime();
    // A copy: the handle outlives the host when the root goes away during a write.
    Prefs prefs = host.linkPrefs();

    if (action.growthClick) {
        Json body = Json::object();
        body["kind"] = "link_click";
        body["site"] = platform::toStdString(action.growthClick->site);
        body["s"] = platform::toStdString(action.growthClick->sig);
        body["platform"] = platform::toStdString(platformName());
        body["via"] = "link";
        body["device"] = platform::toStdString(prefs.growthInstallId());
        host.sendGrowthEvent(std::move(body));
    }
    if (!action.tableClaims.isEmpty()) {
        co_await addTableClaims(prefs, action.tableClaims);
        if (!alive)
            co_return;
    }
    // Reached for every matched row, also those that set no visit value, such as addBusiness.
    host.visits().apply(action.visit);
    if (action.lastLink) {
        // Gives for example "1700000000000|/?booking_food=...". The number holds no "|", so the
        // first one separates time and link.
        QString last = QString::number(host.nowMs()) + QLatin1Char('|') + *action.lastLink;
        co_await prefs.server().setString(kTableLastKey, std::move(last));
        if (!alive)
            co_return;
    }
    if (action.growthCode) {
        // Redeemed without a message once a customer signs in.
        QCoro::Task<void> saving = saveGrowthCode(prefs, *action.growthCode, true);
        co_await std::move(saving);
        if (!alive)
            co_return;
    }
    if (action.businessReferral) {
        co_await prefs.setBusinessReferral(*action.businessReferral);
        if (!alive)
            co_return;
    }
    // The referral has been written by now, so it is already stored when the session opens the
    // screen. Without a cloud session nothing opens, but the referral stays stored.
    if (action.openAddBusiness) {
        if (CloudSessionPort* session = host.cloudSession())
            session->openAddBusiness();
    }
    if (action.handOver == HandOver::awaited) {
        co_await host.handOver(action.link);
    } else if (action.handOver == HandOver::started) {
        // Tied to the lifetime object and not awaited, so the steps below do not wait for the
        // browser.
        QCoro::Task<void> handOver = host.handOver(action.link);
        platform::startGuarded(host.lifetime(), std::move(handOver));
    }
    if (action.row == LinkRow::browserReturn) {
        const std::optional<QString> token = co_await host.browserSignInToken(action.link);
        if (!alive || !token || token->isEmpty())
            co_return;
        // From here on the browser return is treated like an e-mailed sign-in link with a token
        // and no error.
        action.emailLink = EmailLink{EmailLinkKind::signIn, *token, std::nullopt, std::nullopt};
    }
    if (action.emailLink)
        co_await handleEmailLink(host, std::move(*action.emailLink));
}

QCoro::Task<void> AppLinks::handleEmailLink(AppLinkHost& host, EmailLink link) {
    if (!host.isMounted())
        co_return;
    // Shown without changing the mode first; the root switches to cloud once the link's screen is
    // done.
    if (link.isPlainSignIn()) {
        host.showEmailLink(std::move(link));
        co_return;
    }
    const QPointer<QObject> alive = host.lifetime();
    if (!host.inCloudMode()) {
        if (host.switchEndsProcess()) {
            // Passes a copy, because the link is still needed below when the process goes on. The
            // wait has to finish before switchToCloud(), which may end the process.
            co_await keepAcrossRestart(host, link);
            if (!alive)
                co_return;
        }
        host.switchToCloud();
    }
    // The mode changes only after the switch's first wait: this is the session of before (none when the
    // mode was not cloud).
    CloudSessionPort* session = host.cloudSession();
    switch (link.kind) {
    case EmailLinkKind::transfer:
        // Left in the pending slot whether or not there is a session; notify() tells an existing
        // one that something has changed.
        pendingTransferLink() = link;
        if (session)
            session->notify();
        co_return;
    case EmailLinkKind::invite:
        // With no session to accept the invitation, its token is stored in the preferences, from
        // where a later restore applies it.
        if (!session) {
            co_await host.linkPrefs().setInvite(link.token);
            co_return;
        }
        co_await session->acceptPendingInvite(link.token);
        co_return;
    case EmailLinkKind::signIn:
        // A link that reports an error is not tried at all. It waits in the pending slot, as does
        // a good link that has no session to use it.
        if (link.error || !session) {
            pendingSignInLink() = std::move(link);
            co_return;
        }
        try {
            co_await session->signInWithToken(link.token);
        } catch (const std::exception& error) {
            // Left for the sign-in screens, which show why it failed.
            qCInfo(lcRoot) << "sign-in from a link failed, left pending:" << error.what();
            // The link is moved only here, after the attempt; before that its token is still in
            // use.
            pendingSignInLink() = std::move(link);
        }
        co_return;
    case EmailLinkKind::verify:
    case EmailLinkKind::reset:
        host.showEmailLink(std::move(link));
        co_return;
    }
}

QCoro::Task<void> AppLinks::replayKept(AppLinkHost& host) {
    std::shared_ptr<TokenVault> vault = host.linkVault();
    if (!vault)
        co_return;
    const QPointer<QObject> alive = host.lifetime();
    std::optional<EmailLink> link = co_await KeptEmailLink::take(std::move(vault), host.nowMs());
    // The wait may have outlasted the host, so this comes before inCloudMode() is asked.
    if (!alive || !link)
        co_return;
    if (!host.inCloudMode()) {
        // The switch it asked for did not stick; replaying it would switch (and keep it) once more, forever.
        qCInfo(lcRoot) << "dropped a kept e-mail link: the app did not start in cloud mode";
        co_return;
    }
    co_await handleEmailLink(host, std::move(*link));
}

namespace {

// The shared pointer sits in the coroutine's frame, which keeps the API alive until send() has
// finished.
QCoro::Task<void> sendGrowthEvent(std::shared_ptr<ControlApi> api, Json body) {
    RequestOptions options;
    options.body = std::move(body);
    co_await api->send("POST", QStringLiteral("/api/market/growth/events"), std::move(options));
}

} // namespace

void AppLinks::postGrowthEvent(std::shared_ptr<ControlApi> api, Json body) {
    // No owner object is given, so the end of the root does not cut the request short. A failure
    // reaches the callback and is logged for information only.
    platform::startGuarded(
        nullptr, sendGrowthEvent(std::move(api), std::move(body)),
        [](const QString& message) { qCInfo(lcRoot) << "growth event not sent:" << message; });
}

} // namespace brenvik
