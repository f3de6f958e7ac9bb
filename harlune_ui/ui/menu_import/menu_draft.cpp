/*
 * Turns menu pages and pasted text into an editable dish list by sending them step by step to a
 * supplied reading function and merging the answers. _dishes and _entries run in parallel: the
 * entry at an index holds the key and revision of the dish there, so both must be inserted into,
 * erased from and rebuilt together. Changes to the dishes withdraw the approval, while typing and
 * phase switches only notify. The counter _reads decides which reading may still write: read takes
 * a number at its start and compares it after each wait, and cancel raises it.
 */
#include "harlune_ui/ui/menu_import/menu_draft.h"

#include "harlune_apps/app_server/no_vision.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/menu_import/menu_import_words.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/user_error.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

#include <utility>

Q_LOGGING_CATEGORY(lcMenuImport, "harlune.ui.menu_import")

namespace harlune::ui {
namespace {

namespace words = menu_import_words;

// The pointer form of dynamic_cast gives null for other exception types instead of throwing, so
// they fall through to what(), taken as UTF-8.
QString failureText(const std::exception& error) {
    if (const auto* user = dynamic_cast<const platform::UserError*>(&error))
        return user->message();
    return QString::fromUtf8(error.what());
}

QString capitalised(QString text) {
    // An empty string has no first character to index, so it is returned as it came.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

MenuDish emptyDish(const QString& category) {
    MenuDish dish;
    dish.category = category.toStdString();
    dish.keep = true;
    return dish;
}

} // namespace

// The returned function holds a reference to apps, so apps must outlive it and every reading
// started with it.
MenuReading menuReadingOf(AppsApi& apps) {
    return [&apps](int first, QStringList photos, QString text, int total) {
        return apps.readMenu(first, std::move(photos), std::move(text), total);
    };
}

MenuDraft::MenuDraft(QObject* parent)
    : platform::Notifier(parent)
    , _text(new TextController(this)) {
    // Typing rebuilds the views (the read button follows the text) without touching the approval.
    connect(_text, &TextController::textChanged, this, &MenuDraft::notify);
}

MenuDraft::MenuDraft(std::vector<MenuDish> dishes, QObject* parent)
    : MenuDraft(parent) {
    _dishes = std::move(dishes);
    // One entry per dish from the start; dishKey and editDish index _entries with a dish's
    // position.
    for (std::size_t i = 0; i < _dishes.size(); ++i)
        _entries.push_back(newEntry());
    // An empty list leaves the draft in the chooser, as there is nothing to review.
    if (!_dishes.empty())
        _phase = Phase::Review;
}

MenuDraft::~MenuDraft() = default;

// Keys count up from 1 and _nextKey is never set back, so the key of a removed dish cannot come to
// mean another one.
MenuDraft::Entry MenuDraft::newEntry() {
    return Entry{_nextKey++, 0};
}

void MenuDraft::notify() {
    if (!isDisposed())
        notifyListeners();
}

void MenuDraft::setPhase(Phase phase) {
    if (_phase == phase)
        return;
    _phase = phase;
    notify();
}

int MenuDraft::addPages(std::vector<MenuPage> pages) {
    int taken = 0;
    for (MenuPage& page : pages) {
        // The limit counts pages already held: with 10 pages and 5 offered, two are taken, the
        // loop stops and 2 is returned.
        if (pageCount() >= maxPages)
            break;
        _pages.push_back(std::move(page));
        ++taken;
    }
    markChanged();
    return taken;
}

void MenuDraft::removePage(int index) {
    if (index < 0 || index >= pageCount())
        return;
    _pages.erase(_pages.begin() + index);
    notify();
}

int MenuDraft::indexOfKey(quint64 key) const {
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].key == key)
            return static_cast<int>(i);
    return -1;
}

// Fresh keys mean that a key kept from the old list finds nothing in indexOfKey. The phase stays
// as it is.
void MenuDraft::setDishes(std::vector<MenuDish> dishes) {
    _dishes = std::move(dishes);
    _entries.clear();
    for (std::size_t i = 0; i < _dishes.size(); ++i)
        _entries.push_back(newEntry());
    markChanged();
}

void MenuDraft::editDish(int index, const std::function<void(MenuDish&)>& edit) {
    if (index < 0 || index >= dishCount())
        return;
    // The callback works on a reference into _dishes, so it must not add or remove dishes of this
    // draft: that could leave the reference dangling.
    edit(_dishes[static_cast<std::size_t>(index)]);
    // Goes up even if the callback altered nothing.
    ++_entries[static_cast<std::size_t>(index)].revision;
    markChanged();
}

void MenuDraft::insertDish(int index, MenuDish dish) {
    // Out-of-range positions are pulled in rather than refused: with 5 dishes, -1 inserts at 0 and
    // 99 at 5, the end.
    index = std::clamp(index, 0, dishCount());
    _dishes.insert(_dishes.begin() + index, std::move(dish));
    _entries.insert(_entries.begin() + index, newEntry());
    markChanged();
}

void MenuDraft::removeDish(int index) {
    if (index < 0 || index >= dishCount())
        return;
    _dishes.erase(_dishes.begin() + index);
    _entries.erase(_entries.begin() + index);
    markChanged();
}

void MenuDraft::renameCategory(const QString& from, const QString& to) {
    const std::string name = to.trimmed().toStdString();
    const std::string old = from.toStdString();
    for (std::size_t i = 0; i < _dishes.size(); ++i) {
        // Dishes that already carry the new name are passed over, so their revision stays put.
        // Only the new name is trimmed; the old one has to match exactly.
        if (_dishes[i].category == old && _dishes[i].category != name) {
            _dishes[i].category = name;
            ++_entries[i].revision;
        }
    }
    markChanged();
}

void MenuDraft::addDishTo(const QString& category) {
    const std::string name = category.toStdString();
    int at = 0;
    // Searches from the end so that the new dish closes its category. With Soups, Mains, Soups,
    // Drinks, a dish for Soups matches at 2 and goes in at 3, before Drinks. Without a match, at
    // stays 0.
    for (int i = dishCount() - 1; i >= 0; --i) {
        if (_dishes[static_cast<std::size_t>(i)].category == name) {
            at = i + 1;
            break;
        }
    }
    insertDish(at, emptyDish(category));
}

bool MenuDraft::addCategory(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    // A category exists only as a name on its dishes, so a new one needs a first dish to show up
    // at all.
    insertDish(dishCount(), emptyDish(trimmed));
    return true;
}

void MenuDraft::setApproved(bool approved) {
    if (_approved == approved)
        return;
    _approved = approved;
    notify();
}

std::vector<MenuDish> MenuDraft::picked() const {
    std::vector<MenuDish> out;
    for (const MenuDish& dish : _dishes)
        if (dish.keep)
            out.push_back(dish);
    return out;
}

int MenuDraft::pickedCount() const {
    return static_cast<int>(
        std::count_if(_dishes.begin(), _dishes.end(), [](const MenuDish& d) { return d.keep; }));
}

// Trims the text as read does, so this is true just when read would have at least one step to run.
bool MenuDraft::hasInput() const {
    return !_pages.empty() || !_text->text().trimmed().isEmpty();
}

QString MenuDraft::problemText() const {
    return menuProblem(*this).value_or(QString());
}

QString MenuDraft::summary() const {
    return QString::fromStdString(MenuReader::summary(_dishes));
}

// An approval holds only for the list it was given for, so it is cleared before listeners are
// told.
void MenuDraft::markChanged() {
    _approved = false;
    notify();
}

void MenuDraft::cancel() {
    // The running request is not aborted. Its coroutine finds a different number when it resumes
    // and ends without writing.
    ++_reads;
    _phase = _dishes.empty() ? Phase::Choose : Phase::Review;
    _progress.clear();
    notify();
}

// Runs one step per page batch and one for the text, and gathers dishes in a local list that
// reaches _dishes only at the end, so an overtaken reading leaves the dishes untouched. The reader
// is taken by value and lives as long as the coroutine.
QCoro::Task<void> MenuDraft::read(MenuReading reader) {
    const int run = ++_reads;
    QPointer<MenuDraft> self(this);
    QStringList pictures;
    // The pictures and the text are copied before the first wait, so later edits to the draft do
    // not alter the requests of this reading.
    for (const MenuPage& page : _pages)
        pictures << page.content;
    const std::vector<QStringList> batches = pageBatches(pictures);
    const QString text = _text->text().trimmed();
    const int pageTotal = static_cast<int>(pictures.size());
    // Counts steps, not pages: 7 small pages make batches of 3, 3 and 1, and with text the total
    // is 4, so the fraction shows 0, 0.25, 0.5 and 0.75.
    const int total = static_cast<int>(batches.size()) + (text.isEmpty() ? 0 : 1);
    if (total == 0)
        co_return;
    _problems.clear();
    _phase = Phase::Reading;
    int done = 0;
    std::vector<MenuDish> found;
    // The order matters: self is null once the draft is destroyed, and only then is reading _reads
    // avoided. Every wait below must be followed by this check before a member is touched.
    const auto current = [&] { return self && _reads == run; };

    int first = 1;
    for (std::size_t b = 0; b < batches.size(); ++b) {
        const int size = static_cast<int>(batches[b].size());
        const int last = first + size - 1;
        const QString step = size == 1 ? words::onePage.arg(first) : words::somePages.arg(first).arg(last);
        _progress = words::readingPages.arg(step).arg(pageTotal);
        _fraction = static_cast<double>(done) / total;
        notify();
        bool skipRest = false;
        try {
            auto task = reader(first, batches[b], QString(), pageTotal);
            std::vector<Json> answer = co_await std::move(task);
            if (!current())
                co_return;
            // This conversion is inside the try, so if one item throws, the batch is reported as a
            // problem and the dishes already converted stay in found.
            for (const Json& item : answer)
                found.push_back(MenuDish::fromJson(item));
        } catch (const NoVision&) {
            if (!current())
                co_return;
            _problems << words::noVision;
            // Counts the skipped batches as done, so that the text step starts at its usual share:
            // 3 of 4 for three batches and a text. Leaving the loop also keeps the problem from
            // being repeated for each batch.
            done = static_cast<int>(batches.size());
            skipRest = true;
        } catch (const std::exception& error) {
            if (!current())
                co_return;
            _problems << capitalised(step) + QStringLiteral(": ") + cleanedReason(failureText(error));
        }
        if (skipRest)
            break;
        // Failed batches count too, and first moves on past them, so the page numbers of later
        // batches stay right.
        ++done;
        first = last + 1;
    }

    if (!text.isEmpty()) {
        _progress = words::readingText;
        _fraction = static_cast<double>(done) / total;
        notify();
        try {
            auto task = reader(1, QStringList(), text, 0);
            std::vector<Json> answer = co_await std::move(task);
            if (!current())
                co_return;
            for (const Json& item : answer)
                found.push_back(MenuDish::fromJson(item));
        } catch (const std::exception& error) {
            if (!current())
                co_return;
            _problems << words::yourText + cleanedReason(failureText(error));
        }
        ++done;
    }
    if (!current())
        co_return;

    const std::size_t before = _dishes.size();
    std::vector<MenuDish> all = _dishes;
    all.insert(all.end(), found.begin(), found.end());
    // Merging may fold and drop dishes anywhere in the list, so every dish gets a fresh key.
    _dishes = MenuReader::mergeSameDishes(all);
    _entries.clear();
    for (std::size_t i = 0; i < _dishes.size(); ++i)
        _entries.push_back(newEntry());
    // Pages and text are cleared only when something was found; otherwise they stay for another
    // try.
    if (!found.empty()) {
        _pages.clear();
        // setText would fire textChanged and so notify, while the phase and progress still say
        // that a reading is under way.
        const QSignalBlocker quiet(_text);
        _text->setText(QString());
    }
    // Compares the sizes after merging, so a reading whose dishes all folded into ones already
    // held is reported as nothing found too.
    if (_dishes.size() == before && _problems.isEmpty())
        _problems << words::nothingFound;
    _approved = false;
    _progress.clear();
    _fraction = 0;
    // Set directly rather than through setPhase, so that the single notify below covers the whole
    // result.
    _phase = _dishes.empty() ? Phase::Choose : Phase::Review;
    notify();
}

// Reports one problem at a time, in the order nothing ticked, missing names, missing prices.
// Unticked dishes are not looked at.
std::optional<QString> menuProblem(const MenuDraft& draft) {
    const std::vector<MenuDish> picked = draft.picked();
    if (picked.empty())
        return words::tickOne;
    const auto nameless = std::count_if(picked.begin(), picked.end(), [](const MenuDish& dish) {
        return QString::fromStdString(dish.name).trimmed().isEmpty();
    });
    if (nameless > 0)
        return nameless == 1 ? words::oneNameless : words::someNameless.arg(nameless);
    const auto unpriced = std::count_if(picked.begin(), picked.end(),
                                        [](const MenuDish& dish) { return !dish.price.has_value(); });
    if (unpriced > 0)
        return unpriced == 1 ? words::oneUnpriced : words::someUnpriced.arg(unpriced);
    return std::nullopt;
}

std::vector<QStringList> pageBatches(const QStringList& pictures) {
    std::vector<QStringList> batches;
    QStringList current;
    qsizetype characters = 0;
    for (const QString& picture : pictures) {
        // A batch is closed before the page that would overfill it. Three pages of 2,500,000
        // characters give two batches: the third would bring the sum to 7,500,000. The check for
        // an empty batch lets an oversized page in alone instead of producing an empty batch
        // before it.
        if (!current.isEmpty() && (current.size() >= MenuDraft::batchPages ||
                                   characters + picture.size() > MenuDraft::batchCharacters)) {
            batches.push_back(current);
            current.clear();
            characters = 0;
        }
        current << picture;
        characters += picture.size();
    }
    // The loop closes a batch only when another page follows, so the last one is added here.
    if (!current.isEmpty())
        batches.push_back(current);
    return batches;
}

QString cleanedReason(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^\\w*(Error|Exception|Failure): "));
    // Checked on the whole raw text before the prefix is cut, because the telling word may be in
    // that prefix. The match is case-sensitive.
    if (text.contains(QLatin1String("SocketException")) || text.contains(QLatin1String("Connection")))
        return words::connectionDropped;
    QString cleaned = text;
    // The pattern is anchored at the start, so "FormatException: bad price" becomes "bad price",
    // while the same words later in the text stay.
    cleaned.remove(leading);
    return cleaned;
}

} // namespace harlune::ui

#include "moc_menu_draft.cpp"
