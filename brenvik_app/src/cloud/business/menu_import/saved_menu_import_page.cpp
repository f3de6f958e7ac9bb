/*
 * Drives the menu import screen: it feeds photos, PDFs, text and edits into one draft and saves
 * the picked dishes as the app's menu. start() makes the draft once and restore() fills it; until
 * then the getters answer with empty or zero values, so views can bind early. The draft's changed
 * signal refreshes the photo list and then this page's own views. Views name a dish by key,
 * because its position can change while a picker is open. close() sets _closed, which the
 * restoring, adding and saving steps check after their waits.
 */
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_import_page.h"

#include "brenvik_app/src/cloud/business/menu_import/menu_import_words.h"
#include "brenvik_app/src/cloud/business/menu_import/menu_photo_list.h"
#include "brenvik_app/src/cloud/business/menu_import/saved_menu_draft.h"
#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/cloud/business/photos/business_photo_pick.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/built_app.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/menu_import/pdf_menu_pages.h"
#include "harlune_ui/ui/shared/photo_for_upload.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <QCoroSignal>
#include <QFile>
#include <QQmlEngine>

#include <cmath>

namespace brenvik {

using harlune::MenuDish;

namespace {

// The limit on pages in the draft, applied in addPages(), addPhotos() and addPdf(). The shown
// sentences spell out 12 as well, so they must change with it.
constexpr int kMaxPages = 12;

QString pdfRefused() {
    return QStringLiteral("That PDF could not be opened. Take photos of the menu or paste its text.");
}

} // namespace

SavedMenuImportPageState::SavedMenuImportPageState(QObject* parent)
    : QObject(parent)
    , _photoList(new MenuPhotoListState(this))
    , _review(new SavedMenuReviewModel(this)) {
    connect(_photoList, &platform::Notifier::changed, this, [] {});
}

// A save waiting for an answer is released even when the page is destroyed without close(); after
// an earlier close() this does nothing.
SavedMenuImportPageState::~SavedMenuImportPageState() {
    close();
}

QObject* SavedMenuImportPageState::modelObject() const {
    return _model.data();
}

void SavedMenuImportPageState::setModelObject(QObject* model) {
    if (model == _model)
        return;
    _model = model;
    emit changed();
}

// Null when no model is set and also when the object is no AppModel, so callers need one check for
// both.
harlune::ui::AppModel* SavedMenuImportPageState::appModel() const {
    return qobject_cast<harlune::ui::AppModel*>(_model.data());
}

void SavedMenuImportPageState::setAppId(qint64 id) {
    if (id == _appId)
        return;
    _appId = id;
    emit changed();
}

// restore() looks at the hash at its end, so one set after loading has no effect until the next
// retry().
void SavedMenuImportPageState::setReadHash(const QString& hash) {
    _readHash = hash;
    emit changed();
}

void SavedMenuImportPageState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    // The photo list and the review rows translate on their own, so each gets the wording too. A
    // draft made later gets it in start().
    _wording = wording;
    _photoList->setWording(wording);
    _review->setWording(wording);
    if (_draft)
        _draft->setWording(wording);
    emit changed();
}

QString SavedMenuImportPageState::phase() const {
    if (!_draft)
        return QStringLiteral("choose");
    switch (_draft->phase()) {
    case BusinessMenuDraft::Phase::Reading:
        return QStringLiteral("reading");
    case BusinessMenuDraft::Phase::Review:
        return QStringLiteral("review");
    case BusinessMenuDraft::Phase::Choose:
        break;
    }
    return QStringLiteral("choose");
}

// The sentence lasts as long as the draft's error, which a storing step that goes through clears.
QString SavedMenuImportPageState::photoErrorText() const {
    if (!_draft || !_draft->photoError())
        return {};
    return importWord(_wording, QStringLiteral("Your menu photos could not be saved: {error}"),
                      {*_draft->photoError()});
}

QString SavedMenuImportPageState::status() const {
    return _draft ? _draft->status() : QString();
}

double SavedMenuImportPageState::progress() const {
    return _draft ? _draft->progress() : 0;
}

QStringList SavedMenuImportPageState::errors() const {
    return _draft ? _draft->errors() : QStringList();
}

QString SavedMenuImportPageState::summary() const {
    return _draft ? _draft->summary() : QString();
}

QString SavedMenuImportPageState::problem() const {
    if (!_draft)
        return {};
    return _draft->problems().value_or(QString());
}

int SavedMenuImportPageState::pickedCount() const {
    return _draft ? static_cast<int>(_draft->picked().size()) : 0;
}

int SavedMenuImportPageState::pageCount() const {
    return _draft ? static_cast<int>(_draft->pages().size()) : 0;
}

// A page that is no picture gives an empty entry instead of being left out, so the indexes match
// the pages and the index given to removePage().
QStringList SavedMenuImportPageState::pagePictures() const {
    QStringList pictures;
    if (_draft)
        for (const harlune::MenuPage& page : _draft->pages())
            pictures.append(menuPictureAddress(page.content));
    return pictures;
}

QStringList SavedMenuImportPageState::pageNumbers() const {
    QStringList numbers;
    for (int i = 1; i <= pageCount(); ++i)
        numbers.append(importNumber(_wording, i));
    return numbers;
}

bool SavedMenuImportPageState::hasInput() const {
    return _draft && _draft->hasInput();
}

QString SavedMenuImportPageState::text() const {
    return _draft ? _draft->text() : QString();
}

void SavedMenuImportPageState::setText(const QString& text) {
    if (_draft)
        _draft->setText(text);
}

namespace {

// The key goes out as text because a JavaScript number is exact only up to 2^53. "missingPrice" is
// set for kept dishes only: an unticked dish needs no price.
QVariantMap dishRow(const MenuDish& dish, quint64 key) {
    return QVariantMap{
        {QStringLiteral("key"), QString::number(key)},
        {QStringLiteral("name"), QString::fromStdString(dish.name)},
        {QStringLiteral("price"), menuPriceText(dish.price)},
        {QStringLiteral("priceLarge"), menuPriceText(dish.priceLarge)},
        {QStringLiteral("category"), QString::fromStdString(dish.category).trimmed()},
        {QStringLiteral("keep"), dish.keep},
        {QStringLiteral("missingPrice"), dish.keep && !dish.price},
    };
}

// A typed price in hundredths; none when it is no positive amount below 100,000.
std::optional<std::int64_t> typedPrice(const QString& text) {
    // The product is rounded, not cut: 4.35 * 100 is 434.99999999999994 in a double, which llround
    // makes 435 and a plain cast would make 434.
    const std::optional<double> amount = BusinessNumberInput::parseNumber(text);
    if (amount && *amount > 0 && *amount < 100000)
        return std::llround(*amount * 100);
    return std::nullopt;
}

// Only the category is filled in; the name and the prices keep their defaults until the user types
// them.
MenuDish emptyDish(const QString& category) {
    MenuDish dish;
    dish.category = category.trimmed().toStdString();
    return dish;
}

} // namespace

QVariantList SavedMenuImportPageState::dishes() const {
    QVariantList rows;
    if (!_draft)
        return rows;
    // Keys and dishes run in parallel: entry i of one belongs to entry i of the other.
    const std::vector<quint64>& keys = _draft->dishKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
        rows.append(dishRow(_draft->dishes()[i], keys[i]));
    return rows;
}

// Uses the same test as "missingPrice" in dishRow(), so the count and the marked rows agree.
int SavedMenuImportPageState::pricelessCount() const {
    int count = 0;
    if (_draft)
        for (const MenuDish& dish : _draft->dishes())
            count += dish.keep && !dish.price ? 1 : 0;
    return count;
}

void SavedMenuImportPageState::setOnlyPriceless(bool on) {
    if (on == _onlyPriceless)
        return;
    _onlyPriceless = on;
    // The filter is applied by the review rows; the flag here is the page's own copy of it.
    _review->setOnlyPriceless(on);
    emit changed();
}

// Names are compared without outer spaces, so "Pizzas " and "Pizzas" are one category. Renaming to
// a name already in use joins the two groups, and an empty new name leaves the dishes without a
// category.
void SavedMenuImportPageState::renameCategory(const QString& from, const QString& to) {
    if (!_draft || from.trimmed() == to.trimmed())
        return;
    for (MenuDish& dish : _draft->dishes())
        if (QString::fromStdString(dish.category).trimmed() == from.trimmed())
            dish.category = to.trimmed().toStdString();
    // Told once after the loop, so listeners and the storing queue get one step, not one for each
    // dish.
    _draft->changed();
}

void SavedMenuImportPageState::addDishTo(const QString& category) {
    if (!_draft)
        return;
    const std::vector<MenuDish>& dishes = _draft->dishes();
    // Starts at the end and moves to just behind the last dish of the category. With categories A,
    // A, B, a new dish in A goes to index 2; with no match it goes to the end.
    auto at = static_cast<int>(dishes.size());
    for (std::size_t i = 0; i < dishes.size(); ++i)
        if (QString::fromStdString(dishes[i].category).trimmed() == category.trimmed())
            at = static_cast<int>(i) + 1;
    _draft->insertDish(at, emptyDish(category));
}

void SavedMenuImportPageState::addCategory(const QString& name) {
    if (!_draft || name.trimmed().isEmpty())
        return;
    // A category exists only as the text on its dishes, so a new one begins as an empty dish at
    // the end of the list.
    _draft->insertDish(static_cast<int>(_draft->dishes().size()), emptyDish(name));
}

// Only the category text changes; the dish keeps its key and its place in the list.
void SavedMenuImportPageState::moveDish(const QString& key, const QString& category) {
    editDish(key, [&category](MenuDish& dish) { dish.category = category.trimmed().toStdString(); });
}

void SavedMenuImportPageState::deleteDish(const QString& key) {
    // dishIndex() is negative without a draft too, so an index of 0 or more means _draft is set.
    if (const int index = dishIndex(key); index >= 0)
        _draft->removeDish(index);
}

void SavedMenuImportPageState::toggleFlag(const QString& key, const QString& flag) {
    // Points at the one bool to flip. A flag name not listed below leaves it null, and no dish is
    // edited.
    bool MenuDish::*field = nullptr;
    if (flag == QStringLiteral("vegetarian"))
        field = &MenuDish::vegetarian;
    else if (flag == QStringLiteral("vegan"))
        field = &MenuDish::vegan;
    else if (flag == QStringLiteral("gluten_free"))
        field = &MenuDish::glutenFree;
    else if (flag == QStringLiteral("spicy"))
        field = &MenuDish::spicy;
    if (field)
        editDish(key, [field](MenuDish& dish) { dish.*field = !(dish.*field); });
}

bool SavedMenuImportPageState::approved() const {
    return _draft && _draft->approved();
}

// Not while a save runs, not without a picked dish, and not while the draft still names a problem.
bool SavedMenuImportPageState::canSave() const {
    return _draft && !_saving && pickedCount() > 0 && !_draft->problems();
}

QString SavedMenuImportPageState::saveLabel() const {
    if (_saving)
        return importWord(_wording, QStringLiteral("Saving…"));
    return importWord(_wording, QStringLiteral("Approve and save {n}"),
                      {importNumber(_wording, pickedCount())});
}

QVariantMap SavedMenuImportPageState::texts() const {
    QVariantMap texts;
    // The English text is the key of its translation, so a view must ask for it letter for letter.
    for (const QString& english :
         {QStringLiteral("Add your menu"),
          QStringLiteral("Retry"),
          QStringLiteral("Your menu has dishes already"),
          QStringLiteral("Cancel"),
          QStringLiteral("Replace the menu"),
          QStringLiteral("Add to the menu"),
          QStringLiteral("Retry saving photos"),
          QStringLiteral("Take or choose photos"),
          QStringLiteral("A PDF menu"),
          QStringLiteral("Back to my dishes"),
          QStringLiteral("Up to 12 pages: one photo per page, straight on, with the whole page visible."),
          QStringLiteral("Remove this page"),
          QStringLiteral("Or paste your menu here"),
          QStringLiteral("e.g.\nSTARTERS\nGarlic bread – £4.50\nPIZZAS\nMargherita – £9.00"),
          QStringLiteral("Read my menu"),
          QStringLiteral(
              "Each dish, description and price is copied for you to check. Only dishes you approve are "
              "added to your menu."),
          QStringLiteral("Each page takes about half a minute. You can stop and return later."),
          QStringLiteral("Stop reading"),
          QStringLiteral("Read more pages"),
          QStringLiteral("Dish"),
          QStringLiteral("Price"),
          QStringLiteral("Large"),
          QStringLiteral("No price"),
          QStringLiteral("No category"),
          QStringLiteral("Add a category"),
          QStringLiteral("Add a dish"),
          QStringLiteral("Delete this dish"),
          QStringLiteral("More"),
          QStringLiteral("Vegetarian"),
          QStringLiteral("Vegan"),
          QStringLiteral("Gluten-free"),
          QStringLiteral("Spicy"),
          QStringLiteral("A new category"),
          QStringLiteral("e.g. Desserts"),
          QStringLiteral("Add"),
          QStringLiteral("Description"),
          QStringLiteral("Allergens"),
          QStringLiteral("Diet"),
          QStringLiteral("Photo"),
          QStringLiteral("Add a photo"),
          QStringLiteral("Remove")})
        texts.insert(english, importWord(_wording, english));
    // These entries contain numbers or a summary, so they have fixed keys instead of their English
    // text.
    texts.insert(QStringLiteral("withoutPrice"), importWord(_wording, QStringLiteral("Without a price ({n})"),
                                                            {importNumber(_wording, pricelessCount())}));
    // Without a draft there is nothing to sum up, and "notice" and "soFar" are left out of the
    // map.
    if (_draft) {
        const QString note =
            _draft->approved()
                ? importWord(_wording, QStringLiteral("Approved."))
                : importWord(_wording, QStringLiteral("Check every dish. Correct mistakes and untick "
                                                      "dishes you do not want on your website."));
        texts.insert(QStringLiteral("notice"), _draft->summary() + QStringLiteral(". ") + note);
        texts.insert(QStringLiteral("soFar"),
                     importWord(_wording,
                                QStringLiteral("So far: {summary}. Add more pages or return to your dishes."),
                                {_draft->summary()}));
    }
    return texts;
}

MenuReading SavedMenuImportPageState::reading() {
    // A reader set from outside goes before the model's own.
    if (_reading)
        return _reading;
    harlune::ui::AppModel* model = appModel();
    if (!model)
        return [](QStringList, QString, int, int) -> QCoro::Task<std::vector<MenuDish>> {
            // The co_return after the throw makes this lambda a coroutine. The error is then
            // stored in the task and appears when the reading is awaited, not when the reader is
            // called.
            throw platform::UserError(QStringLiteral("The business isn’t connected."));
            co_return std::vector<MenuDish>{};
        };
    return menuReadingFor(*model);
}

void SavedMenuImportPageState::start() {
    // The draft is made once; later calls change nothing, and a closed page does not start again.
    if (_draft || _closed)
        return;
    harlune::ui::AppModel* model = appModel();
    // Checked before makeMenuPhotoApi(), which fails for a model without a remote link. No
    // restore() follows on this path, so the loading state is ended here.
    if (!model || !hasMenuPhotos(*model)) {
        _loading = false;
        _error = importWord(_wording, QStringLiteral("The business isn’t connected."));
        emit changed();
        return;
    }
    _draft = std::make_unique<SavedMenuDraft>(makeMenuPhotoApi(*model), _appId);
    _draft->setWording(_wording);
    // The rows follow the draft before the page tells its views.
    _review->setDraft(_draft.get());
    // close() cuts this connection by disconnecting the draft from the page.
    connect(_draft.get(), &platform::Notifier::changed, this, [this] {
        std::vector<Json> photos = _draft->photos();
        _photoList->setPhotos(std::move(photos));
        _photoList->setBusy(_draft->phase() == BusinessMenuDraft::Phase::Reading);
        emit changed();
    });
    // The record comes by value and outlives the list refreshes that happen during the reading.
    // reading() is asked at that moment, so it uses the model set by then.
    _photoList->setOnRead([this](Json record) -> QCoro::Task<void> {
        if (_draft)
            co_await _draft->readPhoto(std::move(record), reading());
    });
    _photoList->setOnDelete([this](Json record) -> QCoro::Task<void> {
        if (_draft)
            co_await _draft->remove(std::move(record));
    });
    // This comes last because the task starts at once, and by now the connection and both
    // callbacks are in place.
    QCoro::connect(restore(), this, [] {});
}

// Loads again into the same draft; restore() clears the shown error first.
void SavedMenuImportPageState::retry() {
    QCoro::connect(restore(), this, [] {});
}

QCoro::Task<void> SavedMenuImportPageState::restore() {
    if (!_draft)
        co_return;
    QPointer<SavedMenuImportPageState> self(this);
    _loading = true;
    _error.clear();
    emit changed();
    std::optional<QString> failure;
    try {
        co_await _draft->load();
        // The app is looked up only until its result is known. A failed lookup leaves
        // _hasMenuTable unset, so retry() asks again.
        if (harlune::ui::AppModel* model = appModel(); model && self && !_hasMenuTable) {
            auto finding = model->apps().app(_appId);
            const std::optional<harlune::BuiltApp> app = co_await std::move(finding);
            if (self) {
                // The spec is kept as a local because the table and the currency are used through
                // pointers; taking them from a temporary could leave them dangling.
                const harlune::AppSpec spec = app ? app->spec() : harlune::AppSpec();
                const harlune::TableSpec* table = app ? harlune::MenuReader::menuTable(spec) : nullptr;
                // An app that is missing or has no menu table gives false, and runSave() then
                // refuses to run.
                _hasMenuTable = table != nullptr;
                _columns = harlune::ui::menuColumnsOf(table);
                const std::string* currency = app ? spec.siteValue("currency") : nullptr;
                // A currency that is missing or empty falls back to the pound sign.
                _currency =
                    currency && !currency->empty() ? QString::fromStdString(*currency) : QStringLiteral("£");
            }
        }
    } catch (...) {
        failure = failureSentence(std::current_exception());
    }
    if (!self || _closed)
        co_return;
    // Loading ends after success and failure alike; on failure the error is stored before the
    // views are told.
    _loading = false;
    if (failure)
        _error = *failure;
    _photoList->setPhotos(_draft->photos());
    emit changed();
    // The photo named by _readHash is read only after a load that went through.
    if (failure || _readHash.isEmpty())
        co_return;
    for (const Json& record : _draft->photos())
        if (record.value("hash", std::string()) == _readHash.toStdString()) {
            // The loop is left right after this wait, since the photos can change during the
            // reading and an iterator into them would no longer hold.
            co_await _draft->readPhoto(record, reading());
            co_return;
        }
}

void SavedMenuImportPageState::read() {
    if (_draft)
        QCoro::connect(_draft->read(reading()), this, [] {});
}

void SavedMenuImportPageState::cancelReading() {
    if (_draft)
        _draft->cancel();
}

void SavedMenuImportPageState::showDishes() {
    // Only the phase is set here; pages not read yet remain in the draft.
    if (_draft)
        _draft->setPhase(BusinessMenuDraft::Phase::Review);
}

void SavedMenuImportPageState::readMorePages() {
    if (_draft)
        _draft->setPhase(BusinessMenuDraft::Phase::Choose);
}

void SavedMenuImportPageState::retryPhotos() {
    // Queues all pages again. Those that already have a record are skipped by their hash, so only
    // the missing ones are sent.
    if (_draft)
        _draft->changed();
}

void SavedMenuImportPageState::setColumns(harlune::ui::MenuColumns columns) {
    _columns = columns;
    emit changed();
}

// A key that is no number gives -1, as does a page without a draft; callers act only on an index
// of 0 or more.
int SavedMenuImportPageState::dishIndex(const QString& key) const {
    bool number = false;
    const quint64 value = key.toULongLong(&number);
    return _draft && number ? _draft->indexOfKey(value) : -1;
}

void SavedMenuImportPageState::editDish(const QString& key, const std::function<void(MenuDish&)>& edit) {
    if (const int index = dishIndex(key); index >= 0)
        _draft->editDish(index, edit);
}

void SavedMenuImportPageState::editTyped(const QString& key, SavedMenuReviewModel::Role field,
                                         const QString& text, const std::function<void(MenuDish&)>& edit) {
    const int index = dishIndex(key);
    if (index < 0)
        return;
    // The typed text goes to the review rows before the edit, so it is already there when the edit
    // makes them refresh. A price needs this most: "4.5" is stored as 450, which does not tell how
    // it was written.
    _review->keepTyped(_draft->dishKey(index), field, text);
    _draft->editDish(index, edit);
}

void SavedMenuImportPageState::setKeep(const QString& key, bool keep) {
    editDish(key, [keep](MenuDish& dish) { dish.keep = keep; });
}

void SavedMenuImportPageState::setName(const QString& key, const QString& name) {
    editTyped(key, SavedMenuReviewModel::NameRole, name,
              [&name](MenuDish& dish) { dish.name = name.toStdString(); });
}

// Text that gives no valid price clears the stored one, and a kept dish then counts in
// pricelessCount().
void SavedMenuImportPageState::setPrice(const QString& key, const QString& price) {
    editTyped(key, SavedMenuReviewModel::PriceRole, price,
              [&price](MenuDish& dish) { dish.price = typedPrice(price); });
}

void SavedMenuImportPageState::setPriceLarge(const QString& key, const QString& price) {
    editTyped(key, SavedMenuReviewModel::LargeRole, price,
              [&price](MenuDish& dish) { dish.priceLarge = typedPrice(price); });
}

void SavedMenuImportPageState::setDescription(const QString& key, const QString& description) {
    editTyped(key, SavedMenuReviewModel::DescriptionRole, description,
              [&description](MenuDish& dish) { dish.description = description.toStdString(); });
}

// The dish gets the trimmed text, while the review rows keep it as typed, so a space at the end
// does not vanish under the cursor.
void SavedMenuImportPageState::setAllergens(const QString& key, const QString& allergens) {
    editTyped(key, SavedMenuReviewModel::AllergensRole, allergens,
              [&allergens](MenuDish& dish) { dish.allergens = allergens.trimmed().toStdString(); });
}

// No typed text belongs to a photo, so this takes the plain edit without keepTyped().
void SavedMenuImportPageState::setDishPhoto(const QString& key, const QString& photo) {
    editDish(key, [&photo](MenuDish& dish) { dish.photo = photo.toStdString(); });
}

void SavedMenuImportPageState::pickDishPhoto(const QString& key, QQuickItem* context) {
    // The dialog needs the QML engine, which is found through the item; an item that no engine
    // made has none, and nothing opens.
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine || dishIndex(key) < 0)
        return;
    // The lambda captures nothing and gets all it needs as parameters. A coroutine keeps its
    // parameters in its frame, but captures live in the lambda object, which is gone once this
    // method returns.
    auto picking = [](QPointer<SavedMenuImportPageState> self, QQmlEngine* on, QPointer<QQuickItem> over,
                      harlune::ui::FilePicker* given, QString dish) -> QCoro::Task<void> {
        // The dialog lives in the coroutine's frame and so lasts through the wait; it is passed on
        // only when no other picker was given.
        harlune::ui::QuickFilePicker dialog(*on, over);
        auto choosing = pickBusinessPhotos(given ? *given : dialog, over, false);
        const QList<harlune::ui::PickedPhoto> photos = co_await std::move(choosing);
        if (!self || photos.isEmpty())
            co_return;
        auto preparing = harlune::ui::photoForUpload(photos.first().bytes, 1280);
        const QString photo = co_await std::move(preparing);
        // The dish is found again by its key: it may have moved or gone meanwhile.
        if (self && !self->_closed)
            self->setDishPhoto(dish, photo);
    };
    QCoro::connect(picking(this, engine, context, _picker, key), this, [] {});
}

void SavedMenuImportPageState::removePage(int index) {
    if (!_draft || index < 0 || static_cast<std::size_t>(index) >= _draft->pages().size())
        return;
    // Only the draft loses the page. changed() stores pages and deletes none, so a photo already
    // stored stays on the engine until it is deleted from the photo list.
    _draft->pages().erase(_draft->pages().begin() + index);
    _draft->changed();
}

int SavedMenuImportPageState::addPages(const std::vector<harlune::MenuPage>& pages) {
    if (!_draft)
        return 0;
    int taken = 0;
    for (const harlune::MenuPage& page : pages) {
        // Counted afresh for each page: with 10 in the draft and 5 given, 2 are taken and the
        // answer is 2.
        if (static_cast<int>(_draft->pages().size()) >= kMaxPages)
            break;
        _draft->pages().push_back(page);
        ++taken;
    }
    // One call for the whole batch, and none when nothing was taken, so the storing queue gets at
    // most one step.
    if (taken > 0)
        _draft->changed();
    return taken;
}

void SavedMenuImportPageState::toast(const QString& text) {
    harlune::ui::AppModel* model = appModel();
    // Without a model or its messenger the message is dropped.
    if (harlune::ui::SnackMessenger* messenger = model ? model->messenger() : nullptr)
        messenger->show(text);
}

void SavedMenuImportPageState::choosePhotos(QQuickItem* context) {
    // Refused before the dialog opens, so nobody picks photos that cannot be added.
    if (pageCount() >= kMaxPages) {
        toast(importWord(_wording, QStringLiteral("Up to 12 pages. Read these before adding more.")));
        return;
    }
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        return;
    auto picking = [](QPointer<SavedMenuImportPageState> self, QQmlEngine* on, QPointer<QQuickItem> over,
                      harlune::ui::FilePicker* given) -> QCoro::Task<void> {
        // Failures of the dialog or of a file are told by the picking itself, above the page.
        harlune::ui::QuickFilePicker dialog(*on, over);
        auto choosing = pickBusinessPhotos(given ? *given : dialog, over, true);
        QList<harlune::ui::PickedPhoto> photos = co_await std::move(choosing);
        if (self && !photos.isEmpty())
            co_await self->addPhotos(std::move(photos));
    };
    QCoro::connect(picking(this, engine, context, _picker), this, [] {});
}

void SavedMenuImportPageState::choosePdf(QQuickItem* context) {
    // The page limit is not checked here: addPdf() drops pictures beyond it but still takes the
    // document's text.
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        return;
    auto picking = [](QPointer<SavedMenuImportPageState> self, QQmlEngine* on,
                      QPointer<QQuickItem> over) -> QCoro::Task<void> {
        harlune::ui::QuickFilePicker picker(*on, over);
        auto choosing =
            picker.choose(QStringLiteral("A PDF menu"), QStringList(QStringLiteral("pdf")), false);
        const QStringList chosen = co_await std::move(choosing);
        if (!self || chosen.isEmpty())
            co_return;
        QFile file(chosen.first());
        if (!file.open(QIODevice::ReadOnly)) {
            self->toast(importWord(self->_wording, pdfRefused()));
            co_return;
        }
        // The last part of the path is the name shown: "/a/b/menu.pdf" gives "menu.pdf".
        co_await self->addPdf(file.readAll(), chosen.first().section(u'/', -1));
    };
    QCoro::connect(picking(this, engine, context), this, [] {});
}

QCoro::Task<void> SavedMenuImportPageState::addPhotos(QList<harlune::ui::PickedPhoto> photos) {
    QPointer<SavedMenuImportPageState> self(this);
    if (!_draft)
        co_return;
    // Checked again, since pages may have been added while the dialog was open.
    if (pageCount() >= kMaxPages) {
        toast(importWord(_wording, QStringLiteral("Up to 12 pages. Read these before adding more.")));
        co_return;
    }
    // Keeps surplus photos from being prepared: with 10 pages there is room for 2, and a third
    // photo is not touched. addPages() counts once more, in case pages came in during the waits.
    const int room = kMaxPages - pageCount();
    std::vector<harlune::MenuPage> pages;
    for (const harlune::ui::PickedPhoto& photo : photos) {
        if (static_cast<int>(pages.size()) >= room)
            break;
        QString data = co_await harlune::ui::photoForUpload(photo.bytes);
        if (!self || _closed)
            co_return;
        pages.push_back(harlune::MenuPage{photo.name.toStdString(), std::move(data)});
    }
    addPages(pages);
}

QCoro::Task<void> SavedMenuImportPageState::addPdf(QByteArray bytes, QString name) {
    QPointer<SavedMenuImportPageState> self(this);
    if (!_draft)
        co_return;
    harlune::ui::PdfMenu pdf;
    try {
        pdf = co_await harlune::ui::pdfMenuPages(std::move(bytes), name);
    } catch (...) {
        // Whatever made the PDF fail, the user gets the one sentence that names the other ways to
        // add a menu.
        if (self && !_closed)
            toast(importWord(_wording, pdfRefused()));
        co_return;
    }
    if (!self || _closed)
        co_return;
    int added = 0;
    for (const harlune::MenuPage& picture : pdf.pictures) {
        if (pageCount() >= kMaxPages)
            break;
        // Pages are numbered from 1 within their document, so "menu.pdf" gives "menu.pdf · 1",
        // "menu.pdf · 2" and so on.
        ++added;
        _draft->pages().push_back(harlune::MenuPage{
            platform::toStdString(name + QStringLiteral(" · ") + QString::number(added)), picture.content});
    }
    const QString text = pdf.text.trimmed();
    if (!text.isEmpty()) {
        // Text already entered is kept in front, with a blank line between it and the text from
        // the PDF.
        QStringList parts;
        if (!_draft->text().trimmed().isEmpty())
            parts.append(_draft->text().trimmed());
        parts.append(text);
        _draft->setText(parts.join(QStringLiteral("\n\n")));
    }
    if (pdf.pictures.empty() && text.isEmpty())
        toast(importWord(_wording, QStringLiteral("Nothing could be found in that PDF.")));
    // The pictures were put into the draft directly, so this one call queues their storing and
    // clears the approval.
    _draft->changed();
}

void SavedMenuImportPageState::save() {
    QCoro::connect(runSave(), this, [] {});
}

void SavedMenuImportPageState::answer(const QString& choice) {
    if (!_asking)
        return;
    // Cleared before the signal that resumes runSave(), so a second answer to the same question is
    // ignored.
    _asking = false;
    emit changed();
    emit askAnswered(choice);
}

QCoro::Task<void> SavedMenuImportPageState::runSave() {
    harlune::ui::AppModel* model = appModel();
    // An app whose menu table is not known yet counts as having none, so no save starts before
    // restore() has found it.
    if (!_draft || !model || _saving || !_hasMenuTable.value_or(false))
        co_return;
    QPointer<SavedMenuImportPageState> self(this);
    _saving = true;
    emit changed();
    // A copy of the picked dishes: edits made during the waits below change neither the number in
    // the question nor what is saved.
    const std::vector<MenuDish> chosen = _draft->picked();
    const auto count = static_cast<qint64>(chosen.size());
    int current = 0;
    try {
        // The number of dishes is asked from the app at this moment, because it decides whether
        // the user must choose.
        auto asking = model->apps().currentDetails(_appId);
        current = (co_await std::move(asking)).listCount;
    } catch (...) {
        if (self && !_closed) {
            toast(failureSentence(std::current_exception()));
            _saving = false;
            emit changed();
        }
        co_return;
    }
    if (!self || _closed)
        co_return;
    // An empty menu needs no question, and its dishes are simply added.
    bool replace = false;
    if (current > 0) {
        _askText = importWord(
            _wording,
            QStringLiteral(
                "Current dishes: {current}. Dishes to import: {n}. Add them or replace the current menu?"),
            {importNumber(_wording, current), importNumber(_wording, count)});
        _asking = true;
        emit changed();
        // Waits for answer(), or for close(), which sends an empty choice so that this coroutine
        // does not stay suspended.
        const QString choice = co_await qCoro(this, &SavedMenuImportPageState::askAnswered);
        if (!self || _closed)
            co_return;
        // Any other choice counts as cancelling: nothing is saved, and the page can be used again.
        if (choice != QStringLiteral("replace") && choice != QStringLiteral("add")) {
            _saving = false;
            emit changed();
            co_return;
        }
        replace = choice == QStringLiteral("replace");
    }
    std::vector<Json> rows;
    rows.reserve(chosen.size());
    for (const MenuDish& dish : chosen)
        rows.push_back(dish.toJson());
    try {
        auto saving = model->apps().saveMenu(_appId, std::move(rows), replace);
        const int saved = co_await std::move(saving);
        if (!self || _closed)
            co_return;
        // The message names the number that saveMenu() answered, not the number of dishes sent.
        const QString words = dishCountWords(_wording, saved);
        toast(replace ? importWord(_wording, QStringLiteral("Your menu now has {count}."), {words})
                      : importWord(_wording, QStringLiteral("Added {count} to your menu."), {words}));
        // The saving state ends before finished() is sent, so whoever handles that signal finds
        // the page idle.
        _saving = false;
        emit changed();
        emit finished();
        co_return;
    } catch (...) {
        if (self && !_closed)
            toast(importWord(_wording, QStringLiteral("Could not save the menu: {error}"),
                             {failureSentence(std::current_exception())}));
    }
    // Reached only after a failure, as success has returned above. Ending the saving state lets
    // the user try again with the draft as it is.
    if (self && !_closed) {
        _saving = false;
        emit changed();
    }
}

void SavedMenuImportPageState::close() {
    if (_closed)
        return;
    // Set before the signal below, so a runSave() that it resumes sees the page closed and ends
    // without saving.
    _closed = true;
    if (_asking) {
        _asking = false;
        emit askAnswered(QString());
    }
    if (_draft) {
        // Disconnected first, so that cancelling a reading and clearing the text in dispose() no
        // longer reach this page. The draft object itself stays until the page is destroyed.
        _draft->disconnect(this);
        _draft->dispose();
    }
}

} // namespace brenvik

#include "moc_saved_menu_import_page.cpp"
