/*
 * Turns menu photos and pasted text into a list of dishes that the owner edits and approves.
 * menuReadingFor builds the function that asks the device's model or else the engine;
 * BusinessMenuDraft::read feeds it the pages batch by batch, then the text, and merges the answers
 * into the dishes already there. read and cancel both raise a run counter, so an answer from an
 * earlier run is dropped. Keys run parallel to the dishes and must be brought level before a dish
 * is inserted or removed.
 */
#include "brenvik_app/src/cloud/business/menu_import/business_menu_draft.h"

#include "brenvik_app/src/cloud/business/menu_import/menu_import_words.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/modes/business_edition.h"
#include "harlune_apps/app_server/no_vision.h"
#include "harlune_model/apps/menu_reader.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "platform/core/user_error.h"

#include <QPointer>

#include <algorithm>

namespace brenvik {

using harlune::MenuDish;

namespace {

// The device's model reads the pages and the text itself; its answer is merged as the engine's is.
QCoro::Task<std::vector<MenuDish>> readOnDevice(DeviceChat chat, QStringList pages, QString text, int first,
                                                int total) {
    const QString device = QStringLiteral("device");
    harlune::AskFunction ask = [chat](QList<harlune::ChatMessage> messages, bool json,
                                      std::optional<QString> model) {
        return chat(std::vector<harlune::ChatMessage>(messages.begin(), messages.end()), json,
                    model.value_or(QStringLiteral("device")));
    };
    std::vector<MenuDish> dishes;
    if (!pages.isEmpty())
        dishes = co_await harlune::MenuReader::readPhotos(ask, std::move(pages), first, device, total);
    // Blank text costs no question to the model. Photo dishes come before typed ones in the list
    // that is merged.
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        const std::vector<MenuDish> typed =
            co_await harlune::MenuReader::readText(ask, trimmed.toStdString(), device);
        dishes.insert(dishes.end(), typed.begin(), typed.end());
    }
    co_return harlune::MenuReader::mergeSameDishes(dishes);
}

} // namespace

MenuReading menuReadingFor(harlune::ui::AppModel& model) {
    return menuReadingFor(model, BusinessEdition::menuReader());
}

MenuReading menuReadingFor(harlune::ui::AppModel& model, DeviceMenuHook onDevice) {
    // The screen may close, and its model go, while the hook looks for a device model.
    QPointer<harlune::ui::AppModel> owner(&model);
    // The coroutine uses its captures after waiting, so this function object must live until the
    // answer is in; BusinessMenuDraft::read holds it as a by-value parameter.
    return [owner, onDevice](QStringList pages, QString text, int first,
                             int total) -> QCoro::Task<std::vector<MenuDish>> {
        std::optional<DeviceChat> chat;
        if (onDevice)
            chat = co_await onDevice();
        // The device path needs nothing from the app model, so it goes ahead even when owner is
        // already null; only the engine path has to check.
        if (chat)
            co_return co_await readOnDevice(*chat, std::move(pages), std::move(text), first, total);
        if (!owner)
            throw platform::UserError(QStringLiteral("The business isn’t connected."));
        auto reading = owner->apps().readMenu(first, std::move(pages), std::move(text), total);
        const std::vector<Json> answer = co_await std::move(reading);
        std::vector<MenuDish> dishes;
        dishes.reserve(answer.size());
        for (const Json& dish : answer)
            dishes.push_back(MenuDish::fromJson(dish));
        co_return dishes;
    };
}

std::vector<QStringList> menuPageBatches(const QStringList& pictures) {
    std::vector<QStringList> batches;
    QStringList batch;
    qsizetype characters = 0;
    for (const QString& picture : pictures) {
        // An empty batch takes any page, so an oversized picture still gets its own batch. The
        // limit is inclusive: pictures of 4,000,000, 2,000,000 and 1,000,000 characters give one
        // batch of the first two and a second with the last.
        const bool joins =
            batch.isEmpty() || (batch.size() < BusinessMenuDraft::batchPages &&
                                characters + picture.size() <= BusinessMenuDraft::batchCharacters);
        if (!joins) {
            batches.push_back(batch);
            batch.clear();
            characters = 0;
        }
        batch.append(picture);
        characters += picture.size();
    }
    if (!batch.isEmpty())
        batches.push_back(batch);
    return batches;
}

BusinessMenuDraft::BusinessMenuDraft(QObject* parent)
    : platform::Notifier(parent) {}

void BusinessMenuDraft::notify() {
    // The qualified signal matters: plain changed() would be this class's own method, which calls
    // notify again without end. Once _disposed is set, state still changes but listeners hear
    // nothing.
    if (!_disposed)
        emit Notifier::changed();
}

void BusinessMenuDraft::setPhase(Phase phase) {
    _phase = phase;
    notify();
}

void BusinessMenuDraft::setText(const QString& text) {
    if (text == _text)
        return;
    _text = text;
    notify();
}

void BusinessMenuDraft::setApproved(bool approved) {
    _approved = approved;
    // This must be notify and not changed(), which would clear the flag just set. problems() isn't
    // consulted here, so that check is left to the caller.
    notify();
}

const std::vector<quint64>& BusinessMenuDraft::dishKeys() const {
    // Only the counts are compared. If two dishes have keys 1 and 2 and a third is pushed straight
    // into the vector, the keys become 3, 4 and 5; swapping two dishes in place leaves the keys at
    // their old positions.
    if (_keys.size() != _dishes.size()) {
        _keys.clear();
        for (std::size_t i = 0; i < _dishes.size(); ++i)
            _keys.push_back(_nextKey++);
    }
    return _keys;
}

quint64 BusinessMenuDraft::dishKey(int index) const {
    const std::vector<quint64>& keys = dishKeys();
    if (index < 0 || static_cast<std::size_t>(index) >= keys.size())
        return 0;
    return keys[static_cast<std::size_t>(index)];
}

// Numbering starts at 1, so the 0 that dishKey answers out of range can't match a dish.
int BusinessMenuDraft::indexOfKey(quint64 key) const {
    const std::vector<quint64>& keys = dishKeys();
    const auto found = std::find(keys.begin(), keys.end(), key);
    return found == keys.end() || key == 0 ? -1 : static_cast<int>(found - keys.begin());
}

void BusinessMenuDraft::replaceDishes(std::vector<MenuDish> dishes) {
    _dishes = std::move(dishes);
    // Clearing first forces fresh keys even when the new list is as long as the old one, where
    // dishKeys alone would see nothing to renew. No notice goes out from here.
    _keys.clear();
    dishKeys();
}

void BusinessMenuDraft::setDishes(std::vector<MenuDish> dishes) {
    replaceDishes(std::move(dishes));
    changed();
}

quint64 BusinessMenuDraft::insertDish(int index, MenuDish dish) {
    // Both lists need equal length before an insertion at the same offset, or the offset could lie
    // past the end of the keys. With two dishes, index 9 becomes 2 and appends, and -1 becomes 0.
    dishKeys();
    const auto at = static_cast<std::ptrdiff_t>(std::clamp(index, 0, static_cast<int>(_dishes.size())));
    const quint64 key = _nextKey++;
    _dishes.insert(_dishes.begin() + at, std::move(dish));
    _keys.insert(_keys.begin() + at, key);
    changed();
    return key;
}

void BusinessMenuDraft::removeDish(int index) {
    // Levelled first so that both erasures hit the same dish: keys 1, 2, 3 without index 1 become
    // 1, 3, and the last dish keeps its key.
    dishKeys();
    if (index < 0 || static_cast<std::size_t>(index) >= _dishes.size())
        return;
    _dishes.erase(_dishes.begin() + index);
    _keys.erase(_keys.begin() + index);
    changed();
}

void BusinessMenuDraft::editDish(int index, const std::function<void(MenuDish&)>& edit) {
    if (index < 0 || static_cast<std::size_t>(index) >= _dishes.size())
        return;
    // The callback gets the stored dish itself, so it must not add or remove dishes, which could
    // leave its reference dangling. The approval goes even if it alters nothing.
    edit(_dishes[static_cast<std::size_t>(index)]);
    changed();
}

std::vector<MenuDish> BusinessMenuDraft::picked() const {
    std::vector<MenuDish> picked;
    for (const MenuDish& dish : _dishes)
        if (dish.keep)
            picked.push_back(dish);
    return picked;
}

bool BusinessMenuDraft::hasInput() const {
    return !_pages.empty() || !_text.trimmed().isEmpty();
}

std::optional<QString> BusinessMenuDraft::problems() const {
    const std::vector<MenuDish> chosen = picked();
    if (chosen.empty())
        return importWord(_wording, QStringLiteral("Tick at least one dish."));
    // Only one reason is given at a time, names first: with two nameless dishes and one unpriced,
    // the owner reads about the 2 names, and about the price once those are in. A name of spaces
    // counts as missing.
    qint64 unnamed = 0;
    qint64 unpriced = 0;
    for (const MenuDish& dish : chosen) {
        if (QString::fromStdString(dish.name).trimmed().isEmpty())
            ++unnamed;
        if (!dish.price)
            ++unpriced;
    }
    if (unnamed > 0)
        return importWord(_wording,
                          QStringLiteral("Selected dishes without a name: {n}. Enter names or untick them."),
                          {importNumber(_wording, unnamed)});
    if (unpriced > 0)
        return importWord(
            _wording, QStringLiteral("Selected dishes without a price: {n}. Enter prices or untick them."),
            {importNumber(_wording, unpriced)});
    return std::nullopt;
}

QString BusinessMenuDraft::summary() const {
    const std::vector<MenuDish> chosen = picked();
    qint64 categories = 0;
    for (const std::string& category : harlune::MenuReader::distinctTrimmed(chosen))
        if (!category.empty())
            ++categories;
    const auto count = static_cast<qint64>(chosen.size());
    if (importWordingIsPersian(_wording))
        return importNumber(_wording, count) + QStringLiteral(" غذا ، ") +
               importNumber(_wording, categories) + QStringLiteral(" دسته");
    return dishCountWords(_wording, count) + QStringLiteral(" · ") +
           (categories == 1 ? QStringLiteral("1 category") : QStringLiteral("%1 categories").arg(categories));
}

void BusinessMenuDraft::changed() {
    _approved = false;
    notify();
}

void BusinessMenuDraft::cancel() {
    // The request itself isn't aborted; the raised number makes read drop its answer. Pages and
    // text stay, so the same input can be read again.
    ++_readRun;
    _phase = _dishes.empty() ? Phase::Choose : Phase::Review;
    _status.clear();
    notify();
}

QCoro::Task<void> BusinessMenuDraft::read(MenuReading reader) {
    // The owning screen may go while a batch is out.
    QPointer<BusinessMenuDraft> self(this);
    const int run = ++_readRun;
    QStringList pictures;
    for (const harlune::MenuPage& page : _pages)
        pictures.append(page.content);
    const std::vector<QStringList> batches = menuPageBatches(pictures);
    const QString text = _text.trimmed();
    // Progress divides by steps, so zero has to leave first. Seven small pages and a text give 3
    // batches and 4 steps, with progress 0, 0.25, 0.5 and then 0.75 for the text.
    const int steps = static_cast<int>(batches.size()) + (text.isEmpty() ? 0 : 1);
    if (steps == 0)
        co_return;
    _errors.clear();
    _phase = Phase::Reading;
    _progress = 0;
    std::vector<MenuDish> found;
    const auto total = static_cast<int>(pictures.size());
    int done = 0;
    int first = 1;
    for (const QStringList& batch : batches) {
        // Page numbers continue across batches: seven small pages go out as 1–3, 4–6 and 7–7.
        const int last = first + static_cast<int>(batch.size()) - 1;
        _status = importWord(
            _wording, QStringLiteral("Reading pages {first}–{last} of {total}…"),
            {importNumber(_wording, first), importNumber(_wording, last), importNumber(_wording, total)});
        _progress = static_cast<double>(done) / steps;
        notify();
        bool noVision = false;
        std::optional<QString> failure;
        std::vector<MenuDish> answer;
        try {
            auto reading = reader(batch, QString(), first, total);
            answer = co_await std::move(reading);
        } catch (const harlune::NoVision&) {
            noVision = true;
        } catch (...) {
            failure = failureSentence(std::current_exception());
        }
        // The self test comes first, since _readRun can't be read once the draft is gone. A
        // cancelled or replaced run leaves the state alone, as it now belongs to cancel or the
        // newer run.
        if (!self || run != _readRun)
            co_return;
        if (noVision) {
            _errors.append(importWord(
                _wording, QStringLiteral("Photos cannot be read here. Paste your menu as text instead.")));
            // The other photo batches are skipped and counted as done, so progress is right when
            // the text is read next.
            done = static_cast<int>(batches.size());
            break;
        }
        // A failed batch adds its error and the loop goes on, with the page numbers still
        // advancing.
        if (failure)
            _errors.append(*failure);
        found.insert(found.end(), answer.begin(), answer.end());
        ++done;
        first = last + 1;
    }
    if (!text.isEmpty()) {
        _status = importWord(_wording, QStringLiteral("Reading the text of your menu…"));
        _progress = static_cast<double>(done) / steps;
        notify();
        std::optional<QString> failure;
        std::vector<MenuDish> answer;
        try {
            auto reading = reader(QStringList(), text, 1, 0);
            answer = co_await std::move(reading);
        } catch (...) {
            failure = failureSentence(std::current_exception());
        }
        if (!self || run != _readRun)
            co_return;
        if (failure)
            _errors.append(*failure);
        found.insert(found.end(), answer.begin(), answer.end());
    }
    // The dishes are taken only now, so edits made during the waits are merged too. The merged
    // list gets new keys even if nothing was found.
    std::vector<MenuDish> all = _dishes;
    all.insert(all.end(), found.begin(), found.end());
    replaceDishes(harlune::MenuReader::mergeSameDishes(all));
    // Input that gave dishes is emptied so that the next reading doesn't repeat it; otherwise it
    // stays for another attempt. The hint about finding no dishes is added only when no other
    // error explains the empty result.
    if (!found.empty()) {
        _pages.clear();
        _text.clear();
    } else if (_errors.isEmpty()) {
        _errors.append(importWord(
            _wording, QStringLiteral(
                          "No dishes were found. Take a closer, straight-on photo or paste the menu text.")));
    }
    _approved = false;
    _status.clear();
    _progress = 0;
    _phase = _dishes.empty() ? Phase::Choose : Phase::Review;
    notify();
}

} // namespace brenvik

#include "moc_business_menu_draft.cpp"
