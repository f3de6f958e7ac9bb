/*
 * Turns the engine model's state into values the shell's views bind to, and the person's taps into
 * calls on that model. A change of the model or a new extras record leads to refresh(), which
 * chooses the view through pageFor(), rebuilds the sidebar and tab lists and tells the views,
 * while the width and sidebar settings only emit changed(). Model and extras are held by QPointer,
 * as either may be destroyed before the shell. Operations that the model runs as tasks go through
 * change(), which reports failures as toasts.
 */
#include "harlune_ui/ui/shell/shell_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/shell/page_registry.h"
#include "harlune_ui/ui/shell/page_reselect.h"
#include "harlune_ui/ui/shell/shell_log.h"
#include "harlune_ui/ui/shell/shell_pages.h"
#include "platform/async/start_guarded.h"

#include <QFile>
#include <QtQml/qqml.h>

namespace harlune::ui {
namespace {

// The limit itself counts as wide: 900 is wide, 899 is not. It is applied to the shell's own width
// and, separately, to the window's.
constexpr qreal wideFrom = 900;

// For the chat this is "page.chat".
QString pageKey(PageId page) {
    return QStringLiteral("page.") + pageName(page);
}

} // namespace

std::optional<PageChoice> pageFor(const UiExtras* extras, PageId page) {
    // The gate is asked before the host's view is looked up, so a refused page stays away even
    // when the host supplies one.
    if (!uiAllows(extras, pageKey(page)))
        return std::nullopt;
    if (extras) {
        if (QQmlComponent* hosted = extras->page(pageName(page)))
            return PageChoice{page, hosted, {}, {}};
    }
    if (auto view = builtInPage(page))
        return PageChoice{page, nullptr, view->source, view->properties};
    return std::nullopt;
}

ShellModel::ShellModel(QObject* parent)
    : QObject(parent) {}

ShellModel::~ShellModel() = default;

AppModel* ShellModel::model() const {
    return _model.data();
}

QObject* ShellModel::modelObject() const {
    return _model.data();
}

void ShellModel::setModel(QObject* model) {
    auto* engine = qobject_cast<AppModel*>(model);
    // An object of the wrong type is treated like null after the warning: the shell drops the
    // model it had.
    if (model && !engine)
        qCWarning(lcShell) << "the shell needs an engine model, not" << model;
    if (engine == _model)
        return;
    // The old link goes first, or the previous model would go on refreshing this shell.
    disconnect(_modelConnection);
    _model = engine;
    if (_model)
        _modelConnection = connect(_model, &platform::Notifier::changed, this, &ShellModel::refresh);
    Q_EMIT modelChanged();
    refresh();
}

UiExtras* ShellModel::extras() const {
    return _extras.data();
}

void ShellModel::setExtras(UiExtras* extras) {
    // Noted before the early return, so that setting null also counts as a choice and
    // componentComplete() does not search above.
    _extrasSet = true;
    if (_extras == extras)
        return;
    _extras = extras;
    refresh();
}

void ShellModel::componentComplete() {
    // The properties written in QML have been set by now, so the flag is final for this decision.
    if (_extrasSet)
        return;
    // The host places its record on an item above the shell.
    if (auto* attached = qobject_cast<UiExtrasAttached*>(qmlAttachedPropertiesObject<UiExtras>(this, true)))
        _extras = attached->extras();
    refresh();
}

void ShellModel::setWidth(qreal width) {
    // The comparison is relative: a step from 0 to any other width counts as a change, while 0
    // after 0 does not.
    if (qFuzzyCompare(_width, width))
        return;
    _width = width;
    Q_EMIT changed();
}

void ShellModel::setWindowWidth(qreal width) {
    if (qFuzzyCompare(_windowWidth, width))
        return;
    _windowWidth = width;
    Q_EMIT changed();
}

void ShellModel::setWithSidebar(bool on) {
    if (_withSidebar == on)
        return;
    _withSidebar = on;
    Q_EMIT changed();
}

void ShellModel::setHasHostMenu(bool on) {
    if (_hasHostMenu == on)
        return;
    _hasHostMenu = on;
    Q_EMIT changed();
}

bool ShellModel::wide() const {
    return _width >= wideFrom;
}

bool ShellModel::narrowWindow() const {
    // Goes by the window, not by the shell: a shell 700 wide in a window of 1200 is not wide, yet
    // the window is not narrow and menuButton() is false.
    return _windowWidth < wideFrom;
}

QString ShellModel::hubTitle() const {
    if (!_withSidebar || !_model)
        return {};
    return pageLabel(hubOf(_model->page()));
}

QList<PageId> ShellModel::sidebarList() const {
    QList<PageId> pages;
    for (PageId page : sidebarPages()) {
        // The same test filters the hub tabs in refresh(), so both lists leave out what cannot be
        // opened.
        if (canOpenPage(extras(), page))
            pages << page;
    }
    return pages;
}

QString ShellModel::selectedPage() const {
    return _model ? pageName(hubOf(_model->page())) : QString();
}

QString ShellModel::currentPage() const {
    return _model ? pageName(_model->page()) : QString();
}

bool ShellModel::hubTabsShown() const {
    if (!_model || !_model->advanced() || hubFor(hubOf(_model->page())) == nullptr)
        return false;
    // A host page with a tab bar of its own would get a second one stacked above it.
    return !(extras() && extras()->tabbedPages.contains(pageName(_model->page())));
}

QString ShellModel::shownPage() const {
    return _shown ? pageName(_shown->page) : QString();
}

QQmlComponent* ShellModel::pageComponent() const {
    return _shown ? _shown->component.data() : nullptr;
}

QUrl ShellModel::pageSource() const {
    return _shown ? _shown->source : QUrl();
}

QVariantMap ShellModel::pageProperties() const {
    // A host's component gets no properties from here, not even the model.
    if (!_shown || _shown->component)
        return {};
    QVariantMap properties = _shown->properties;
    // Added to a copy, so `_shown` keeps the properties as registered and refresh() compares them
    // without the model.
    properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(_model.data()));
    return properties;
}

bool ShellModel::fullHeight() const {
    // The chat scrolls its messages itself; a registered page, or the host of its own page, says so.
    if (!_shown)
        return false;
    // Decided before asking who draws it, so a chat page supplied by the host is full height as
    // well.
    if (_shown->page == PageId::chat)
        return true;
    if (_shown->component)
        return extras() && extras()->fullHeightPages.contains(pageName(_shown->page));
    const auto view = builtInPage(_shown->page);
    return view && view->fullHeight;
}

QUrl ShellModel::bannerSource() const {
    // The banner is its own module; a program built without it shows none.
    static const QString file = QStringLiteral(":/Harlune/Ui/WebsiteUpdateBanner/WebsiteUpdateBanner.qml");
    // QFile reads a resource as ":/..." and QML loads it as "qrc:/...", so putting "qrc" in front
    // turns the one into the other.
    return QFile::exists(file) ? QUrl(QStringLiteral("qrc") + file) : QUrl();
}

bool ShellModel::advanced() const {
    return _model && _model->advanced();
}

bool ShellModel::answering() const {
    return _model && _model->answering();
}

bool ShellModel::answeringSwitch() const {
    return uiAllows(extras(), QStringLiteral("answering"));
}

QString ShellModel::answeringLabel() const {
    return answering() ? QStringLiteral("Answering") : QStringLiteral("Not answering");
}

QColor ShellModel::answeringColor() const {
    return answering() ? QColor(0x5B, 0xE3, 0x9A) : QColor(0xC9, 0xD6, 0xE6);
}

bool ShellModel::dark() const {
    return _model && _model->darkTheme();
}

QString ShellModel::userName() const {
    return _model && _model->user() ? _model->user()->name : QString();
}

QString ShellModel::userInitials() const {
    // Written with its namespace because the member of the same name hides the free function here.
    return _model ? harlune::ui::userInitials(_model->user()) : QString();
}

QString ShellModel::userRole() const {
    return _model && _model->user() ? roleName(_model->user()->role) : QString();
}

void ShellModel::refresh() {
    // Without a model both lists stay empty and no page is shown.
    QVariantList items;
    if (_model) {
        for (PageId page : sidebarList()) {
            items << QVariantMap{{QStringLiteral("page"), pageName(page)},
                                 {QStringLiteral("label"), pageLabel(page)},
                                 {QStringLiteral("icon"), pageIcon(page)},
                                 {QStringLiteral("key"), QStringLiteral("sidebar-") + pageName(page)}};
        }
    }
    QVariantList tabs;
    if (hubTabsShown()) {
        // hubTabsShown() has already made sure that there is a model and that hubFor() is not
        // null, so neither is tested again.
        for (const HubTab& tab : hubFor(hubOf(_model->page()))->tabs) {
            if (!canOpenPage(extras(), tab.page))
                continue;
            tabs << QVariantMap{{QStringLiteral("page"), pageName(tab.page)},
                                {QStringLiteral("label"), tab.label},
                                {QStringLiteral("key"), QStringLiteral("hub-tab-") + pageName(tab.page)}};
        }
    }
    std::optional<PageChoice> shown;
    if (_model) {
        shown = pageFor(extras(), _model->page());
        // A page that is refused or has no view falls back to home, without moving the model:
        // currentPage() then still names the page asked for while shownPage() says home. If home
        // has no view either, nothing is shown.
        if (!shown)
            shown = pageFor(extras(), PageId::home);
    }
    // Compared before the new values are stored. Two placeholder pages share one QML file but
    // differ in page id, so going from one to the other still counts as a move.
    const bool moved = shown != _shown;
    const bool itemsMoved = items != _sidebarItems;
    const bool tabsMoved = tabs != _hubTabs;
    _shown = std::move(shown);
    _sidebarItems = std::move(items);
    _hubTabs = std::move(tabs);
    // Sent on every refresh, since many getters read the model directly and this method does not
    // track which of them moved. The new state is stored before any signal goes out, so listeners
    // do not read a mix of old and new. The three signals below are sent only on a real
    // difference, which spares the views from rebuilding.
    Q_EMIT changed();
    if (itemsMoved)
        Q_EMIT sidebarItemsChanged();
    if (tabsMoved)
        Q_EMIT hubTabsChanged();
    if (moved)
        Q_EMIT shownPageChanged();
}

void ShellModel::tapItem(const QString& page) {
    // Exceptions stop here and are logged, because Qt does not support throwing through its signal
    // and event handling, from which QML makes these calls.
    try {
        const auto id = pageByName(page);
        if (!_model || !id)
            return;
        // Compared by hub: with one of a hub's tabs open, a tap on the hub's sidebar item is a
        // reselect too, and showPage() below then leads to the hub's own page.
        if (hubOf(_model->page()) == *id)
            PageReselect::instance().reselect(*id);
        // A listener of the reselect may have ended this shell.
        if (!_model)
            return;
        _model->showPage(*id);
        Q_EMIT drawerCloseRequested();
    } catch (const std::exception& error) {
        qCWarning(lcShell) << "opening" << page << "failed:" << error.what();
    }
}

void ShellModel::tapBrand() {
    try {
        if (_model)
            _model->showPage(PageId::home);
    } catch (const std::exception& error) {
        qCWarning(lcShell) << "opening home failed:" << error.what();
    }
}

void ShellModel::tapTab(const QString& page) {
    try {
        const auto id = pageByName(page);
        if (_model && id)
            _model->showPage(*id);
    } catch (const std::exception& error) {
        qCWarning(lcShell) << "opening" << page << "failed:" << error.what();
    }
}

namespace {

// Starts one of the model's changes; its failure shows as a toast.
template <typename Start>
void change(QPointer<AppModel> model, Start start) {
    if (!model)
        return;
    try {
        // Starting can throw before there is a task, which the catch below handles. A failure of
        // the running task comes through the callback instead, so both end in a toast.
        auto task = start(*model);
        platform::startGuarded(model.data(), std::move(task), [model](const QString& message) {
            // The task may fail after the model is gone, so the callback holds a QPointer and
            // tests it first.
            if (model)
                model->toast(message);
        });
    } catch (const std::exception& error) {
        qCWarning(lcShell) << error.what();
        model->toast(QString::fromUtf8(error.what()));
    }
}

} // namespace

void ShellModel::setAdvanced(bool on) {
    change(_model, [on](AppModel& model) { return model.setAdvanced(on); });
}

void ShellModel::setAnswering(bool on) {
    // Asked again here and not left to the view, since any QML code can call this method. A
    // refused call does nothing and shows no message.
    if (!answeringSwitch())
        return;
    change(_model, [on](AppModel& model) { return model.setAnswering(on); });
}

void ShellModel::toggleTheme() {
    change(_model, [](AppModel& model) { return model.toggleTheme(); });
}

void ShellModel::confirmSignOut() {
    // A second request while the question is open is ignored, and without a model there is nobody
    // to sign out.
    if (_askingSignOut || !_model)
        return;
    _askingSignOut = true;
    Q_EMIT changed();
}

void ShellModel::answerSignOut(bool yes) {
    if (!_askingSignOut)
        return;
    // Cleared before the sign-out starts, so the question is closed whatever comes of it, and a
    // second answer, such as a double tap, is dropped by the test above.
    _askingSignOut = false;
    Q_EMIT changed();
    if (yes)
        change(_model, [](AppModel& model) { return model.signOut(); });
}

qreal ShellModel::scrollOffset(const QString& page) const {
    // A page with no remembered offset starts at the top.
    return _scroll.value(page, 0);
}

void ShellModel::rememberScroll(const QString& page, qreal offset) {
    // The name is empty when no page is shown, as shownPage() gives it, and such an offset belongs
    // to no page.
    if (!page.isEmpty())
        _scroll.insert(page, offset);
}

} // namespace harlune::ui

#include "moc_shell_model.cpp"
