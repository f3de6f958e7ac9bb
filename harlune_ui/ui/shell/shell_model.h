#pragma once

#include "harlune_ui/state/page_id.h"
#include "harlune_ui/ui/extras/ui_extras.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {

class AppModel;

// What the shell shows for a page: the host's view, or a built-in page's file and properties.
struct PageChoice {
    PageId page{PageId::home};
    QPointer<QQmlComponent> component{};
    QUrl source{};
    QVariantMap properties{};

    bool operator==(const PageChoice&) const = default;
};

// The view for a page: none when the gate refuses "page.<name>"; the host's view when it has one; else the
// built-in page.
std::optional<PageChoice> pageFor(const UiExtras* extras, PageId page);

// The shell's view model: reads the engine model on every change and turns the person's taps into the
// model's operations. The shell keeps nothing of its own but the scroll offsets of the pages it showed.
class ShellModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* model READ modelObject WRITE setModel NOTIFY modelChanged)
    // Found above the view when not set.
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras WRITE setExtras NOTIFY changed)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(bool withSidebar READ withSidebar WRITE setWithSidebar NOTIFY changed)
    Q_PROPERTY(bool hasHostMenu READ hasHostMenu WRITE setHasHostMenu NOTIFY changed)

    Q_PROPERTY(bool wide READ wide NOTIFY changed)
    Q_PROPERTY(bool fixedSidebar READ fixedSidebar NOTIFY changed)
    Q_PROPERTY(bool drawer READ drawer NOTIFY changed)
    // The page area's leading view: the shell's menu button, or the host's.
    Q_PROPERTY(bool menuButton READ menuButton NOTIFY changed)
    Q_PROPERTY(bool hostMenuButton READ hostMenuButton NOTIFY changed)
    Q_PROPERTY(bool leading READ leading NOTIFY changed)
    // Beside the menu button: the label of the current page's hub.
    Q_PROPERTY(QString hubTitle READ hubTitle NOTIFY changed)
    Q_PROPERTY(qreal pageInset READ pageInset NOTIFY changed)

    // Maps of page (name), label, icon and key; they change only when the offered pages do, so the views
    // keep their items (and animate the selection).
    Q_PROPERTY(QVariantList sidebarItems READ sidebarItems NOTIFY sidebarItemsChanged)
    // The selected sidebar item: the hub of the current page.
    Q_PROPERTY(QString selectedPage READ selectedPage NOTIFY changed)
    // The model's current page (the page itself, not its hub).
    Q_PROPERTY(QString currentPage READ currentPage NOTIFY changed)
    Q_PROPERTY(bool hubTabsShown READ hubTabsShown NOTIFY changed)
    // Maps of page (name), label and key.
    Q_PROPERTY(QVariantList hubTabs READ hubTabs NOTIFY hubTabsChanged)

    Q_PROPERTY(bool hasPage READ hasPage NOTIFY shownPageChanged)
    Q_PROPERTY(QString shownPage READ shownPage NOTIFY shownPageChanged)
    Q_PROPERTY(QQmlComponent* pageComponent READ pageComponent NOTIFY shownPageChanged)
    Q_PROPERTY(QUrl pageSource READ pageSource NOTIFY shownPageChanged)
    Q_PROPERTY(QVariantMap pageProperties READ pageProperties NOTIFY shownPageChanged)
    Q_PROPERTY(bool fullHeight READ fullHeight NOTIFY shownPageChanged)
    Q_PROPERTY(QUrl bannerSource READ bannerSource CONSTANT)

    Q_PROPERTY(bool advanced READ advanced NOTIFY changed)
    Q_PROPERTY(bool answering READ answering NOTIFY changed)
    // The person may switch answering; otherwise the row shows its state only.
    Q_PROPERTY(bool answeringSwitch READ answeringSwitch NOTIFY changed)
    Q_PROPERTY(QString answeringLabel READ answeringLabel NOTIFY changed)
    Q_PROPERTY(QColor answeringColor READ answeringColor NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString userInitials READ userInitials NOTIFY changed)
    Q_PROPERTY(QString userRole READ userRole NOTIFY changed)
    Q_PROPERTY(bool askingSignOut READ askingSignOut NOTIFY changed)

public:
    explicit ShellModel(QObject* parent = nullptr);
    ~ShellModel() override;

    QObject* modelObject() const;
    AppModel* model() const;
    void setModel(QObject* model);
    UiExtras* extras() const;
    void setExtras(UiExtras* extras);
    qreal width() const { return _width; }
    void setWidth(qreal width);
    qreal windowWidth() const { return _windowWidth; }
    void setWindowWidth(qreal width);
    bool withSidebar() const { return _withSidebar; }
    void setWithSidebar(bool on);
    bool hasHostMenu() const { return _hasHostMenu; }
    void setHasHostMenu(bool on);

    bool wide() const;
    bool fixedSidebar() const { return _withSidebar && wide(); }
    bool drawer() const { return _withSidebar && !wide(); }
    bool narrowWindow() const;
    bool menuButton() const { return narrowWindow() && _withSidebar; }
    bool hostMenuButton() const { return narrowWindow() && !_withSidebar && _hasHostMenu; }
    bool leading() const { return menuButton() || hostMenuButton(); }
    QString hubTitle() const;
    qreal pageInset() const { return wide() ? 28 : 16; }

    QList<PageId> sidebarList() const;
    QVariantList sidebarItems() const { return _sidebarItems; }
    QString selectedPage() const;
    QString currentPage() const;
    bool hubTabsShown() const;
    QVariantList hubTabs() const { return _hubTabs; }

    bool hasPage() const { return _shown.has_value(); }
    QString shownPage() const;
    QQmlComponent* pageComponent() const;
    QUrl pageSource() const;
    QVariantMap pageProperties() const;
    bool fullHeight() const;
    QUrl bannerSource() const;

    bool advanced() const;
    bool answering() const;
    bool answeringSwitch() const;
    QString answeringLabel() const;
    QColor answeringColor() const;
    bool dark() const;
    QString userName() const;
    QString userInitials() const;
    QString userRole() const;
    bool askingSignOut() const { return _askingSignOut; }

    // A sidebar item: announces a reselect when it is the selected one, opens the page, closes the drawer.
    Q_INVOKABLE void tapItem(const QString& page);
    Q_INVOKABLE void tapBrand();
    Q_INVOKABLE void tapTab(const QString& page);
    Q_INVOKABLE void setAdvanced(bool on);
    // Switches answering to `on`, only when the person may.
    Q_INVOKABLE void setAnswering(bool on);
    Q_INVOKABLE void toggleTheme();
    // Asks "Sign out?"; answerSignOut() gives the person's answer, and only yes signs out.
    Q_INVOKABLE void confirmSignOut();
    Q_INVOKABLE void answerSignOut(bool yes);

    // The scroll offset a page had when it was last left, kept for as long as the shell lives.
    Q_INVOKABLE qreal scrollOffset(const QString& page) const;
    Q_INVOKABLE void rememberScroll(const QString& page, qreal offset);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void modelChanged();
    void changed();
    void shownPageChanged();
    void sidebarItemsChanged();
    void hubTabsChanged();
    void drawerCloseRequested();

private:
    void refresh();

    QPointer<AppModel> _model{};
    QMetaObject::Connection _modelConnection{};
    QPointer<UiExtras> _extras{};
    bool _extrasSet{false};
    qreal _width{0};
    qreal _windowWidth{0};
    bool _withSidebar{true};
    bool _hasHostMenu{false};
    bool _askingSignOut{false};
    std::optional<PageChoice> _shown{};
    QVariantList _sidebarItems{};
    QVariantList _hubTabs{};
    QHash<QString, qreal> _scroll{};
};

} // namespace harlune::ui
