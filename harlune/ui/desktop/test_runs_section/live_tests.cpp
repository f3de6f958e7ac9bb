#include "harlune/ui/desktop/test_runs_section/live_tests.h"

#include "harlune/state/app_state.h"
#include "harlune/ui/desktop/test_runs_section/test_result.h"
#include "harlune/ui/desktop/test_runs_section/turn_bubble.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/json/json_fields.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QVariantList>

#include <algorithm>
#include <exception>
#include <utility>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(liveLog, "harlune.desk.test_runs")

// A live file holds one lane's conversation so far; anything far larger is not one.
constexpr qint64 kLargestLiveFile = 8 * 1024 * 1024;

QString liveText(const Json& record, const char* key) {
    return platform::stringOf(platform::fields::member(record, key));
}

// A count as written; "0" when it is not a number.
QString liveCount(const Json& record, const char* key) {
    const Json& value = platform::fields::member(record, key);
    return value.is_number() ? platform::dumpJsonQ(value) : QStringLiteral("0");
}

// Whether a number field is above 1; a missing one counts as 1.
bool liveAboveOne(const Json& record, const char* key) {
    const Json& value = platform::fields::member(record, key);
    return value.is_number() && value.get<double>() > 1;
}

QString liveAppAndIntent(const Json& record) {
    return liveText(record, "app") + QStringLiteral(" · ") +
           intentText(platform::fields::member(record, "intent"));
}

} // namespace

Json readLiveTests(const QString& folder, qint64 nowMs) {
    Json records = Json::array();
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return records;
    static const QRegularExpression livePath(QStringLiteral("/live(-\\d+)?\\.json$"));
    QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Unsorted);
    std::sort(entries.begin(), entries.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.filePath() < b.filePath(); });
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile() || entry.isSymLink() || !livePath.match(entry.filePath()).hasMatch())
            continue;
        if (nowMs - entry.lastModified().toMSecsSinceEpoch() > kLiveTestStaleMs)
            continue;
        if (entry.size() > kLargestLiveFile)
            continue;
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        std::optional<Json> record = platform::parseJson(file.readAll());
        if (record && record->is_object())
            records.push_back(std::move(*record));
    }
    return records;
}

Json readLiveTests(const AppState& state) {
    if (!state.attached())
        return Json::array();
    return readLiveTests(state.testRunsFolder(), state.appEngine().clock().nowMs());
}

QVariantMap liveTestCard(const Json& record) {
    QString title;
    if (liveAboveOne(record, "lines"))
        title = QStringLiteral("Line ") + liveCount(record, "line") + QStringLiteral(" · ");
    title += QStringLiteral("Testing now: ") + liveAppAndIntent(record);

    QString style = liveText(record, "style");
    style.replace(u'_', u' ');
    QString meta = QStringLiteral("%1 · agents: %2 · caller: %3")
                       .arg(liveText(record, "id"), liveText(record, "setup"), style);
    if (liveAboveOne(record, "calls"))
        meta += QStringLiteral(" · call %1 of %2").arg(liveCount(record, "call"), liveCount(record, "calls"));

    const QString goal = liveText(record, "goal");

    // The record's conversation is shaped like one call of a result, so it is laid out the same way.
    Json asResult = Json::object();
    asResult["calls"] = Json::array({Json{{"turns", platform::fields::member(record, "turns")},
                                          {"times", platform::fields::member(record, "times")}}});
    const ResultDetails details = resultDetails(asResult);

    QVariantList tools;
    const Json& toolLines = platform::fields::member(record, "tools");
    if (toolLines.is_array()) {
        for (const Json& line : toolLines) {
            const QString shown = platform::stringOf(line);
            tools << QVariantMap{{QStringLiteral("text"), harlune::ui::shownText(shown, 2000)},
                                 {QStringLiteral("error"), shown.contains(QStringLiteral("ERROR"))}};
        }
    }

    return {{QStringLiteral("title"), harlune::ui::shownText(title, 300)},
            {QStringLiteral("pill"),
             QStringLiteral("%1 of %2 done · %3 passed")
                 .arg(liveCount(record, "done"), liveCount(record, "total"), liveCount(record, "passed"))},
            {QStringLiteral("meta"), harlune::ui::shownText(meta, 600)},
            {QStringLiteral("goal"),
             goal.isEmpty() ? QString()
                            : harlune::ui::shownText(QStringLiteral("The caller wants to: ") + goal, 2000)},
            {QStringLiteral("turns"), details.calls.isEmpty() ? QVariantList() : details.calls.first().turns},
            {QStringLiteral("tools"), tools}};
}

QString liveBannerHeadline(const Json& record) {
    QString headline = QStringLiteral("Test calls running");
    if (liveAboveOne(record, "lines"))
        headline += QStringLiteral(" (%1 at the same time)").arg(liveCount(record, "lines"));
    return headline +
           QStringLiteral(": %1 of %2 done, %3 passed")
               .arg(liveCount(record, "done"), liveCount(record, "total"), liveCount(record, "passed"));
}

QString liveBannerNow(const Json& record) {
    QString now = QStringLiteral("Now: ") + liveAppAndIntent(record);
    const Json& turns = platform::fields::member(record, "turns");
    if (turns.is_array() && !turns.empty())
        now += QStringLiteral(" — ") + platform::stringOf(turns.back());
    return harlune::ui::shownText(now, 400);
}

LiveTestsPoll::LiveTestsPoll(std::chrono::milliseconds every, Pick pick, Show show)
    : _every(every)
    , _pick(std::move(pick))
    , _show(std::move(show))
    , _shownText(_pick(Json::array()).dump()) {}

LiveTestsPoll::~LiveTestsPoll() {
    if (_state && _timer != 0)
        _state->appEngine().timers().cancel(_timer);
}

void LiveTestsPoll::start(AppState* state) {
    _state = state;
    poll();
    schedule();
}

void LiveTestsPoll::schedule() {
    if (!_state)
        return;
    _timer = _state->appEngine().timers().start(_every, [this] {
        _timer = 0;
        poll();
        schedule();
    });
}

void LiveTestsPoll::poll() {
    try {
        if (!_state)
            return;
        Json picked = _pick(readLiveTests(*_state));
        std::string text = picked.dump(-1, ' ', false, Json::error_handler_t::replace);
        if (text == _shownText)
            return;
        _shownText = std::move(text);
        _show(picked);
    } catch (const std::exception& error) {
        qCWarning(liveLog) << "the live test files were not read:" << error.what();
    }
}

} // namespace harlune::desk
