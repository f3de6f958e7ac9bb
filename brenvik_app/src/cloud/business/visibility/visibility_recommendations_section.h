#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

class AppLocalizations;

// What the history dialog of one recommendation shows.
struct VisibilityHistoryView {
    struct Entry {
        // The heading, the list separator and the date.
        QString heading;
        // Per changed detail: {label, before, after}.
        QVariantList changes;
    };
    QString title;
    // Empty when there are entries.
    QString emptyText;
    std::vector<Entry> entries;
    // With an undoable change: "Your <label> will go back to: <value>." per detail, then the note.
    QStringList undoLines;
    QString keptNote;
    bool undoable = false;
    QString closeLabel;
    // "Confirm undo", offered only with an undoable change.
    QString confirmLabel;

    QVariantMap toMap() const;
};

// The "Things to fix" block of the visibility page: the open recommendations with their explanation and one
// main button each, the completed and the dismissed ones folded, dismiss and reopen, the fixes (the fix
// dialog, or the screen where the owner fixes it), and the change history with a one-step undo. Every change
// goes to the cloud at once and asks the page to reload the report; what happened on this screen (fixes
// published here, the actions running) is kept across those reloads.
class VisibilityRecommendationsSection : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(VisibilityRecommendationsState)
    Q_PROPERTY(QString tenant READ tenant WRITE setTenant NOTIFY changed)
    Q_PROPERTY(qint64 siteId READ siteId WRITE setSiteId NOTIFY changed)
    // The report's "recommendations" and "recommendation_items".
    Q_PROPERTY(
        QVariantList recommendations READ recommendationList WRITE setRecommendationList NOTIFY changed)
    Q_PROPERTY(QVariantList menuItems READ menuItemList WRITE setMenuItemList NOTIFY changed)
    // How many of the page's own rows there are, and how many of them need attention.
    Q_PROPERTY(int otherRowCount READ otherRowCount WRITE setOtherRowCount NOTIFY changed)
    Q_PROPERTY(int otherOpenCount READ otherOpenCount WRITE setOtherOpenCount NOTIFY changed)
    // Where the dialogs and the snack bar are shown.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariantList openCards READ openCards NOTIFY cardsChanged)
    Q_PROPERTY(QVariantList completedCards READ completedCards NOTIFY cardsChanged)
    Q_PROPERTY(QVariantList dismissedCards READ dismissedCards NOTIFY cardsChanged)
    Q_PROPERTY(QString completedTitle READ completedTitle NOTIFY changed)
    Q_PROPERTY(QString dismissedTitle READ dismissedTitle NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(int openCount READ openCount NOTIFY changed)

public:
    // The seams the page (or a test) replaces; each has a default that works on its own where it can.
    struct Hooks {
        // Reload the report.
        std::function<void()> changedReport{};
        // A recommendation was fixed (true) or undone (false) on this screen.
        std::function<void(QString, bool)> fixedChanged{};
        // The page's fix router: opens where the owner fixes `key`; completes when that screen closes.
        // Default: fixWanted(key).
        std::function<QCoro::Task<void>(QString)> fix{};
        // The fix dialog; true after it published. Default: VisibilityFixDialog over `context`.
        std::function<QCoro::Task<bool>(Json recommendation)> fixDialog{};
        // The review link dialog with the link (none without one); true when the owner chose to connect
        // Google. Default: VisibilityReviewLinkDialog over `context`.
        std::function<QCoro::Task<bool>(std::optional<QString> link)> reviewLinkDialog{};
        // The history dialog; true when the owner confirmed the undo. Default: over `context`.
        std::function<QCoro::Task<bool>(VisibilityHistoryView view)> historyDialog{};
        // "<what> published" with its "Undo". Default: the snack bar above `context`, staying until closed.
        std::function<void(QString text, QString action, std::function<void()> undo)> snack{};
        // The local time a fix was published at.
        std::function<QDateTime()> now{};
    };

    explicit VisibilityRecommendationsSection(QObject* parent = nullptr);
    ~VisibilityRecommendationsSection() override;

    Hooks& hooks() { return _hooks; }

    const QString& tenant() const { return _tenant; }
    void setTenant(const QString& tenant);
    qint64 siteId() const { return _siteId; }
    void setSiteId(qint64 siteId);
    const Json& recommendations() const { return _recommendations; }
    void setRecommendations(Json recommendations);
    QVariantList recommendationList() const;
    void setRecommendationList(const QVariantList& list);
    const Json& menuItems() const { return _menuItems; }
    void setMenuItems(Json items);
    QVariantList menuItemList() const;
    void setMenuItemList(const QVariantList& list);
    int otherRowCount() const { return _otherRowCount; }
    void setOtherRowCount(int count);
    int otherOpenCount() const { return _otherOpenCount; }
    void setOtherOpenCount(int count);
    QQuickItem* context() const { return _context.data(); }
    void setContext(QQuickItem* context);

    QString heading() const;
    QString countLine() const;
    const QString& error() const { return _error; }
    QVariantList openCards() const;
    QVariantList completedCards() const;
    QVariantList dismissedCards() const;
    QString completedTitle() const;
    QString dismissedTitle() const;
    bool emptyShown() const;
    QString emptyText() const;
    // `otherOpenCount` and the open recommendations not fixed on this screen.
    int openCount() const;

    bool isBusy(const QString& id) const { return _busy.contains(id); }
    bool isFixedHere(const QString& id) const { return _fixedAt.contains(id); }

    // The main button, the status menu entry or "Reopen", and the history button of recommendation `id`.
    Q_INVOKABLE void act(const QString& id);
    Q_INVOKABLE void toggleStatus(const QString& id);
    Q_INVOKABLE void history(const QString& id);

    // The first "apply" entry when it can be undone and no "undo" entry names its review id.
    static std::optional<Json> undoableChange(const std::vector<Json>& history);
    static VisibilityHistoryView historyView(const AppLocalizations& wording,
                                             const std::vector<Json>& history, const Json& menuItems);
    // "Publish website", "Add opening hours", "Add phone number", ... by the fix action.
    static QString mainLabel(const AppLocalizations& wording, const QString& fixAction,
                             const Json& menuItems);
    static QString explanation(const AppLocalizations& wording, const Json& recommendation);
    // What "<what> published" names.
    static QString publishedWhat(const AppLocalizations& wording, const QString& fixAction,
                                 const Json& menuItems);

signals:
    // Beside the hooks, for a page that binds in QML: reload the report; a fix was published (true) or
    // undone (false) on this screen.
    void reportChanged();
    void recommendationFixed(const QString& id, bool fixed);
    // Without a fix hook: the page's router is to open where the owner fixes `key`.
    void fixWanted(const QString& key);
    // The card lists moved: the section's own state or its wording, not merely the session.
    void cardsChanged();

private:
    using Action = std::function<QCoro::Task<void>(QPointer<VisibilityRecommendationsSection>)>;

    struct CardLists;

    std::shared_ptr<const AppLocalizations> localizations() const;
    QString say(const char* name) const;
    // Every change of the section's own state: the cards are made again when next read.
    void touch();
    const CardLists& cards() const;
    std::optional<Json> find(const QString& id) const;
    QVariantMap card(const Json& recommendation) const;
    std::vector<Json> group(const char* which) const;
    void askReload();
    static QCoro::Task<void> route(QPointer<VisibilityRecommendationsSection> self, QString key);
    static QCoro::Task<void> guarded(QPointer<VisibilityRecommendationsSection> self, QString id,
                                     Action action);
    static QCoro::Task<void> runFix(QPointer<VisibilityRecommendationsSection> self, Json recommendation);
    static QCoro::Task<void> runNavigation(QPointer<VisibilityRecommendationsSection> self,
                                           Json recommendation);
    static QCoro::Task<void> runHistory(QPointer<VisibilityRecommendationsSection> self, Json recommendation);
    static QCoro::Task<void> runStatus(QPointer<VisibilityRecommendationsSection> self, Json recommendation);

    Hooks _hooks{};
    QString _tenant{};
    qint64 _siteId = 0;
    Json _recommendations = Json::array();
    Json _menuItems = Json::array();
    int _otherRowCount = 0;
    int _otherOpenCount = 0;
    QPointer<QQuickItem> _context{};
    QSet<QString> _busy{};
    QSet<QString> _statusBusy{};
    QHash<QString, QDateTime> _fixedAt{};
    QSet<QString> _undoable{};
    QSet<QString> _keptOpen{};
    QString _error{};
    mutable std::unique_ptr<CardLists> _cards{};
};

} // namespace brenvik
