/*
 * Runs the page that reads a menu into one app and saves the ticked dishes. The constructor takes
 * currency and menu columns from the app's layout, and the draft's changes are passed on as the
 * page's own. save() looks at the current menu, asks whether to replace or add when dishes are or
 * may be there, waits for answer(), then sends the rows and closes the page. The flags _asking,
 * _saving and _closed keep these steps from overlapping or repeating.
 */
#include "harlune_ui/ui/menu_import/menu_import_page_model.h"

#include "harlune_model/apps/menu_reader.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/menu_import/menu_draft.h"
#include "harlune_ui/ui/menu_import/menu_import_words.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QCoroSignal>

namespace harlune::ui {
namespace {

namespace words = menu_import_words;

QString sentenceOf(const std::exception& error) {
    if (const auto* user = dynamic_cast<const platform::UserError*>(&error))
        return user->message();
    return QString::fromUtf8(error.what());
}

} // namespace

MenuImportPageModel::MenuImportPageModel(AppModel* model, BuiltApp app, QObject* parent)
    : QObject(parent)
    , _model(model)
    , _app(std::move(app))
    , _draft(new MenuDraft(this)) {
    _reading = new MenuReadingSource(model ? menuReadingOf(model->apps()) : MenuReading{}, this);
    // Set before the layout is read, so the pound sign stays when the layout throws or has no
    // currency or an empty one.
    _currency = QStringLiteral("£");
    try {
        const AppSpec spec = _app.spec();
        if (const std::string* currency = spec.siteValue("currency"); currency && !currency->empty())
            _currency = QString::fromStdString(*currency);
        const TableSpec* table = MenuReader::menuTable(spec);
        _hasTable = table != nullptr;
        _columns = menuColumnsOf(table);
    } catch (const std::exception&) {
        // An unreadable layout has no menu table: the page still reads, but cannot save.
        _hasTable = false;
    }
    // saveLabel() and canSave() are worked out from the draft on each read, so a tick or an edit
    // there must raise this page's changed() too, or the button would keep its old count.
    connect(_draft, &platform::Notifier::changed, this, &MenuImportPageModel::changed);
}

MenuImportPageModel::~MenuImportPageModel() {
    _draft->dispose();
}

QObject* MenuImportPageModel::model() const {
    return _model.data();
}

QString MenuImportPageModel::saveLabel() const {
    return _saving ? words::saving : words::approveAndSave.arg(_draft->pickedCount());
}

bool MenuImportPageModel::canSave() const {
    return !_saving && !menuProblem(*_draft).has_value();
}

void MenuImportPageModel::approveAndSave() {
    platform::startGuarded(this, save(), [this](QString message) {
        if (_model)
            _model->toast(message);
    });
}

void MenuImportPageModel::answer(Answer answer) {
    if (!_asking)
        return;
    // The answer is stored before answered() is raised, because save() wakes on that signal and
    // reads _answer. Clearing _asking first makes a second click do nothing.
    _answer = answer;
    _asking = false;
    Q_EMIT changed();
    Q_EMIT answered();
}

void MenuImportPageModel::close() {
    if (_closed)
        return;
    _closed = true;
    Q_EMIT closed();
}

QCoro::Task<void> MenuImportPageModel::save() {
    // The page may be destroyed during a co_await, so after each one this guarded pointer is
    // tested before any member is touched.
    QPointer<MenuImportPageModel> self(this);
    if (!_model || !_hasTable || _saving || _asking || !canSave())
        co_return;
    const qint64 id = _app.id();
    const int count = _draft->pickedCount();
    int listCount = 0;
    std::optional<QString> checkFailed;
    try {
        auto asking = _model->apps().currentDetails(id);
        const CurrentDetails details = co_await std::move(asking);
        listCount = details.listCount;
    } catch (const std::exception& error) {
        // A failed look does not end the save. It is kept as a sentence and put into the question
        // below.
        checkFailed = sentenceOf(error);
    }
    if (!self || _closed)
        co_return;
    bool replace = false;
    // When the menu could not be looked at, adding blindly could copy every dish already there: ask.
    if (listCount >= 1 || checkFailed) {
        if (checkFailed) {
            _questionTitle = words::mayHaveDishesTitle;
            // One pass, so a "%" in the engine's sentence stays as it is.
            _questionText = words::mayHaveDishesText.arg(*checkFailed, QString::number(count));
        } else {
            _questionTitle = words::hasDishesTitle;
            // Each arg() fills the lowest marker left: with 12 dishes there and 5 ticked it reads
            // "It has 12 now. Add these 5 to them".
            _questionText = words::hasDishesText.arg(listCount).arg(count);
        }
        _asking = true;
        Q_EMIT changed();
        auto waiting = qCoro(this, &MenuImportPageModel::answered);
        co_await std::move(waiting);
        if (!self || _closed || _answer == Answer::Cancel)
            co_return;
        replace = _answer == Answer::Replace;
    }
    _saving = true;
    Q_EMIT changed();
    try {
        std::vector<Json> rows;
        for (const MenuDish& dish : _draft->picked())
            rows.push_back(dish.toJson());
        auto saving = _model->apps().saveMenu(id, std::move(rows), replace);
        const int stored = co_await std::move(saving);
        if (!self)
            co_return;
        if (_model)
            _model->toast(replace ? words::nowHas.arg(stored) : words::added.arg(stored));
        if (_model)
            _model->notifyListeners();
        close();
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        if (_model)
            _model->toast(words::saveFailed + sentenceOf(error));
    }
    // closed() may have led to this page being deleted, so it is tested again before _saving is
    // reset.
    if (!self)
        co_return;
    _saving = false;
    Q_EMIT changed();
}

QVariantMap MenuImportPageModel::words() {
    return menu_import_words::viewWords();
}

} // namespace harlune::ui

#include "moc_menu_import_page_model.cpp"
