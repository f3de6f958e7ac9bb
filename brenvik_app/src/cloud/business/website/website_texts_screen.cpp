/*
 * Loads the texts of one website for editing, keeps the edits beside the loaded document and sends
 * them back in one call. _load and _save fetch the document into _data, and build() makes the
 * keyed fields, the layouts and the cards from it, reusing fields and layouts that still exist, so
 * typed text outlives a reload. Edits live in _controllers, _layouts, _newPages and _hidden, not
 * in _data, and saveArguments() gathers them from there. _busy is set while a load or save runs
 * and blocks the actions that would change the structure or start another call.
 */
#include "brenvik_app/src/cloud/business/website/website_texts_screen.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_app/src/cloud/business/website/failure_text_form.h"
#include "brenvik_app/src/cloud/business/website/website_texts_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <algorithm>
#include <array>

namespace brenvik {

namespace {

using platform::fields::member;

constexpr int kWebsiteNameLimit = 80;
// For an "images" field this counts the whole text with all its lines, not one address. Fields of
// new sections and pages are made without a limit.
constexpr int kWebsiteTextLimit = 2000;
// Holds both for the title fields of loaded pages and for the dialog that names a new page.
constexpr int kWebsitePageTitleLimit = 60;

// The six site fields in the order they are shown, with their labels' word names.
const std::array<std::pair<const char*, const char*>, 6> websiteSiteFields{{
    {"tagline", "websiteTextsTagline"},
    {"about", "websiteTextsAbout"},
    {"footer", "websiteTextsFooter"},
    {"address", "websiteTextsAddress"},
    {"phone", "websiteTextsPhone"},
    {"email", "websiteTextsEmail"},
}};

// The types addSection() accepts and addButtons() offers, in button order. A type added here also
// needs its fields in websiteBlockFields(), or its sections show a title only.
const std::array<const char*, 5> websiteSectionTypes{"hero", "text", "features", "contact", "gallery"};

// The fields the editor shows for a block type, in order.
QStringList websiteBlockFields(const QString& type) {
    if (type == u"hero")
        return {QStringLiteral("title"), QStringLiteral("text"), QStringLiteral("button"),
                QStringLiteral("image")};
    if (type == u"text")
        return {QStringLiteral("text")};
    if (type == u"features" || type == u"contact")
        return {QStringLiteral("title"), QStringLiteral("text")};
    if (type == u"gallery")
        return {QStringLiteral("title"), QStringLiteral("images")};
    // A block of a type not listed above, or of none, still offers its title.
    return {QStringLiteral("title")};
}

// A member by a key that came as text.
const Json& websiteMember(const Json& object, const QString& key) {
    const std::string name = key.toStdString();
    return member(object, name.c_str());
}

const Json& websitePagesOf(const Json& data) {
    // Static, because the function returns a reference: a local empty array would be gone before
    // the caller's loop reads it.
    static const Json none = Json::array();
    const Json& pages = member(data, "pages");
    return pages.is_array() ? pages : none;
}

const Json& websiteBlocksOf(const Json& page) {
    static const Json none = Json::array();
    const Json& blocks = member(page, "blocks");
    // A page whose "blocks" is missing or not an array counts as a page without sections.
    return blocks.is_array() ? blocks : none;
}

// The text a field shows for a value: picture addresses one per line, anything else its text form.
QString websiteShownValue(const Json& value, const QString& field) {
    // ["a.png", "b.png"] shows as two lines; an "images" value that is not an array is shown like
    // any other value.
    if (field == u"images" && value.is_array()) {
        QStringList lines;
        for (const Json& line : value)
            lines.append(platform::fields::textForm(line));
        return lines.join(u'\n');
    }
    return platform::fields::textForm(value);
}

// What a field's text sends: for "images" its trimmed, non-empty lines, else the text.
Json websiteSentValue(const QString& text, const QString& field) {
    if (field != u"images")
        return platform::toStdString(text);
    // " a.png", an empty line and "b.png " are sent as ["a.png", "b.png"]. An emptied field sends
    // an empty array, not an empty string.
    Json lines = Json::array();
    for (const QString& line : text.split(u'\n')) {
        const QString kept = platform::fields::trimmed(line);
        if (!kept.isEmpty())
            lines.push_back(platform::toStdString(kept));
    }
    return lines;
}

// Gives lines, limit and the added mark for a keyed field. The mark is false throughout, because
// keyed fields belong to loaded content; fields of new sections and pages get their shape where
// they are made.
WebsiteTextField::Shape websiteShapeOf(const WebsiteFieldKey& key) {
    switch (key.kind) {
    case WebsiteFieldKey::Kind::name:
        return {1, kWebsiteNameLimit, false};
    case WebsiteFieldKey::Kind::site:
        return {key.field == u"about" ? 3 : 1, kWebsiteTextLimit, false};
    case WebsiteFieldKey::Kind::pageTitle:
        return {1, kWebsitePageTitleLimit, false};
    case WebsiteFieldKey::Kind::block:
        break;
    }
    return {key.field == u"text" || key.field == u"images" ? 3 : 1, kWebsiteTextLimit, false};
}

// A page's own title inside a Persian text keeps its own reading order.
QString websiteIsolated(const QString& wording, const QString& value) {
    // U+2068 opens a directional isolate and U+2069 closes it, so a Latin title does not disturb
    // the order of the right-to-left words around it.
    return persianWording(wording) ? QChar(0x2068) + value + QChar(0x2069) : value;
}

} // namespace

QString WebsiteFieldKey::identifier() const {
    switch (kind) {
    case Kind::name:
        return QStringLiteral("name");
    case Kind::site:
        return QStringLiteral("site/") + field;
    case Kind::pageTitle:
        return QStringLiteral("page/") + page + QStringLiteral("/title");
    case Kind::block:
        break;
    }
    // The block's number keeps its fields apart from the page's own: the page title of "home" is
    // "page/home/title", the title of its first block "page/home/0/title".
    return QStringLiteral("page/") + page + u'/' + QString::number(block) + u'/' + field;
}

WebsiteTextsScreenState::WebsiteTextsScreenState(QObject* parent)
    : QObject(parent) {}

// The controllers, cards and fields are children of the state and go with it.
WebsiteTextsScreenState::~WebsiteTextsScreenState() = default;

void WebsiteTextsScreenState::setModel(QObject* model) {
    if (_model == model)
        return;
    _model = model;
    // The API object was made from the former model; api() makes a new one at the next call.
    _api.reset();
    emit changed();
}

// Starts no call: the new number is used by the next load or save.
void WebsiteTextsScreenState::setApp(qint64 app) {
    if (_app == app)
        return;
    _app = app;
    emit changed();
}

void WebsiteTextsScreenState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    // The fields keep their text and only get new labels and counters. Section headings and the
    // labels of added fields are texts already written into the cards, so the cards are refreshed
    // after this; the headings of new pages are computed when read and need only the signal.
    relabel();
    for (const QPointer<WebsitePageCard>& card : _cards) {
        if (card)
            refreshCard(card.data());
    }
    emit newPagesChanged();
    emit changed();
}

void WebsiteTextsScreenState::setContext(QQuickItem* context) {
    if (_context == context)
        return;
    _context = context;
    emit changed();
}

// Made at first use, so setModel() may come at any time before a call. A model of another class
// reaches make() as a null pointer.
ManagerExtrasApi& WebsiteTextsScreenState::api() {
    if (!_api)
        _api = ManagerExtrasApi::make(qobject_cast<harlune::ui::AppModel*>(_model.data()));
    return *_api;
}

QString WebsiteTextsScreenState::say(const char* name) const {
    return websiteTextsWord(_wording, QString::fromLatin1(name));
}

// The snack needs a messenger above the context item; the signal goes out with or without one.
void WebsiteTextsScreenState::tell(const QString& text) {
    if (_context && harlune::ui::snackMessengerAbove(_context.data()))
        harlune::ui::showSnack(_context.data(), text);
    emit told(text);
}

// The order is that of _controllers: build() makes the name field first and then the site fields,
// before those of any page. Page and block fields are passed over here, as the cards carry them.
QVariantList WebsiteTextsScreenState::topFields() const {
    QVariantList fields;
    if (!_data)
        return fields;
    for (const Controller& controller : _controllers) {
        if ((controller.key.kind == WebsiteFieldKey::Kind::name ||
             controller.key.kind == WebsiteFieldKey::Kind::site) &&
            controller.field)
            fields.append(QVariant::fromValue<QObject*>(controller.field.data()));
    }
    return fields;
}

QVariantList WebsiteTextsScreenState::pages() const {
    QVariantList cards;
    for (const QPointer<WebsitePageCard>& card : _cards) {
        if (card)
            cards.append(QVariant::fromValue<QObject*>(card.data()));
    }
    return cards;
}

QVariantList WebsiteTextsScreenState::newPages() const {
    QVariantList pages;
    for (std::size_t i = 0; i < _newPages.size(); ++i) {
        const QString title = platform::fields::textForm(member(_newPages[i].page, "title"));
        // "index" is the place in _newPages that removeNewPage() expects. It holds only until a
        // page is removed: after index 0 goes, the former 1 is 0, which is why removal emits
        // newPagesChanged.
        pages.append(QVariantMap{
            {QStringLiteral("index"), int(i)},
            {QStringLiteral("heading"),
             websiteTextsWordWith(_wording, QStringLiteral("websiteTextsNewPageTitle"),
                                  QStringLiteral("title"), websiteIsolated(_wording, title))},
            {QStringLiteral("field"), QVariant::fromValue<QObject*>(_newPages[i].text.data())},
        });
    }
    return pages;
}

// "type" is the untranslated name to hand back to addSection(); only the label follows the
// wording.
QVariantList WebsiteTextsScreenState::addButtons() const {
    QVariantList buttons;
    for (const char* type : websiteSectionTypes) {
        const QString name = QString::fromLatin1(type);
        buttons.append(
            QVariantMap{{QStringLiteral("type"), name},
                        {QStringLiteral("label"),
                         websiteTextsWordWith(_wording, QStringLiteral("websiteTextsAddSection"),
                                              QStringLiteral("type"), blockTypeLabel(_wording, name))}});
    }
    return buttons;
}

QVariantMap WebsiteTextsScreenState::words() const {
    // Left the key the view reads, right the catalogue's name for the text.
    static const std::pair<const char*, const char*> names[] = {
        {"title", "websiteTextsTitle"},
        {"loading", "websiteTextsLoading"},
        {"tryAgain", "websiteTextsTryAgain"},
        {"lookInDesign", "websiteTextsLookInDesign"},
        {"moveUp", "websiteTextsMoveUp"},
        {"moveDown", "websiteTextsMoveDown"},
        {"removeSection", "websiteTextsRemoveSection"},
        {"removeFromWebsite", "websiteTextsRemoveFromWebsite"},
        {"removeNewPage", "websiteTextsRemoveNewPage"},
        {"addPage", "websiteTextsAddPage"},
        {"save", "websiteTextsSave"},
    };
    QVariantMap words;
    for (const auto& [key, name] : names)
        words.insert(QString::fromLatin1(key), say(name));
    return words;
}

// Null when the key has no field or the field has been destroyed.
WebsiteTextField* WebsiteTextsScreenState::field(const WebsiteFieldKey& key) const {
    for (const Controller& controller : _controllers) {
        if (controller.key == key)
            return controller.field.data();
    }
    return nullptr;
}

std::vector<WebsiteFieldKey> WebsiteTextsScreenState::fieldKeys() const {
    std::vector<WebsiteFieldKey> keys;
    for (const Controller& controller : _controllers)
        keys.push_back(controller.key);
    return keys;
}

// Null for a page without a layout. The pointer leads into _layouts, so it must not be kept across
// a change to that list.
const std::vector<WebsiteLayoutEntry>* WebsiteTextsScreenState::layout(const QString& page) const {
    for (const auto& [id, entries] : _layouts) {
        if (id == page)
            return &entries;
    }
    return nullptr;
}

std::vector<WebsiteLayoutEntry>* WebsiteTextsScreenState::layoutOf(const QString& page) {
    // Searches through the const overload and takes the const off again, which is allowed because
    // this method itself is not const.
    return const_cast<std::vector<WebsiteLayoutEntry>*>(std::as_const(*this).layout(page));
}

Json WebsiteTextsScreenState::newPageList() const {
    Json pages = Json::array();
    for (const NewPage& page : _newPages)
        pages.push_back(page.page);
    return pages;
}

// Builds the whole request from the current edits, changed or not: every live keyed field is sent,
// as are the layouts, the pages taken off and the new pages. It alters nothing, so a failed save
// can be repeated with the same content.
Json WebsiteTextsScreenState::saveArguments() const {
    Json site = Json::object();
    Json pages = Json::object();
    // Returns the page's entry and creates it at the first field that needs it, so a page's title
    // and blocks end up in one object whichever comes first.
    const auto change = [&pages](const QString& page) -> Json& {
        const std::string id = page.toStdString();
        if (!pages.contains(id))
            pages[id] = Json{{"blocks", Json::object()}};
        return pages[id];
    };
    std::optional<QString> name;
    for (const Controller& controller : _controllers) {
        if (!controller.field)
            continue;
        const WebsiteFieldKey& key = controller.key;
        const QString& text = controller.field->text();
        switch (key.kind) {
        case WebsiteFieldKey::Kind::name:
            name = text;
            break;
        case WebsiteFieldKey::Kind::site:
            site[key.field.toStdString()] = platform::toStdString(text);
            break;
        case WebsiteFieldKey::Kind::pageTitle:
            change(key.page)["title"] = platform::toStdString(text);
            break;
        case WebsiteFieldKey::Kind::block: {
            Json& blocks = change(key.page)["blocks"];
            if (!blocks.is_object())
                blocks = Json::object();
            // The key is the block's number in the loaded document, not its place on the card. The
            // title of block 2 goes to "blocks", "2", "title" even after the section was moved to
            // the top; the move itself is told by "layout".
            Json& block = blocks[std::to_string(key.block)];
            block[key.field.toStdString()] = websiteSentValue(text, key.field);
            break;
        }
        }
    }
    for (const auto& [page, entries] : _layouts) {
        const std::string id = page.toStdString();
        if (!pages.contains(id))
            pages[id] = Json::object();
        // The order of this array is the new order of the sections. With three loaded blocks, the
        // second removed, the third moved to the top and one section added, it reads {"from": 2},
        // {"from": 0}, {"add": {...}}.
        Json layout = Json::array();
        for (const WebsiteLayoutEntry& entry : entries)
            layout.push_back(entry.from ? Json{{"from", *entry.from}} : Json{{"add", entry.section}});
        pages[id]["layout"] = std::move(layout);
    }
    Json removed = Json::array();
    for (const QString& page : _hidden)
        removed.push_back(platform::toStdString(page));
    // Without a name field the loaded name is sent, so that the request always has one; with no
    // document either, it is empty.
    return Json{{"name", platform::toStdString(name    ? *name
                                               : _data ? platform::fields::textForm(member(*_data, "name"))
                                                       : QString())},
                {"site", std::move(site)},
                {"pages", std::move(pages)},
                {"removePages", std::move(removed)},
                {"newPages", newPageList()}};
}

// Only the first call loads; later ones do nothing, and reload() is the way to read again.
void WebsiteTextsScreenState::start() {
    if (_started)
        return;
    _started = true;
    platform::startGuarded(this, _load());
}

void WebsiteTextsScreenState::reload() {
    if (_busy)
        return;
    platform::startGuarded(this, _load());
}

void WebsiteTextsScreenState::save() {
    // Without a loaded document there are no texts to gather and the request would carry an empty
    // name.
    if (_busy || !_data)
        return;
    platform::startGuarded(this, _save());
}

void WebsiteTextsScreenState::addPage() {
    if (_busy)
        return;
    platform::startGuarded(this, _addPage());
}

// Replaces the document and the list of pages off the website together. An entry that is not a
// text throws after _data has already been set, so build() still has the new document to show
// while the caller records the error.
void WebsiteTextsScreenState::takeEditorAnswer(Json answer) {
    _data = std::move(answer);
    // The answer's list replaces the local marks: a page marked but not saved loses its mark at a
    // reload, while typed texts keep theirs in the fields.
    _hidden.clear();
    const Json& hidden = member(*_data, "hidden_pages");
    if (!hidden.is_array())
        return;
    for (const Json& page : hidden) {
        if (!page.is_string())
            throw platform::UserError(QStringLiteral("A page off the website is named by something that "
                                                     "isn’t a text: ") +
                                      platform::dumpJsonQ(page));
        const QString id = platform::toQString(page.get<std::string>());
        // Each page is kept once, so "removePages" never names one twice.
        if (!_hidden.contains(id))
            _hidden.append(id);
    }
}

QCoro::Task<void> WebsiteTextsScreenState::_load() {
    QPointer<WebsiteTextsScreenState> self(this);
    _busy = true;
    _error.reset();
    emit changed();
    std::optional<Json> answer;
    try {
        auto call = api().call(QStringLiteral("websiteEditor"), _app);
        answer = co_await std::move(call);
    } catch (...) {
        // The state may have been destroyed while the call ran, so its members are touched only if
        // it is still there.
        if (self)
            _error = failureTextForm(std::current_exception());
    }
    if (!self)
        co_return;
    if (answer)
        takeAnswerOrSayWhy(std::move(*answer));
    // Runs after a failure too. _data then still holds the earlier document, if there was one, and
    // the form is rebuilt from it with the error set.
    build();
    _busy = false;
    emit changed();
}

// Turns a throw from takeEditorAnswer() into _error. Let through, it would end the calling
// coroutine before _busy is cleared, and the screen would stay locked.
void WebsiteTextsScreenState::takeAnswerOrSayWhy(Json answer) {
    try {
        takeEditorAnswer(std::move(answer));
    } catch (...) {
        _error = failureTextForm(std::current_exception());
    }
}

QCoro::Task<void> WebsiteTextsScreenState::_save() {
    QPointer<WebsiteTextsScreenState> self(this);
    _busy = true;
    _error.reset();
    emit changed();
    Json saved;
    try {
        // The arguments are gathered before the wait, so the request holds the edits as they stood
        // when the save began.
        auto call = api().call(QStringLiteral("saveWebsite"), _app, saveArguments());
        saved = co_await std::move(call);
    } catch (...) {
        if (!self)
            co_return;
        // Fields, layouts, new pages and marks are left untouched, so nothing typed is lost and
        // the save can be tried again.
        _error = failureTextForm(std::current_exception());
        tell(websiteTextsWordWith(_wording, QStringLiteral("websiteTextsSaveFailed"), QStringLiteral("text"),
                                  *_error));
        _busy = false;
        emit changed();
        co_return;
    }
    if (!self)
        co_return;
    QString message = say("websiteTextsSaved");
    // Notes from the engine follow the message in one line, each separated by a blank; a missing
    // or empty list leaves the plain message.
    if (const Json& notes = member(saved, "notes"); notes.is_array() && !notes.empty()) {
        QStringList lines;
        for (const Json& note : notes)
            lines.append(platform::fields::textForm(note));
        message += u' ' + lines.join(u' ');
    }
    std::optional<Json> answer;
    // Kept apart from the save's own failure: the save has succeeded by now, and a failed reload
    // must not be reported as a failed save.
    std::exception_ptr reloadFailure;
    try {
        auto call = api().call(QStringLiteral("websiteEditor"), _app);
        answer = co_await std::move(call);
    } catch (...) {
        reloadFailure = std::current_exception();
    }
    if (!self)
        co_return;
    // The engine has it all now, whatever the reload brought: what was typed, the layouts and the new
    // pages are done with, so a second save cannot add the pages again.
    disposeControllers();
    // Must go before build(): ensureLayout() would reuse the old layouts, whose "from" numbers
    // count the blocks as they were before the save. After a move from 0, 1 to 1, 0 the new
    // document already has the new order, and the old layout would swap it back.
    _layouts.clear();
    clearNewPages();
    // takeEditorAnswer() clears this as well, but it is not reached when the reload failed.
    _hidden.clear();
    if (answer) {
        takeAnswerOrSayWhy(std::move(*answer));
    } else {
        _error = failureTextForm(reloadFailure);
        // The form would show the texts from before the save, and saving it again would put them back:
        // nothing is shown but the failure and its "Try again".
        _data.reset();
    }
    // With _data empty this only removes the cards; with a new answer it makes all fields afresh,
    // since the old ones were disposed of above.
    build();
    _busy = false;
    emit changed();
    // Last, when the state is consistent again. It reports the save even if the reload failed.
    tell(message);
}

QCoro::Task<void> WebsiteTextsScreenState::_addPage() {
    QPointer<WebsiteTextsScreenState> self(this);
    // A dialog needs an item to open over; without one, nothing is asked. Held by QPointer, since
    // the item belongs to the view.
    QPointer<QQuickItem> context = _context;
    if (!context)
        co_return;
    auto asking = askText(context.data(), say("websiteTextsPageTitle"), kWebsitePageTitleLimit,
                          say("websiteTextsAddPage"), say("websiteTextsNewPage"),
                          QStringLiteral("new-page-title"), QStringLiteral("new-page-add"));
    const std::optional<QString> title = co_await std::move(asking);
    // The state may be gone by the time the dialog is answered.
    if (self)
        addPageTitled(title);
}

// No title and a title of blanks alike add nothing. Otherwise the page is kept as the object
// "newPages" will send: its title and a single text block with a placeholder text.
void WebsiteTextsScreenState::addPageTitled(const std::optional<QString>& title) {
    const QString kept = title ? platform::fields::trimmed(*title) : QString();
    if (kept.isEmpty())
        return;
    const QString text = say("websiteTextsYourText");
    NewPage page{
        Json{{"title", platform::toStdString(kept)},
             {"blocks", Json::array({Json{{"type", "text"}, {"text", platform::toStdString(text)}}})}},
        nullptr};
    // The key is empty and the field is not put into _controllers, so saveArguments() does not
    // mistake it for a loaded one; its text is sent through the page's own object.
    auto* field = new WebsiteTextField(QString(), {1, 0, true}, text, this);
    field->setLabel(say("websiteTextsPageText"));
    field->setWording(_wording);
    page.text = field;
    _newPages.push_back(std::move(page));
    // Writes each edit straight into the page's object. The page is found by its field and not by
    // an index, because removing an earlier page shifts the indexes: the second page would become
    // the first.
    connect(field, &WebsiteTextField::textChanged, this, [this, field] {
        for (NewPage& one : _newPages) {
            if (one.text == field)
                one.page["blocks"][0]["text"] = platform::toStdString(field->text());
        }
    });
    emit newPagesChanged();
}

void WebsiteTextsScreenState::removeNewPage(int index) {
    if (_busy || index < 0 || index >= int(_newPages.size()))
        return;
    // Deleted later by the event loop, as the view may still be bound to the field. Once the entry
    // is erased, a late textChanged finds no page and writes nothing.
    if (_newPages[std::size_t(index)].text)
        _newPages[std::size_t(index)].text->deleteLater();
    _newPages.erase(_newPages.begin() + index);
    emit newPagesChanged();
}

// Deleting the fields is needed besides clearing the list: they are children of the state and
// would otherwise live as long as it does.
void WebsiteTextsScreenState::clearNewPages() {
    for (NewPage& page : _newPages) {
        if (page.text)
            page.text->deleteLater();
    }
    _newPages.clear();
    emit newPagesChanged();
}

// The objects go later, but their keys go at once, so a build() in the same turn finds none of
// them and makes new fields with the new texts.
void WebsiteTextsScreenState::disposeControllers() {
    for (Controller& controller : _controllers) {
        if (controller.field)
            controller.field->deleteLater();
    }
    _controllers.clear();
}

// `shape` and `text` count only for a field made now. One that exists comes back as it is, with
// what the user typed, which is how edits outlive a reload. A new field has no label until
// relabel() runs.
WebsiteTextField* WebsiteTextsScreenState::ensureField(const WebsiteFieldKey& key,
                                                       WebsiteTextField::Shape shape, const QString& text) {
    if (WebsiteTextField* made = field(key))
        return made;
    auto* made = new WebsiteTextField(key.identifier(), shape, text, this);
    made->setWording(_wording);
    _controllers.push_back(Controller{key, made});
    return made;
}

// `blocks` counts only for a page seen for the first time: three blocks give the entries 0, 1, 2
// with serial 0. A known layout is returned unchanged, even if the page now has another number of
// blocks, so users of "from" must check its range.
std::vector<WebsiteLayoutEntry>& WebsiteTextsScreenState::ensureLayout(const QString& page, int blocks) {
    if (std::vector<WebsiteLayoutEntry>* known = layoutOf(page))
        return *known;
    std::vector<WebsiteLayoutEntry> entries;
    for (int i = 0; i < blocks; ++i)
        entries.push_back(WebsiteLayoutEntry{i, Json::object(), 0});
    _layouts.emplace_back(page, std::move(entries));
    return _layouts.back().second;
}

// Cards are made anew each time, while ensureField() and ensureLayout() keep what exists. To show
// the document's own texts instead of the typed ones, the fields and layouts have to be disposed
// of first, as _save() does.
void WebsiteTextsScreenState::build() {
    for (const QPointer<WebsitePageCard>& card : _cards) {
        if (card)
            card->deleteLater();
    }
    _cards.clear();
    if (_data) {
        const Json& data = *_data;
        using Kind = WebsiteFieldKey::Kind;
        ensureField(WebsiteFieldKey{Kind::name, {}, {}, -1}, {1, kWebsiteNameLimit, false},
                    platform::fields::textForm(member(data, "name")));
        for (const auto& [name, label] : websiteSiteFields) {
            Q_UNUSED(label);
            const WebsiteFieldKey key{Kind::site, QString::fromLatin1(name), {}, -1};
            ensureField(key, websiteShapeOf(key),
                        platform::fields::textForm(member(member(data, "site"), name)));
        }
        for (const Json& page : websitePagesOf(data)) {
            const QString id = platform::fields::textForm(member(page, "id"));
            const Json& blocks = websiteBlocksOf(page);
            const WebsiteFieldKey titleKey{Kind::pageTitle, {}, id, -1};
            WebsiteTextField* title = ensureField(titleKey, websiteShapeOf(titleKey),
                                                  platform::fields::textForm(member(page, "title")));
            const std::vector<WebsiteLayoutEntry>& entries = ensureLayout(id, int(blocks.size()));
            for (const WebsiteLayoutEntry& entry : entries) {
                // Added sections have no loaded block; their fields are made by refreshCard(). The
                // range check covers a kept layout after a reload that brought fewer blocks: entry
                // 2 is passed over when the page now has only blocks 0 and 1.
                if (!entry.from || *entry.from >= int(blocks.size()))
                    continue;
                const Json& block = blocks[std::size_t(*entry.from)];
                for (const QString& name :
                     websiteBlockFields(platform::fields::textForm(member(block, "type")))) {
                    const WebsiteFieldKey key{Kind::block, name, id, *entry.from};
                    ensureField(key, websiteShapeOf(key),
                                websiteShownValue(websiteMember(block, name), name));
                }
            }
            // Comes after the page's fields and layout, because refreshCard() only looks them up
            // and leaves out a field it does not find.
            auto* card = new WebsitePageCard(id, title, this);
            _cards.push_back(card);
            refreshCard(card);
        }
    }
    // Names the fields made above. The cards already hold pointers to them, so the labels reach
    // the view through labelChanged.
    relabel();
    emit pagesChanged();
}

WebsitePageCard* WebsiteTextsScreenState::cardOf(const QString& page) const {
    for (const QPointer<WebsitePageCard>& card : _cards) {
        if (card && card->pageId() == page)
            return card.data();
    }
    return nullptr;
}

// Uses the title of the loaded document, not what is being typed into the title field, and the
// page's id when there is no title. A page marked for removal gets its title set into the
// "removed" wording.
QString WebsiteTextsScreenState::cardTitle(const QString& page) const {
    QString title = page;
    if (_data) {
        for (const Json& one : websitePagesOf(*_data)) {
            if (platform::fields::textForm(member(one, "id")) == page &&
                platform::fields::has(one, "title")) {
                title = platform::fields::textForm(member(one, "title"));
                break;
            }
        }
    }
    if (!_hidden.contains(page))
        return title;
    return websiteTextsWordWith(_wording, QStringLiteral("websiteTextsRemovedTitle"), QStringLiteral("title"),
                                websiteIsolated(_wording, title));
}

// Rebuilds a card's header and sections from the page's layout. It has to run after each change to
// the order or number of sections, since the card holds a finished list and does not follow the
// layout by itself.
void WebsiteTextsScreenState::refreshCard(WebsitePageCard* card) {
    const QString page = card->pageId();
    card->setHeader(cardTitle(page), _hidden.contains(page));
    const std::vector<WebsiteLayoutEntry>* entries = layout(page);
    if (!entries || !_data)
        return;
    // Stays null if the document has no such page; its loaded sections are then listed without
    // type and fields.
    const Json* blocks = nullptr;
    for (const Json& one : websitePagesOf(*_data)) {
        if (platform::fields::textForm(member(one, "id")) == page) {
            blocks = &websiteBlocksOf(one);
            break;
        }
    }
    // The fields of new sections are made afresh with each arrangement; their texts live in the layout.
    for (QObject* child : card->children()) {
        // Reaches the added fields only: loaded fields are children of the state, not of the card.
        // deleteLater() also leaves the list of children as it is while this loop walks it.
        if (auto* old = qobject_cast<WebsiteTextField*>(child))
            old->deleteLater();
    }
    QVariantList sections;
    const int count = int(entries->size());
    for (int k = 0; k < count; ++k) {
        const WebsiteLayoutEntry& entry = (*entries)[std::size_t(k)];
        QString type;
        QVariantList fields;
        if (entry.from) {
            // A kept layout may name a block the reloaded page no longer has. Such a section keeps
            // its place in the list, so positions still match the layout, but shows no fields.
            const bool known = blocks && *entry.from < int(blocks->size());
            type = known ? platform::fields::textForm(member((*blocks)[std::size_t(*entry.from)], "type"))
                         : QString();
            if (known) {
                for (const QString& name : websiteBlockFields(type)) {
                    if (WebsiteTextField* made =
                            field(WebsiteFieldKey{WebsiteFieldKey::Kind::block, name, page, *entry.from}))
                        fields.append(QVariant::fromValue<QObject*>(made));
                }
            }
        } else {
            type = platform::fields::textForm(member(entry.section, "type"));
            for (const QString& name : websiteBlockFields(type)) {
                // A child of the card, so it goes with the card at the next build(). Nothing is
                // lost by that, as its text is written into the layout entry at each edit.
                auto* made =
                    new WebsiteTextField(QString(), {1, 0, true},
                                         websiteShownValue(websiteMember(entry.section, name), name), card);
                made->setLabel(blockFieldLabel(_wording, name));
                // The connection carries the serial, not the position or a reference to the entry:
                // a move changes the position, and changes to the vector can invalidate the
                // reference.
                const int serial = entry.serial;
                connect(made, &WebsiteTextField::textChanged, this,
                        [this, page, serial, name, made] { writeSection(page, serial, name, made->text()); });
                fields.append(QVariant::fromValue<QObject*>(made));
            }
        }
        // The number is the place shown, counted from 1: position 0 reads 1, in Persian digits
        // only for "faDigits".
        const QString heading = websiteTextsWordWith(_wording, QStringLiteral("websiteTextsSection"),
                                                     QStringLiteral("type"), blockTypeLabel(_wording, type))
                                    .replace(QStringLiteral("{n}"),
                                             _wording == u"faDigits" ? persianDigits(QString::number(k + 1))
                                                                     : QString::number(k + 1));
        // "position" is what moveSection() and removeSection() expect. Of three sections the first
        // can only go down and the last only up; a single one can do neither.
        sections.append(QVariantMap{{QStringLiteral("position"), k},
                                    {QStringLiteral("heading"), heading},
                                    {QStringLiteral("up"), k > 0},
                                    {QStringLiteral("down"), k < count - 1},
                                    {QStringLiteral("added"), !entry.from.has_value()},
                                    {QStringLiteral("fields"), fields}});
    }
    card->setSections(std::move(sections));
}

// Takes an added section's edit into its layout entry, from which both saving and the next refresh
// read it. Loaded sections are passed over, as their texts live in the keyed fields. The card is
// not refreshed, because that would replace the very field being typed in.
void WebsiteTextsScreenState::writeSection(const QString& page, int serial, const QString& field,
                                           const QString& text) {
    std::vector<WebsiteLayoutEntry>* entries = layoutOf(page);
    if (!entries)
        return;
    for (WebsiteLayoutEntry& entry : *entries) {
        if (!entry.from && entry.serial == serial)
            entry.section[field.toStdString()] = websiteSentValue(text, field);
    }
}

void WebsiteTextsScreenState::moveSection(const QString& page, int position, int step) {
    std::vector<WebsiteLayoutEntry>* entries = layoutOf(page);
    // Any negative step means one place up, anything else one place down, whatever its size.
    const int target = position + (step < 0 ? -1 : 1);
    if (_busy || !entries || position < 0 || position >= int(entries->size()) || target < 0 ||
        target >= int(entries->size()))
        return;
    WebsiteLayoutEntry moved = (*entries)[std::size_t(position)];
    entries->erase(entries->begin() + position);
    // The target needs no correction after the erase, in either direction. Moving A down in A, B,
    // C: B, C remain and A goes in at 1, giving B, A, C. Moving C up: A, B remain and C goes in at
    // 1, giving A, C, B.
    entries->insert(entries->begin() + target, std::move(moved));
    if (WebsitePageCard* card = cardOf(page))
        refreshCard(card);
}

void WebsiteTextsScreenState::removeSection(const QString& page, int position) {
    std::vector<WebsiteLayoutEntry>* entries = layoutOf(page);
    if (_busy || !entries || position < 0 || position >= int(entries->size()))
        return;
    // Only the layout entry goes. The keyed fields of a loaded section stay in _controllers and
    // are still sent under "blocks"; the section is dropped by its absence from "layout".
    entries->erase(entries->begin() + position);
    if (WebsitePageCard* card = cardOf(page))
        refreshCard(card);
}

void WebsiteTextsScreenState::addSection(const QString& page, const QString& type) {
    std::vector<WebsiteLayoutEntry>* entries = layoutOf(page);
    // A type outside the offered list is ignored.
    const bool known = std::any_of(websiteSectionTypes.begin(), websiteSectionTypes.end(),
                                   [&type](const char* one) { return type == QLatin1String(one); });
    if (_busy || !entries || !known)
        return;
    // Goes to the end of the page. Each type starts with a title and a text, and both are sent
    // even where the editor shows only one of them, as for "text". The serial is counted up for
    // each section, so two of the same type on one page stay distinct for writeSection().
    entries->push_back(
        WebsiteLayoutEntry{std::nullopt,
                           Json{{"type", type.toStdString()},
                                {"title", platform::toStdString(say("websiteTextsNewSection"))},
                                {"text", platform::toStdString(say("websiteTextsYourText"))}},
                           ++_nextSerial});
    if (WebsitePageCard* card = cardOf(page))
        refreshCard(card);
}

void WebsiteTextsScreenState::setPageHidden(const QString& page, bool hidden) {
    // Asking for the state the page already has does nothing, so a page is not listed twice.
    if (_busy || hidden == _hidden.contains(page))
        return;
    if (hidden)
        _hidden.append(page);
    else
        _hidden.removeAll(page);
    // Only the header changes. The sections and fields stay, so taking the mark off again brings
    // the page back with all its edits.
    if (WebsitePageCard* card = cardOf(page))
        card->setHeader(cardTitle(page), hidden);
}

// Gives the keyed fields and those of new pages their labels and counter wording. Fields of added
// sections are not reached here; refreshCard() labels them when it makes them, so a change of
// wording needs both.
void WebsiteTextsScreenState::relabel() {
    for (const Controller& controller : _controllers) {
        if (!controller.field)
            continue;
        const WebsiteFieldKey& key = controller.key;
        QString label;
        switch (key.kind) {
        case WebsiteFieldKey::Kind::name:
            label = say("websiteTextsBusinessName");
            break;
        case WebsiteFieldKey::Kind::site:
            for (const auto& [name, word] : websiteSiteFields) {
                if (key.field == QLatin1String(name))
                    label = say(word);
            }
            break;
        case WebsiteFieldKey::Kind::pageTitle:
            label = say("websiteTextsPageTitle");
            break;
        case WebsiteFieldKey::Kind::block:
            label = blockFieldLabel(_wording, key.field);
            break;
        }
        controller.field->setLabel(label);
        controller.field->setWording(_wording);
    }
    for (NewPage& page : _newPages) {
        if (page.text) {
            page.text->setLabel(say("websiteTextsPageText"));
            page.text->setWording(_wording);
        }
    }
}

} // namespace brenvik

#include "moc_website_texts_screen.cpp"
