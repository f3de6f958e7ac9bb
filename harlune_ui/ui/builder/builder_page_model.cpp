/*
 * Drives the builder page: it chooses between list, detail, modify and wizard, and turns the apps
 * and templates into plain maps for the views. A change of the model, a setting or an id ends in
 * rebuild(), which works out the head and the cards from the present state and signals the
 * difference. reload() does that at once and then reads the app list again, and load() keeps just
 * the answer of the newest read. The longer jobs run as detached coroutines that can outlive the
 * page, so they hold guarded pointers, or a shared link that the destructor cuts.
 */
#include "harlune_ui/ui/builder/builder_page_model.h"

#include "harlune_model/apps/look/app_styles.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/builder/builder_words.h"
#include "platform/json/json_fields.h"

#include <QCoroTask>
#include <QLoggingCategory>
#include <QQuickItem>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(pageLog, "harlune.ui.builder.page")

// The look of a swatch or a template band: the style's colours with the given accent.
QVariantMap styleLook(const SiteStyle& style, const QString& accent) {
    // An accent of the app's own replaces the style's, and the ink on it is worked out from
    // whichever was used, so the text stays readable on a custom colour.
    const QColor accentColour = styleColour(accent.isEmpty() ? toQ(style.accent) : accent);
    return {{QStringLiteral("styleId"), toQ(style.id)},
            {QStringLiteral("styleName"), toQ(style.name)},
            {QStringLiteral("background"), styleColour(toQ(style.bg))},
            {QStringLiteral("ink"), styleColour(toQ(style.ink))},
            {QStringLiteral("muted"), styleColour(toQ(style.muted))},
            {QStringLiteral("line"), styleColour(toQ(style.line))},
            {QStringLiteral("accent"), accentColour},
            {QStringLiteral("onAccent"), readableInk(accentColour)},
            {QStringLiteral("squareRadius"), swatchSquareRadius(style.radius)},
            {QStringLiteral("serif"), style.fonts && style.fonts->serif}};
}

QString templateIcon(const QString& id) {
    static const QHash<QString, QString> icons{
        {QStringLiteral("restaurant"), QStringLiteral("restaurant")},
        {QStringLiteral("pizza"), QStringLiteral("local_pizza")},
        {QStringLiteral("cafe"), QStringLiteral("local_cafe")},
        {QStringLiteral("coffee"), QStringLiteral("coffee")},
        {QStringLiteral("bakery"), QStringLiteral("bakery_dining")},
        {QStringLiteral("dessert"), QStringLiteral("icecream")},
        {QStringLiteral("juice"), QStringLiteral("local_drink")},
        {QStringLiteral("takeaway"), QStringLiteral("takeout_dining")},
        {QStringLiteral("foodtruck"), QStringLiteral("local_shipping")},
    };
    // An id without an entry gets the general "apps" icon, so a newly offered template still shows
    // one.
    return icons.value(id, QStringLiteral("apps"));
}

} // namespace

// Forwards a template flow's changes to the page while it exists.
class BuilderFlowLink : public TemplateFlowPage {
public:
    explicit BuilderFlowLink(BuilderPageModel* page)
        : _page(page) {}
    // Called from the page's destructor. From then on pageShown() is false and the setters do
    // nothing, while a flow that still holds the link can go on calling it.
    void forget() { _page = nullptr; }
    void setCreating(std::optional<QString> templateId) override {
        if (_page)
            _page->setCreating(std::move(templateId));
    }
    void setOpenId(std::optional<qint64> id) override {
        if (_page)
            _page->setOpenId(id);
    }
    bool pageShown() const override { return _page != nullptr; }

private:
    BuilderPageModel* _page = nullptr;
};

// The first rebuild fills the head and the template cards before a model is set; without one there
// is no limit and no app.
BuilderPageModel::BuilderPageModel(QObject* parent)
    : QObject(parent)
    , _pages(programPages())
    , _link(std::make_shared<BuilderFlowLink>(this)) {
    rebuild();
}

BuilderPageModel::~BuilderPageModel() {
    // The flows share ownership of the link, so it can live longer than the page and must lose its
    // pointer here.
    _link->forget();
}

QObject* BuilderPageModel::modelObject() const {
    return _model;
}

void BuilderPageModel::setModelObject(QObject* model) {
    setModel(qobject_cast<AppModel*>(model));
}

void BuilderPageModel::setModel(AppModel* model) {
    if (_model == model)
        return;
    // Without this, changes of the previous model would go on reloading the page.
    if (_watch)
        disconnect(_watch);
    _model = model;
    // The old apps are dropped before the signals go out, so the views do not show them under the
    // new model.
    _list.clear();
    _loaded = false;
    if (_model)
        // Queued: a notification may come from inside a click on a card that the new list replaces.
        _watch = connect(_model, &platform::Notifier::changed, this, &BuilderPageModel::reload,
                         Qt::QueuedConnection);
    emit modelChanged();
    reload();
}

void BuilderPageModel::setShowHead(bool on) {
    if (_showHead == on)
        return;
    _showHead = on;
    rebuild();
}

void BuilderPageModel::setAllowDescribe(bool on) {
    if (_allowDescribe == on)
        return;
    _allowDescribe = on;
    rebuild();
}

QVariantList BuilderPageModel::protectedIds() const {
    QVariantList ids;
    for (const qint64 id : _protected)
        ids.append(id);
    return ids;
}

// An entry that does not read as a number is stored as 0. The rebuild is needed because the cards
// carry canDelete; deleteApp checks the same set again.
void BuilderPageModel::setProtectedIds(const QVariantList& ids) {
    _protected.clear();
    for (const QVariant& id : ids)
        _protected.insert(id.toLongLong());
    rebuild();
}

// The order of the tests is the priority: a running job hides everything else, and modify covers
// detail. After modifyApp(7) both ids are 7, so the view is "modify", and closeModify() then
// uncovers "detail" for the same app.
QString BuilderPageModel::view() const {
    if (_model && _model->apps().job())
        return QStringLiteral("wizard");
    if (_modifyId)
        return QStringLiteral("modify");
    if (!_openId)
        return QStringLiteral("list");
    return QStringLiteral("detail");
}

QVariantMap BuilderPageModel::words() const {
    return {{QStringLiteral("describeMyOwn"), builder_words::describeMyOwn},
            {QStringLiteral("readyTitle"), builder_words::readyTitle},
            {QStringLiteral("readyNote"), builder_words::readyNote},
            {QStringLiteral("website"), builder_words::website},
            {QStringLiteral("modify"), builder_words::modify},
            {QStringLiteral("open"), builder_words::open},
            {QStringLiteral("deleteThisApp"), builder_words::deleteThisApp},
            {QStringLiteral("useThis"), builder_words::useThis},
            {QStringLiteral("describeYourOwn"), builder_words::describeYourOwn},
            {QStringLiteral("describeText"), builder_words::describeText},
            {QStringLiteral("start"), builder_words::start}};
}

// makeFromTemplate sets the id once the setup answers are in and clears it at its end. The rebuild
// carries it into the busy and enabled flags of the template cards.
void BuilderPageModel::setCreating(std::optional<QString> templateId) {
    _creating = std::move(templateId);
    rebuild();
}

// The template flow calls this as soon as the new app has an id, so the page can turn to "detail"
// while style, menu and photos are still being applied.
void BuilderPageModel::setOpenId(std::optional<qint64> id) {
    _openId = id;
    rebuild();
}

// Creating the job makes view() answer "wizard", and the direct rebuild announces that without
// waiting for the queued reload. A failure is caught here so that it does not run into the QML
// caller.
void BuilderPageModel::describe() {
    try {
        if (!_model)
            return;
        _model->apps().newJob();
        _model->notifyListeners();
        rebuild();
    } catch (const std::exception& failure) {
        qCWarning(pageLog) << "the wizard did not start:" << failure.what();
        if (_model)
            _model->toast(failureText(failure));
    }
}

void BuilderPageModel::openApp(int id) {
    _openId = id;
    rebuild();
}

void BuilderPageModel::modifyApp(int id) {
    _openId = id;
    _modifyId = id;
    rebuild();
}

void BuilderPageModel::back() {
    _openId.reset();
    rebuild();
    reload();
}

void BuilderPageModel::closeModify() {
    _modifyId.reset();
    rebuild();
}

// "detail" appears only when the job has gone from the model, because view() asks for the job
// first.
void BuilderPageModel::wizardDone(int id) {
    _openId = id;
    rebuild();
}

// One template is made at a time: while one is marked as being made, further clicks are ignored.
void BuilderPageModel::useTemplate(const QString& id, QQuickItem* context) {
    if (_creating)
        return;
    // The page is just the receiver of the empty callback. If it is destroyed the callback is
    // dropped, but the coroutine itself runs on.
    QCoro::connect(templateFlow(id, context), this, [] {});
}

QCoro::Task<void> BuilderPageModel::templateFlow(QString id, QQuickItem* context) {
    // The page may go while the flow waits: the flow keeps what it needs.
    QPointer<AppModel> model = _model;
    const std::shared_ptr<BuilderFlowLink> link = _link;
    try {
        const AppTemplate* from = templateById(id.toStdString());
        // The mark is looked at again because this coroutine does not rely on its caller's test.
        // An unknown template id ends the flow without a message.
        if (!from || !model || _creating)
            co_return;
        // The template is passed by value, so the flow has its own copy across its waits.
        auto flow = harlune::ui::useTemplate(link, context, model, *from, _pages);
        co_await std::move(flow);
    } catch (const std::exception& failure) {
        // makeFromTemplate reports failures of the creation itself; what arrives here comes from
        // around it, such as the setup steps. The mark is cleared in case it had been set.
        qCWarning(pageLog) << "the template flow failed:" << failure.what();
        if (model)
            model->toast(builder_words::couldNotCreate + failureText(failure));
        if (link->pageShown())
            link->setCreating(std::nullopt);
    }
}

void BuilderPageModel::deleteApp(int id, QQuickItem* context) {
    const BuiltApp* app = findApp(id);
    // The protected ids are refused here as well, so the rule does not depend on the view hiding
    // its delete button.
    if (!app || !_model || _protected.contains(id))
        return;
    QPointer<BuilderPageModel> self = this;
    QPointer<AppModel> model = _model;
    // The lambda captures nothing and gets all it needs as parameters: captures would die with the
    // lambda object when deleteApp returns, whereas parameters live in the coroutine. The app is
    // copied for a similar reason, as a reload during the question replaces the list it came from.
    auto flow = [](QPointer<BuilderPageModel> page, QPointer<AppModel> engine, QQuickItem* view,
                   BuiltApp shown) -> QCoro::Task<void> {
        try {
            auto asking = confirmDeleteApp(view, engine, shown);
            const bool deleted = co_await std::move(asking);
            if (deleted && engine)
                engine->notifyListeners();
            // Leaves the detail view only if it still shows the deleted app. If the owner has
            // opened another one meanwhile, or is on the list, the page stays where it is.
            if (deleted && page && page->_openId == shown.id())
                page->back();
        } catch (const std::exception& failure) {
            qCWarning(pageLog) << "the delete failed:" << failure.what();
            if (engine)
                engine->toast(failureText(failure));
        }
    };
    QCoro::connect(flow(self, model, context, *app), this, [] {});
}

void BuilderPageModel::openWebsite(int id) {
    const BuiltApp* app = findApp(id);
    if (!app || !_model)
        return;
    QPointer<AppModel> model = _model;
    // Written without captures, as in deleteApp, because the coroutine lives longer than the
    // lambda. The address is worked out before the start, so no pointer into the list is kept
    // during the wait.
    auto opening = [](QPointer<AppModel> engine, QString url) -> QCoro::Task<void> {
        try {
            auto task = engine->openUrl(url);
            co_await std::move(task);
        } catch (const std::exception& failure) {
            if (engine)
                engine->toast(failureText(failure));
        }
    };
    QCoro::connect(opening(model, _model->apps().siteUrl(*app)), this, [] {});
}

// Failures need no handling here: runApp catches those of the run calls, shows them and notifies
// the model's listeners in either case.
void BuilderPageModel::runAction(int id, const QString& action) {
    if (_model)
        QCoro::connect(runApp(_model, id, action), this, [] {});
}

int BuilderPageModel::templateColumns(double width) const {
    return harlune::ui::templateColumns(width);
}

double BuilderPageModel::templateCardWidth(double width) const {
    return harlune::ui::templateCardWidth(width);
}

// Rebuilds first so that run states and limits are fresh at once, even while the list is still
// being read.
void BuilderPageModel::reload() {
    rebuild();
    if (!_model)
        return;
    // Gives the read its own number. If reads 4 and 5 overlap and 4 answers last, load() sees that
    // 4 is not the current number and drops its list.
    QCoro::connect(load(++_generation), this, [] {});
}

QCoro::Task<void> BuilderPageModel::load(quint64 generation) {
    QPointer<BuilderPageModel> self = this;
    std::vector<BuiltApp> list;
    try {
        auto reading = _model->apps().apps();
        list = co_await std::move(reading);
    } catch (const std::exception& failure) {
        // A list that does not read shows as no apps.
        qCWarning(pageLog) << "the apps did not read:" << failure.what();
    }
    // The page is checked first, because the generation is a member and cannot be read once the
    // page is gone.
    if (!self || generation != _generation)
        co_return;
    _list = std::move(list);
    // Set after a failed read too, so the page counts as loaded with an empty list.
    _loaded = true;
    rebuild();
    emit appsLoaded();
}

// The pointer leads into the list and is valid until the next load or model change replaces it.
// Copy the app before waiting; a null means the id is not in the list.
const BuiltApp* BuilderPageModel::findApp(qint64 id) const {
    for (const BuiltApp& app : _list)
        if (app.id() == id)
            return &app;
    return nullptr;
}

void BuilderPageModel::rebuild() {
    // A failure anywhere below ends this build and leaves the card lists not yet replaced as they
    // were, and the final signal is still sent.
    try {
        AppsApi* apps = _model ? &_model->apps() : nullptr;
        // Without a model there is no limit, so the head is never full.
        const std::optional<int> limit = apps ? apps->maxApps() : std::nullopt;
        _head = listHead(static_cast<int>(_list.size()), limit, _showHead, _allowDescribe);
        QVariantList cards;
        for (const BuiltApp& app : _list) {
            const qint64 id = app.id();
            AppSpec spec;
            // Caught for one app at a time, so a broken layout does not take the rest of the list
            // with it. Such an app keeps its card, built from an empty spec.
            try {
                spec = app.spec();
            } catch (const std::exception& failure) {
                qCWarning(pageLog) << "app" << id << "has an unreadable layout:" << failure.what();
            }
            const SiteStyle& style = SiteStyle::byId(spec.style());
            // Without a model the app counts as stopped, which also hides its website button
            // below.
            const AppRun run = apps ? apps->status(id) : AppRun::stopped;
            const bool over = apps && apps->isOverAllowance(id);
            // The first text that is not empty wins: the site's tagline, then the summary, then
            // the owner's request. An empty tagline counts as a missing one.
            QString line;
            if (const std::string* tagline = spec.siteValue("tagline"); tagline && !tagline->empty())
                line = toQ(*tagline);
            else if (!spec.summary.empty())
                line = toQ(spec.summary);
            else
                line = toQ(app.request());
            const QString url = apps ? apps->siteUrl(app) : appSiteUrl(app);
            const RunPillLook pill = runPill(run);
            QVariantList controls;
            for (const RunButton& button : runButtons(run))
                controls.append(QVariantMap{{QStringLiteral("action"), button.action},
                                            {QStringLiteral("label"), button.label},
                                            {QStringLiteral("kind"), button.kind},
                                            {QStringLiteral("icon"), button.icon}});
            // Being over the allowance outranks the run state: a card of a running app then shows
            // the red label, no lamp and no controls. The website button follows the run state
            // alone.
            QVariantMap card{{QStringLiteral("id"), id},
                             {QStringLiteral("name"), toQ(app.name())},
                             {QStringLiteral("letter"), swatchLetter(toQ(app.name()))},
                             {QStringLiteral("swatch"), styleLook(style, toQ(spec.theme))},
                             {QStringLiteral("over"), over},
                             {QStringLiteral("stateLabel"), over ? builder_words::offNoRoom : pill.label},
                             {QStringLiteral("stateTone"), over ? QStringLiteral("red") : pill.tone},
                             {QStringLiteral("stateLamp"), over ? QString() : pill.lamp},
                             {QStringLiteral("line"), line},
                             {QStringLiteral("address"), withoutScheme(url) + QStringLiteral(" · ") +
                                                             toQ(style.name) + builder_words::styleSuffix},
                             {QStringLiteral("showWebsite"), run != AppRun::stopped},
                             {QStringLiteral("showControls"), !over},
                             {QStringLiteral("canDelete"), !_protected.contains(id)},
                             {QStringLiteral("controls"), controls}};
            cards.append(card);
        }
        // Compares whole cards, so a rebuild that changed just the view or the template marks does
        // not send appsChanged.
        if (cards != _cards) {
            _cards = std::move(cards);
            emit appsChanged();
        }
        QVariantList templateCards;
        // At the limit this stays skipped and the list stays empty: with a limit of 3, loading the
        // third app removes the template cards and sends templatesChanged.
        if (_head.showTemplates) {
            for (const AppTemplate& from : appTemplates()) {
                const QString id = toQ(from.id);
                if (!offeredTemplate(id))
                    continue;
                const Json& site = platform::fields::member(from.plan, "site");
                const QString styleId = platform::stringOf(platform::fields::member(site, "style"));
                const SiteStyle* style = nullptr;
                for (const SiteStyle* preset : sitePresets())
                    if (toQ(preset->id) == styleId)
                        style = preset;
                // A style id that matches no preset falls back to the first one, so sitePresets()
                // must have at least one entry.
                if (!style)
                    style = sitePresets().front();
                // The empty accent keeps the style's own colour on the band. The entries added
                // next share the map with the look, so a new key must not repeat one of
                // styleLook's.
                QVariantMap card = styleLook(*style, QString());
                // While "pizza" is being made its card alone is busy, but all cards are disabled.
                card.insert({{QStringLiteral("id"), id},
                             {QStringLiteral("name"), toQ(from.name)},
                             {QStringLiteral("summary"), toQ(from.summary)},
                             {QStringLiteral("planName"),
                              platform::stringOf(platform::fields::member(from.plan, "name"))},
                             {QStringLiteral("tagline"),
                              platform::stringOf(platform::fields::member(site, "tagline"))},
                             {QStringLiteral("icon"), templateIcon(id)},
                             {QStringLiteral("busy"), _creating && *_creating == id},
                             {QStringLiteral("enabled"), !_creating}});
                templateCards.append(card);
            }
        }
        if (templateCards != _templateCards) {
            _templateCards = std::move(templateCards);
            emit templatesChanged();
        }
    } catch (const std::exception& failure) {
        qCWarning(pageLog) << "the page did not build:" << failure.what();
    }
    // Sent on each rebuild, even when no card differs or the build failed, because a change of
    // view, as in openApp, has no comparison of its own here.
    emit changed();
}

} // namespace harlune::ui

#include "moc_builder_page_model.cpp"
