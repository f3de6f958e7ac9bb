/*
 * Connects the import view to a draft: it picks photos or a PDF, prepares them as pages or text,
 * starts the reading and attaches photos to single dishes. The invokable actions start coroutines
 * through startGuarded and pass its messages to tell, which shows them through the app model or
 * sends them out as a signal. The draft, the app model and the view are held by QPointer and may
 * vanish during a wait, so the coroutines check again before using them. The dishes themselves
 * stay in the draft, and the review model maps its rows to them.
 */
#include "harlune_ui/ui/menu_import/menu_import_model.h"

#include "harlune_model/apps/table_spec.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/menu_import/menu_import_words.h"
#include "harlune_ui/ui/menu_import/menu_review_model.h"
#include "harlune_ui/ui/menu_import/pdf_menu_pages.h"
#include "harlune_ui/ui/shared/photo_for_upload.h"
#include "harlune_ui/ui/shared/photo_pick.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/async/off_loop.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace harlune::ui {
namespace {

namespace words = menu_import_words;

const QString pdfFailed = QStringLiteral(
    "That PDF couldn’t be opened. Take photos of the menu instead, or copy its text and paste it.");

} // namespace

// The photo column needs an image field that is not reserved for managers; the other two go by
// field name alone.
MenuColumns menuColumnsOf(const TableSpec* table) {
    if (!table)
        return MenuColumns{};
    MenuColumns columns;
    columns.large = table->fieldNamed("price_large") != nullptr;
    columns.allergens = table->fieldNamed("allergens") != nullptr;
    columns.photo = std::any_of(table->fields.begin(), table->fields.end(), [](const FieldSpec& field) {
        return field.type == "image" && !field.managerOnly;
    });
    return columns;
}

MenuImportModel::MenuImportModel(QObject* parent)
    : QObject(parent)
    , _review(new MenuReviewModel(this)) {}

MenuImportModel::~MenuImportModel() = default;

void MenuImportModel::setDraft(MenuDraft* draft) {
    if (_draft == draft)
        return;
    _draft = draft;
    // The review gets the draft before the signal goes out, so handlers of draftChanged find both
    // on the same one.
    _review->setDraft(draft);
    Q_EMIT draftChanged();
}

void MenuImportModel::setReading(QObject* reading) {
    if (_reading == reading)
        return;
    _reading = reading;
    // The function is copied out here, once. Null or an object of another type leaves the earlier
    // _reader in force.
    if (auto* source = qobject_cast<MenuReadingSource*>(reading))
        _reader = source->reading();
    Q_EMIT readingChanged();
}

void MenuImportModel::setReader(MenuReading reader) {
    _reader = std::move(reader);
}

QObject* MenuImportModel::model() const {
    return _model.data();
}

void MenuImportModel::setModel(QObject* model) {
    // Anything that is not an AppModel becomes null, which makes tell fall back to the snack
    // signal.
    auto* app = qobject_cast<AppModel*>(model);
    if (_model == app)
        return;
    _model = app;
    Q_EMIT modelChanged();
}

void MenuImportModel::setView(QQuickItem* view) {
    if (_view == view)
        return;
    _view = view;
    // The own chooser was built over the old view and its engine, so it is dropped, and picker
    // makes a new one when next needed.
    _ownPicker.reset();
    Q_EMIT viewChanged();
}

void MenuImportModel::setCurrency(const QString& currency) {
    if (_currency == currency)
        return;
    _currency = currency;
    Q_EMIT columnsChanged();
}

void MenuImportModel::setShowLarge(bool on) {
    if (_columns.large == on)
        return;
    _columns.large = on;
    Q_EMIT columnsChanged();
}

void MenuImportModel::setShowAllergens(bool on) {
    if (_columns.allergens == on)
        return;
    _columns.allergens = on;
    Q_EMIT columnsChanged();
}

void MenuImportModel::setShowPhoto(bool on) {
    if (_columns.photo == on)
        return;
    _columns.photo = on;
    Q_EMIT columnsChanged();
}

// Replaces all three flags at once with one signal, sent even when nothing differs.
void MenuImportModel::setColumns(MenuColumns columns) {
    _columns = columns;
    Q_EMIT columnsChanged();
}

void MenuImportModel::setBusy(bool busy) {
    if (_busy == busy)
        return;
    _busy = busy;
    Q_EMIT busyChanged();
}

void MenuImportModel::tell(const QString& text) {
    if (_model)
        _model->toast(text);
    else
        Q_EMIT snack(text);
}

// A chooser that was set from outside wins and is not owned here, so it must outlive its use.
// Otherwise one is made on first need, which takes a view that belongs to a QML engine; without
// that the result is null and callers must check it.
FilePicker* MenuImportModel::picker() {
    if (_picker)
        return _picker;
    if (!_ownPicker && _view && qmlEngine(_view))
        _ownPicker = std::make_unique<QuickFilePicker>(*qmlEngine(_view), _view);
    return _ownPicker.get();
}

void MenuImportModel::choosePhotos() {
    platform::startGuarded(this, photos(), [this](QString message) { tell(message); });
}

void MenuImportModel::choosePdf() {
    platform::startGuarded(this, pdf(), [this](QString message) { tell(message); });
}

void MenuImportModel::readMenu() {
    platform::startGuarded(this, read(), [this](QString message) { tell(message); });
}

void MenuImportModel::pickDishPhoto(int row) {
    platform::startGuarded(this, dishPhoto(row), [this](QString message) { tell(message); });
}

bool MenuImportModel::addCategory(const QString& name) {
    // Without a draft this gives false, the same answer as for a blank name.
    return _draft && _draft->addCategory(name);
}

// An index outside the pages gives an empty string, so a thumbnail that lags behind a removed page
// does not read past the end.
QString MenuImportModel::pageSource(int index) const {
    if (!_draft || index < 0 || index >= _draft->pageCount())
        return QString();
    return QStringLiteral("data:image/png;base64,") +
           _draft->pages()[static_cast<std::size_t>(index)].content;
}

// Picks photos, converts them one after another and hands them to the draft in a single call, so
// its listeners hear of them once.
QCoro::Task<void> MenuImportModel::photos() {
    QPointer<MenuImportModel> self(this);
    if (!_draft)
        co_return;
    if (_draft->pageCount() >= MenuDraft::maxPages) {
        tell(words::pagesFull);
        co_return;
    }
    FilePicker* chooser = picker();
    if (!chooser)
        co_return;
    PickOptions options;
    options.many = true;
    // Offers only the places left: with 9 pages held, at most 3 photos can be asked for. The check
    // above keeps this number at 1 or more.
    options.max = MenuDraft::maxPages - _draft->pageCount();
    auto picking = pickPhotos(*chooser, options);
    const QList<PickedPhoto> picked = co_await std::move(picking);
    // The model may have been destroyed while the chooser was open, so self is tested before any
    // member is used.
    if (!self || picked.isEmpty())
        co_return;
    setBusy(true);
    std::vector<MenuPage> pages;
    for (const PickedPhoto& photo : picked) {
        auto preparing = photoForUpload(photo.bytes, 1400);
        QString base64 = co_await std::move(preparing);
        if (!self)
            co_return;
        pages.push_back(MenuPage{photo.name.toStdString(), std::move(base64)});
    }
    setBusy(false);
    // Looks at _draft afresh, as it may have been cleared or exchanged during the conversion.
    // addPages applies the page limit once more, which covers pages added in the meantime.
    if (_draft)
        _draft->addPages(std::move(pages));
}

// A PDF can yield pictures, text or both: the pictures become pages and the text joins what is
// already in the text field.
QCoro::Task<void> MenuImportModel::pdf() {
    QPointer<MenuImportModel> self(this);
    FilePicker* chooser = picker();
    if (!chooser || !_draft)
        co_return;
    auto choosing = chooser->choose(QStringLiteral("PDF"), QStringList{QStringLiteral("pdf")}, false);
    const QStringList paths = co_await std::move(choosing);
    if (!self || paths.isEmpty())
        co_return;
    const QString path = paths.first();
    setBusy(true);
    try {
        // The file is opened and read off the event loop, so a slow disk does not hold up the
        // interface. The path is captured by value, so the job needs nothing from this model.
        auto reading = platform::runOffLoop([path] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw platform::UserError(words::fileUnreadable);
            return file.readAll();
        });
        QByteArray bytes = co_await std::move(reading);
        auto turning = pdfMenuPages(std::move(bytes), QFileInfo(path).fileName());
        PdfMenu menu = co_await std::move(turning);
        // One check after both waits is enough, because no member is touched between them.
        if (!self)
            co_return;
        setBusy(false);
        if (!_draft)
            co_return;
        const bool nothing = menu.pictures.empty() && menu.text.isEmpty();
        if (!menu.text.isEmpty()) {
            QStringList parts;
            // Keeps what was typed and skips empty parts: "Soup 4" and a PDF text "Tea 2" are
            // joined with a blank line between them, while an empty field takes the PDF text
            // alone.
            for (const QString& part : {_draft->text()->text().trimmed(), menu.text})
                if (!part.isEmpty())
                    parts << part;
            _draft->text()->setText(parts.join(QStringLiteral("\n\n")));
        }
        if (nothing)
            tell(words::pdfEmpty);
        // addPages keeps at most 12 pages in all and reports the change.
        _draft->addPages(std::move(menu.pictures));
    } catch (const std::exception&) {
        // The failure may also arrive after the model is gone, so the check is needed here before
        // busy is reset.
        if (!self)
            co_return;
        setBusy(false);
        tell(pdfFailed);
    }
}

QCoro::Task<void> MenuImportModel::read() {
    if (!_draft || !_reader)
        co_return;
    // Moves the active focus to the window's content item, so an input field being edited gives it
    // up before the draft takes its copy of the text.
    if (QGuiApplication::focusObject() && _view && _view->window())
        _view->window()->contentItem()->forceActiveFocus();
    QPointer<MenuDraft> draft = _draft;
    // The reader is passed as a copy, so setting another one affects only later readings. No
    // member of this model is used after the wait, which is why there is no self check.
    auto reading = draft->read(_reader);
    co_await std::move(reading);
}

QCoro::Task<void> MenuImportModel::dishPhoto(int row) {
    QPointer<MenuImportModel> self(this);
    FilePicker* chooser = picker();
    if (!chooser || !_draft)
        co_return;
    const int dish = _review->dishIndexAt(row);
    if (dish < 0)
        co_return;
    // Remembers the dish by key, since its index can change while the chooser is open. With key 7
    // at index 2, a dish inserted above moves it to 3, and the lookup below finds it there.
    const quint64 key = _draft->dishKey(dish);
    PickOptions options;
    auto picking = pickPhotos(*chooser, options);
    const QList<PickedPhoto> picked = co_await std::move(picking);
    if (!self || picked.isEmpty())
        co_return;
    auto preparing = photoForUpload(picked.first().bytes, 1280);
    const QString base64 = co_await std::move(preparing);
    if (!self || !_draft)
        co_return;
    // The row may have moved meanwhile: find its dish again by key.
    const int now = _draft->indexOfKey(key);
    // The dish was removed meanwhile, or the list was rebuilt with fresh keys, so the photo is
    // dropped rather than given to another dish.
    if (now < 0)
        co_return;
    // setPhoto works on review rows, so the dish index is turned back into a row as it stands now,
    // not the one passed in.
    _review->setPhoto(_review->rowOfDish(now), base64);
}

QVariantMap MenuImportModel::words() {
    return menu_import_words::viewWords();
}

} // namespace harlune::ui

#include "moc_menu_import_model.cpp"
