#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QJSValue>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class AppLocalizations;
class VisibilityPageState;

// What a fix router made in QML is handed to call once the screen it opened for a fix is gone: the page
// reads its report again, once, if it is still there.
class VisibilityFixClosed : public QObject {
    Q_OBJECT
public:
    explicit VisibilityFixClosed(VisibilityPageState* page);
    Q_INVOKABLE void close();

private:
    QPointer<VisibilityPageState> _page;
    bool _closed = false;
};

// Whether a report belongs to a website whose checks have not launched: no score, no scan time, and no
// scanner.
bool visibilityNotLaunched(const Json& report);

// The website visibility page: loads the site's report once, shows its score, checks, Google orders and
// scan history, starts scans (the answer is the new report: no polling) and sends each fix to the screen
// that makes it, loading the report again once that screen closes. The last report or error stays shown
// while a later one is on its way; only the answer of the newest load or scan is shown.
class VisibilityPageState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(VisibilityPageState)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    Q_PROPERTY(qint64 siteId READ siteId WRITE setSiteId NOTIFY changed)
    // The hub's fix router in QML: open(fix, closed) opens the screen for the fix and calls closed() once
    // that screen is gone. A route set from C++ (setOnFix) comes first.
    Q_PROPERTY(QJSValue open READ open WRITE setOpen NOTIFY changed)
    // The width the report area has and the window's; the view keeps them current.
    Q_PROPERTY(qreal areaWidth READ areaWidth WRITE setAreaWidth NOTIFY changed)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    // "loading" (before the first answer), "error" or "report".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(bool wide READ wide NOTIFY changed)
    Q_PROPERTY(bool launched READ launched NOTIFY changed)
    Q_PROPERTY(bool scanning READ scanning NOTIFY changed)
    Q_PROPERTY(QString scanError READ scanError NOTIFY changed)
    // {notLaunched, title, scoreText, hasScore, band, rating, progress, passedLine, dateLine, problemLine,
    // changeLine, scannerEnabled, scanLabel, scanningNote, unavailableNote}; band: "muted", "red", "amber"
    // or "green".
    Q_PROPERTY(QVariantMap scorePanel READ scorePanel NOTIFY changed)
    Q_PROPERTY(bool recommendationsEnabled READ recommendationsEnabled NOTIFY changed)
    // {title, countLine, emptyLine, rows, suggestions}: the Things to fix panel.
    Q_PROPERTY(QVariantMap checksPanel READ checksPanel NOTIFY changed)
    // What the recommendations section is handed: the report's recommendations and items, the rows shown
    // after the recommendations (open checks, then Google suggestions) and the count it adds to its own.
    Q_PROPERTY(QVariantList recommendations READ recommendations NOTIFY changed)
    Q_PROPERTY(QVariantList recommendationItems READ recommendationItems NOTIFY changed)
    Q_PROPERTY(QVariantList sectionRows READ sectionRows NOTIFY changed)
    Q_PROPERTY(int sectionExtraCount READ sectionExtraCount NOTIFY changed)
    // {month, label, weekLine}; empty without Google link orders.
    Q_PROPERTY(QVariantMap ordersPanel READ ordersPanel NOTIFY changed)
    Q_PROPERTY(bool performanceShown READ performanceShown NOTIFY changed)
    // {title, subtitle, entries: [{line, empty, changes: [{band, text}]}]}; empty without history.
    Q_PROPERTY(QVariantMap historyPanel READ historyPanel NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    // Opens the screen for a fix value and completes when that screen is closed (the hub's fix router).
    using FixRoute = std::function<QCoro::Task<void>(QString fix)>;

    explicit VisibilityPageState(QObject* parent = nullptr);
    ~VisibilityPageState() override;

    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    qint64 siteId() const { return _siteId; }
    void setSiteId(qint64 siteId);
    qreal areaWidth() const { return _areaWidth; }
    void setAreaWidth(qreal width);
    qreal windowWidth() const { return _windowWidth; }
    void setWindowWidth(qreal width);
    void setOnFix(FixRoute onFix) { _onFix = std::move(onFix); }
    const QJSValue& open() const { return _open; }
    void setOpen(const QJSValue& open);

    QString phase() const;
    QString loadError() const { return _loadError.value_or(QString()); }
    bool wide() const { return _areaWidth >= 860 && _windowWidth >= 1000; }
    bool launched() const;
    bool scanning() const { return _scanning; }
    QString scanError() const { return _scanError.value_or(QString()); }
    QVariantMap scorePanel() const;
    bool recommendationsEnabled() const;
    QVariantMap checksPanel() const;
    QVariantList recommendations() const;
    QVariantList recommendationItems() const;
    QVariantList sectionRows() const;
    int sectionExtraCount() const;
    QVariantMap ordersPanel() const;
    bool performanceShown() const;
    QVariantMap historyPanel() const;
    QVariantMap words() const;

    const std::optional<Json>& report() const { return _report; }
    const QSet<QString>& fixedIds() const { return _fixedIds; }
    // How many loads were started, and how many ended (shown or dropped).
    int loadsStarted() const { return _loadsStarted; }
    int loadsEnded() const { return _loadsEnded; }

    // The first showing: loads the report (once the session is there).
    Q_INVOKABLE void start();
    // "Try again", and the recommendations section's reload.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void scan();
    Q_INVOKABLE void fix(const QString& fix);
    // The recommendations section reports a recommendation fixed (or not) during this visit.
    Q_INVOKABLE void setFixed(const QString& recommendationId, bool fixed);

protected:
    void sessionSet() override;

private:
    struct Prepared;

    std::shared_ptr<const AppLocalizations> localizations() const;
    const Prepared& prepared() const;
    void showReport(Json report);
    QCoro::Task<void> _load(quint64 generation);
    QCoro::Task<void> _scan();
    QCoro::Task<void> _fix(QString fix);
    void openInQml(const QString& fix);

    QString _tenant{};
    qint64 _siteId = 0;
    qreal _areaWidth = 0;
    qreal _windowWidth = 0;
    FixRoute _onFix{};
    QJSValue _open{};
    // Which answer may still be shown: every load, and every scan's answer, takes the next number.
    quint64 _generation = 0;
    std::optional<Json> _report{};
    std::optional<QString> _loadError{};
    bool _scanning = false;
    std::optional<QString> _scanError{};
    QSet<QString> _fixedIds{};
    bool _started = false;
    int _loadsStarted = 0;
    int _loadsEnded = 0;
    // Made from the report on first use after each change.
    mutable std::unique_ptr<Prepared> _prepared{};
};

} // namespace brenvik
