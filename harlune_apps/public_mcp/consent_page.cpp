/*
 * Builds the HTML of an authorization consent page and sends it with its security headers.
 * consentHtml turns a ConsentView into the inner markup, and publicConsentPage wraps such markup
 * in a full document and writes the reply. Plain text is escaped once, where it enters the markup,
 * while innerHtml goes in as it is, so its maker must have done the escaping. No sign-in or
 * decision is checked here: the code only writes the forms.
 */
#include "harlune_apps/public_mcp/consent_page.h"

#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/public_mcp/oauth_form.h"
#include "platform/text/html_escape.h"

#include <QByteArray>

namespace harlune {

namespace {

QString esc(const QString& text) {
    return platform::htmlEscape(text, true);
}

// `site` must arrive already escaped, as consentHtml passes it. Escaping it again here would show
// a name such as A&B with a literal entity in it.
QString whatItCanDo(const QString& site, bool team) {
    if (team)
        return QStringLiteral("What you can see and do on ") + site +
               QStringLiteral("’s manager page: the lists you were given (bookings, orders…), and changes "
                              "where you may make them. Nothing can be deleted this way.");
    return QStringLiteral("Look at ") + site +
           QStringLiteral(
               "’s menu or services, prices and opening times; book or order for you; see, change "
               "or cancel your own bookings and orders; and give you a secure page to pay by card. "
               "It never sees your password or card.");
}

// Both variants share the id and differ in data-team. The customer one starts with name and phone
// hidden and not marked required, because a browser would refuse to submit a form whose required
// field is empty, even one the person can't see.
QString signInForm(const QString& site, bool team) {
    if (team)
        return QStringLiteral(
            "<form id=\"signin\" data-team=\"1\"><p>Sign in as on the manager page.</p>"
            "<input name=\"email\" type=\"text\" autocomplete=\"username\" placeholder=\"Email or username\" "
            "required><input name=\"password\" type=\"password\" autocomplete=\"current-password\" "
            "placeholder=\"Password\" required><button type=\"submit\">Sign in</button>"
            "<div class=\"msg\"></div></form>");
    return QStringLiteral("<form id=\"signin\" data-team=\"0\"><p>Sign in with your ") + site +
           QStringLiteral(
               " account, or make one.</p><input name=\"name\" placeholder=\"Your name\" "
               "autocomplete=\"name\" "
               "hidden><input name=\"email\" type=\"email\" autocomplete=\"email\" placeholder=\"Email\" "
               "required><input name=\"phone\" type=\"tel\" autocomplete=\"tel\" placeholder=\"Phone "
               "number\" "
               "hidden><input name=\"password\" type=\"password\" placeholder=\"Password (8 or more "
               "letters)\" "
               "required><button type=\"submit\">Sign in</button><div class=\"msg\"></div></form>"
               "<p><a href=\"#\" id=\"new\">New here? Make an account</a></p>");
}

// Names and values in `carried` are both escaped, since they land inside quoted attributes. A
// browser submits only the button that was pressed, so the post holds either decision=allow or
// decision=deny.
QString decisionForm(const ConsentView& view, bool canAllow) {
    QString html = QStringLiteral("<form method=\"post\" action=\"/oauth/authorize\">");
    for (const auto& [name, value] : view.carried)
        html += QStringLiteral("<input type=\"hidden\" name=\"") + esc(name) + QStringLiteral("\" value=\"") +
                esc(value) + QStringLiteral("\">");
    html += QStringLiteral("<input type=\"hidden\" name=\"csrf\" value=\"") + esc(view.csrf) +
            QStringLiteral("\">");
    // Without this button a visitor who isn't signed in can still cancel.
    if (canAllow)
        html += QStringLiteral("<button type=\"submit\" name=\"decision\" value=\"allow\">Allow</button>");
    html += QStringLiteral("<button type=\"submit\" name=\"decision\" value=\"deny\">Cancel</button></form>");
    return html;
}

} // namespace

void publicConsentPage(const SiteReply& reply, int status, const QString& title, const QString& innerHtml,
                       const QString& formTarget) {
    // Comes before any header is set, with markSent after the body, so the pair encloses one
    // complete reply.
    reply.checkNotSent();
    auto& response = reply.response();
    secureHeaders(response);
    QByteArray policy = "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src "
                        "'self' https: data:; connect-src 'self'; object-src 'none'; base-uri 'none'; "
                        "form-action 'self'";
    // The origin must be added while form-action is still the last directive in the string; after
    // the next append it would land in frame-ancestors. Some browsers also apply form-action to
    // redirects that follow a post, so an outside redirect target has to be listed.
    if (!formTarget.isEmpty())
        policy += ' ' + formTarget.toLatin1();
    policy += "; frame-ancestors 'none'";
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
            "content=\"width=device-width,initial-scale=1\"><title>") +
        esc(title) +
        QStringLiteral(
            "</title><link rel=\"stylesheet\" href=\"/app.css\"><script src=\"/oauth/authorize.js\" "
            "defer></script></head><body><div class=\"login\"><div class=\"panel\"><h1>") +
        esc(title) + QStringLiteral("</h1>") + innerHtml + QStringLiteral("</div></div></body></html>");
    response.setStatus(status);
    response.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/html; charset=utf-8"));
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    // Says the same as frame-ancestors 'none', for browsers that don't know that directive.
    response.setHeader(QByteArrayLiteral("X-Frame-Options"), QByteArrayLiteral("DENY"));
    response.setHeader(QByteArrayLiteral("Content-Security-Policy"), policy);
    response.setBody(page.toUtf8());
    reply.markSent();
}

QString consentHtml(const ConsentView& view) {
    // Escaped once here and then handed to whatItCanDo and signInForm, which insert it unchanged.
    const QString site = esc(view.siteName);
    QString html = QStringLiteral("<p class=\"muted\"><b>") + esc(view.clientName) +
                   QStringLiteral("</b> wants to use ") + site + QLatin1Char(' ') +
                   (view.team ? QStringLiteral("as you, on the team") : QStringLiteral("for you")) +
                   QStringLiteral(".</p><p>It will be able to: ") + whatItCanDo(site, view.team) +
                   QStringLiteral("</p>");
    // With nobody signed in, the page offers the sign-in form and a decision form that can only
    // cancel.
    if (!view.who) {
        html += signInForm(site, view.team);
        html += decisionForm(view, false);
        return html;
    }
    // An empty address leaves out the brackets, so the line reads "Signed in as Ann." and not
    // "Signed in as Ann ()."
    const QString email = memberText(*view.who, "email");
    html +=
        QStringLiteral("<p>Signed in as <b>") + esc(memberText(*view.who, "name")) + QStringLiteral("</b>");
    if (!email.isEmpty())
        html += QStringLiteral(" (") + esc(email) + QLatin1Char(')');
    html += QStringLiteral(".</p>");
    html += decisionForm(view, true);
    return html;
}

} // namespace harlune
