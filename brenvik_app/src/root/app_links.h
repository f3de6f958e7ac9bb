#pragma once

#include "brenvik_app/src/cloud/email_link.h"
#include "brenvik_app/src/root/customer_visits.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace brenvik {

class AppLinkHost;
class ControlApi;

// Which kind of link the dispatcher found, in the order it tries them.
enum class LinkRow {
    // Matched nothing: ignored.
    none,
    // Refused before any row: too long, control characters, an odd scheme or no URI at all.
    refused,
    rewards,
    orders,
    guestOrder,
    bookingFood,
    bookingGroup,
    payDone,
    checkout,
    basket,
    sso,
    place,
    referral,
    businessReferral,
    addBusiness,
    browserReturn,
    emailLink,
};

enum class HandOver {
    none,
    // The link's handling ends once the browser launch has been asked for.
    awaited,
    // Started without waiting.
    started,
};

// A "link_click" growth event of a website arrival; the device id is added when it is sent.
struct GrowthClick {
    QString site{};
    QString sig{};
    bool operator==(const GrowthClick&) const = default;
};

// A guest order link: the business application holds no customer session, so it is only handed over.
struct GuestOrderLink {
    QString orderId{};
    bool cancelled = false;
    bool operator==(const GuestOrderLink&) const = default;
};

// Everything one link leads to, decided without side effects.
struct AppLinkAction {
    LinkRow row = LinkRow::none;
    QUrl link{};
    VisitValues visit{};
    std::optional<GuestOrderLink> guestOrder{};
    // "brenvik.table.last" gets the time, "|" and this text.
    std::optional<QString> lastLink{};
    std::optional<GrowthClick> growthClick{};
    // Table claims to move to the end of the stored list, in order.
    QStringList tableClaims{};
    // The waiting growth code, stored silent.
    std::optional<QString> growthCode{};
    std::optional<QString> businessReferral{};
    bool openAddBusiness = false;
    HandOver handOver = HandOver::none;
    // Rows 14 and 15: the e-mail link to handle (row 14 gets its token from the browser sign-in first).
    std::optional<EmailLink> emailLink{};
};

// The app links of the root state: every link the application is opened with or receives.
class AppLinks {
public:
    // Longer links are refused before any row (UTF-16 code units).
    static constexpr qsizetype maxLinkLength = 8192;

    struct Context {
        // The customer website's host: links from it pass the host checks.
        QString foodHost{};
    };

    // The one decision for a link text; no side effects.
    static AppLinkAction decide(const QString& text, const Context& context);

    // decide() with the host's context, then run().
    static QCoro::Task<void> opened(AppLinkHost& host, QString text);
    // Applies a decision to the host.
    static QCoro::Task<void> run(AppLinkHost& host, AppLinkAction action);
    // Only the customer links that record something (bookings to arrivals); whether the link was one.
    static QCoro::Task<bool> handleLink(AppLinkHost& host, QString text);
    // Sign-in, transfer, invitation, verification and reset links.
    static QCoro::Task<void> handleEmailLink(AppLinkHost& host, EmailLink link);
    // Once at start, before the cloud session restores: an e-mail link kept across the restart that its
    // own switch to cloud mode caused, handled again when it is recent enough.
    static QCoro::Task<void> replayKept(AppLinkHost& host);

    // Sends a growth event through the cloud API without waiting; its failure is ignored. The request holds
    // the API, which may outlive the root that asked (a restart in between).
    static void postGrowthEvent(std::shared_ptr<ControlApi> api, Json body);
};

} // namespace brenvik
