/*
 * Loads the reports of one app through ManagerExtrasApi, sends questions and removals, and shapes
 * the answer into cards for a view. The first load starts by itself once both the engine and the
 * app number have been set, in either order. _busy lets the public calls start one request at a
 * time, and a successful question or removal is followed by a fresh load, so the cards come from
 * an answer of the service and not from a local edit.
 */
#include "brenvik_app/src/cloud/business/reports/manager_reports.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/reports/report_chart.h"
#include "brenvik_app/src/cloud/business/reports/report_words.h"
#include "harlune_ui/state/app_model.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

namespace manager_reports {

// The fallback stands in for a missing or null field only; an empty string in the report is kept.
// Values that are not strings come back as JSON text.
QString textOf(const Json& object, const char* key, const QString& fallback) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return fallback;
    return found->is_string() ? platform::toQString(found->get<std::string>()) : platform::dumpJsonQ(*found);
}

// The reference points into the answer or at the shared empty array, so it must not be kept beyond
// the life of the answer.
const Json& listOf(const Json& answer, const char* key) {
    static const Json empty = Json::array();
    const auto found = answer.find(key);
    return found != answer.end() && found->is_array() ? *found : empty;
}

} // namespace manager_reports

ManagerReportsState::ManagerReportsState(QObject* parent)
    : platform::Notifier(parent) {}

QObject* ManagerReportsState::engineObject() const {
    return _engine.data();
}

void ManagerReportsState::setEngineObject(QObject* engine) {
    setEngine(qobject_cast<harlune::ui::AppModel*>(engine));
}

void ManagerReportsState::setEngine(harlune::ui::AppModel* engine) {
    // The test of _api lets the first call through even when the engine equals the one already
    // held, so that _api gets made.
    if (_api && engine == _engine)
        return;
    _engine = engine;
    _api = ManagerExtrasApi::make(engine);
    notifyListeners();
    maybeOpen();
}

void ManagerReportsState::setApp(qint64 app) {
    // _hasApp tells "not set yet" from a real number, so a first app equal to the initial _app is
    // still taken as a change.
    if (_hasApp && app == _app)
        return;
    _app = app;
    _hasApp = true;
    notifyListeners();
    maybeOpen();
}

// Called by both setters; the one that comes second starts the load. _opened is set before load()
// and not reset here, so later changes of engine or app do not start another load from here.
void ManagerReportsState::maybeOpen() {
    if (_opened || !_api || !_hasApp)
        return;
    _opened = true;
    load();
}

void ManagerReportsState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    notifyListeners();
}

void ManagerReportsState::setQuestion(const QString& question) {
    // Cut before comparing, so typing past kLongestQuestion changes nothing and the listeners are
    // not told.
    const QString kept = question.left(kLongestQuestion);
    if (kept == _question)
        return;
    _question = kept;
    notifyListeners();
}

// False until an answer is there, and after that true only for a JSON true under "canAsk".
bool ManagerReportsState::canAsk() const {
    return _data && _data->value("canAsk", Json()) == Json(true);
}

void ManagerReportsState::load() {
    if (_busy || !_api)
        return;
    platform::startGuarded(this, _load());
}

// The question stays in _question while it is sent; _run() clears it after success.
void ManagerReportsState::ask() {
    if (_busy || !_api)
        return;
    platform::startGuarded(
        this, _run(QStringLiteral("askReport"), Json{{"question", platform::toStdString(_question)}}));
}

// The index is a position in the "mine" list, as cardOf() hands it out. Standard reports carry -1
// and are refused here.
void ManagerReportsState::remove(int index) {
    if (_busy || !_api || index < 0)
        return;
    platform::startGuarded(this, _run(QStringLiteral("removeReport"), Json{{"index", index}}));
}

// Raises _busy without testing it, as load() has done that and _run() calls this directly. _data
// is replaced only by a new answer, so after a failure the earlier cards remain.
QCoro::Task<void> ManagerReportsState::_load() {
    const QPointer<ManagerReportsState> self(this);
    _busy = true;
    _error.reset();
    notifyListeners();
    try {
        auto asking = _api->call(QStringLiteral("reports"), _app);
        Json answer = co_await std::move(asking);
        if (self)
            _data = std::move(answer);
    } catch (...) {
        // The failure's own sentence: the front words a missing link itself.
        if (self)
            _error = platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    _busy = false;
    notifyListeners();
}

// Shared by ask() and remove(), which differ only in the name and parameters of the call. Both are
// taken by value, so they last while the coroutine is suspended.
QCoro::Task<void> ManagerReportsState::_run(QString name, Json params) {
    const QPointer<ManagerReportsState> self(this);
    _busy = true;
    _error.reset();
    notifyListeners();
    try {
        auto sending = _api->call(name, _app, std::move(params));
        co_await std::move(sending);
        if (!self)
            co_return;
        // Only a question that went through is cleared; a failed one stays to be sent again.
        if (name == u"askReport")
            _question.clear();
        // _load() raises _busy again before it tells the listeners, so they see no idle moment in
        // between. It also handles its own errors, and the co_return keeps the ending below for a
        // call that failed.
        _busy = false;
        auto loading = _load();
        co_await std::move(loading);
        co_return;
    } catch (...) {
        if (self)
            _error = platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    _busy = false;
    notifyListeners();
}

QString ManagerReportsState::pick(const QString& english, const QString& persian) const {
    if (_wording == u"faDigits")
        return persianDigits(persian);
    return _wording == u"fa" ? persian : english;
}

// One number tells the two lists apart: 0 and up is a position in "mine", while a standard report
// n comes in as -1 - n. So -3 gives the key "report-standard-2" and 2 gives "report-mine-2". _data
// must be set, as it is dereferenced here; cards() sees to that.
QVariantMap ManagerReportsState::cardOf(const Json& report, int index) const {
    const ReportValueWords words = ReportValueWords::of(report, *_data, _wording);
    const QString chart = manager_reports::textOf(report, "chart", QString());
    const Json& rows = manager_reports::listOf(report, "rows");
    // Entries that are no objects do not count as rows when the form is chosen.
    bool anyRow = false;
    for (const Json& row : rows)
        anyRow = anyRow || row.is_object();
    const bool hasError = report.contains("error") && !report["error"].is_null();
    // "number" wins whether or not there are rows. Any other kind except "table" is drawn as a
    // chart only if it has a usable row; otherwise the card falls back to a table.
    QString form = QStringLiteral("table");
    if (chart == u"number")
        form = QStringLiteral("number");
    else if (anyRow && chart != u"table")
        form = QStringLiteral("chart");
    return {
        {QStringLiteral("key"), index < 0 ? QStringLiteral("report-standard-%1").arg(-index - 1)
                                          : QStringLiteral("report-mine-%1").arg(index)},
        {QStringLiteral("title"),
         manager_reports::textOf(report, "title", pick(QStringLiteral("Report"), QStringLiteral("گزارش")))},
        {QStringLiteral("total"), words.text(report.value("total", Json()))},
        {QStringLiteral("error"), hasError ? manager_reports::textOf(report, "error", QString()) : QString()},
        {QStringLiteral("form"), form},
        {QStringLiteral("rows"), ReportChart::rowsOf(rows, words)},
        {QStringLiteral("axis"), ReportChart::axisOf(rows, words)},
        // A number report shows only its total.
        {QStringLiteral("empty"), rows.empty() && !hasError && form != u"number"},
        {QStringLiteral("index"), index < 0 ? -1 : index}};
}

// Standard reports come first, then the saved ones, each in the order of the answer.
QVariantList ManagerReportsState::cards() const {
    QVariantList cards;
    if (!_data || !_data->is_object())
        return cards;
    // Skipped entries are counted here as well, so a report's key follows its place in the answer.
    int standard = 0;
    for (const Json& report : manager_reports::listOf(*_data, "standard")) {
        if (report.is_object())
            cards.append(cardOf(report, -1 - standard));
        ++standard;
    }
    // Positions count every entry of "mine", as the engine removes by its own index.
    int position = 0;
    // With a report, a null and a report in "mine", the cards get the indexes 0 and 2; counting
    // only the cards would make remove() send 1 for the last one.
    for (const Json& report : manager_reports::listOf(*_data, "mine")) {
        if (report.is_object())
            cards.append(cardOf(report, position));
        ++position;
    }
    return cards;
}

// Rebuilt on each read, so a change made by setWording() shows without a new request.
QVariantMap ManagerReportsState::words() const {
    return {
        {QStringLiteral("title"), pick(QStringLiteral("Reports"), QStringLiteral("گزارش‌ها"))},
        {QStringLiteral("refresh"), pick(QStringLiteral("Refresh reports"),
                                         QStringLiteral("به‌روزرسانی گزارش‌ها"))},
        {QStringLiteral("retry"), pick(QStringLiteral("Try again"), QStringLiteral("تلاش دوباره"))},
        {QStringLiteral("remove"), pick(QStringLiteral("Remove saved report"),
                                        QStringLiteral("حذف گزارش ذخیره‌شده"))},
        {QStringLiteral("empty"), pick(QStringLiteral("No matching records in this period."),
                                       QStringLiteral("در این بازه موردی پیدا نشد."))},
        {QStringLiteral("ask"), pick(QStringLiteral("Ask for a report"), QStringLiteral("درخواست گزارش"))},
        {QStringLiteral("hint"), pick(QStringLiteral("How many of each dish sold this week?"),
                                      QStringLiteral("این هفته از هر غذا چند تا فروخته شد؟"))},
        {QStringLiteral("add"), pick(QStringLiteral("Add report"), QStringLiteral("افزودن گزارش"))},
        {QStringLiteral("loading"), pick(QStringLiteral("Loading"), QStringLiteral("در حال بارگذاری"))}};
}

} // namespace brenvik

#include "moc_manager_reports.cpp"
