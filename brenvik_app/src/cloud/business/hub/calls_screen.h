#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"
#include "harlune_ui/ui/extras/ui_extras.h"

#include <QCoroTask>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// The business's call centre: until a phone is ready, the introduction with the set-up; then the tabs
// (calls, make a call, lines, messages) the person may open. The phone is checked when the screen opens,
// on "Try again" and after the set-up guide closes; only the latest check's answer counts.
class CallsScreen : public SessionView, public QQmlParserStatus {
    Q_OBJECT
    // The view CallsScreen.qml carries the screen's name.
    QML_NAMED_ELEMENT(CallsScreenState)
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY changed)
    // The host's gate and pages; found above the view when not set.
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras WRITE setExtras NOTIFY changed)
    // 0 calls, 1 make a call, 2 lines, 3 messages.
    Q_PROPERTY(int initialTab READ initialTab WRITE setInitialTab NOTIFY changed)

    Q_PROPERTY(int tab READ tab NOTIFY changed)
    // The tab shown: `tab` when offered, else the first offered one; -1 when none is.
    Q_PROPERTY(int shownTab READ shownTab NOTIFY changed)
    // [{value, label}] of the offered tabs, in order.
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(bool noAccess READ noAccess NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    // The first check has answered or failed.
    Q_PROPERTY(bool readyKnown READ readyKnown NOTIFY changed)
    Q_PROPERTY(bool checkFailed READ checkFailed NOTIFY changed)
    // The calls list is made afresh whenever this changes.
    Q_PROPERTY(int listKey READ listKey NOTIFY changed)
    Q_PROPERTY(bool activateShown READ activateShown NOTIFY changed)
    Q_PROPERTY(bool orderingSetupShown READ orderingSetupShown NOTIFY changed)
    Q_PROPERTY(bool receptionistShown READ receptionistShown NOTIFY changed)
    Q_PROPERTY(bool flowShown READ flowShown NOTIFY changed)
    // The person is owner or admin: "Delete calls…" is offered.
    Q_PROPERTY(bool canDeleteCalls READ canDeleteCalls NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit CallsScreen(QObject* parent = nullptr);
    ~CallsScreen() override;

    QObject* modelObject() const;
    void setModelObject(QObject* model);
    harlune::ui::UiExtras* extras() const { return _extras.data(); }
    void setExtras(harlune::ui::UiExtras* extras);
    int initialTab() const { return _initialTab; }
    void setInitialTab(int tab);

    int tab() const { return _tab; }
    int shownTab() const;
    QVariantList tabs() const;
    bool noAccess() const { return shownTab() < 0; }
    bool ready() const { return _ready.value_or(false); }
    bool readyKnown() const { return _ready.has_value(); }
    bool checkFailed() const { return _checkFailed; }
    int listKey() const { return _listKey; }
    bool activateShown() const;
    bool orderingSetupShown() const;
    bool receptionistShown() const;
    bool flowShown() const;
    bool canDeleteCalls() const;
    QVariantMap words() const;

    // The host's gate for a page or tab key: the record's when there is one, else the workspace's.
    bool allows(const QString& key) const;

    // The phone check.
    Q_INVOKABLE void check();
    Q_INVOKABLE void chooseTab(int tab);
    // The set-up guide's page was closed: the phone is checked again.
    Q_INVOKABLE void setupClosed();
    // "Delete calls…": the deletion sheet for the calls over `context`; the list starts afresh after a
    // deletion. Nothing for a person who may not delete.
    Q_INVOKABLE void deleteCalls(QQuickItem* context);
    // The deletion sheet's answer: calls were deleted, so the list starts afresh.
    Q_INVOKABLE void callsDeleted(bool deleted);
    // The engine page of a shortcut ("assistant" or "agents"): {component} or {source, properties}, with the
    // engine model among the properties; empty when the gate refuses it.
    Q_INVOKABLE QVariantMap shortcutPage(const QString& page) const;

    void classBegin() override { _complete = false; }
    void componentComplete() override;

protected:
    // A view that got its session after it was made checks once it has one.
    void sessionSet() override;

private:
    QString say(int index) const;
    bool offered(int tab) const;
    QCoro::Task<void> runCheck(quint64 generation);
    QCoro::Task<void> _deleteCalls(QPointer<QQuickItem> context);

    QPointer<harlune::ui::AppModel> _model{};
    QPointer<harlune::ui::UiExtras> _extras{};
    bool _extrasSet = false;
    bool _complete = true;
    bool _started = false;
    int _initialTab = 0;
    int _tab = 0;
    std::optional<bool> _ready{};
    bool _checkFailed = false;
    int _listKey = 0;
    quint64 _checks = 0;
};

} // namespace brenvik
