#pragma once

#include "brenvik_app/src/frame/app_side.h"
#include "brenvik_app/src/frame/frame_items.h"
#include "brenvik_app/src/saved_place.h"

#include "harlune_ui/theme/hl_colors.h"
#include "platform/async/clock_timers.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class AccountsController;
class CloudSession;
class RoleScope;
class WebPlace;

/**
 * @brief The app frame's state: the wide or narrow layout for a width, the bottom tabs and the drawer's
 * first item, opening a page, the remembered page, and the current account's places. It sits in the
 * frame's view; the role scope and the accounts controller are the nearest ones above that view.
 */
class AppFrameState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(AppFrameState)
    // Maps of "icon", "selectedIcon", "label" and "id", in menu order.
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    // The current item; out of range: none.
    Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(int maxTabs READ maxTabs WRITE setMaxTabs NOTIFY layoutChanged)
    // The settings item; -1 without one.
    Q_PROPERTY(int settingsIndex READ settingsIndex WRITE setSettingsIndex NOTIFY layoutChanged)
    // "business" or "customer": whose accent the frame wears.
    Q_PROPERTY(QString side READ sideText WRITE setSideText NOTIFY accentChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY accentChanged)
    // The window's logical width.
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY layoutChanged)
    // Where the waits are measured (a platform::ClockTimers); the system clock when unset.
    Q_PROPERTY(QObject* timers READ timers WRITE setTimers NOTIFY timersChanged)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY wordingChanged)
    // The signed-in cloud session, when the frame has one: it signs out first.
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSession NOTIFY sessionChanged)

    Q_PROPERTY(bool wide READ wide NOTIFY layoutChanged)
    // Bottom tabs of a narrow window (0 when there is no bar).
    Q_PROPERTY(int tabs READ tabs NOTIFY layoutChanged)
    // First item the side menu lists.
    Q_PROPERTY(int start READ start NOTIFY layoutChanged)
    // The bar's index: the selected tab, else 0 without a shown selection.
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY layoutChanged)
    Q_PROPERTY(bool tabSelected READ tabSelected NOTIFY layoutChanged)
    // The settings row of the bottom group: only when settings is a tab.
    Q_PROPERTY(bool settingsRowShown READ settingsRowShown NOTIFY layoutChanged)
    Q_PROPERTY(QString currentId READ currentId NOTIFY layoutChanged)
    Q_PROPERTY(bool accountsOpen READ accountsOpen WRITE setAccountsOpen NOTIFY accountsOpenChanged)
    // The page waiting to be restored; "" when none.
    Q_PROPERTY(QString pending READ pendingText NOTIFY pendingChanged)
    Q_PROPERTY(harlune::ui::HLAccent accent READ accent NOTIFY accentChanged)
    // The accounts controller above the frame, or null.
    Q_PROPERTY(QObject* controller READ controllerObject NOTIFY accountsChanged)
    // The sign-out row: an accounts controller with an account in use is above the frame.
    Q_PROPERTY(bool signOutShown READ signOutShown NOTIFY accountsChanged)

public:
    static constexpr qreal wideFrom = 900;
    static constexpr std::chrono::seconds restoreWait{8};

    // What the help row opens: support on the content navigator (or the view's own) with a topic.
    using Support =
        std::function<QCoro::Task<void>(QQuickItem* context, CloudSession* session, QString topic)>;

    explicit AppFrameState(QObject* parent = nullptr);
    ~AppFrameState() override;

    void classBegin() override {}
    void componentComplete() override;

    QVariantList items() const { return navItemMaps(_items); }
    const QList<NavItem>& navItems() const { return _items; }
    void setItems(const QVariantList& items);
    void setNavItems(QList<NavItem> items);
    int selected() const { return _selected; }
    void setSelected(int selected);
    int maxTabs() const { return _maxTabs; }
    void setMaxTabs(int most);
    int settingsIndex() const { return _settingsIndex.value_or(-1); }
    void setSettingsIndex(int index);
    AppSide side() const { return _side; }
    QString sideText() const { return sideName(_side); }
    void setSideText(const QString& side);
    bool dark() const { return _dark; }
    void setDark(bool dark);
    qreal width() const { return _width; }
    void setWidth(qreal width);
    QObject* timers() const { return _timers; }
    void setTimers(QObject* timers);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QObject* sessionObject() const;
    void setSession(QObject* session);

    bool wide() const { return _width >= wideFrom; }
    int tabs() const;
    int start() const;
    int tabIndex() const { return tabSelected() ? _selected : 0; }
    bool tabSelected() const { return _selected >= 0 && _selected < tabs(); }
    bool settingsRowShown() const { return _settingsIndex && *_settingsIndex < start(); }
    QString currentId() const;
    bool accountsOpen() const { return _accountsOpen; }
    void setAccountsOpen(bool open);
    const std::optional<QString>& pending() const { return _pending; }
    QString pendingText() const { return _pending.value_or(QString()); }
    harlune::ui::HLAccent accent() const { return sideAccent(_side, _dark); }
    bool signOutShown() const;

    AccountsController* controller() const;
    QObject* controllerObject() const;
    RoleScope* roleScope() const;

    /** @brief Opens the page at index: drops a pending restore, resets the content navigator, then asks. */
    Q_INVOKABLE void choose(int index);
    /** @brief The narrow layout's FrameScope open: the drawer, with the switcher expanded on `accounts`. */
    Q_INVOKABLE void open(bool accounts = false);
    /** @brief The drawer closed: the switcher collapses. */
    Q_INVOKABLE void drawerClosed();
    /** @brief The help row: support with the current page's label as topic ("App menu" without one). */
    Q_INVOKABLE void openSupport(QQuickItem* context);
    Q_INVOKABLE QString supportTopic() const;
    /** @brief The sign-out row: the session's sign-out, else the accounts' Auth, else nothing. */
    Q_INVOKABLE void signOut();
    QCoro::Task<void> runSignOut();
    // The sign-out the menu runs, chosen now: the session's, else the controller's Auth's, else nothing.
    std::function<QCoro::Task<void>()> signOutAction() const;

    // The help row's action; the actions area's support entry when unset.
    void setSupport(Support support) { _support = std::move(support); }

    // The restore runs once per process; tests start a fresh process with this.
    static void resetRestoreForTests();
    // The current account's places as the frame would remember them now; none when it writes nothing.
    std::optional<QList<SavedPlace>> placesToRemember() const;

signals:
    void itemsChanged();
    void selectedChanged();
    void layoutChanged();
    void accentChanged();
    void timersChanged();
    void sessionChanged();
    void wordingChanged();
    void accountsOpenChanged();
    void pendingChanged();
    void accountsChanged();
    // The frame's onSelect.
    void selectRequested(int index);
    // Back to the content navigator's first page.
    void resetPagesRequested();
    // The narrow frame opens its drawer.
    void drawerRequested();

private:
    platform::ClockTimers& clockTimers();
    void configurationChanged(bool selectedMoved);
    void startRestore();
    void search();
    void dropPending();
    void rememberPath();
    void followScopes();
    void rememberPlaces();
    static QCoro::Task<void> savePlaces(QPointer<AppFrameState> self, QList<SavedPlace> places);
    // Runs `run` after the current frame while this state lives.
    void afterFrame(std::function<void()> run);

    QList<NavItem> _items{};
    int _selected = 0;
    int _maxTabs = 4;
    std::optional<int> _settingsIndex{};
    AppSide _side = AppSide::business;
    bool _dark = false;
    qreal _width = 0;
    QPointer<QObject> _timers{};
    std::unique_ptr<platform::ClockTimers> _ownTimers{};
    QPointer<CloudSession> _session{};
    QString _wording = QStringLiteral("en");
    bool _complete = false;

    bool _accountsOpen = false;
    std::optional<QString> _pending{};
    QPointer<platform::ClockTimers> _pendingOn{};
    platform::ClockTimers::Id _pendingTimer = 0;

    QPointer<AccountsController> _controller{};
    QMetaObject::Connection _controllerLink{};
    QPointer<RoleScope> _scope{};
    QMetaObject::Connection _scopeLink{};
    bool _placesQueued = false;
    Support _support{};
};

} // namespace brenvik
