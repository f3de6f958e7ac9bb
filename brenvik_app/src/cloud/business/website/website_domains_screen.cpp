/*
 * Keeps the domains of one site as a single JSON document, which each successful answer replaces
 * as a whole. Loading, connecting, checking, choosing the main address and disconnecting all pass
 * through _run(), which lets one request run at a time and ends with either a new document or an
 * error. The lines and cards are worked out from the document and the wording whenever they are
 * read. A poll armed by the first load checks the domains that are not live yet, through the same
 * _run().
 */
#include "brenvik_app/src/cloud/business/website/website_domains_screen.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/hub/grow/campaign_words.h"
#include "brenvik_app/src/cloud/purchase/link_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QPointer>
#include <QStringList>

#include <vector>

namespace brenvik {

namespace {
// Named apart: the library's files share translation units.
namespace website_domains_words {

using platform::fields::member;

const QStringList& domainsWordNames() {
    static const QStringList names{"title",          "intro",         "mainAddress",     "cnameTarget",
                                   "useSiteAddress", "redirectNote",  "statusVerifying", "statusCertificate",
                                   "statusLive",     "statusWaiting", "mainBadge",       "lastChecked",
                                   "zoneLine",       "nameHelp",      "optionalNote",    "bareNote",
                                   "checkAgain",     "makeMain",      "disconnect",      "fieldLabel",
                                   "connect",        "retry",         "confirmTitle",    "confirmText",
                                   "cancel",         "failed"};
    return names;
}

// The catalogue key for a short name: "mainBadge" becomes "websiteDomainsMainBadge".
QString domainsWordKey(const QString& name) {
    return QStringLiteral("websiteDomains") + name.left(1).toUpper() + name.mid(1);
}

std::shared_ptr<const AppLocalizations> domainsCatalogue(const QString& wording) {
    if (wording == u"faDigits")
        return appWordsFor(QStringLiteral("fa"));
    return lookupAppLocalizations(wording == u"fa" ? QStringLiteral("fa") : QStringLiteral("en"));
}

// A value that is no string reads as empty text, so a number or an object sent in its place never
// reaches the page.
QString domainsText(const Json& object, const char* key) {
    const Json& value = member(object, key);
    return value.is_string() ? platform::stringOf(value) : QString();
}

// The connected domains that can be shown and acted on: objects with a text "domain". A "domains" that is
// no list counts as none.
std::vector<Json> domainEntries(const std::optional<Json>& document) {
    // The entries are copies, so the list stays valid when an answer replaces the document.
    std::vector<Json> entries;
    if (!document)
        return entries;
    const Json& domains = member(*document, "domains");
    if (!domains.is_array())
        return entries;
    for (const Json& entry : domains) {
        if (entry.is_object() && member(entry, "domain").is_string())
            entries.push_back(entry);
    }
    return entries;
}

// Exactly the text "live" counts. Any other status keeps the domain in the poll and hides its
// make-main action.
bool domainIsLive(const Json& entry) {
    return member(entry, "status") == Json("live");
}

// The common start of the request paths: for site 5 the part after the tenant is
// "/sites/5/domains", to which a sub path or a domain is added.
QString domainsBase(const QString& tenant, qint64 site) {
    return tenantPath(tenant, QStringLiteral("/sites/") + QString::number(site) + QStringLiteral("/domains"));
}

} // namespace website_domains_words
} // namespace

QString websiteDomainsWord(const QString& wording, const QString& name) {
    if (!website_domains_words::domainsWordNames().contains(name))
        return name;
    return website_domains_words::domainsCatalogue(wording)->word(
        website_domains_words::domainsWordKey(name));
}

// A status not named here, or one that is no text, gets the waiting label, so a card always has
// something to say.
QString websiteDomainStatusLabel(const QString& wording, const Json& status) {
    if (status == Json("verifying"))
        return websiteDomainsWord(wording, QStringLiteral("statusVerifying"));
    if (status == Json("certificate"))
        return websiteDomainsWord(wording, QStringLiteral("statusCertificate"));
    if (status == Json("live"))
        return websiteDomainsWord(wording, QStringLiteral("statusLive"));
    return websiteDomainsWord(wording, QStringLiteral("statusWaiting"));
}

// The words "Name:" and "Value:" are the same in every wording. A CNAME record named "www" with
// the value "target" reads: CNAME, separator, Name: www, separator, Value: target.
QString websiteDomainRecordLine(const QString& wording, const Json& record) {
    using website_domains_words::domainsText;
    const QString separator = listSeparator(wording);
    QString line = domainsText(record, "type") + u' ' + separator + QStringLiteral(" Name: ") +
                   domainsText(record, "name") + u' ' + separator + QStringLiteral(" Value: ") +
                   domainsText(record, "value");
    // Compared with the JSON value true, so the text "true" or the number 1 adds no note.
    if (platform::fields::member(record, "optional") == Json(true)) {
        // U+2067 and U+2069 open and close a right-to-left isolate around the Persian note; in
        // other wordings it goes in bare.
        const QString note = websiteDomainsWord(wording, QStringLiteral("optionalNote"));
        // The line before is Latin and sets the text's direction: a Persian note keeps its own.
        line += u'\n' + (persianWording(wording) ? QChar(0x2067) + note + QChar(0x2069) : note);
    }
    return line;
}

WebsiteDomainsScreenState::WebsiteDomainsScreenState(QObject* parent)
    : SiteScreenState(parent) {}

WebsiteDomainsScreenState::~WebsiteDomainsScreenState() {
    // Leaving the screen ends the poll, also on timers that outlive it.
    if (_pollTimer && _timers)
        _timers->cancel(*_pollTimer);
}

void WebsiteDomainsScreenState::setCovered(bool covered) {
    if (_covered == covered)
        return;
    _covered = covered;
    emit changed();
}

void WebsiteDomainsScreenState::setDomain(const QString& domain) {
    if (_domain == domain)
        return;
    _domain = domain;
    emit changed();
}

// The timers are borrowed and must outlive the screen, whose destructor cancels its poll on them.
// Set them before the first load: a poll that is already armed would stay on the former timers,
// while the cancel goes to the new ones.
void WebsiteDomainsScreenState::useTimers(platform::ClockTimers& timers) {
    _timers = &timers;
}

// Own timers on the system clock are made at the first need, so a screen that was given timers
// beforehand does not create any.
platform::ClockTimers& WebsiteDomainsScreenState::timers() {
    if (!_timers) {
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock(), this);
        _timers = _ownTimers.get();
    }
    return *_timers;
}

QString WebsiteDomainsScreenState::say(const char* name) const {
    return websiteDomainsWord(wording(), QString::fromLatin1(name));
}

// A wording text with its one "{value}", the value set apart as the wording wants.
QString WebsiteDomainsScreenState::sayWith(const char* name, const QString& value) const {
    QString text = say(name);
    return text.replace(QStringLiteral("{value}"), isolatedNumber(wording(), value));
}

QString WebsiteDomainsScreenState::documentText(const char* key) const {
    return _document ? website_domains_words::domainsText(*_document, key) : QString();
}

// Empty until a document has arrived, as are cnameLine() and siteMainLabel(), so no line appears
// with a blank in place of its host.
QString WebsiteDomainsScreenState::mainLine() const {
    return _document ? sayWith("mainAddress", documentText("main_host")) : QString();
}

QString WebsiteDomainsScreenState::cnameLine() const {
    return _document ? sayWith("cnameTarget", documentText("cname_target")) : QString();
}

// Going back to the site's own address is offered while another host is the main one; when the two
// hosts are equal there is nothing to change.
bool WebsiteDomainsScreenState::siteMainShown() const {
    return _document && documentText("main_host") != documentText("site_host");
}

QString WebsiteDomainsScreenState::siteMainLabel() const {
    return _document ? sayWith("useSiteAddress", documentText("site_host")) : QString();
}

// One map for each entry that domainEntries() lets through, in the document's order. Optional
// parts that are missing or of the wrong type become empty text or an empty list, and the card is
// still shown.
QVariantList WebsiteDomainsScreenState::cards() const {
    using platform::fields::member;
    using website_domains_words::domainsText;
    QVariantList shown;
    for (const Json& entry : website_domains_words::domainEntries(_document)) {
        const QString domain = domainsText(entry, "domain");
        const bool isMain = member(entry, "main") == Json(true);
        const Json& problem = member(entry, "problem");
        QString checked;
        // Stays empty when the time is no text, so the card has no "last checked" line made from a
        // blank.
        if (const Json& at = member(entry, "checked_at"); at.is_string()) {
            const QString sent = platform::stringOf(at);
            QString text = say("lastChecked");
            checked =
                text.replace(QStringLiteral("{value}"), campaign_words::localDateOr(wording(), sent, sent));
        }
        QStringList records;
        if (const Json& list = member(entry, "records"); list.is_array()) {
            for (const Json& record : list) {
                // An item that is no object is passed over by itself; the records around it are
                // still listed.
                if (record.is_object())
                    records.append(websiteDomainRecordLine(wording(), record));
            }
        }
        // The raw status goes along with its translated label, so the page can tell states apart
        // without comparing translated words. The make-main action needs a live domain that is not
        // the main one already.
        shown.append(QVariantMap{
            {QStringLiteral("domain"), domain},
            {QStringLiteral("status"), platform::fields::textForm(member(entry, "status"))},
            {QStringLiteral("statusLabel"), websiteDomainStatusLabel(wording(), member(entry, "status"))},
            {QStringLiteral("isMain"), isMain},
            {QStringLiteral("problem"), problem.is_object() ? domainsText(problem, "message") : QString()},
            {QStringLiteral("checked"), checked},
            {QStringLiteral("zoneLine"), sayWith("zoneLine", domainsText(entry, "zone"))},
            {QStringLiteral("records"), records},
            {QStringLiteral("makeMainShown"), !isMain && website_domains_words::domainIsLive(entry)},
        });
    }
    return shown;
}

// The domain being asked about also serves as the sign that the question is open: no value, no
// title.
QString WebsiteDomainsScreenState::confirmTitle() const {
    return _confirming ? sayWith("confirmTitle", *_confirming) : QString();
}

// Holds the texts that need no data from the document. Those with a host, zone or date in them are
// filled by the line getters and cards().
QVariantMap WebsiteDomainsScreenState::words() const {
    QVariantMap words;
    for (const char* name :
         {"title", "intro", "redirectNote", "mainBadge", "nameHelp", "bareNote", "checkAgain", "makeMain",
          "disconnect", "connect", "retry", "confirmText", "cancel"})
        words.insert(QString::fromLatin1(name), say(name));
    // The sample is a host name: it reads the same in every wording.
    QString label = say("fieldLabel");
    words.insert(QStringLiteral("fieldLabel"),
                 label.replace(QStringLiteral("{value}"), QStringLiteral("www.example.com")));
    return words;
}

// A repeating timer made of one-shot ones: each tick arms the next before it polls.
void WebsiteDomainsScreenState::armPoll() {
    _pollTimer = timers().start(pollInterval, [this] {
        // The timer that fired is spent; its id is dropped so that the member holds nothing but a
        // timer still to come.
        _pollTimer.reset();
        // Armed before the poll starts, so the rhythm does not depend on how long the checks take,
        // and a poll that gives up at once does not end the chain.
        armPoll();
        platform::startGuarded(this, _poll());
    });
}

// Starts the request and returns without waiting; the outcome shows later in the document or the
// error.
void WebsiteDomainsScreenState::startRun(QByteArray method, QString sub, std::optional<Json> body,
                                         std::optional<QString> segment) {
    platform::startGuarded(this,
                           _run(std::move(method), std::move(sub), std::move(body), std::move(segment)));
}

void WebsiteDomainsScreenState::retry() {
    startRun("GET", QString());
}

// Blanks around the name are cut from what is sent, while _domain keeps the text as typed, so
// after a failure it can be corrected.
void WebsiteDomainsScreenState::connectDomain() {
    startRun("POST", QString(), Json{{"domain", platform::toStdString(_domain.trimmed())}});
}

// Sends the same request as the poll does for a waiting domain, but at the user's wish and for a
// domain in any state.
void WebsiteDomainsScreenState::check(const QString& domain) {
    startRun("POST", QStringLiteral("/check"), Json{{"domain", platform::toStdString(domain)}});
}

void WebsiteDomainsScreenState::makeMain(const QString& domain) {
    startRun("PUT", QStringLiteral("/main"), Json{{"domain", platform::toStdString(domain)}});
}

// Uses the same path as makeMain(), with null in place of a domain: the body is {"domain": null}.
void WebsiteDomainsScreenState::useSiteAddress() {
    startRun("PUT", QStringLiteral("/main"), Json{{"domain", nullptr}});
}

// An open question keeps its domain: a second request is ignored, so that a yes disconnects the
// domain that the title names.
void WebsiteDomainsScreenState::askDisconnect(const QString& domain) {
    if (_busy || _confirming)
        return;
    _confirming = domain;
    emit changed();
}

void WebsiteDomainsScreenState::answerDisconnect(bool yes) {
    if (!_confirming)
        return;
    // Copied out before the reset, which destroys the stored text. The question is closed before
    // the request starts, so a second answer finds nothing to act on.
    const QString domain = *_confirming;
    _confirming.reset();
    emit changed();
    if (yes)
        startRun("DELETE", QString(), std::nullopt, domain);
}

// The arguments are taken by value, so the coroutine owns them through the wait, long after the
// caller's temporaries are gone.
QCoro::Task<void> WebsiteDomainsScreenState::_run(QByteArray method, QString sub, std::optional<Json> body,
                                                  std::optional<QString> segment) {
    // A request made while another runs is dropped, not queued. The flag is set before the first
    // wait, so of two calls in a row the first one wins.
    if (_busy)
        co_return;
    QPointer<WebsiteDomainsScreenState> self(this);
    QPointer<CloudSession> session = this->session();
    _busy = true;
    // Cleared at the start, so an old error does not stand beside a request that is still under
    // way.
    _error.reset();
    emit changed();
    std::optional<Json> answer;
    std::optional<QString> failure;
    try {
        if (!session)
            throw platform::UserError(QStringLiteral("No session."));
        // Ids from outside stand as single encoded segments; a dot segment is refused before sending.
        QString path = website_domains_words::domainsBase(_tenant, _app) + sub;
        // Used for disconnecting, where the domain is part of the path and there is no body: the
        // path ends in "/domains/" and the encoded domain.
        if (segment)
            path += u'/' + pathSegment(*segment);
        RequestOptions options;
        options.body = std::move(body);
        auto calling = session->api()._request(std::move(method), std::move(path), std::move(options));
        Json received = co_await std::move(calling);
        // The client reads any body that is no object as {}: without its addresses it is no domains document.
        if (!received.is_object() || !platform::fields::member(received, "main_host").is_string())
            throw platform::UserError(QStringLiteral("Not a domains document."));
        // Set as the last step of the try block, so it holds a value just when the request and the
        // shape check both went well.
        answer = std::move(received);
    } catch (const ApiException& refused) {
        // The cloud's own message is shown as it came, since it can name the reason for the
        // refusal.
        failure = refused.message();
    } catch (...) {
        failure = say("failed");
    }
    if (!self)
        co_return;
    // Exactly one of the two has a value here. After a failure the former document stays, so the
    // cards remain on the page beside the error.
    if (answer)
        _document = std::move(answer);
    else
        _error = failure;
    _busy = false;
    emit changed();
}

QCoro::Task<void> WebsiteDomainsScreenState::_poll() {
    // A tick that falls into a running request, or while the screen is not on top, is skipped; the
    // next one is armed already and tries again.
    if (_busy || !onTop())
        co_return;
    QPointer<WebsiteDomainsScreenState> self(this);
    // The domains as they stood when the tick began; each check replaces the document, not this list.
    std::vector<QString> pending;
    for (const Json& entry : website_domains_words::domainEntries(_document)) {
        // A live domain needs no more checks, so once all are live a tick sends nothing, though
        // the timer keeps running.
        if (!website_domains_words::domainIsLive(entry))
            pending.push_back(website_domains_words::domainsText(entry, "domain"));
    }
    for (const QString& domain : pending) {
        // Asked again before each check: if a user's action started in between, the remaining
        // domains wait for the next tick instead of having their checks dropped one by one.
        if (!self || _busy)
            co_return;
        auto checking =
            _run("POST", QStringLiteral("/check"), Json{{"domain", platform::toStdString(domain)}});
        // One check after the other, because _run() would drop a second one started during the
        // first. With domains a and b pending, b is sent once a has been answered, also when a
        // failed.
        co_await std::move(checking);
    }
}

// Apart from the tick itself, this is where the poll gets armed. retry() repeats the same GET
// without it, so a retry does not start a second chain of ticks.
void WebsiteDomainsScreenState::firstLoad() {
    startRun("GET", QString());
    armPoll();
}

} // namespace brenvik

#include "moc_website_domains_screen.cpp"
