/*
 * Makes the signed links for table QR codes and follows a guest from the scan to the ordering
 * page. A link carries the table number and a key derived from it with the app's secret, so a code
 * is checked by working the key out again, not by looking it up. tableEntry checks the key and the
 * table's record, then sets a short cookie and redirects; passTableTicket checks the cookie's key
 * once more, writes the table into the page and clears the cookie.
 */
#include "harlune_apps/app_server/table_codes.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/orders/table_qr.h"
#include "harlune_model/apps/site_words.h"
#include "harlune_model/apps/value_readers.h"
#include "platform/crypto/same_secret.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"
#include "platform/text/html_escape.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <vector>

namespace harlune {

namespace {

// Long enough for the cookie to reach the ordering page after the redirect, no longer.
constexpr int kTableCookieSeconds = 120;
// The Set-Cookie texts below spell this name out again, so a change here must be made there as
// well.
const QString kTableCookie = QStringLiteral("hl_table");

// A slash is encoded too, which keeps the number in one path segment: "A/1" becomes "A%2F1".
QString encodedTableNumber(const QString& trimmed) {
    return QString::fromLatin1(QUrl::toPercentEncoding(trimmed));
}

// Reads as the manager because the tables may be private while a guest's scan still has to find
// them. Records with a blank or absent number are left out, and the record order is kept. `data`
// is held by reference across the wait, so it must outlive the task.
QCoro::Task<std::vector<QString>> tableNumbersOf(AppData& data, TableQr qr) {
    const AppData::RowsOptions asManager{.manager = true};
    const std::vector<Json> records = co_await data.rows(platform::toQString(qr.tables.id), asManager);
    std::vector<QString> numbers;
    numbers.reserve(records.size());
    for (const Json& record : records) {
        const auto value = record.find(qr.numberField());
        const QString number = value == record.end() ? QString() : platform::ecma::trim(valueText(*value));
        if (!number.isEmpty())
            numbers.push_back(number);
    }
    co_return numbers;
}

// Where a guest at a table orders: the first public page with the orders table's form, "/" when that is
// the home page or there is none.
QString orderingPathOf(const AppSpec& spec, const TableQr& qr) {
    // The home page is the first one that isn't the manager's, and it is noted before its blocks
    // are searched, so a form found on it gives "/". With a public menu page first and the orders
    // form on a second page "order", the result is "/p/order".
    const PageSpec* home = nullptr;
    for (const PageSpec& page : spec.pages) {
        if (page.manager)
            continue;
        if (!home)
            home = &page;
        for (const Block& block : page.blocks) {
            if (block.type() != "form" || block.table() != qr.orders.id)
                continue;
            if (&page == home)
                return QStringLiteral("/");
            return QStringLiteral("/p/") +
                   QString::fromLatin1(QUrl::toPercentEncoding(platform::toQString(page.id)));
        }
    }
    return QStringLiteral("/");
}

void sendBadTableCode(const SiteReply& reply, const AppSpec& spec) {
    const QString page =
        QStringLiteral("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>") +
        platform::htmlEscape(platform::toQString(spec.name)) +
        QStringLiteral(
            "</title></head><body style=\"font-family:system-ui,sans-serif;text-align:center;"
            "padding:3em 1em\"><h1>This table code doesn\u2019t work</h1>"
            "<p>Please ask a member of staff, or <a href=\"/\">see our website</a>.</p></body></html>");
    sendPage(reply, 404, page, QByteArrayLiteral("text/html"));
}

} // namespace

QString tableKey(const QString& secret, const QString& number) {
    // The label, hash, trimming and length below are all part of every printed code: a change to
    // any of them makes the codes already on the tables stop working. SHA-256 gives 32 bytes, 43
    // characters in unpadded base64url, of which the first 22 carry 132 bits.
    const QByteArray message = QByteArray(kTableCodeLabel) + platform::ecma::trim(number).toUtf8();
    const QByteArray mac =
        QMessageAuthenticationCode::hash(message, secret.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        mac.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).left(22));
}

QString tableLink(const QString& origin, const QString& secret, const QString& number) {
    const QString trimmed = platform::ecma::trim(number);
    return origin + QStringLiteral("/t/") + encodedTableNumber(trimmed) + QStringLiteral("?k=") +
           tableKey(secret, trimmed);
}

QCoro::Task<QrLinkSet> tableLinks(AppData& data, QString secret, QString origin) {
    QrLinkSet links;
    links.menu = QrLink{.collection = false, .number = std::nullopt, .url = origin + QStringLiteral("/")};
    // The `true` finds the tables even while ordering is switched off, so cards can be made
    // beforehand; tableEntry leaves it out and refuses the scan until ordering is on.
    const std::optional<TableQr> qr = TableQr::of(data.spec(), true);
    if (!qr)
        co_return links;
    const std::vector<QString> numbers = co_await tableNumbersOf(data, *qr);
    for (const QString& number : numbers)
        links.tables.push_back(
            QrLink{.collection = false, .number = number, .url = tableLink(origin, secret, number)});
    co_return links;
}

QCoro::Task<void> tableEntry(platform::http::Request request, SiteReply reply, QString number, AppData& data,
                             QString secret) {
    // Taken before any wait: the layout may change while the records are read.
    const AppSpec spec = data.spec();
    const std::optional<TableQr> qr = TableQr::of(spec);
    if (!qr || secret.isEmpty()) {
        sendBadTableCode(reply, spec);
        co_return;
    }
    const QString given = request.queryValue(QStringLiteral("k"));
    // Checked before the records are read, so a wrong key costs no query.
    if (!platform::sameSecret(given, tableKey(secret, number))) {
        sendBadTableCode(reply, spec);
        co_return;
    }
    const QString trimmed = platform::ecma::trim(number);
    const std::vector<QString> numbers = co_await tableNumbersOf(data, *qr);
    // The key stays right for a number whose table was renamed or deleted, so the number must
    // still be among the records.
    if (std::find(numbers.begin(), numbers.end(), trimmed) == numbers.end()) {
        sendBadTableCode(reply, spec);
        co_return;
    }
    // Percent-encoded whole, so neither the number nor the key can reach the header as anything but
    // URL-safe characters.
    const Json ticket{{"n", trimmed.toStdString()}, {"k", given.toStdString()}};
    // The path is "/" because the ordering page may be the home page or a "/p/…" page. Lax still
    // lets the browser send the cookie on the redirect that follows a scan.
    const QByteArray cookie = "hl_table=" + QUrl::toPercentEncoding(platform::dumpJsonQ(ticket)) +
                              "; Max-Age=" + QByteArray::number(kTableCookieSeconds) +
                              "; Path=/; HttpOnly; SameSite=Lax";
    reply.response().addHeader(QByteArrayLiteral("Set-Cookie"), cookie);
    redirect(reply, orderingPathOf(spec, *qr));
}

bool hasTableTicket(const platform::http::Request& request) {
    return !request.cookie(kTableCookie).isEmpty();
}

void passTableTicket(const platform::http::Request& request, const SiteReply& reply, QString& html,
                     const AppSpec& spec, const QString& secret) {
    // Done before any check, so each early return below leaves the cookie cleared too. The path
    // must match the one tableEntry sets, or the browser would keep the old cookie.
    reply.response().addHeader(QByteArrayLiteral("Set-Cookie"),
                               QByteArrayLiteral("hl_table=; Max-Age=0; Path=/; HttpOnly; SameSite=Lax"));
    if (!TableQr::of(spec) || secret.isEmpty())
        return;
    // The cookie comes back from the browser and may hold anything, so its JSON, its types and its
    // key are all checked again.
    const std::optional<Json> ticket =
        platform::parseJson(QUrl::fromPercentEncoding(request.cookie(kTableCookie).toUtf8()));
    if (!ticket || !ticket->is_object())
        return;
    const Json& number = platform::fields::member(*ticket, "n");
    const Json& key = platform::fields::member(*ticket, "k");
    if (!number.is_string() || !key.is_string())
        return;
    const QString trimmed = platform::ecma::trim(platform::stringOf(number));
    if (!platform::sameSecret(platform::stringOf(key), tableKey(secret, trimmed)))
        return;
    // Written for a script element: no "<" of the number can end it.
    const QString block = QStringLiteral("<script id=\"table-ticket\" type=\"application/json\">") +
                          QString::fromStdString(scriptJson(Json{{"n", trimmed.toStdString()}, {"k", key}})) +
                          QStringLiteral("</script>");
    // The block goes in front of the script tag so that it is already in the page when the script
    // runs. The tag must stand in `html` exactly like this, or nothing is inserted.
    html.replace(QStringLiteral("<script src=\"/app.js\"></script>"),
                 block + QStringLiteral("<script src=\"/app.js\"></script>"));
}

} // namespace harlune
