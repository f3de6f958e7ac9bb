/*
 * Runs the setup steps for an app template: the constructor picks the steps the template needs and
 * makes an editable text for each question, and the getters work out titles, rows, cards and a
 * closing summary from that state on request. Setters change the state and end in `rebuild()`,
 * whose single `changed` signal tells views to read again. `next()` checks the current step before
 * moving on, while `skip()` clears or postpones it. A photo is taken by a coroutine that can
 * outlive the model. After the last step, `finished` is emitted and `answers()` gives the whole
 * record.
 */
#include "harlune_ui/ui/setup/setup_steps_model.h"

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/business_kind.h"
#include "harlune_model/apps/look/app_styles.h"
#include "harlune_model/apps/look/guess_cuisine.h"
#include "harlune_model/apps/look/site_colours.h"
#include "harlune_model/apps/look/site_look.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_ui/ui/address_picker/address_spot.h"
#include "harlune_ui/ui/menu_import/menu_import_model.h"
#include "harlune_ui/ui/setup/count_each.h"
#include "harlune_ui/ui/setup/setup_words.h"
#include "harlune_ui/ui/shared/photo_for_upload.h"
#include "harlune_ui/ui/shared/photo_pick.h"
#include "harlune_ui/ui/social_fields/social_link.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/json/json.h"
#include "platform/json/json_fields.h"

#include <QColor>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(setupLog, "harlune.ui.setup")

namespace words = setup_words;

// Selection in `swatches()` is an exact text match against this list, so "#2563eb" would not mark
// the "#2563EB" swatch as selected. Keep the spelling here and the values sent to `setAccent()`
// the same.
const QStringList& swatchColours() {
    static const QStringList colours{QStringLiteral("#2563EB"), QStringLiteral("#0F9D6E"),
                                     QStringLiteral("#E0612F"), QStringLiteral("#C0392B"),
                                     QStringLiteral("#9A6B2F"), QStringLiteral("#7C3AED"),
                                     QStringLiteral("#DB2777"), QStringLiteral("#0A0A0A")};
    return colours;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Reads one text from the `site` object of the template's plan. Callers handle an empty result
// themselves, as `currency()` does.
QString planSite(const AppTemplate& from, const char* key) {
    return platform::stringOf(platform::fields::member(platform::fields::member(from.plan, "site"), key));
}

QString keyed(const char* prefix, const std::string& question) {
    return QLatin1String(prefix) + qs(question);
}

QString joined(const QStringList& parts) {
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Gives a copy, not a pointer, because the table found belongs to the local `spec` and would
// dangle once this returns. A plan that throws while being read is logged and treated like one
// with no menu, so the Menu step is left out and the rest of setup still works.
std::optional<TableSpec> templateMenuTable(const AppTemplate& from) {
    try {
        const AppSpec spec = AppSpec::fromJson(from.plan).cleaned();
        if (const TableSpec* table = MenuReader::menuTable(spec))
            return *table;
    } catch (const std::exception& error) {
        qCWarning(setupLog) << "the template's plan does not read:" << error.what();
    }
    return std::nullopt;
}

// Keeps the order and the number of the entries: a null controller gives an empty text rather than
// dropping its key.
std::vector<std::pair<QString, QString>>
trimmedTexts(const std::vector<std::pair<QString, TextController*>>& texts) {
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [key, controller] : texts)
        out.emplace_back(key, controller ? controller->text().trimmed() : QString());
    return out;
}

// `from` is moved into `_template` first, so the body must read `_template` and not the parameter.
// The order in the body matters too: `_features` fills `_on`, and `_on` and `_menuTable` decide
// the steps.
SetupStepsModel::SetupStepsModel(AppTemplate from, bool marketAllowed, MenuReading readMenu, QObject* parent)
    : platform::Notifier(parent)
    , _template(std::move(from))
    , _marketAllowed(marketAllowed)
    , _reading(new MenuReadingSource(std::move(readMenu), this))
    , _nameText(new TextController(this))
    , _phoneText(new TextController(this))
    , _emailText(new TextController(this))
    , _radiusText(new TextController(this))
    , _spot(new AddressSpot(this))
    , _draft(new MenuDraft(this)) {
    for (const SocialNetwork& network : socialNetworks())
        _socialTexts.emplace_back(network.id, new TextController(this));
    // One controller per distinct question text, owned by this object. If two questions share a
    // text, the first one's answer fills the controller and both use it. Code that dereferences
    // `answer()` for a template question without a null check relies on this loop.
    for (const SetupQuestion& question : _template.setup)
        if (!_answers.contains(question.question))
            _answers.emplace(question.question, new TextController(qs(question.answer), this));
    _menuTable = templateMenuTable(_template);
    _style = planSite(_template, "style");
    _features = siteFeaturesOf(_template, _marketAllowed);
    // Pairs each feature id with its switch state, starting from the template's default.
    // `featureOn()` knows only the ids put here and answers false for others.
    for (const SiteFeature& feature : _features)
        _on.emplace_back(feature.id, feature.defaultOn);

    // Every step the template calls for; the conditions read only the template, so the list stays put.
    _steps = {SetupStep::Business, SetupStep::Place};
    if (_menuTable)
        _steps.push_back(SetupStep::Menu);
    _steps.push_back(SetupStep::Look);
    // Yes/no questions are shown as switches beside the features, so one of them is enough to call
    // for the Features step even when the template has no site features.
    const bool yesno = std::any_of(_template.setup.begin(), _template.setup.end(),
                                   [](const SetupQuestion& q) { return q.kind == "yesno"; });
    if (!_features.empty() || yesno)
        _steps.push_back(SetupStep::Features);
    if (!workQuestions(_template.setup, _on).empty())
        _steps.push_back(SetupStep::Work);
    // Finish is last, so `next()` can take the last index as the moment to finish. A template with
    // no menu, features, yes/no or work questions gets four steps: Business, Place, Look and
    // Finish.
    _steps.push_back(SetupStep::Finish);

    // Any change to the draft drops the shown error, since a message such as the one asking to
    // read the menu first may no longer hold.
    connect(_draft, &MenuDraft::changed, this, [this] {
        _error.reset();
        rebuild();
    });
}

SetupStepsModel::~SetupStepsModel() {
    // The draft's last notices must not reach a half-destroyed state.
    disconnect(_draft, nullptr, this, nullptr);
}

QString SetupStepsModel::heading() const {
    return words::setUpYour + qs(_template.name).toLower();
}

void SetupStepsModel::setDialog(bool dialog) {
    if (_dialog == dialog)
        return;
    _dialog = dialog;
    rebuild();
}

// The enum's number is the index into `ids`, so the array must follow the order of `SetupStep`. A
// new step needs an entry both here and in `stepIds()`, or the lookup gives a wrong name or runs
// past the end.
QString SetupStepsModel::stepId() const {
    static const char* ids[] = {"business", "place", "menu", "look", "features", "work", "finish"};
    return QLatin1String(ids[static_cast<int>(current())]);
}

QStringList SetupStepsModel::stepIds() const {
    static const char* ids[] = {"business", "place", "menu", "look", "features", "work", "finish"};
    QStringList list;
    for (SetupStep step : _steps)
        list.append(QLatin1String(ids[static_cast<int>(step)]));
    return list;
}

// `_step` counts from 0 and the text from 1: the first of four steps fills in 1 and 4.
QString SetupStepsModel::stepText() const {
    return words::stepOf.arg(_step + 1).arg(stepCount());
}

// There is no default case, so a step added to the enum but not here falls through to an empty
// title. `stepLine()` works the same way.
QString SetupStepsModel::stepTitle() const {
    switch (current()) {
    case SetupStep::Business:
        return words::businessTitle;
    case SetupStep::Place:
        return words::placeTitle;
    case SetupStep::Menu:
        return words::menuTitle;
    case SetupStep::Look:
        return words::lookTitle;
    case SetupStep::Features:
        return words::featuresTitle;
    case SetupStep::Work:
        return words::workTitle;
    case SetupStep::Finish:
        return words::finishTitle;
    }
    return {};
}

QString SetupStepsModel::stepLine() const {
    switch (current()) {
    case SetupStep::Business:
        return words::businessLine;
    case SetupStep::Place:
        return words::placeLine;
    case SetupStep::Menu:
        return words::menuLine;
    case SetupStep::Look:
        return words::lookLine;
    case SetupStep::Features:
        return words::featuresLine;
    case SetupStep::Work:
        return words::workLine;
    case SetupStep::Finish:
        return words::finishLine;
    }
    return {};
}

// Must agree with `skip()`, which does nothing for steps other than Place, Work and Menu. While a
// menu is being read, skipping is not offered.
bool SetupStepsModel::skipVisible() const {
    switch (current()) {
    case SetupStep::Place:
    case SetupStep::Work:
        return true;
    case SetupStep::Menu:
        return _draft->phase() != MenuDraft::Phase::Reading;
    default:
        return false;
    }
}

QString SetupStepsModel::skipLabel() const {
    return current() == SetupStep::Menu && _dialog ? words::skipMenu : words::skip;
}

// The last step is tested first, so approving everything wins over the menu label. On the Menu
// step the approve label shows just while the dishes are under review and not yet approved, the
// same state in which `next()` approves them.
QString SetupStepsModel::nextLabel() const {
    if (_step == stepCount() - 1)
        return words::approveAll;
    if (current() == SetupStep::Menu && _draft->phase() == MenuDraft::Phase::Review && !_draft->approved())
        return words::approveMenu;
    return words::next;
}

// Derived from the label, so icon and text cannot disagree: an arrow for plain moving on, a check
// for both kinds of approval.
QString SetupStepsModel::nextIcon() const {
    return nextLabel() == words::next ? QStringLiteral("arrow_forward") : QStringLiteral("check");
}

bool SetupStepsModel::nextEnabled() const {
    return !(current() == SetupStep::Menu && _draft->phase() == MenuDraft::Phase::Reading);
}

// The controllers go out as `QObject*` so QML can bind to them. This object stays their owner.
QVariantMap SetupStepsModel::socialTexts() const {
    QVariantMap map;
    for (const auto& [id, controller] : _socialTexts)
        map.insert(id, QVariant::fromValue<QObject*>(controller));
    return map;
}

QObject* SetupStepsModel::reading() const {
    return _reading;
}

QString SetupStepsModel::namePlaceholder() const {
    return words::example + platform::stringOf(platform::fields::member(_template.plan, "name"));
}

QString SetupStepsModel::currency() const {
    const QString currency = planSite(_template, "currency");
    return currency.isEmpty() ? QStringLiteral("\u00a3") : currency;
}

// Without a menu table a null pointer goes to `menuColumnsOf`. `showAllergens()` and `showPhoto()`
// ask in the same way for their own column.
bool SetupStepsModel::showLarge() const {
    return menuColumnsOf(_menuTable ? &*_menuTable : nullptr).large;
}

bool SetupStepsModel::showAllergens() const {
    return menuColumnsOf(_menuTable ? &*_menuTable : nullptr).allergens;
}

bool SetupStepsModel::showPhoto() const {
    return menuColumnsOf(_menuTable ? &*_menuTable : nullptr).photo;
}

QString SetupStepsModel::styleId() const {
    return _styleChosen ? _style : autoStyle();
}

// Guesses a style from the typed name, the template's id and name, and the answers so far, so the
// result can change while the user types. The guess is taken if it suits the kind of business or
// the kind is "generic". Otherwise `_style` is used if it names a preset, then the first preset
// for the kind, and the guess again if there is none.
QString SetupStepsModel::autoStyle() const {
    QStringList parts{_nameText->text(), qs(_template.id), qs(_template.name)};
    for (const SetupQuestion& question : _template.setup)
        if (const TextController* answer = this->answer(qs(question.question)))
            parts.append(answer->text());
    const std::string guess = guessCuisine(parts.join(QLatin1Char(' ')).toStdString());
    const std::string kind = businessKindOf(_template.id + " " + _template.name);
    const SiteStyle& guessed = SiteStyle::byId(guess);
    if (std::find(guessed.kinds.begin(), guessed.kinds.end(), kind) != guessed.kinds.end() ||
        kind == "generic")
        return qs(guess);
    const auto& presets = sitePresets();
    const std::string style = _style.toStdString();
    if (std::any_of(presets.begin(), presets.end(), [&](const SiteStyle* s) { return s->id == style; }))
        return _style;
    const auto forKind = sitePresetsFor(kind);
    return forKind.empty() ? qs(guess) : qs(forKind.front()->id);
}

// The recommended style comes first and is left out of the presets that follow, so no card repeats
// it. With recommended A and presets B, A, C for the kind, the cards are A, B, C.
QVariantList SetupStepsModel::styleCards() const {
    const QString current = styleId();
    // Goes through `byId` so that the id compared below is that of an actual style, not the raw
    // text from `autoStyle()`.
    const std::string recommended = SiteStyle::byId(autoStyle().toStdString()).id;
    std::vector<std::string> ids{recommended};
    for (const SiteStyle* style : sitePresetsFor(businessKindOf(_template.id + " " + _template.name)))
        if (style->id != recommended)
            ids.push_back(style->id);
    QVariantList cards;
    for (const std::string& id : ids)
        cards.append(QVariantMap{{QStringLiteral("id"), qs(id)},
                                 {QStringLiteral("selected"), qs(id) == current},
                                 {QStringLiteral("recommended"), id == recommended}});
    return cards;
}

QString SetupStepsModel::styleAccent() const {
    return qs(SiteStyle::byId(styleId().toStdString()).accent);
}

QVariantList SetupStepsModel::swatches() const {
    QVariantList list;
    for (const QString& colour : swatchColours())
        list.append(QVariantMap{{QStringLiteral("colour"), colour},
                                {QStringLiteral("key"), QStringLiteral("colour-") + colour},
                                {QStringLiteral("selected"), _accent == colour}});
    return list;
}

// Tells the user that the colour on the site differs from the one picked. Empty when no colour is
// picked or the look carries no warnings. Darker or lighter comes from comparing the luminance of
// the shown accent with that of the picked one.
QString SetupStepsModel::accentNote() const {
    if (_accent.isEmpty())
        return {};
    const SiteLook look = SiteLook::of(styleId().toStdString(), _accent.toStdString());
    if (look.warnings.empty())
        return {};
    const QString shown = QColor(qs(look.palette.accent)).name(QColor::HexRgb).toUpper();
    const bool darker = luminance(look.palette.accent) < luminance(_accent.toStdString());
    return words::colourShowsAs + shown + words::aLittle + (darker ? words::darker : words::lighter) +
           words::staysReadable;
}

QString SetupStepsModel::businessName() const {
    return _nameText->text().trimmed();
}

bool SetupStepsModel::isLater(const std::string& question) const {
    return std::find(_later.begin(), _later.end(), qs(question)) != _later.end();
}

// An unknown id counts as off, so callers may ask about "delivery" even when the template has no
// such feature.
bool SetupStepsModel::featureOn(std::string_view id) const {
    for (const auto& [feature, on] : _on)
        if (feature == id)
            return on;
    return false;
}

// A feature that depends on another is hidden while the other is off, but its own switch state
// stays in `_on` and returns with it. Lists of features shown to the user must ask this before
// `featureOn()`.
bool SetupStepsModel::requiredOn(const SiteFeature& feature) const {
    return !feature.requiredFeature || featureOn(*feature.requiredFeature);
}

// Null for a text that is not a question of the template. Questions are found by their full
// wording, not by an id.
TextController* SetupStepsModel::answer(const QString& question) const {
    const auto found = _answers.find(question.toStdString());
    return found == _answers.end() ? nullptr : found->second;
}

QuestionAnswers SetupStepsModel::answerTexts() const {
    QuestionAnswers texts;
    for (const auto& [question, controller] : _answers)
        texts.emplace(question, controller->text().toStdString());
    return texts;
}

// Makes the editor when its row is first built and returns the same one afterwards, so a rebuild
// does not replace the editor the user is working in. The entry is a `QPointer`, so an editor
// deleted elsewhere reads as null and is made again. The `const_cast` is there because the new
// object needs a non-const parent while the row getters are const.
CountEachModel* SetupStepsModel::countEditor(const SetupQuestion& count, const SetupQuestion& values) const {
    QPointer<CountEachModel>& editor = _editors[count.question];
    if (!editor) {
        auto* self = const_cast<SetupStepsModel*>(this);
        editor =
            new CountEachModel(count, values, answer(qs(count.question)), answer(qs(values.question)), self);
    }
    return editor;
}

// One row stands for all the postponed questions passed in, and its keys come from the first. A
// count and its values therefore come back together when the row's `questions` go to `setNow()`.
QVariantMap SetupStepsModel::laterRow(const QString& label, const QStringList& questions) const {
    const QString first = questions.value(0);
    return {{QStringLiteral("type"), QStringLiteral("later")},
            {QStringLiteral("key"), QStringLiteral("setup-") + first},
            {QStringLiteral("rowKey"), QStringLiteral("later-row-") + first},
            {QStringLiteral("nowKey"), QStringLiteral("now-") + first},
            {QStringLiteral("text"), label + words::setLaterRow},
            {QStringLiteral("questions"), questions}};
}

// The order of the checks matters. Yes/no questions become switches and are not looked up in
// `_later`; then a count that has a value question becomes one row for both; what is left is a
// names or plain field. The count case must come before the field case, or such a count would show
// as a bare number field without its values.
QVariantMap SetupStepsModel::rowOf(const SetupQuestion& question) const {
    const QString text = qs(question.question);
    const QString key = keyed("setup-", question.question);
    TextController* controller = answer(text);
    if (question.kind == "yesno")
        return {{QStringLiteral("type"), QStringLiteral("switch")},
                {QStringLiteral("key"), key},
                {QStringLiteral("question"), text},
                {QStringLiteral("on"), controller && controller->text() == QStringLiteral("yes")}};
    if (const SetupQuestion* values = valueQuestionFor(_template.setup, question)) {
        const QStringList both{text, qs(values->question)};
        if (isLater(question.question))
            return laterRow(qs(shortQuestionLabel(question.question)), both);
        return {{QStringLiteral("type"), QStringLiteral("count")},
                {QStringLiteral("key"), key},
                {QStringLiteral("question"), text},
                {QStringLiteral("questions"), both},
                {QStringLiteral("editor"), QVariant::fromValue<QObject*>(countEditor(question, *values))}};
    }
    const QString label =
        question.kind == "hours" ? words::openingHours : qs(shortQuestionLabel(question.question));
    if (isLater(question.question))
        return laterRow(label, {text});
    return {{QStringLiteral("type"),
             question.kind == "names" ? QStringLiteral("names") : QStringLiteral("field")},
            {QStringLiteral("key"), key},
            {QStringLiteral("question"), text},
            {QStringLiteral("questions"), QStringList{text}},
            {QStringLiteral("hint"), qs(question.hint)},
            {QStringLiteral("numeric"), question.kind == "count" || question.kind == "value"},
            {QStringLiteral("laterKey"), keyed("later-", question.question)},
            {QStringLiteral("controller"), QVariant::fromValue<QObject*>(controller)}};
}

// Features whose required feature is off get no row. The questions about collection and delivery
// sit under their own feature and appear while it is on.
QVariantList SetupStepsModel::featureRows() const {
    QVariantList rows;
    const auto delivery = deliveryQuestions(_template.setup);
    for (const SiteFeature& feature : _features) {
        if (!requiredOn(feature))
            continue;
        const bool on = featureOn(feature.id);
        QVariantList questions;
        if (on && (feature.id == "collection" || feature.id == "delivery"))
            for (const SetupQuestion* question : delivery)
                if ((question->field == "collection_time") == (feature.id == "collection"))
                    questions.append(rowOf(*question));
        rows.append(QVariantMap{{QStringLiteral("id"), qs(feature.id)},
                                {QStringLiteral("key"), keyed("feature-", feature.id)},
                                {QStringLiteral("title"), qs(feature.title)},
                                {QStringLiteral("description"), qs(feature.description)},
                                {QStringLiteral("on"), on},
                                {QStringLiteral("questions"), questions},
                                {QStringLiteral("radius"), on && feature.id == "delivery"}});
    }
    return rows;
}

QVariantList SetupStepsModel::yesnoRows() const {
    QVariantList rows;
    for (const SetupQuestion& question : _template.setup)
        if (question.kind == "yesno")
            rows.append(rowOf(question));
    return rows;
}

// Leaves out questions that have their place elsewhere: a value question is shown inside its
// count's row, and site questions with a delivery key are left to the rows built from
// `deliveryQuestions`.
QVariantList SetupStepsModel::workRows() const {
    QVariantList rows;
    for (const SetupQuestion* question : workQuestions(_template.setup, _on)) {
        if (belongsToCount(_template.setup, *question))
            continue;
        if (question->kind == "site" && isDeliveryKey(question->field))
            continue;
        rows.append(rowOf(*question));
    }
    return rows;
}

// True when the template asks about delivery but has no feature switch to hang those questions on.
// They then need a block of their own, filled by `deliveryRows()`.
bool SetupStepsModel::deliveryBlock() const {
    return !hasDeliveryChoice(_on) && !deliveryQuestions(_template.setup).empty();
}

QVariantList SetupStepsModel::deliveryRows() const {
    QVariantList rows;
    if (deliveryBlock())
        for (const SetupQuestion* question : deliveryQuestions(_template.setup))
            rows.append(rowOf(*question));
    return rows;
}

// The one way dishes leave the draft: until the user approves, the summary, the preview and the
// record all see an empty menu, even if dishes have already been read.
std::vector<MenuDish> SetupStepsModel::approvedMenu() const {
    return _draft->approved() ? _draft->picked() : std::vector<MenuDish>{};
}

// Builds the closing list in display order. Phone, email, radius and unanswered questions get no
// row when empty, while name, address and look always have one, and the menu has one whenever the
// template has a menu table.
QVariantList SetupStepsModel::summaryRows() const {
    QVariantList rows;
    const auto row = [&rows](const QString& label, const QString& value, const QString& key = {}) {
        rows.append(QVariantMap{{QStringLiteral("label"), label},
                                {QStringLiteral("value"), value},
                                {QStringLiteral("key"), key}});
    };
    row(words::rowName, businessName());
    if (const QString phone = _phoneText->text().trimmed(); !phone.isEmpty())
        row(words::rowPhone, phone);
    if (const QString email = _emailText->text().trimmed(); !email.isEmpty())
        row(words::rowEmail, email);
    // Text and pin are independent: a pin without a typed address shows the not-given words
    // followed by the on-the-map words.
    const QString address = _spot->address()->text().trimmed();
    row(words::rowAddress,
        (address.isEmpty() ? words::notGiven : address) + (_spot->hasPin() ? words::onTheMap : QString()));
    if (_menuTable) {
        const auto menu = approvedMenu();
        row(words::rowMenu, menu.empty() ? words::menuLater : qs(MenuReader::summary(menu)),
            QStringLiteral("finish-menu"));
    }
    QString look = qs(SiteStyle::byId(styleId().toStdString()).name);
    if (!_accent.isEmpty())
        look += words::withColour;
    if (!_logo.isEmpty())
        look += words::withLogo;
    if (!_cover.isEmpty())
        look += words::withCover;
    row(words::rowLook, look);

    QStringList has;
    QStringList notOn;
    for (const SiteFeature& feature : _features) {
        if (!requiredOn(feature))
            continue;
        (featureOn(feature.id) ? has : notOn).append(qs(feature.title));
    }
    // Only a "yes" is listed. A yes/no question answered "no" does not go under what is not on,
    // which holds features alone.
    for (const SetupQuestion& question : _template.setup)
        if (question.kind == "yesno" && answer(qs(question.question))->text() == QStringLiteral("yes"))
            has.append(qs(shortQuestionLabel(question.question)));
    if (!has.isEmpty())
        row(words::rowHas, joined(has), QStringLiteral("finish-yes"));
    if (!notOn.isEmpty())
        row(words::rowNotOn, joined(notOn));

    const QuestionAnswers texts = answerTexts();
    for (const SetupQuestion& question : _template.setup) {
        // Yes/no questions were listed above, a value question is told with its count, postponed
        // ones are gathered in the last row, and hidden ones do not apply to the features now on.
        if (question.kind == "yesno" || belongsToCount(_template.setup, question) ||
            isLater(question.question) || isHidden(_on, question))
            continue;
        if (answer(qs(question.question))->text().trimmed().isEmpty())
            continue;
        row(question.kind == "hours" ? words::openingHours : qs(shortQuestionLabel(question.question)),
            qs(said(_template.setup, question, texts)));
    }
    // The radius text is kept when delivery is switched off, so the feature is checked here to
    // keep a stale distance out of the summary.
    if (const QString radius = _radiusText->text().trimmed(); !radius.isEmpty() && featureOn("delivery"))
        row(words::rowRadius, radius + words::km);
    QStringList later;
    // A postponed count has its value question in `_later` as well; skipping the value question
    // names the pair once.
    for (const SetupQuestion& question : _template.setup)
        if (isLater(question.question) && !belongsToCount(_template.setup, question))
            later.append(question.kind == "hours" ? words::openingHours
                                                  : qs(shortQuestionLabel(question.question)));
    if (!later.isEmpty())
        row(words::rowLater, joined(later));
    return rows;
}

void SetupStepsModel::setExamples(bool examples) {
    if (_examples == examples)
        return;
    _examples = examples;
    rebuild();
}

QString SetupStepsModel::examplesLabel() const {
    return approvedMenu().empty() ? words::examplesAll : words::examplesSome;
}

QString SetupStepsModel::examplesNote() const {
    return approvedMenu().empty() ? words::examplesOffAll : words::examplesOffSome;
}

// Falls back to the template's own example name. `namePlaceholder()` puts `words::example` in
// front of it, so cutting that many characters leaves the bare name; change both together.
QString SetupStepsModel::previewName() const {
    const QString name = businessName();
    if (!name.isEmpty())
        return name;
    return namePlaceholder().mid(words::example.size());
}

QString SetupStepsModel::previewTagline() const {
    return planSite(_template, "tagline");
}

QVariantList SetupStepsModel::previewDishes() const {
    QVariantList dishes;
    for (const MenuDish& dish : approvedMenu())
        dishes.append(platform::toVariant(dish.toJson()));
    return dishes;
}

QStringList SetupStepsModel::previewFeatures() const {
    QStringList titles;
    for (const SiteFeature& feature : _features)
        if (requiredOn(feature) && featureOn(feature.id))
            titles.append(qs(feature.title));
    return titles;
}

// Collects the current state into one record and changes nothing, so it can be called at any step.
// The style is the resolved one from `styleId()`, so a record made without a pick carries the
// automatic style.
SetupAnswers SetupStepsModel::answers() const {
    SetupAnswers record;
    record.accent = _accent.toStdString();
    record.address = _spot->address()->text().trimmed().toStdString();
    record.cover = _cover.toStdString();
    record.email = _emailText->text().trimmed().toStdString();
    record.examples = _examples;
    record.features = _on;
    // Without a pin the coordinates are left as the record starts them, rather than written from a
    // spot that has none.
    if (_spot->hasPin()) {
        record.lat = _spot->lat();
        record.lng = _spot->lng();
    }
    record.logo = _logo.toStdString();
    record.menu = approvedMenu();
    record.name = businessName().toStdString();
    record.phone = _phoneText->text().trimmed().toStdString();
    SetupInput input{.questions = _template.setup,
                     .answers = answerTexts(),
                     .on = _on,
                     .radius = _radiusText->text().toStdString()};
    for (const QString& question : _later)
        input.later.push_back(question.toStdString());
    for (const auto& [id, text] : trimmedTexts(_socialTexts))
        input.social.emplace_back(id.toStdString(), text.toStdString());
    record.setup = setupMap(input);
    record.style = styleId().toStdString();
    return record;
}

void SetupStepsModel::setError(std::optional<QString> error) {
    _error = std::move(error);
    rebuild();
}

// The getters work from the state at each call, so telling views to read again is all that is
// needed. A setter that skips this leaves the screen showing old values.
void SetupStepsModel::rebuild() {
    Q_EMIT changed();
}

// Each failed check sets an error and returns before the step moves. The name is needed to leave
// the first step. On the Menu step, pending input must be read first and reviewed dishes must pass
// `menuProblem`, but choosing nothing at all is allowed and goes on without a menu.
void SetupStepsModel::next() {
    try {
        switch (current()) {
        case SetupStep::Business:
            if (businessName().isEmpty()) {
                setError(words::needName);
                return;
            }
            break;
        case SetupStep::Menu:
            if (_draft->phase() == MenuDraft::Phase::Reading)
                return;
            if (_draft->phase() == MenuDraft::Phase::Choose && _draft->hasInput()) {
                setError(words::readFirst);
                return;
            }
            if (_draft->phase() == MenuDraft::Phase::Review && !_draft->approved()) {
                if (const auto problem = menuProblem(*_draft)) {
                    setError(*problem);
                    return;
                }
                // The approval comes after the check, so dishes with a problem do not reach
                // `approvedMenu()`.
                _draft->setApproved(true);
            }
            break;
        default:
            break;
        }
        // On the last step the index stays where it is, so the user is still on Finish if the
        // receiver of `finished` reports an error.
        if (_step == stepCount() - 1)
            Q_EMIT finished();
        else
            go(1);
    } catch (const std::exception& error) {
        qCWarning(setupLog) << "moving on failed:" << error.what();
    }
}

// Empties what the step holds and moves on, without the checks in `next()`. Work is the exception:
// its answers stay in their controllers and are only marked for later. Steps that cannot be
// skipped return before the move.
void SetupStepsModel::skip() {
    switch (current()) {
    case SetupStep::Place:
        _spot->set(std::nullopt, std::nullopt);
        _spot->address()->setText({});
        break;
    case SetupStep::Work: {
        QStringList all;
        // Takes the full list, including the value questions that `workRows()` leaves out, so a
        // count and its values are postponed together.
        for (const SetupQuestion* question : workQuestions(_template.setup, _on))
            all.append(qs(question->question));
        setLater(all);
        break;
    }
    case SetupStep::Menu:
        _draft->cancel();
        // Removes from the end so each index is valid: three pages go as 2, 1, 0. The loop ends
        // only because each removal lowers `pageCount()`.
        while (_draft->pageCount() > 0)
            _draft->removePage(_draft->pageCount() - 1);
        _draft->text()->setText({});
        _draft->setDishes({});
        // Back in the choosing phase, so a user who returns to this step can start again with a
        // new menu.
        _draft->setPhase(MenuDraft::Phase::Choose);
        break;
    default:
        return;
    }
    go(1);
}

void SetupStepsModel::back() {
    go(-1);
}

// Focus is dropped while the old step is still current, and the scroll to the top comes after the
// new step is announced. The clamp keeps the index valid: going back from 0 gives -1, held at 0.
// The error is cleared before `rebuild()` so the new step does not open with the old message.
void SetupStepsModel::go(int by) {
    Q_EMIT focusDropped();
    _error.reset();
    _step = std::clamp(_step + by, 0, stepCount() - 1);
    rebuild();
    Q_EMIT scrolledToTop();
}

void SetupStepsModel::cancel() {
    Q_EMIT cancelled();
}

void SetupStepsModel::setFeature(const QString& id, bool on) {
    for (auto& [feature, value] : _on)
        if (qs(feature) == id)
            value = on;
    rebuild();
}

// Writes exactly "yes" or "no". `rowOf()` and `summaryRows()` compare with "yes" letter for
// letter, so any other spelling reads as off.
void SetupStepsModel::setYes(const QString& question, bool yes) {
    if (TextController* controller = answer(question))
        controller->setText(yes ? QStringLiteral("yes") : QStringLiteral("no"));
    rebuild();
}

// A question already postponed is not added twice. Answers are not cleared, so they are there
// again after `setNow()`.
void SetupStepsModel::setLater(const QStringList& questions) {
    for (const QString& question : questions) {
        if (std::find(_later.begin(), _later.end(), question) == _later.end())
            _later.push_back(question);
        // "Set now" starts a new editor that reads the answers again.
        if (const auto editor = _editors.find(question.toStdString()); editor != _editors.end()) {
            // `deleteLater` waits for the event loop, because a row on screen may still be bound
            // to this editor until the `rebuild()` below replaces it.
            if (editor->second)
                editor->second->deleteLater();
            _editors.erase(editor);
        }
    }
    rebuild();
}

void SetupStepsModel::setNow(const QStringList& questions) {
    std::erase_if(_later, [&](const QString& question) { return questions.contains(question); });
    rebuild();
}

// From here on `styleId()` returns this pick, and further typing no longer changes the style
// through `autoStyle()`.
void SetupStepsModel::pickStyle(const QString& id) {
    _style = id;
    _styleChosen = true;
    rebuild();
}

void SetupStepsModel::setAccent(const QString& colour) {
    _accent = colour;
    rebuild();
}

// Lets QML start the coroutine without waiting for it. The empty callback is enough, as
// `pickPhotoNow()` stores the result and handles its own exceptions.
void SetupStepsModel::pickPhoto(bool logo) {
    auto task = pickPhotoNow(logo);
    QCoro::connect(std::move(task), this, [] {});
}

// The model may be destroyed while the user picks or the photo is encoded, so `self` is checked
// after each `co_await` before any member is touched. Closing the picker without a photo keeps the
// earlier one.
QCoro::Task<void> SetupStepsModel::pickPhotoNow(bool logo) {
    const bool forLogo = logo;
    try {
        // A local share keeps the picker alive for as long as the coroutine needs it, even if
        // `_picker` is replaced or this object goes away meanwhile.
        const std::shared_ptr<FilePicker> picker = _picker;
        if (!picker)
            co_return;
        QPointer<SetupStepsModel> self(this);
        PickOptions options;
        options.extensions = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                              QStringLiteral("webp")};
        options.many = false;
        options.max = 1;
        auto picking = pickPhotos(*picker, options);
        const QList<PickedPhoto> photos = co_await std::move(picking);
        if (!self || photos.isEmpty())
            co_return;
        // The logo is prepared with a width of 800 and the cover with 2000.
        const int width = forLogo ? 800 : 2000;
        auto encoding = photoForUpload(photos.front().bytes, width);
        const QString text = co_await std::move(encoding);
        if (!self)
            co_return;
        if (forLogo)
            _logo = text;
        else
            _cover = text;
        rebuild();
    } catch (const std::exception& error) {
        qCWarning(setupLog) << "the photo was not taken:" << error.what();
    }
}

void SetupStepsModel::removePhoto(bool logo) {
    if (logo)
        _logo.clear();
    else
        _cover.clear();
    rebuild();
}

void SetupStepsModel::viewClosed() {
    Q_EMIT ended();
}

// Clears the missing-name message once the user types. Without an error it does nothing, so
// ordinary typing does not cause a rebuild from here.
void SetupStepsModel::nameEdited() {
    if (_error && current() == SetupStep::Business)
        setError(std::nullopt);
}

} // namespace harlune::ui

#include "moc_setup_steps_model.cpp"
