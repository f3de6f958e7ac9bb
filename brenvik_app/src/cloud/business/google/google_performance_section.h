#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>
#include <vector>

namespace brenvik {

// One of Google's daily metrics over the last 28 days: the sum of those days, the sum of the 28 before (none
// when Google has no earlier figures) and the value of each day in the order Google gave them.
struct GoogleMetric {
    qint64 total = 0;
    std::optional<qint64> previousTotal{};
    std::vector<std::pair<QString, qint64>> values{};

    // One element of the answer's "series"; members of the wrong type read as absent, never as a failure.
    static GoogleMetric fromJson(const Json& element);
    // Both metrics day by day; the earlier total is none only when neither has one.
    GoogleMetric operator+(const GoogleMetric& other) const;
    bool operator==(const GoogleMetric&) const = default;

    // The change against the earlier total in whole percent, halves away from zero; none without an
    // earlier total or with one of 0.
    std::optional<qint64> changePercent() const;
    // Something this period after nothing the period before.
    bool isNew() const;
    // "12%" (no sign: the arrow tells the direction), "New" or "No change"; none without an earlier total.
    std::optional<QString> changeText(const QString& wording) const;
    // The change marker's colour: "green", "red" or "muted".
    QString changeTone() const;
    // "up", "down", or empty when the marker shows no arrow.
    QString changeArrow() const;
    // The largest daily value, at least 1, so that bars of a metric of zeros stay empty.
    qint64 barScale() const;
};

// A date of the figures: "Fri 7 Mar" in English, the Solar Hijri date in Persian; a text that is no ISO 8601
// date comes back unchanged.
QString googleDateText(const QString& wording, const QString& text);

// What one answer shows: the metrics by key, the five card metrics in their fixed order (keyed by their
// English label), the Search and Maps views summed from desktop and mobile, and whether any metric has
// daily values.
struct GoogleFigures {
    std::vector<std::pair<QString, GoogleMetric>> series{};
    std::vector<std::pair<QString, GoogleMetric>> cards{};
    std::optional<GoogleMetric> searchViews{};
    std::optional<GoogleMetric> mapsViews{};
    std::optional<GoogleMetric> views{};
    bool hasDaily = false;

    static GoogleFigures fromAnswer(const Json& answer);
    // The metrics of the day-by-day view: the cards, then "Seen" for the views.
    std::vector<std::pair<QString, GoogleMetric>> dailyMetrics() const;
};

// The card label of a metric key in the wording; empty for a key that has no card.
QString googleMetricLabel(const QString& metric, const QString& wording);

// "Your Google profile numbers": Google's figures of the business's listing over the last 28 days against
// the 28 before, as cards, a views line and a day-by-day view. Loads once when first shown and again on
// "Retry Google figures"; nothing refreshes it by itself.
class GooglePerformanceSectionState : public SessionView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The failure of the last load; empty when it succeeded.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // "loading", "error", "empty" or "figures": the one thing shown under the period line.
    Q_PROPERTY(QString shown READ shown NOTIFY changed)
    Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
    // [{key, label, total, change}]: change as changeMarker gives it, or null for "No earlier figures".
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool viewsShown READ viewsShown NOTIFY changed)
    // "Seen {total} times".
    Q_PROPERTY(QString viewsSeen READ viewsSeen NOTIFY changed)
    // "(Search {n} · Maps {m})".
    Q_PROPERTY(QString viewsDetail READ viewsDetail NOTIFY changed)
    // The views' change marker, or null when there is none to show.
    Q_PROPERTY(QVariant viewsChange READ viewsChange NOTIFY changed)
    // "·", or "،" in Persian.
    Q_PROPERTY(QString separator READ separator NOTIFY changed)
    Q_PROPERTY(bool hasDaily READ hasDaily NOTIFY changed)
    Q_PROPERTY(bool showDaily READ showDaily NOTIFY changed)
    // [{key, label, selected}] of the day-by-day view.
    Q_PROPERTY(QVariantList dailyChips READ dailyChips NOTIFY changed)
    // [{date, value, fraction}] of the metric shown, newest first.
    Q_PROPERTY(QVariantList dailyRows READ dailyRows NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr qreal kGridGap = 12;
    // From this width the cards go four to a row, else two.
    static constexpr qreal kFourColumnsFrom = 520;

    explicit GooglePerformanceSectionState(QObject* parent = nullptr);

    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    bool loading() const { return _loading; }
    QString error() const { return _error.value_or(QString()); }
    QString shown() const;
    QString periodText() const;
    QVariantList cards() const;
    bool viewsShown() const { return _figures.views.has_value(); }
    QString viewsSeen() const;
    QString viewsDetail() const;
    QVariant viewsChange() const;
    QString separator() const;
    // Some metric has daily values and there is a card or "Seen" to show them for.
    bool hasDaily() const { return _figures.hasDaily && (!_figures.cards.empty() || _figures.views); }
    bool showDaily() const { return _showDaily; }
    QVariantList dailyChips() const;
    QVariantList dailyRows() const;
    QVariantMap words() const;
    const std::optional<Json>& data() const { return _data; }
    // How many loads were started.
    int loadsStarted() const { return _loadsStarted; }

    // Columns of the card grid for a width, and the width of one card.
    static int gridColumns(qreal width);
    static qreal cardWidth(qreal width);
    Q_INVOKABLE int columnsAt(qreal width) const { return gridColumns(width); }
    Q_INVOKABLE qreal cardWidthAt(qreal width) const { return cardWidth(width); }
    // {text, tone, arrow, spoken} of a metric's change marker; none when changeText is none.
    static std::optional<QVariantMap> changeMarker(const GoogleMetric& metric, const QString& wording);

    // The section was shown: the first load starts once a session and a tenant are there.
    Q_INVOKABLE void start();
    // "Retry Google figures".
    Q_INVOKABLE void load();
    // "Day by day" / "Hide day by day".
    Q_INVOKABLE void toggleDaily();
    // A chip of the day-by-day view, by its key.
    Q_INVOKABLE void chooseDaily(const QString& key);

protected:
    void sessionSet() override;

private:
    QString word(const char* name) const;
    // The key of the metric shown day by day: the chosen one while it is offered, else the first.
    QString dailyShown() const;
    void startLoad();
    QCoro::Task<void> _load();

    QString _tenant{};
    std::optional<Json> _data{};
    GoogleFigures _figures{};
    std::optional<QString> _error{};
    bool _loading = true;
    bool _showDaily = false;
    std::optional<QString> _dailyMetric{};
    bool _started = false;
    bool _loadedOnce = false;
    int _loadsStarted = 0;
};

} // namespace brenvik
