/*
 * Fetches a tenant's Google performance figures and turns them into cards, a views summary and
 * daily bars for the view. start(), load(), a late tenant or a late session lead to startLoad(),
 * which marks the state as loading and runs _load(). A successful answer replaces _data and
 * _figures together; a failure sets _error instead. The getters work out their texts from _figures
 * and the current wording on each read, so changed() is what makes the view ask again.
 * GoogleMetric carries the arithmetic: sums, percentages and the bar scale.
 */
#include "brenvik_app/src/cloud/business/google/google_performance_section.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/google/google_hours_compare.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace brenvik {

namespace {

// Google's counts are far below this; holding them here keeps sums and percentages exact in a double.
constexpr qint64 kPerfLargestCount = qint64(1) << 52;

// Ties together the metric's name in the answer (key), a fixed English identifier for cards and
// chips (label) and the name of the shown text in the word table (word).
struct PerfCardMetric {
    const char* key;
    const char* label;
    const char* word;
};

// The order here is the order of cards and chips, whatever order the answer has. Labels must
// differ from each other and from kPerfSeenKey, because cards() and dailyChips() find their words
// by label.
constexpr PerfCardMetric kPerfCardMetrics[] = {
    {"call_clicks", "Calls", "googlePerfCalls"},
    {"business_direction_requests", "Directions", "googlePerfDirections"},
    {"website_clicks", "Website visits", "googlePerfWebsite"},
    {"business_bookings", "Bookings", "googlePerfBookings"},
    {"business_food_orders", "Food orders", "googlePerfFoodOrders"},
};
// Stands for the summed views among the daily metrics; it has no entry in kPerfCardMetrics, so
// dailyChips() words it separately.
constexpr char kPerfSeenKey[] = "Seen";

std::shared_ptr<const AppLocalizations> perfWords(const QString& wording) {
    if (wording == u"faDigits")
        return appWordsFor(QStringLiteral("fa"));
    return lookupAppLocalizations(wording == u"fa" ? QStringLiteral("fa") : QStringLiteral("en"));
}

// Takes JSON numbers only: a text such as "12" gives none here, while the daily values in fromJson
// accept it. The clamp also leaves room for adding, as four counts at the limit come to 2^54, well
// inside a qint64.
std::optional<qint64> perfCountOf(const Json& value) {
    if (!value.is_number())
        return std::nullopt;
    return std::clamp(platform::fields::truncatedInteger(value), -kPerfLargestCount, kPerfLargestCount);
}

// A repeated key keeps its first position but takes the last value: a=1, b=2, a=3 gives a=3, b=2.
// The vector keeps the order of arrival, which a map would lose.
template <typename Value>
void perfPutLaterWins(std::vector<std::pair<QString, Value>>& into, const QString& key, Value value) {
    for (auto& [known, kept] : into) {
        if (known == key) {
            kept = std::move(value);
            return;
        }
    }
    into.emplace_back(key, std::move(value));
}

// None means that neither series was in the answer, which differs from a sum of 0. When just one
// is there, its metric is returned as it is.
std::optional<GoogleMetric> perfSummed(const std::vector<std::pair<QString, GoogleMetric>>& series,
                                       const char* a, const char* b) {
    std::optional<GoogleMetric> sum;
    for (const char* key : {a, b}) {
        for (const auto& [metric, value] : series) {
            if (metric == QLatin1String(key))
                sum = sum ? *sum + value : value;
        }
    }
    return sum;
}

// The pointer leads into the caller's vector, so that vector must outlive it and not grow
// meanwhile. Null when the key is absent.
const GoogleMetric* perfMetricIn(const std::vector<std::pair<QString, GoogleMetric>>& metrics,
                                 const QString& key) {
    for (const auto& [known, metric] : metrics) {
        if (known == key)
            return &metric;
    }
    return nullptr;
}

} // namespace

// A missing total reads as 0, but a missing previous_total stays none, so that "no earlier
// figures" and "0 earlier" remain two cases for changeText().
GoogleMetric GoogleMetric::fromJson(const Json& element) {
    GoogleMetric metric;
    metric.total = perfCountOf(platform::fields::member(element, "total")).value_or(0);
    metric.previousTotal = perfCountOf(platform::fields::member(element, "previous_total"));
    const Json& values = platform::fields::member(element, "values");
    if (values.is_array()) {
        for (const Json& day : values) {
            if (!day.is_object())
                continue;
            const QString date = platform::fields::textForm(platform::fields::member(day, "date"));
            // 12 and "12" both count; anything that is no whole number counts 0.
            const std::optional<qint64> parsed = platform::fields::parseInteger(
                platform::fields::textForm(platform::fields::member(day, "value")));
            // A date that comes twice is replaced, not added up.
            perfPutLaterWins(metric.values, date,
                             std::clamp(parsed.value_or(0), -kPerfLargestCount, kPerfLargestCount));
        }
    }
    return metric;
}

// Adds two metrics, with the days matched by date. An earlier total known on one side only counts
// the other as 0: 10 (earlier 8) plus 5 (none) gives 15 with earlier 8, and only two missing ones
// leave the sum without any.
GoogleMetric GoogleMetric::operator+(const GoogleMetric& other) const {
    GoogleMetric sum;
    sum.total = total + other.total;
    if (previousTotal || other.previousTotal)
        sum.previousTotal = previousTotal.value_or(0) + other.previousTotal.value_or(0);
    const auto valueIn = [](const GoogleMetric& metric, const QString& date) -> qint64 {
        for (const auto& [known, value] : metric.values) {
            if (known == date)
                return value;
        }
        return 0;
    };
    // This metric's days come first, each with the other's value for that date or 0. {1st: 3, 2nd:
    // 4} plus {2nd: 5, 3rd: 6} gives 3, 9 and, from the loop below, 6.
    for (const auto& [date, value] : values)
        sum.values.emplace_back(date, value + valueIn(other, date));
    // Adds just the dates the first loop didn't meet, so no day counts twice. They go at the end,
    // so the days of a sum need not be in date order; dailyRows() sorts them.
    for (const auto& [date, value] : other.values) {
        if (std::none_of(values.begin(), values.end(),
                         [&date](const auto& entry) { return entry.first == date; }))
            sum.values.emplace_back(date, value);
    }
    return sum;
}

// None without an earlier total, and also for an earlier 0, which can't be divided by. From 80 to
// 30 is -50 * 100 / 80 = -62.5, rounded to -63.
std::optional<qint64> GoogleMetric::changePercent() const {
    if (!previousTotal || *previousTotal == 0)
        return std::nullopt;
    const double change = double(total - *previousTotal) * 100.0 / double(*previousTotal);
    // std::llround rounds halves away from zero: -62.5 gives -63.
    return qint64(std::llround(change));
}

// Covers the rise from a known 0, for which changePercent() has no number.
bool GoogleMetric::isNew() const {
    return previousTotal && *previousTotal == 0 && total != 0;
}

// None only when there is no earlier total to compare with. The percentage has no sign, as
// changeArrow() and changeTone() carry the direction: -63 reads "63%".
std::optional<QString> GoogleMetric::changeText(const QString& wording) const {
    if (!previousTotal)
        return std::nullopt;
    const std::optional<qint64> percent = changePercent();
    // No percentage at this point means that the earlier total was 0: a total other than 0 is new,
    // and 0 after 0 is no change.
    if (!percent)
        return perfWords(wording)->word(total != 0 ? QStringLiteral("googlePerfNew")
                                                   : QStringLiteral("googlePerfNoChange"));
    // Small changes land here too: 1001 after 1000 is 0.1 percent and rounds to 0.
    if (*percent == 0)
        return perfWords(wording)->word(QStringLiteral("googlePerfNoChange"));
    return QString::number(std::abs(*percent)) + u'%';
}

QString GoogleMetric::changeTone() const {
    const std::optional<qint64> percent = changePercent();
    // Without a percentage, green is for a rise from 0; no earlier total and 0 after 0 are both
    // muted.
    if (!percent)
        return isNew() ? QStringLiteral("green") : QStringLiteral("muted");
    if (*percent > 0)
        return QStringLiteral("green");
    return *percent < 0 ? QStringLiteral("red") : QStringLiteral("muted");
}

// Empty when there is no percentage, so a new metric is green but has no arrow.
QString GoogleMetric::changeArrow() const {
    const std::optional<qint64> percent = changePercent();
    if (!percent || *percent == 0)
        return {};
    return *percent > 0 ? QStringLiteral("up") : QStringLiteral("down");
}

// Starts at 1 so that dailyRows() never divides by 0, even with no days or only zeros.
qint64 GoogleMetric::barScale() const {
    qint64 largest = 1;
    for (const auto& [date, value] : values)
        largest = std::max(largest, value);
    return largest;
}

// Text that reads as neither a date nor a date-time comes back unchanged. English is put together
// from weekday, day and short month without the year, so "2025-02-03" ends in "3 Feb".
QString googleDateText(const QString& wording, const QString& text) {
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
        if (!moment.isValid())
            return text;
        date = moment.toLocalTime().date();
    }
    if (persianWording(wording)) {
        // Noon keeps the day the same in every time zone the device may be in.
        const QString persian = AccountDates::format(QDateTime(date, QTime(12, 0)), QStringLiteral("fa"));
        return inWording(wording, persian, persian);
    }
    // Fixed names keep the English text independent of the device's locale.
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // QDate counts months from 1 and the array from 0, hence the - 1.
    return GoogleHoursText::weekdayName(QStringLiteral("en"), date.dayOfWeek()) + u' ' +
           QString::number(date.day()) + u' ' + QLatin1String(months[date.month() - 1]);
}

// Empty for a metric that has no card, such as the impressions that go into the views.
QString googleMetricLabel(const QString& metric, const QString& wording) {
    for (const PerfCardMetric& card : kPerfCardMetrics) {
        if (metric == QLatin1String(card.key))
            return perfWords(wording)->word(QLatin1String(card.word));
    }
    return {};
}

// Reads the series first and derives the rest from them, so cards and views agree with the same
// deduplicated figures. An answer without a "series" array gives empty figures, which shown()
// reports as "empty".
GoogleFigures GoogleFigures::fromAnswer(const Json& answer) {
    GoogleFigures figures;
    const Json& series = platform::fields::member(answer, "series");
    if (series.is_array()) {
        for (const Json& element : series) {
            if (!element.is_object())
                continue;
            perfPutLaterWins(figures.series,
                             platform::fields::textForm(platform::fields::member(element, "metric")),
                             GoogleMetric::fromJson(element));
        }
    }
    // Walks the fixed table rather than the series, which sets the order and leaves out cards the
    // answer has no metric for.
    for (const PerfCardMetric& card : kPerfCardMetrics) {
        if (const GoogleMetric* metric = perfMetricIn(figures.series, QLatin1String(card.key)))
            figures.cards.emplace_back(QLatin1String(card.label), *metric);
    }
    figures.searchViews = perfSummed(figures.series, "business_impressions_desktop_search",
                                     "business_impressions_mobile_search");
    figures.mapsViews =
        perfSummed(figures.series, "business_impressions_desktop_maps", "business_impressions_mobile_maps");
    // Only two present sides can be added; otherwise the one that exists is taken, and views stays
    // none when both are missing.
    if (figures.searchViews && figures.mapsViews)
        figures.views = *figures.searchViews + *figures.mapsViews;
    else
        figures.views = figures.searchViews ? figures.searchViews : figures.mapsViews;
    // One series with one day is enough, even a series that belongs to no card.
    figures.hasDaily = std::any_of(figures.series.begin(), figures.series.end(),
                                   [](const auto& entry) { return !entry.second.values.empty(); });
    return figures;
}

// The views go last, so the default choice in dailyShown() is a card as long as there is one.
std::vector<std::pair<QString, GoogleMetric>> GoogleFigures::dailyMetrics() const {
    std::vector<std::pair<QString, GoogleMetric>> metrics = cards;
    if (views)
        metrics.emplace_back(QLatin1String(kPerfSeenKey), *views);
    return metrics;
}

GooglePerformanceSectionState::GooglePerformanceSectionState(QObject* parent)
    : SessionView(parent) {}

void GooglePerformanceSectionState::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    emit changed();
    // Makes up for a start() that came before the tenant was known. _loadedOnce keeps this to the
    // first load.
    if (_started && !_loadedOnce)
        startLoad();
}

// The same catching up for a session that arrives after start(); whichever of session and tenant
// comes last sets off the load.
void GooglePerformanceSectionState::sessionSet() {
    if (_started && !_loadedOnce)
        startLoad();
}

QString GooglePerformanceSectionState::word(const char* name) const {
    return perfWords(wording())->word(QLatin1String(name));
}

// The order of the checks matters: loading covers an earlier error, and an error covers figures
// kept from an earlier answer, as a failed load doesn't clear them.
QString GooglePerformanceSectionState::shown() const {
    if (_loading)
        return QStringLiteral("loading");
    if (_error)
        return QStringLiteral("error");
    return _figures.series.empty() ? QStringLiteral("empty") : QStringLiteral("figures");
}

QString GooglePerformanceSectionState::periodText() const {
    // Without an answer this is a default, null Json, so the lines below that read *_data are
    // reached only when it is set.
    const Json& start = _data ? platform::fields::member(*_data, "start_date") : Json();
    if (start.is_null())
        return word("googlePerfPeriod");
    const QString end = platform::fields::textForm(platform::fields::member(*_data, "end_date"));
    return perfWords(wording())->text(
        QStringLiteral("googleLast28Days"),
        {{QStringLiteral("x"), googleDateText(wording(), platform::fields::textForm(start))},
         {QStringLiteral("y"), googleDateText(wording(), end)}});
}

// None when there is no earlier total; the caller then hands the view an empty value. "spoken"
// puts the arrow into words and stays empty without one.
std::optional<QVariantMap> GooglePerformanceSectionState::changeMarker(const GoogleMetric& metric,
                                                                       const QString& wording) {
    const std::optional<QString> text = metric.changeText(wording);
    if (!text)
        return std::nullopt;
    const QString arrow = metric.changeArrow();
    QString spoken;
    if (!arrow.isEmpty())
        spoken = perfWords(wording)->word(arrow == u"up" ? QStringLiteral("googlePerfUp")
                                                         : QStringLiteral("googlePerfDown"));
    return QVariantMap{{QStringLiteral("text"), *text},
                       {QStringLiteral("tone"), metric.changeTone()},
                       {QStringLiteral("arrow"), arrow},
                       {QStringLiteral("spoken"), spoken}};
}

QVariantList GooglePerformanceSectionState::cards() const {
    QVariantList cards;
    const bool persian = persianWording(wording());
    for (const auto& [label, metric] : _figures.cards) {
        // The figures carry only the English label, so the table is searched for the word that
        // belongs to it.
        QString key;
        for (const PerfCardMetric& card : kPerfCardMetrics) {
            if (label == QLatin1String(card.label))
                key = QLatin1String(card.word);
        }
        const QString total = QString::number(metric.total);
        const std::optional<QVariantMap> change = changeMarker(metric, wording());
        // An invalid QVariant under "change" means no comparison; "noEarlier" is filled in either
        // way, so the view has its text ready.
        cards.append(QVariantMap{{QStringLiteral("key"), label},
                                 {QStringLiteral("label"), perfWords(wording())->word(key)},
                                 {QStringLiteral("total"), persian ? persianDigits(total) : total},
                                 {QStringLiteral("change"), change ? QVariant(*change) : QVariant()},
                                 {QStringLiteral("noEarlier"), word("googlePerfNoEarlier")}});
    }
    return cards;
}

QString GooglePerformanceSectionState::viewsSeen() const {
    if (!_figures.views)
        return {};
    return perfWords(wording())->text(QStringLiteral("seenTimes"),
                                      {{QStringLiteral("n"), _figures.views->total}});
}

QString GooglePerformanceSectionState::viewsDetail() const {
    if (!_figures.views)
        return {};
    // A side the answer lacks reads as 0 here, although views was then taken from the other side
    // alone.
    return perfWords(wording())->text(
        QStringLiteral("searchMaps"),
        {{QStringLiteral("n"), _figures.searchViews ? _figures.searchViews->total : 0},
         {QStringLiteral("m"), _figures.mapsViews ? _figures.mapsViews->total : 0}});
}

// Empty in two cases: no views at all, or views without an earlier total.
QVariant GooglePerformanceSectionState::viewsChange() const {
    if (!_figures.views)
        return {};
    const std::optional<QVariantMap> change = changeMarker(*_figures.views, wording());
    return change ? QVariant(*change) : QVariant();
}

QString GooglePerformanceSectionState::separator() const {
    return persianWording(wording()) ? QStringLiteral("،") : QStringLiteral("·");
}

// The choice holds only while the current figures have that metric; otherwise the first one shows.
// _dailyMetric itself is left alone, so the choice returns once a later answer has the metric
// again.
QString GooglePerformanceSectionState::dailyShown() const {
    const std::vector<std::pair<QString, GoogleMetric>> metrics = _figures.dailyMetrics();
    if (metrics.empty())
        return {};
    if (_dailyMetric && perfMetricIn(metrics, *_dailyMetric))
        return *_dailyMetric;
    return metrics.front().first;
}

QVariantList GooglePerformanceSectionState::dailyChips() const {
    QVariantList chips;
    // Taken from dailyShown() rather than _dailyMetric, so the marked chip matches the rows even
    // when the choice has fallen back.
    const QString selected = dailyShown();
    for (const auto& [key, metric] : _figures.dailyMetrics()) {
        // Holds for the views, whose key matches no card label; a card replaces it in the loop.
        QString label = word("googlePerfSeen");
        for (const PerfCardMetric& card : kPerfCardMetrics) {
            if (key == QLatin1String(card.label))
                label = perfWords(wording())->word(QLatin1String(card.word));
        }
        chips.append(QVariantMap{{QStringLiteral("key"), key},
                                 {QStringLiteral("label"), label},
                                 {QStringLiteral("selected"), key == selected}});
    }
    return chips;
}

QVariantList GooglePerformanceSectionState::dailyRows() const {
    // Kept in a local because the metric pointer leads into it; dailyMetrics() returns a fresh
    // vector by value.
    const std::vector<std::pair<QString, GoogleMetric>> metrics = _figures.dailyMetrics();
    const GoogleMetric* metric = perfMetricIn(metrics, dailyShown());
    if (!metric)
        return {};
    std::vector<std::pair<QString, qint64>> days = metric->values;
    // Newest first; the dates are compared as texts.
    std::stable_sort(days.begin(), days.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    const double scale = double(metric->barScale());
    QVariantList rows;
    for (const auto& [date, value] : days) {
        // The largest day fills the bar: with 8 as the largest, a day of 2 gives 0.25. The clamp
        // turns a negative value into an empty bar.
        rows.append(QVariantMap{{QStringLiteral("date"), googleDateText(wording(), date)},
                                {QStringLiteral("value"), QString::number(value)},
                                {QStringLiteral("fraction"), std::clamp(double(value) / scale, 0.0, 1.0)}});
    }
    return rows;
}

QVariantMap GooglePerformanceSectionState::words() const {
    QVariantMap words;
    for (const char* name : {"googlePerfTitle", "googlePerfRetry", "googlePerfEmpty", "googlePerfNote",
                             "googlePerfDaily", "googlePerfHideDaily", "googlePerfNoEarlier"})
        words.insert(QLatin1String(name), word(name));
    return words;
}

int GooglePerformanceSectionState::gridColumns(qreal width) {
    return width >= kFourColumnsFrom ? 4 : 2;
}

// The gaps lie between the cards, one fewer than the columns, and come off before dividing. A
// width smaller than the gaps gives 0 rather than a negative size.
qreal GooglePerformanceSectionState::cardWidth(qreal width) {
    const int columns = gridColumns(width);
    return std::max<qreal>(0, (width - (columns - 1) * kGridGap) / columns);
}

// Repeated calls do nothing, even when the first one found no session or tenant; setTenant() and
// sessionSet() take over from there.
void GooglePerformanceSectionState::start() {
    if (_started)
        return;
    _started = true;
    startLoad();
}

// Unlike start(), asks again on each call, as long as there is a session and a tenant.
void GooglePerformanceSectionState::load() {
    startLoad();
}

// Sends no request: the daily values came with the figures.
void GooglePerformanceSectionState::toggleDaily() {
    _showDaily = !_showDaily;
    emit changed();
}

void GooglePerformanceSectionState::chooseDaily(const QString& key) {
    if (_dailyMetric == key)
        return;
    _dailyMetric = key;
    emit changed();
}

void GooglePerformanceSectionState::startLoad() {
    // Returns before _loadedOnce is set, which is what lets setTenant() and sessionSet() try again
    // later.
    if (!session() || _tenant.isEmpty())
        return;
    _loadedOnce = true;
    ++_loadsStarted;
    // Set and announced before the request begins, so the view shows loading and the old error is
    // gone while the answer is awaited.
    _loading = true;
    _error.reset();
    emit changed();
    platform::startGuarded(this, _load());
}

QCoro::Task<void> GooglePerformanceSectionState::_load() {
    // The object can be destroyed while the request is awaited, so the coroutine holds a guarded
    // pointer and checks it before it touches a member again.
    QPointer<GooglePerformanceSectionState> self(this);
    QPointer<CloudSession> session = this->session();
    // Built before the wait, so a tenant set meanwhile doesn't alter this request. The encoding
    // keeps characters such as "/" in the tenant from changing the path.
    const QString path = QStringLiteral("/api/t/") + QString::fromUtf8(QUrl::toPercentEncoding(_tenant)) +
                         QStringLiteral("/google-profile/performance");
    std::optional<QString> failure;
    std::optional<Json> answer;
    try {
        auto request = session->api().send("GET", path);
        answer = co_await request;
    } catch (const ApiException& error) {
        failure = error.message();
    } catch (...) {
        // An empty text marks a failure without a message of its own; the general one is put in
        // below.
        failure = QString();
    }
    // Must come before the first use of a member after the wait, word() included.
    if (!self)
        co_return;
    if (answer) {
        _data = std::move(answer);
        _figures = GoogleFigures::fromAnswer(*_data);
    } else {
        // Earlier _data and _figures stay in place; only the error is set, and the next
        // startLoad() clears it.
        _error = failure && !failure->isEmpty() ? *failure : word("googlePerfFailed");
    }
    // Loading ends after the result is stored, and the one changed() tells the view of both at
    // once.
    _loading = false;
    emit changed();
}

} // namespace brenvik

#include "moc_google_performance_section.cpp"
