#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "harlune_apps/qr_cards/qr_studio.h"
#include "harlune_model/apps/app_spec.h"
#include "platform/http/request.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

class AppData;

// Mixed into every table code so that HMACs of the table secret made for anything else can never pass
// for one.
inline constexpr char kTableCodeLabel[] = "table|";

// The short code a table's QR link carries (22 base64url characters): it proves the guest scanned that
// table's real code. The number is trimmed first; numbers are compared as texts, so "7" and "07" differ.
QString tableKey(const QString& secret, const QString& number);

// origin + "/t/" + the trimmed number percent-encoded + "?k=" + its key.
QString tableLink(const QString& origin, const QString& secret, const QString& number);

// The addresses the QR cards and the screen page show: the menu (origin + "/") and one link per table
// record with a number, in record order, even while table ordering is switched off.
QCoro::Task<QrLinkSet> tableLinks(AppData& data, QString secret, QString origin);

// Answers a scanned table link ("/t/" + the percent-decoded `number`, key in the query "k"): a redirect to
// the ordering page with a two-minute cookie carrying the number and key, or, for any failed check, one
// page saying the code doesn't work (404) that never tells which check failed. The cookie is HttpOnly: no
// script reads it, the page it reaches passes the table on (below).
QCoro::Task<void> tableEntry(platform::http::Request request, SiteReply reply, QString number, AppData& data,
                             QString secret);

// Whether the request carries the table cookie, whatever it holds: its page is made for it alone.
bool hasTableTicket(const platform::http::Request& request);
// Passes the table of the request's cookie to the site script of the page `html`: a JSON data block
// {"n", "k"} with the id "table-ticket" before the script, only when table ordering is on and the key is
// the number's own; the cookie is cleared either way, so the page names the table once.
void passTableTicket(const platform::http::Request& request, const SiteReply& reply, QString& html,
                     const AppSpec& spec, const QString& secret);

} // namespace harlune
