#pragma once

#include "harlune_model/apps/built_app.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/builder/builder_flows.h"
#include "harlune_ui/ui/builder/builder_logic.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace harlune::ui {

// The builder page: which view shows (the wizard of a running build, the modify page, the app list or one
// app's detail), the list with its heading, limit panel and template grid, and the commands of its cards.
// The apps are read anew whenever the model notifies.
class BuilderPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    Q_PROPERTY(bool showHead READ showHead WRITE setShowHead NOTIFY changed)
    Q_PROPERTY(bool allowDescribe READ allowDescribe WRITE setAllowDescribe NOTIFY changed)
    Q_PROPERTY(QVariantList protectedIds READ protectedIds WRITE setProtectedIds NOTIFY changed)
    // "wizard", "modify", "list" or "detail".
    Q_PROPERTY(QString view READ view NOTIFY changed)
    // -1: none.
    Q_PROPERTY(int openId READ openIdValue NOTIFY changed)
    Q_PROPERTY(int modifyId READ modifyIdValue NOTIFY changed)
    Q_PROPERTY(QString creating READ creating NOTIFY changed)
    Q_PROPERTY(bool openCanDelete READ openCanDelete NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool describable READ describable NOTIFY changed)
    Q_PROPERTY(QString listTitle READ listTitle NOTIFY changed)
    Q_PROPERTY(QString limitText READ limitText NOTIFY changed)
    Q_PROPERTY(bool showTemplates READ showTemplates NOTIFY changed)
    Q_PROPERTY(QVariantList apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(QVariantList templates READ templates NOTIFY templatesChanged)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    explicit BuilderPageModel(QObject* parent = nullptr);
    ~BuilderPageModel() override;

    AppModel* model() const { return _model; }
    void setModel(AppModel* model);
    QObject* modelObject() const;
    void setModelObject(QObject* model);
    bool showHead() const { return _showHead; }
    void setShowHead(bool on);
    bool allowDescribe() const { return _allowDescribe; }
    void setAllowDescribe(bool on);
    QVariantList protectedIds() const;
    void setProtectedIds(const QVariantList& ids);
    // The pages the template flow and the detail open; the program's own unless a test sets others.
    void setPages(TemplatePages pages) { _pages = std::move(pages); }
    const TemplatePages& pages() const { return _pages; }

    QString view() const;
    std::optional<qint64> openId() const { return _openId; }
    std::optional<qint64> modifyId() const { return _modifyId; }
    int openIdValue() const { return _openId ? static_cast<int>(*_openId) : -1; }
    int modifyIdValue() const { return _modifyId ? static_cast<int>(*_modifyId) : -1; }
    QString creating() const { return _creating.value_or(QString()); }
    bool openCanDelete() const { return _openId && !_protected.contains(*_openId); }
    QString title() const { return _head.title; }
    QString subtitle() const { return _head.subtitle; }
    bool describable() const { return _head.describable; }
    QString listTitle() const { return _head.listTitle; }
    QString limitText() const { return _head.limitText; }
    bool showTemplates() const { return _head.showTemplates; }
    QVariantList apps() const { return _cards; }
    QVariantList templates() const { return _templateCards; }
    QVariantMap words() const;
    // True once the list of apps was read at least once.
    bool loaded() const { return _loaded; }

    // What a template flow changes on the page.
    void setCreating(std::optional<QString> templateId);
    void setOpenId(std::optional<qint64> id);

    Q_INVOKABLE void describe();
    Q_INVOKABLE void openApp(int id);
    Q_INVOKABLE void modifyApp(int id);
    Q_INVOKABLE void back();
    Q_INVOKABLE void closeModify();
    Q_INVOKABLE void wizardDone(int id);
    Q_INVOKABLE void useTemplate(const QString& id, QQuickItem* context);
    Q_INVOKABLE void deleteApp(int id, QQuickItem* context);
    Q_INVOKABLE void openWebsite(int id);
    Q_INVOKABLE void runAction(int id, const QString& action);
    Q_INVOKABLE int templateColumns(double width) const;
    Q_INVOKABLE double templateCardWidth(double width) const;
    // Reads the apps again (the model's notifications do so too).
    Q_INVOKABLE void reload();

    // The running template flow, for tests that wait for its end.
    QCoro::Task<void> templateFlow(QString id, QQuickItem* context);

signals:
    void modelChanged();
    void changed();
    // Only when the cards differ: a new list makes the view build its cards anew.
    void appsChanged();
    void templatesChanged();
    // Every time a read of the apps ended.
    void appsLoaded();

private:
    QCoro::Task<void> load(quint64 generation);
    void rebuild();
    const BuiltApp* findApp(qint64 id) const;

    QPointer<AppModel> _model{};
    bool _showHead = true;
    bool _allowDescribe = true;
    QSet<qint64> _protected{};
    TemplatePages _pages{};
    std::optional<qint64> _openId{};
    std::optional<qint64> _modifyId{};
    std::optional<QString> _creating{};
    std::vector<BuiltApp> _list{};
    bool _loaded = false;
    // The page as the template flows see it; it forgets the page when the page goes.
    std::shared_ptr<class BuilderFlowLink> _link{};
    quint64 _generation = 0;
    ListHead _head{};
    QVariantList _cards{};
    QVariantList _templateCards{};
    QMetaObject::Connection _watch{};
};

} // namespace harlune::ui
