/*
 * Holds the state of one app's management page and offers it to QML as properties, with the
 * owner's actions as invokable methods. The engine is reached through the AppModel set from
 * outside; a model and a positive app id are both needed before anything is read. Nearly all
 * properties share the one changed signal, so a finished read refreshes the whole page at once.
 * Actions do not write the stored values themselves: they call the engine, and the next read
 * brings the result.
 */
#pragma once

#include "harlune_apps/manager/app_versions.h"
#include "harlune_model/apps/app_draft.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/builder/builder_flows.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace harlune::ui {

// One app as the owner manages it: its addresses and PIN, Duz's access, its data tables and pages with their
// public access, the style, the last request and the versions, and every action on them. Everything is read
// anew whenever the model notifies; while new values load, the ones shown stay.
class AppDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    Q_PROPERTY(int appId READ appId WRITE setAppId NOTIFY modelChanged)
    Q_PROPERTY(bool canDelete READ canDelete WRITE setCanDelete NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool deleted READ deleted NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QVariantMap pill READ pill NOTIFY changed)
    Q_PROPERTY(QVariantList controls READ controls NOTIFY changed)
    Q_PROPERTY(bool stopped READ stopped NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString busyText READ busyText NOTIFY changed)
    Q_PROPERTY(QString modelLabel READ modelLabel NOTIFY changed)
    Q_PROPERTY(bool hasMenuTable READ hasMenuTable NOTIFY changed)
    Q_PROPERTY(bool draftPending READ draftPending NOTIFY changed)
    Q_PROPERTY(QVariantList links READ links NOTIFY changed)
    Q_PROPERTY(QString pinText READ pinText NOTIFY changed)
    Q_PROPERTY(bool pinShown READ pinShown NOTIFY changed)
    Q_PROPERTY(bool duzOn READ duzOn NOTIFY changed)
    Q_PROPERTY(QVariantList roles READ roles NOTIFY changed)
    Q_PROPERTY(QVariantList tables READ tables NOTIFY changed)
    Q_PROPERTY(QVariantList accessOptions READ accessOptions CONSTANT)
    Q_PROPERTY(bool showPages READ showPages NOTIFY changed)
    Q_PROPERTY(QVariantList pages READ pages NOTIFY changed)
    Q_PROPERTY(QString styleId READ styleId NOTIFY changed)
    Q_PROPERTY(QString accent READ accent NOTIFY changed)
    Q_PROPERTY(QString styleKind READ styleKind NOTIFY changed)
    Q_PROPERTY(QStringList styleIds READ styleIds NOTIFY changed)
    Q_PROPERTY(QString requestText READ requestText NOTIFY changed)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    explicit AppDetailModel(QObject* parent = nullptr);

    AppModel* model() const { return _model; }
    void setModel(AppModel* model);
    // The same model as a plain QObject, which is the type the QML property uses; the setter casts
    // it back.
    QObject* modelObject() const;
    void setModelObject(QObject* model);
    // The id is stored wider for the engine calls. It only enters through the int setter, so
    // narrowing it loses nothing.
    int appId() const { return static_cast<int>(_appId); }
    void setAppId(int id);
    bool canDelete() const { return _canDelete; }
    void setCanDelete(bool on);
    // Sends no signal and reads nothing: the openers are looked up when a button is pressed.
    void setPages(TemplatePages pages) { _pages = std::move(pages); }

    bool loaded() const { return _loaded; }
    // False until a read has ended, so an app still loading is not mistaken for a deleted one.
    bool deleted() const { return _loaded && !_app; }
    QString name() const;
    QString summary() const;
    QVariantMap pill() const;
    QVariantList controls() const;
    // Also true before the first read, because _run begins as stopped.
    bool stopped() const { return _run == AppRun::stopped; }
    bool busy() const { return _busy.has_value(); }
    QString busyText() const { return _busy.value_or(QString()); }
    QString modelLabel() const;
    bool hasMenuTable() const;
    // A draft at rev 0 does not count: rev 0 gives false, rev 1 gives true.
    bool draftPending() const { return _draft && _draft->rev > 0; }
    QVariantList links() const;
    QString pinText() const;
    bool pinShown() const { return _showPin; }
    // One connection of either role is enough.
    bool duzOn() const { return !_servers.isEmpty(); }
    QVariantList roles() const;
    QVariantList tables() const;
    QVariantList accessOptions() const;
    bool showPages() const;
    QVariantList pages() const;
    QString styleId() const;
    QString accent() const;
    QString styleKind() const;
    QStringList styleIds() const;
    QString requestText() const;
    bool canUndo() const { return !_versions.empty(); }
    QVariantMap words() const;
    // The site address of the app ("" until loaded).
    QString site() const { return _site; }

    Q_INVOKABLE void togglePin();
    Q_INVOKABLE void copy(const QString& address);
    Q_INVOKABLE void openLink(const QString& address);
    Q_INVOKABLE void openWebsite();
    Q_INVOKABLE void openManager();
    Q_INVOKABLE void openEditTexts();
    Q_INVOKABLE void viewPage(const QString& pageId);
    Q_INVOKABLE void runAction(const QString& action);
    Q_INVOKABLE void setDuz(bool on);
    Q_INVOKABLE void setAccess(const QString& tableId, const QString& key);
    Q_INVOKABLE void setStyle(const QString& styleId);
    Q_INVOKABLE void useOwnColour();
    Q_INVOKABLE void newPin();
    // The item is where the question is shown. It is held weakly, so it may disappear while the
    // question is open.
    Q_INVOKABLE void changeTable(const QString& tableId, QQuickItem* context);
    Q_INVOKABLE void removeTable(const QString& tableId, QQuickItem* context);
    Q_INVOKABLE void changePage(const QString& pageId, QQuickItem* context);
    Q_INVOKABLE void removePage(const QString& pageId, QQuickItem* context);
    Q_INVOKABLE void addFromPhoto(const QString& tableId, QQuickItem* context);
    Q_INVOKABLE void addMenu(QQuickItem* context);
    Q_INVOKABLE void yourDetails(QQuickItem* context);
    Q_INVOKABLE void undo(QQuickItem* context);
    Q_INVOKABLE void deleteApp(QQuickItem* context);
    Q_INVOKABLE void reload();

    // The actions as awaitable tasks, for the invokables above and for tests.
    QCoro::Task<void> act(QString what, std::function<QCoro::Task<void>()> action);

signals:
    void modelChanged();
    void changed();
    // Every time a read ended.
    void reloaded();
    // Every time an action ended, failed or not.
    void actionDone();
    // Asks the page to go back, after the app was deleted.
    void backAsked();
    void modifyAsked();

private:
    // The number is the value of _generation when the read began; a read that no longer matches it
    // stores nothing.
    QCoro::Task<void> load(quint64 generation);
    QCoro::Task<void> loadLinks(qint64 id);
    // Begins act without waiting for it; does nothing when there is no model.
    void start(QString what, std::function<QCoro::Task<void>()> action);
    const TableSpec* tableOf(const QString& id) const;
    const PageSpec* pageOf(const QString& id) const;
    void openAddress(QString address);
    void openManagerAt(QString view);

    // Not owned. The pointer turns null by itself when the model is destroyed.
    QPointer<AppModel> _model{};
    // 0 means that no app is chosen, and nothing is read.
    qint64 _appId = 0;
    bool _canDelete = true;
    TemplatePages _pages{};
    bool _loaded = false;
    quint64 _generation = 0;
    // Empty both before the first read and when the app does not exist; _loaded tells the two
    // apart.
    std::optional<BuiltApp> _app{};
    // Parsed from _app on each read; empty when there is no app or its layout cannot be read.
    AppSpec _spec{};
    QList<McpServer> _servers{};
    std::optional<AppDraft> _draft{};
    std::vector<AppVersion> _versions{};
    AppRun _run = AppRun::stopped;
    // The text of the change now running; empty when none is.
    std::optional<QString> _busy{};
    QString _site{};
    QList<SiteLink> _links{};
    // Set once the links were requested, and cleared when the app or the model changes.
    bool _linksAsked = false;
    bool _showPin = false;
    QMetaObject::Connection _watch{};
};

} // namespace harlune::ui
