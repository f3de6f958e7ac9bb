#include "brenvik_app/src/cloud/business/visibility/visibility_page.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_copy.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_fix_copy.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_page_words.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_texts.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_environment/server_capabilities.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QJSEngine>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

namespace brenvik {

namespace {

QString visPageText(const Json& object, const char* key) {
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    return found == object.end() ? QString() : platform::fields::textForm(*found);
}

bool visPageFlag(const Json& report, const char* key) {
    const auto found = report.find(key);
    return found != report.end() && found->is_boolean() && found->get<bool>();
}

bool visPagePresent(const Json& report, const char* key) {
    const auto found = report.find(key);
    return found != report.end() && !found->is_null();
}

// A whole number as the service sent it; anything else counts as none.
std::optional<qint64> visPageWhole(const Json& report, const char* key) {
    const auto found = report.find(key);
    if (found == report.end() || !found->is_number_integer())
        return std::nullopt;
    if (found->is_number_unsigned() && found->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return found->get<qint64>();
}

// The objects of a list member; a missing or malformed list counts as empty.
std::vector<Json> visPageObjects(const Json& report, const char* key) {
    std::vector<Json> objects;
    const auto found = report.find(key);
    if (found == report.end() || !found->is_array())
        return objects;
    for (const Json& item : *found) {
        if (item.is_object())
            objects.push_back(item);
    }
    return objects;
}

// The service's own sentences keep their direction inside the page's text.
QString visPageIsolated(const QString& text) {
    return QChar(0x2068) + text + QChar(0x2069);
}

bool visPageValid(const Json& report) {
    return report.is_object() && report.contains("checks") && report["checks"].is_array();
}

QString visPageSeparator(const AppLocalizations& wording) {
    return wording.isPersian() ? QStringLiteral("\u060C") : QStringLiteral("\u00B7");
}

// A left-to-right embedding: the text shaper keeps "+3" and "68 / 100" in their order inside Persian text,
// where it does not act on the newer isolate marks.
QString visPageLeftToRight(const QString& text) {
    return QChar(0x202A) + text + QChar(0x202C);
}

// "68 / 100", kept left to right in right-to-left text.
QString visPageOutOfHundred(const AppLocalizations& wording, qint64 score) {
    const QString english = QString::number(score) + QStringLiteral(" / 100");
    return visibilityPick(wording, english, visPageLeftToRight(english));
}

QVariantMap visPageCheckRow(const AppLocalizations& wording, const Json& check) {
    const QString id = visPageText(check, "id");
    const QString status = visPageText(check, "status");
    const VisibilityCopy copy = VisibilityCopy::forCheck(check, wording);
    QVariantMap row{{QStringLiteral("kind"), QStringLiteral("check")},
                    {QStringLiteral("key"), QStringLiteral("visibility-") + id},
                    {QStringLiteral("fixKey"), QStringLiteral("visibility-fix-") + id},
                    {QStringLiteral("id"), id},
                    {QStringLiteral("title"), copy.title},
                    {QStringLiteral("fix"), visPageText(check, "fix")}};
    if (status == u"complete") {
        row.insert(QStringLiteral("state"), QStringLiteral("passed"));
        row.insert(QStringLiteral("band"), QStringLiteral("green"));
        row.insert(QStringLiteral("statusWord"), visibilityPageWord(wording, QStringLiteral("Passed")));
    } else if (status == u"unknown") {
        row.insert(QStringLiteral("state"), QStringLiteral("unknown"));
        row.insert(QStringLiteral("band"), QStringLiteral("muted"));
        row.insert(QStringLiteral("statusWord"), visibilityPageWord(wording, QStringLiteral("Not checked")));
        row.insert(QStringLiteral("note"),
                   visibilityPageWord(wording, QStringLiteral("We couldn’t check this yet.")));
    } else {
        row.insert(QStringLiteral("state"), QStringLiteral("attention"));
        row.insert(QStringLiteral("band"), QStringLiteral("amber"));
        row.insert(QStringLiteral("statusWord"), visibilityPageWord(wording, QStringLiteral("Needs fixing")));
        row.insert(QStringLiteral("note"), copy.problem);
        row.insert(QStringLiteral("action"), copy.action);
    }
    return row;
}

QVariantMap visPageSuggestionRow(const Json& suggestion) {
    return {{QStringLiteral("kind"), QStringLiteral("suggestion")},
            {QStringLiteral("problem"), visPageIsolated(visPageText(suggestion, "problem"))},
            {QStringLiteral("action"), visPageText(suggestion, "action")}};
}

int visPageRank(const Json& check) {
    const QString status = visPageText(check, "status");
    if (status == u"complete")
        return 2;
    return status == u"unknown" ? 1 : 0;
}

} // namespace

bool visibilityNotLaunched(const Json& report) {
    if (!report.is_object())
        return false;
    return !visPagePresent(report, "score") && !visPagePresent(report, "scan_checked_at") &&
           !visPageFlag(report, "scanner_enabled");
}

// What the report area is built from, made once per report (and per change of the session's fixes).
struct VisibilityPageState::Prepared {
    bool google = false;
    std::vector<Json> checks;
    std::vector<Json> ordered;
    std::vector<Json> suggestions;
    std::vector<Json> open;
    std::vector<QString> scoreStatuses;
};

VisibilityPageState::VisibilityPageState(QObject* parent)
    : SessionView(parent) {
    connect(this, &SessionView::changed, this, [this] { _prepared.reset(); });
}

VisibilityPageState::~VisibilityPageState() = default;

void VisibilityPageState::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    emit changed();
}

void VisibilityPageState::setSiteId(qint64 siteId) {
    if (siteId == _siteId)
        return;
    _siteId = siteId;
    emit changed();
}

void VisibilityPageState::setAreaWidth(qreal width) {
    if (qFuzzyCompare(width + 1, _areaWidth + 1))
        return;
    _areaWidth = width;
    emit changed();
}

void VisibilityPageState::setWindowWidth(qreal width) {
    if (qFuzzyCompare(width + 1, _windowWidth + 1))
        return;
    _windowWidth = width;
    emit changed();
}

std::shared_ptr<const AppLocalizations> VisibilityPageState::localizations() const {
    return visibilityFixWording(wording(), this);
}

const VisibilityPageState::Prepared& VisibilityPageState::prepared() const {
    if (_prepared)
        return *_prepared;
    auto made = std::make_unique<Prepared>();
    const Json report = _report.value_or(Json::object());
    made->google = regionHas(RegionService::googleMaps);
    for (Json& check : visPageObjects(report, "checks")) {
        if (made->google || visPageText(check, "fix") != u"google")
            made->checks.push_back(std::move(check));
    }
    made->ordered = made->checks;
    std::stable_sort(made->ordered.begin(), made->ordered.end(),
                     [](const Json& a, const Json& b) { return visPageRank(a) < visPageRank(b); });
    if (made->google)
        made->suggestions = visPageObjects(report, "google_recommendations");
    const std::vector<Json> recommended = visPageObjects(report, "recommendations");
    QSet<QString> covered;
    for (const Json& recommendation : recommended) {
        if (const std::optional<QString> id = VisibilityFixCopy::checkId(recommendation))
            covered.insert(*id);
    }
    for (const Json& check : made->ordered) {
        if (!covered.contains(visPageText(check, "id")))
            made->open.push_back(check);
    }
    if (visPageFlag(report, "recommendations_enabled")) {
        for (const Json& check : made->open)
            made->scoreStatuses.push_back(visPageText(check, "status"));
        for (const Json& recommendation : recommended) {
            const QString status = visPageText(recommendation, "status");
            if (status == u"fixed" || _fixedIds.contains(visPageText(recommendation, "id")))
                made->scoreStatuses.push_back(QStringLiteral("complete"));
            else
                made->scoreStatuses.push_back(status == u"dismissed" ? QStringLiteral("unknown")
                                                                     : QStringLiteral("needs_attention"));
        }
    } else {
        for (const Json& check : made->checks)
            made->scoreStatuses.push_back(visPageText(check, "status"));
    }
    _prepared = std::move(made);
    return *_prepared;
}

QString VisibilityPageState::phase() const {
    if (_loadError)
        return QStringLiteral("error");
    return _report ? QStringLiteral("report") : QStringLiteral("loading");
}

bool VisibilityPageState::launched() const {
    return _report && !visibilityNotLaunched(*_report);
}

QVariantMap VisibilityPageState::scorePanel() const {
    if (!_report)
        return {};
    const auto wording = localizations();
    const auto word = [&](const char* english) {
        return visibilityPageWord(*wording, QString::fromUtf8(english));
    };
    const Json& report = *_report;
    QVariantMap panel{{QStringLiteral("title"), word("Your visibility score")}};
    if (!launched()) {
        panel.insert(QStringLiteral("notLaunched"), true);
        panel.insert(QStringLiteral("band"), QStringLiteral("muted"));
        panel.insert(QStringLiteral("note"), word("Your score appears here once website checks launch."));
        return panel;
    }
    const std::optional<qint64> score = visPageWhole(report, "score");
    const bool checked = visPagePresent(report, "scan_checked_at");
    const bool failed = !score && checked;
    QString band = QStringLiteral("muted");
    QString rating = word(failed ? "Last scan didn’t finish" : "Not checked");
    if (score) {
        band = *score < 50   ? QStringLiteral("red")
               : *score < 75 ? QStringLiteral("amber")
                             : QStringLiteral("green");
        rating = word(*score < 50 ? "Needs work" : *score < 75 ? "Fair" : "Good");
    }
    const Prepared& items = prepared();
    const auto passed =
        std::count(items.scoreStatuses.begin(), items.scoreStatuses.end(), QStringLiteral("complete"));
    const auto counted = std::count_if(items.scoreStatuses.begin(), items.scoreStatuses.end(),
                                       [](const QString& status) { return status != u"unknown"; });
    if (passed != counted)
        rating += word(", ") + visibilityFixCountText(*wording, counted - passed);
    panel.insert(QStringLiteral("notLaunched"), false);
    panel.insert(QStringLiteral("band"), band);
    panel.insert(QStringLiteral("rating"), rating);
    panel.insert(QStringLiteral("hasScore"), score.has_value());
    panel.insert(QStringLiteral("scoreText"),
                 score ? visPageOutOfHundred(*wording, *score) : word("No measured score yet"));
    panel.insert(QStringLiteral("progress"), score ? std::clamp(double(*score) / 100.0, 0.0, 1.0) : 0.0);
    if (score && counted > 0) {
        panel.insert(QStringLiteral("passedLine"), visibilityNumber(*wording, passed) +
                                                       wording->word(QStringLiteral("visPageOf")) +
                                                       visibilityNumber(*wording, counted) +
                                                       wording->word(QStringLiteral("visPageChecksPassed")));
    }
    if (checked) {
        const QString date = visibilityDateText(*wording, report["scan_checked_at"]);
        panel.insert(QStringLiteral("dateLine"), wording->text(failed ? QStringLiteral("bizHubTriedOn")
                                                                      : QStringLiteral("bizHubCheckedOn"),
                                                               {{QStringLiteral("date"), date}}));
    } else {
        panel.insert(QStringLiteral("dateLine"),
                     word("Scan your published website to see what needs fixing."));
    }
    if (failed) {
        panel.insert(QStringLiteral("problemLine"),
                     visPageText(report, "scan_problem") == u"blocked"
                         ? word("We couldn’t check who can read your website. Make sure your website allows "
                                "public crawlers, then scan again.")
                         : word("We couldn’t open your website when we checked. Make sure it’s published and "
                                "open to everyone, then scan again."));
    }
    if (const std::optional<qint64> change = visPageWhole(report, "score_change")) {
        QString line = word("Score unchanged since the previous scan");
        if (*change != 0) {
            const QString number =
                (*change > 0 ? QStringLiteral("+") : QString()) + visibilityNumber(*wording, *change);
            line = (wording->isPersian() ? visPageLeftToRight(number) : number) +
                   wording->word(QStringLiteral("visPagePointsSince"));
        }
        panel.insert(QStringLiteral("changeLine"), line);
    }
    const bool scanner = visPageFlag(report, "scanner_enabled");
    panel.insert(QStringLiteral("scannerEnabled"), scanner);
    panel.insert(QStringLiteral("scanLabel"), word(_scanning ? "Scanning…" : "Scan now"));
    if (!scanner)
        panel.insert(QStringLiteral("unavailableNote"),
                     word("Website scanning is not available yet. You can still review your business checks "
                          "below."));
    if (_scanning)
        panel.insert(QStringLiteral("scanningNote"),
                     word("Checking your website. This can take a minute. Search engines decide when to list "
                          "your site."));
    return panel;
}

bool VisibilityPageState::recommendationsEnabled() const {
    return _report && visPageFlag(*_report, "recommendations_enabled");
}

QVariantMap VisibilityPageState::checksPanel() const {
    if (!_report)
        return {};
    const auto wording = localizations();
    const Prepared& items = prepared();
    const auto attention = std::count_if(items.ordered.begin(), items.ordered.end(), [](const Json& check) {
        return visPageText(check, "status") == u"needs_attention";
    });
    const bool grey = std::any_of(items.ordered.begin(), items.ordered.end(), [](const Json& check) {
        return visPageText(check, "status") == u"unknown";
    });
    QString count = visibilityFixCountText(*wording, attention + qint64(items.suggestions.size()));
    if (grey)
        count +=
            u' ' + visPageSeparator(*wording) + u' ' +
            visibilityPageWord(*wording, QStringLiteral("Grey items don’t count towards your score yet."));
    QVariantList rows, suggestions;
    for (const Json& check : items.ordered)
        rows.append(visPageCheckRow(*wording, check));
    for (const Json& suggestion : items.suggestions)
        suggestions.append(visPageSuggestionRow(suggestion));
    QVariantMap panel{
        {QStringLiteral("title"), visibilityPageWord(*wording, QStringLiteral("Things to fix"))},
        {QStringLiteral("countLine"), count},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("suggestions"), suggestions}};
    if (rows.isEmpty() && suggestions.isEmpty())
        panel.insert(
            QStringLiteral("emptyLine"),
            visibilityPageWord(*wording,
                               QStringLiteral("No checks available yet. Scan your website to get started.")));
    return panel;
}

QVariantList VisibilityPageState::recommendations() const {
    QVariantList list;
    for (const Json& recommendation : visPageObjects(_report.value_or(Json::object()), "recommendations"))
        list.append(platform::toVariant(recommendation));
    return list;
}

QVariantList VisibilityPageState::recommendationItems() const {
    const Json report = _report.value_or(Json::object());
    const auto found = report.find("recommendation_items");
    return found != report.end() && found->is_array() ? platform::toVariant(*found).toList() : QVariantList();
}

QVariantList VisibilityPageState::sectionRows() const {
    if (!_report)
        return {};
    const auto wording = localizations();
    const Prepared& items = prepared();
    QVariantList rows;
    for (const Json& check : items.open)
        rows.append(visPageCheckRow(*wording, check));
    for (const Json& suggestion : items.suggestions)
        rows.append(visPageSuggestionRow(suggestion));
    return rows;
}

int VisibilityPageState::sectionExtraCount() const {
    if (!_report)
        return 0;
    const Prepared& items = prepared();
    const auto attention = std::count_if(items.open.begin(), items.open.end(), [](const Json& check) {
        return visPageText(check, "status") == u"needs_attention";
    });
    return int(attention + qint64(items.suggestions.size()));
}

QVariantMap VisibilityPageState::ordersPanel() const {
    if (!_report)
        return {};
    const auto found = _report->find("google_link_orders");
    if (found == _report->end() || !found->is_object())
        return {};
    const auto wording = localizations();
    const QString week = visPageText(*found, "week");
    return {
        {QStringLiteral("month"), visPageText(*found, "month")},
        {QStringLiteral("label"),
         visibilityPageWord(*wording, QStringLiteral("orders from Google this month"))},
        {QStringLiteral("weekLine"), visibilityPick(*wording, week, QChar(0x2068) + week + QChar(0x2069)) +
                                         wording->word(QStringLiteral("visPageThisWeek"))}};
}

bool VisibilityPageState::performanceShown() const {
    return _report && prepared().google && visPageFlag(*_report, "google_performance_enabled");
}

QVariantMap VisibilityPageState::historyPanel() const {
    if (!_report)
        return {};
    const auto history = _report->find("history");
    if (history == _report->end() || !history->is_array() || history->empty())
        return {};
    const auto wording = localizations();
    const auto n = qint64(history->size());
    const QString subtitle =
        n == 1 ? wording->word(QStringLiteral("visPageOneRecentScan"))
               : visibilityNumber(*wording, n) + wording->word(QStringLiteral("visPageRecentScans"));
    QVariantList entries;
    for (qint64 index = 0; index < n; ++index) {
        const Json& given = (*history)[std::size_t(index)];
        const Json entry = given.is_object() ? given : Json::object();
        const std::optional<qint64> score = visPageWhole(entry, "score");
        const QString line = visibilityDateText(*wording, entry.value("checked_at", Json())) + u' ' +
                             visPageSeparator(*wording) + u' ' +
                             (score ? visPageOutOfHundred(*wording, *score)
                                    : visibilityPageWord(*wording, QStringLiteral("No measured score")));
        QVariantList changes;
        for (const Json& change : visPageObjects(entry, "changes")) {
            const QString title = VisibilityCopy::forCheck(change, *wording).title;
            const QString to = visPageText(change, "to");
            const bool pass = to == u"pass", fail = to == u"fail";
            const QString message = pass   ? QStringLiteral("bizHubChangeFixed")
                                    : fail ? QStringLiteral("bizHubChangeNeedsFixing")
                                           : QStringLiteral("bizHubChangeUnchecked");
            changes.append(QVariantMap{
                {QStringLiteral("band"), pass   ? QStringLiteral("green")
                                         : fail ? QStringLiteral("amber")
                                                : QStringLiteral("muted")},
                {QStringLiteral("text"), wording->text(message, {{QStringLiteral("x"), title}})}});
        }
        QVariantMap block{{QStringLiteral("line"), line}, {QStringLiteral("changes"), changes}};
        if (changes.isEmpty())
            block.insert(
                QStringLiteral("empty"),
                visibilityPageWord(*wording, index == n - 1
                                                 ? QStringLiteral("First check")
                                                 : QStringLiteral("No changes since the previous check")));
        entries.append(block);
    }
    return {{QStringLiteral("title"), visibilityPageWord(*wording, QStringLiteral("Scan history"))},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("entries"), entries}};
}

QVariantMap VisibilityPageState::words() const {
    const auto wording = localizations();
    const auto word = [&](const char* english) {
        return visibilityPageWord(*wording, QString::fromUtf8(english));
    };
    return {{QStringLiteral("intro"),
             word("Get found on Google and AI assistants like ChatGPT, and win more orders.")},
            {QStringLiteral("retry"), word("Try again")},
            {QStringLiteral("scoreLabel"), word("Your visibility score")}};
}

void VisibilityPageState::start() {
    if (_started)
        return;
    _started = true;
    if (session())
        reload();
}

// A view hands the session over after it was built; the first load waits for it.
void VisibilityPageState::sessionSet() {
    if (_started && _loadsStarted == 0)
        reload();
}

void VisibilityPageState::reload() {
    const quint64 generation = ++_generation;
    ++_loadsStarted;
    platform::startGuarded(this, _load(generation));
}

QCoro::Task<void> VisibilityPageState::_load(quint64 generation) {
    QPointer<VisibilityPageState> self(this);
    QPointer<CloudSession> session = this->session();
    const QString path = QStringLiteral("/api/t/") + QString::fromLatin1(QUrl::toPercentEncoding(_tenant)) +
                         QStringLiteral("/sites/") + QString::number(_siteId) + QStringLiteral("/visibility");
    const QString fallback = QStringLiteral("Your visibility report could not be loaded. Please try again.");
    std::optional<Json> answer;
    std::optional<QString> failure;
    if (!session) {
        failure = fallback;
    } else {
        try {
            auto request = session->api().send("GET", path);
            answer = co_await request;
        } catch (...) {
            failure = apiErrorText(std::current_exception(), fallback);
        }
    }
    if (!self)
        co_return;
    ++self->_loadsEnded;
    if (self->_generation != generation) {
        emit self->changed();
        co_return;
    }
    if (answer && visPageValid(*answer)) {
        self->showReport(std::move(*answer));
        co_return;
    }
    // An ApiException's message is the service's own; the page's sentence stands in for the rest.
    const auto wording = self->localizations();
    self->_loadError = failure && *failure != fallback ? *failure : visibilityPageWord(*wording, fallback);
    emit self->changed();
}

void VisibilityPageState::showReport(Json report) {
    _report = std::move(report);
    _loadError.reset();
    _prepared.reset();
    emit changed();
}

void VisibilityPageState::scan() {
    if (_scanning)
        return;
    platform::startGuarded(this, _scan());
}

QCoro::Task<void> VisibilityPageState::_scan() {
    QPointer<VisibilityPageState> self(this);
    QPointer<CloudSession> session = this->session();
    const QString fallback = QStringLiteral("Your website could not be checked. Please try again.");
    _scanning = true;
    _scanError.reset();
    emit changed();
    std::optional<Json> answer;
    std::optional<QString> failure;
    if (session) {
        const QString path = QStringLiteral("/api/t/") +
                             QString::fromLatin1(QUrl::toPercentEncoding(_tenant)) +
                             QStringLiteral("/visibility/scan");
        try {
            auto request = session->api().send("POST", path, RequestOptions{Json{{"app_id", _siteId}}});
            answer = co_await request;
        } catch (...) {
            failure = apiErrorText(std::current_exception(), fallback);
        }
    }
    if (!self)
        co_return;
    const auto wording = self->localizations();
    if (answer && visPageValid(*answer)) {
        ++self->_generation;
        self->showReport(std::move(*answer));
    } else {
        self->_scanError =
            failure && *failure != fallback ? *failure : visibilityPageWord(*wording, fallback);
    }
    self->_scanning = false;
    emit self->changed();
}

VisibilityFixClosed::VisibilityFixClosed(VisibilityPageState* page)
    : _page(page) {}

void VisibilityFixClosed::close() {
    if (std::exchange(_closed, true) || !_page)
        return;
    _page->reload();
}

void VisibilityPageState::setOpen(const QJSValue& open) {
    _open = open;
    emit changed();
}

void VisibilityPageState::fix(const QString& fix) {
    if (!_onFix && _open.isCallable()) {
        openInQml(fix);
        return;
    }
    platform::startGuarded(this, _fix(fix));
}

void VisibilityPageState::openInQml(const QString& fix) {
    QJSEngine* engine = qjsEngine(this);
    if (!engine) {
        reload();
        return;
    }
    // Without a parent the closer belongs to the script engine, which keeps it while the router holds it.
    QJSValue closer = engine->newQObject(new VisibilityFixClosed(this));
    static const QString makeClosed =
        QStringLiteral("(function (closer) { return function () { closer.close() } })");
    QJSValue closed = engine->evaluate(makeClosed).call({closer});
    const QJSValue answer = _open.call({QJSValue(fix), closed});
    if (answer.isError()) {
        qCWarning(visibilityFixesLog) << "The fix" << fix << "could not be opened:" << answer.toString();
        reload();
    }
}

QCoro::Task<void> VisibilityPageState::_fix(QString fix) {
    QPointer<VisibilityPageState> self(this);
    if (_onFix) {
        try {
            auto opened = _onFix(fix);
            co_await opened;
        } catch (const std::exception&) {
            // Whatever the opened screen did, the report is read again below.
        }
    }
    if (self)
        self->reload();
}

void VisibilityPageState::setFixed(const QString& recommendationId, bool fixed) {
    if (fixed)
        _fixedIds.insert(recommendationId);
    else
        _fixedIds.remove(recommendationId);
    _prepared.reset();
    emit changed();
}

} // namespace brenvik

#include "moc_visibility_page.cpp"
