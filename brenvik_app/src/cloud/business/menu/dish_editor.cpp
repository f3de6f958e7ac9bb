/*
 * Holds the edits of one dish apart from the JSON it came from and turns them into a single map
 * for the page. build starts afresh from the menu and dish texts; the setters change the working
 * copies, and rebuild makes the whole map anew and announces it. Saving, deleting and uploading a
 * picture share _saving, so one is refused while another runs. Their coroutines hold the editor by
 * QPointer and test it after waiting, as the page can close meanwhile. A picture improvement for a
 * dish without an id waits in _afterSave until a save brings one.
 */
#include "brenvik_app/src/cloud/business/menu/dish_editor.h"

#include "brenvik_app/src/cloud/business/menu/dish_facts_editors.h"
#include "brenvik_app/src/cloud/business/menu/menu_table.h"
#include "brenvik_app/src/cloud/business/menu/menu_words.h"
#include "brenvik_app/src/cloud/business/photos/business_photo_pick.h"
#include "brenvik_app/src/cloud/business/photos/photo_improver.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/state/app_model.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QQuickItem>
#include <QVariantList>

namespace brenvik {

namespace fields = platform::fields;

namespace {

// Blank text gives none without being parsed, so a text not set yet counts as missing and not as
// broken JSON.
std::optional<Json> parsed(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return platform::parseJson(text.toUtf8());
}

} // namespace

DishEditorState::DishEditorState(QObject* parent)
    : QObject(parent) {
    // Fills the view before anything is set, so the page finds its keys from the start, with
    // "ready" false.
    rebuild();
}

void DishEditorState::setEngine(QObject* engine) {
    if (_engine == engine)
        return;
    // No rebuild is needed, since nothing in the view is read from the engine.
    _engine = engine;
    emit engineChanged();
}

void DishEditorState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    // Only the view is made again, not the working copies, so a change of language keeps what was
    // typed.
    rebuild();
}

// Has no test for an equal text: setting the same menu again also runs build and drops the edits
// made so far. The same holds for setDishJson.
void DishEditorState::setMenuJson(const QString& json) {
    _menuText = json;
    build();
}

void DishEditorState::setDishJson(const QString& json) {
    _dishText = json;
    build();
}

// Runs after either text is set and reads both, so the menu and the dish may come in any order.
// Everything the setters changed is derived anew here, which discards unsaved edits.
void DishEditorState::build() {
    // Cleared first, so an unreadable text leaves no menu, and "ready" turns false instead of
    // showing the one before.
    _menu.reset();
    if (std::optional<Json> menu = parsed(_menuText); menu && menu->is_object()) {
        try {
            _menu = BusinessMenu::fromJson(*menu);
        } catch (const std::exception&) {
            _error = menuWord(_wording, QStringLiteral("The business sent an answer this app can’t read."));
        }
    }
    std::optional<Json> dish = parsed(_dishText);
    // A null _dish marks a new dish; rebuild tests it for the title, the delete button and the
    // save label.
    _dish = dish && dish->is_object() ? *dish : Json(nullptr);
    // Setters change _values while _dish stays as received, because dishConfirming is given the
    // dish as it came. A new dish starts from an empty object.
    _values = _dish.is_object() ? _dish : Json::object();
    _dishId = _dish.is_object() ? dishId(_dish) : std::nullopt;
    // _read keeps the dietary facts as they came; _allergy and _diets are the copies that get
    // edited. The note about confirming is later decided from _read.
    _read = harlune::DishDietary::fromJson(_values);
    _allergy = _read.allergy;
    _diets = _read.diets;
    _other = QString::fromStdString(_allergy.other);
    _touched = false;
    // Emptied before the loop, as the keys of _typed also tell setText which fields exist; a field
    // of an earlier menu would otherwise still be accepted.
    _typed.clear();
    if (_menu) {
        for (const MenuField* field : editableFields(*_menu)) {
            // Typed fields are kept as text and not as JSON, so a half-written price can stay in
            // the editor until the save reads it.
            if (dishFieldTyped(field->type))
                _typed.insert(field->id, valueText(fields::member(_values, field->id.toStdString().c_str())));
        }
    }
    // Always an array, even when the dish has no option groups or a value of another type there,
    // so groups can be added without a further test.
    _groups = Json::array();
    const Json& groups = fields::member(_values, "option_groups");
    if (groups.is_array()) {
        // A copy of its own: edits stay in the editor until the save.
        for (const Json& entry : groups)
            _groups.push_back(Json::parse(entry.dump()));
    }
    rebuild();
}

// Takes only fields build has put in _typed. Without the test, the operator[] below would add an
// entry for an unknown name. A new text also takes down the last error, which may have been about
// this field.
void DishEditorState::setText(const QString& field, const QString& text) {
    if (!_typed.contains(field))
        return;
    _typed[field] = text;
    _error.reset();
    rebuild();
}

// Writes into _values and not _typed, so the value has its JSON type at once and needs no reading
// at the save. The spice level, the choice and the picture are kept the same way.
void DishEditorState::setFlag(const QString& field, bool on) {
    _values[field.toStdString()] = on;
    rebuild();
}

void DishEditorState::setSpice(const QString& field, int level) {
    _values[field.toStdString()] = level;
    rebuild();
}

// " Grill " is stored as "Grill", and blank text is ignored, so a choice can be replaced here but
// not emptied. An option the menu doesn't list is accepted, and rebuild adds a chip for it.
void DishEditorState::setChoice(const QString& field, const QString& option) {
    const QString trimmed = option.trimmed();
    if (trimmed.isEmpty())
        return;
    _values[field.toStdString()] = trimmed.toStdString();
    rebuild();
}

// Also called by a finished photo improvement, which may come long after the picture was picked.
void DishEditorState::setPicture(const QString& field, const QString& reference) {
    _values[field.toStdString()] = reference.toStdString();
    rebuild();
}

void DishEditorState::setAllergen(const QString& key, bool ticked) {
    // An unknown key must return before _touched is set, because that flag affects whether the
    // confirm note is shown.
    const std::optional<harlune::Allergen> allergen = harlune::allergenByKey(key.toStdString());
    if (!allergen)
        return;
    _touched = true;
    _allergy = DishDietaryChange::allergen(_allergy, *allergen, ticked, _other);
    _error.reset();
    rebuild();
}

void DishEditorState::setAllergyNone(bool selected) {
    _touched = true;
    _allergy = DishDietaryChange::none(_allergy, selected, _other);
    _error.reset();
    rebuild();
}

void DishEditorState::setOtherAllergens(const QString& text) {
    // Cut to 200 UTF-16 units, so a text of 250 plain letters keeps its first 200. The cut text is
    // what goes into both _other and _allergy.
    _other = text.left(200);
    _touched = true;
    _allergy = DishDietaryChange::other(_allergy, _other);
    _error.reset();
    rebuild();
}

void DishEditorState::setDiet(const QString& key, bool ticked) {
    // The key is compared with the offered diets only, so a key outside that list changes nothing
    // and leaves the error standing.
    for (harlune::Diet diet : harlune::offeredDiets()) {
        if (key == QLatin1String(harlune::dietKey(diet))) {
            _diets = DishDietaryChange::diet(_diets, diet, ticked);
            _error.reset();
            rebuild();
            return;
        }
    }
}

void DishEditorState::setDietNone(bool selected) {
    _diets = DishDietaryChange::noDiet(selected);
    _error.reset();
    rebuild();
}

// Finds a group by its place among those that aren't the "remove" entry, which holds the
// leave-outs. With size, remove and extras in _groups, position 1 is extras at index 2. A negative
// or too large position gives null. The pointer leads into _groups, so it must not be used after a
// group is added or erased.
Json* DishEditorState::group(int position) {
    int seen = 0;
    for (Json& entry : _groups) {
        if (fields::member(entry, "id") == Json("remove"))
            continue;
        if (seen++ == position)
            return entry.is_object() ? &entry : nullptr;
    }
    return nullptr;
}

void DishEditorState::addGroup() {
    // Tested here as well as in the view, so a call made from an outdated view can't go past the
    // limit.
    if (!DishOptionsEdit::canAddGroup(_groups))
        return;
    _groups.push_back(DishOptionsEdit::newGroup());
    rebuild();
}

void DishEditorState::removeGroup(int position) {
    Json* found = group(position);
    if (!found)
        return;
    // erase needs an iterator and group gives a pointer, so the entry is found again by its
    // address. The loop must end right after, because erasing invalidates the iterator.
    for (auto it = _groups.begin(); it != _groups.end(); ++it) {
        if (&*it == found) {
            _groups.erase(it);
            break;
        }
    }
    rebuild();
}

// Changes _groups without a rebuild, so the view keeps the old name until something else rebuilds
// it; the save reads _groups and gets the new one. The limits, choice names and choice prices work
// alike.
void DishEditorState::setGroupName(int position, const QString& text) {
    if (Json* found = group(position))
        (*found)["name"] = text.toStdString();
}

void DishEditorState::setGroupLimit(int position, const QString& key, const QString& text) {
    Json* found = group(position);
    // Only these two keys pass, so a wrong key can't write another member of the group.
    if (!found || (key != u"min" && key != u"max"))
        return;
    DishOptionsEdit::setLimit(*found, key == u"min" ? "min" : "max", text);
}

void DishEditorState::addChoice(int position) {
    Json* found = group(position);
    if (!found)
        return;
    // A missing "choices" is created as null by the index, then turned into an array below, so the
    // first choice of a group can be added.
    Json& choices = (*found)["choices"];
    if (!choices.is_array())
        choices = Json::array();
    choices.push_back(DishOptionsEdit::newChoice());
    rebuild();
}

void DishEditorState::removeChoice(int position, int choice) {
    Json* found = group(position);
    if (!found)
        return;
    Json& choices = (*found)["choices"];
    // The range must be checked before the iterator is moved: with three choices only 0 to 2 may
    // be erased, and going past the end is undefined.
    if (!choices.is_array() || choice < 0 || choice >= static_cast<int>(choices.size()))
        return;
    choices.erase(choices.begin() + choice);
    rebuild();
}

void DishEditorState::setChoiceName(int position, int choice, const QString& text) {
    Json* found = group(position);
    if (!found)
        return;
    Json& choices = (*found)["choices"];
    // An index outside the list, or an entry that isn't an object, leaves the group as it was.
    if (choices.is_array() && choice >= 0 && choice < static_cast<int>(choices.size()) &&
        choices[choice].is_object())
        choices[choice]["name"] = text.toStdString();
}

void DishEditorState::setChoicePrice(int position, int choice, const QString& text) {
    Json* found = group(position);
    if (!found)
        return;
    Json& choices = (*found)["choices"];
    if (choices.is_array() && choice >= 0 && choice < static_cast<int>(choices.size()) &&
        choices[choice].is_object())
        DishOptionsEdit::setPrice(choices[choice], text);
}

// The leave-outs have no list of their own; they are read from _groups each time, so the two can't
// drift apart.
QStringList DishEditorState::leaveOuts() const {
    return DishOptionsEdit::removalNames(_groups);
}

// Works on a copy of the list and writes the whole list back. When the text isn't added it returns
// false with _groups untouched and no rebuild.
bool DishEditorState::addLeaveOut(const QString& text) {
    QStringList list = leaveOuts();
    if (!DishOptionsEdit::addLeaveOut(list, text))
        return false;
    DishOptionsEdit::setRemovals(_groups, list, menuWordingIsPersian(_wording));
    rebuild();
    return true;
}

void DishEditorState::removeLeaveOut(const QString& name) {
    QStringList list = leaveOuts();
    // Removes exact matches only, so "onion" doesn't take away "Onion".
    list.removeAll(name);
    DishOptionsEdit::setRemovals(_groups, list, menuWordingIsPersian(_wording));
    rebuild();
}

QString DishEditorState::word(const QString& english) const {
    return menuWord(_wording, english);
}

// Follows the region in use and falls back to the UK when none is known, so there is always an
// address to open.
QString DishEditorState::allergyTermsAddress() const {
    return regionUrl(currentRegion().value_or(ServerRegion::uk)) +
           QStringLiteral("/partner-terms/#allergens");
}

void DishEditorState::openAllergyTerms() const {
    try {
        openExternalLink(allergyTermsAddress());
    } catch (const std::exception&) {
        // The address is built here and always a web link; nothing else can be refused.
    }
}

// Made anew at each call, so a changed engine is used from the next request on. The cast gives
// null when the engine is gone or is another kind of object.
RpcBusinessApi DishEditorState::api() const {
    return RpcBusinessApi(qobject_cast<harlune::ui::AppModel*>(_engine.data()));
}

void DishEditorState::save() {
    if (_saving)
        return;
    platform::startGuarded(this, _save());
}

QCoro::Task<void> DishEditorState::_save() {
    if (!_menu || _saving)
        co_return;
    // Everything the user entered is read before the first wait. An entry that can't be saved ends
    // here with its sentence, before _saving is set, so the editor stays open for a correction.
    DishSave built = buildDishSave(_wording, *_menu, _values, _typed, _allergy, _diets, _groups);
    if (built.error) {
        _error = built.error;
        rebuild();
        co_return;
    }
    // Taken while the editor surely exists; after a co_await only this pointer can tell whether it
    // still does.
    const QPointer<DishEditorState> self(this);
    _saving = true;
    _error.reset();
    rebuild();
    std::optional<QString> failed;
    try {
        // _dishId is none for a new dish; the answer brings the id in either case.
        auto saving = saveMenuItem(api(), _dishId, std::move(built.values));
        const qint64 id = co_await std::move(saving);
        if (!self)
            co_return;
        // Kept at once, so a later save or delete is aimed at this dish.
        _dishId = id;
        if (_afterSave) {
            // Moved out and cleared before the call, so it runs for one save only. The explicit
            // clearing is needed because a moved-from std::function has no guaranteed content.
            std::function<void(qint64)> after = std::move(_afterSave);
            _afterSave = {};
            after(id);
        }
    } catch (...) {
        failed = failureSentence(std::current_exception());
    }
    // Success and failure meet here; with the editor gone there is nothing left to update.
    if (self)
        settle(std::move(failed));
}

void DishEditorState::remove() {
    // A dish that was never saved has no id, so there is nothing to delete on the server.
    if (_saving || !_dishId)
        return;
    platform::startGuarded(this, _remove());
}

QCoro::Task<void> DishEditorState::_remove() {
    if (!_dishId || _saving)
        co_return;
    const QPointer<DishEditorState> self(this);
    _saving = true;
    rebuild();
    std::optional<QString> failed;
    try {
        auto removing = deleteMenuItem(api(), *_dishId);
        co_await std::move(removing);
    } catch (...) {
        failed = failureSentence(std::current_exception());
    }
    if (self)
        settle(std::move(failed));
}

// The common end of saving and deleting. finished() comes last, after the view is up to date,
// since a listener may close the editor; it isn't sent on failure, so the editor stays open with
// the error.
void DishEditorState::settle(std::optional<QString> failed) {
    _saving = false;
    _error = std::move(failed);
    rebuild();
    if (!_error)
        emit finished();
}

QQuickItem* DishEditorState::context() const {
    return _context;
}

void DishEditorState::setContext(QQuickItem* context) {
    if (_context == context)
        return;
    _context = context;
    // The context has no signal of its own and shares the engine's.
    emit engineChanged();
}

void DishEditorState::pickPicture(const QString& field) {
    if (_saving)
        return;
    platform::startGuarded(this, _pickPicture(field));
}

// The field is taken by value because the coroutine uses it after its waits, when a reference to
// the caller's string could be dead.
QCoro::Task<void> DishEditorState::_pickPicture(QString field) {
    const QPointer<DishEditorState> self(this);
    const QPointer<QQuickItem> context = _context;
    QList<harlune::ui::PickedPhoto> photos;
    // A picker put in place replaces the normal photo dialog; _asker does the same for the
    // question further down.
    if (_picker) {
        auto picking = _picker(context);
        photos = co_await std::move(picking);
    } else {
        auto picking = pickBusinessPhotos(context, false);
        photos = co_await std::move(picking);
    }
    // _saving is tested again because a save or delete can start while the dialog is open; the
    // picked photo is then dropped.
    if (!self || photos.isEmpty() || _saving)
        co_return;
    const QByteArray bytes = photos.front().bytes;
    // A new picture replaces whatever improvement waited for the first save.
    _afterSave = {};
    // Held during the upload, so the dish can't be saved without the picture that is on its way.
    _saving = true;
    rebuild();
    try {
        auto uploading = uploadItemPhoto(api(), bytes);
        const QString reference = co_await std::move(uploading);
        if (!self)
            co_return;
        // Only the working copy gets the reference; the dish itself changes with the next save.
        _values[field.toStdString()] = reference.toStdString();
    } catch (...) {
        const QString sentence = failureSentence(std::current_exception());
        if (self) {
            _error = sentence;
            _saving = false;
            rebuild();
        }
        // Ends here after a failed upload, as there is no new picture to ask about.
        co_return;
    }
    // Released before the question, so the dish can be saved while it is open. A new dish may
    // therefore have its id by the time the answer comes.
    _saving = false;
    rebuild();
    bool wanted = false;
    const QPointer<QQuickItem> asked = _context;
    if (_asker) {
        auto asking = _asker(asked);
        wanted = co_await std::move(asking);
    } else {
        auto asking = askToImprove(asked, true);
        wanted = co_await std::move(asking);
    }
    if (!self || !wanted || !_menu)
        co_return;
    // The name as typed now, saved or not. It is trimmed, so a name of blanks counts as none.
    const QString name = _typed.value(MenuRoles::of(*_menu).nameKey).trimmed();
    // Read after the question for that reason: with an id the improvement starts now, without one
    // it waits for the save.
    if (_dishId) {
        startImprovement(field, bytes, name, _dishId);
        co_return;
    }
    // Run by _save with the id the server gave. The closure holds the editor weakly, so being
    // stored in that same editor doesn't matter to its lifetime.
    _afterSave = [self, field, bytes, name](qint64 id) {
        if (self)
            self->startImprovement(field, bytes, name, id);
    };
}

void DishEditorState::startImprovement(QString field, QByteArray picked, QString name,
                                       std::optional<qint64> id) {
    PhotoImprover* improver = PhotoImprover::of(_engine);
    if (!improver)
        return;
    // Copied into the job below, so the job needs neither the editor nor its engine pointer to
    // save the picture.
    const RpcBusinessApi front = api();
    const QPointer<DishEditorState> self(this);
    // The job outlives the editor: using the better picture later still saves it into the dish.
    auto onUse = [front, field, id, self](QByteArray improved) -> QCoro::Task<void> {
        auto uploading = uploadItemPhoto(front, improved);
        const QString reference = co_await std::move(uploading);
        // Read after a wait, from the captures of the lambda, so whoever runs the job must keep
        // the lambda alive until the coroutine ends.
        if (id) {
            // Sends the picture field alone, so edits still open in the editor aren't saved along
            // with it.
            auto saving = saveMenuItem(front, id, Json{{field.toStdString(), reference.toStdString()}});
            co_await std::move(saving);
        }
        if (self)
            self->setPicture(field, reference);
    };
    // Only the title falls back to "Dish photo"; the name is passed on empty.
    const QString title = name.isEmpty() ? menuWord(_wording, QStringLiteral("Dish photo")) : name;
    improver->start(std::move(onUse), title, std::move(picked), QStringLiteral("dish"), name,
                    id ? std::optional<QString>(QString::number(*id)) : std::nullopt);
}

// Builds the complete map from the working copies at every change and compares nothing with the
// old one. A new piece of state has to be put in here to reach the page.
void DishEditorState::rebuild() {
    QVariantMap view;
    // A step count of zero means the editor isn't part of a series, so title and save label get no
    // step.
    const std::optional<DishStep> step =
        _stepCount > 0 ? std::optional<DishStep>(DishStep{_stepPosition, _stepCount}) : std::nullopt;
    const bool existing = _dish.is_object();
    view[QStringLiteral("ready")] = _menu.has_value();
    view[QStringLiteral("title")] = dishEditorTitle(_wording, existing, step);
    // A dish without an id cannot be taken off, so it shows no delete button.
    view[QStringLiteral("canDelete")] = existing && _dishId.has_value();
    view[QStringLiteral("saving")] = _saving;
    view[QStringLiteral("error")] = _error.value_or(QString());
    // Needs the menu and a dish that came with the editor; a new dish never counts as confirming.
    const bool confirming = _menu && existing && dishConfirming(*_menu, _dish, _typed, _allergy, _diets);
    view[QStringLiteral("saveLabel")] = dishSaveLabel(_wording, _saving, confirming, step);

    QVariantList fieldsView;
    if (_menu) {
        const MenuRoles roles = MenuRoles::of(*_menu);
        const std::vector<const MenuField*> editable = editableFields(*_menu);
        // Compares pointers and not ids, so roles and editable must both come from the same _menu.
        const auto isFlag = [&roles](const MenuField* field) {
            return std::find(roles.flags.begin(), roles.flags.end(), field) != roles.flags.end();
        };
        const auto fieldView = [&](const MenuField* field) {
            QVariantMap entry;
            const std::string key = field->id.toStdString();
            const Json& value = fields::member(_values, key.c_str());
            entry[QStringLiteral("id")] = field->id;
            entry[QStringLiteral("type")] = field->type;
            entry[QStringLiteral("key")] = QStringLiteral("dish-") + field->id;
            QString label = fieldLabel(_wording, field->label);
            const DishFieldKind kind = dishFieldKind(field->type);
            // Indexed by the number of the kind, so the order must match DishFieldKind; a kind
            // added there needs its name here at the same place.
            static const char* const kinds[] = {"image", "spice", "yesno", "choice", "text", "readOnly"};
            entry[QStringLiteral("kind")] = QString::fromLatin1(kinds[static_cast<int>(kind)]);
            // Only typed fields are marked: a description that isn't required reads "Description
            // (optional)", while an optional picture or choice keeps its plain label.
            if (kind == DishFieldKind::text && !field->required)
                label += menuWord(_wording, QStringLiteral(" (optional)"));
            entry[QStringLiteral("label")] = label;
            // A typed field shows the text exactly as entered, so rewriting the view doesn't
            // reformat a number in the middle of typing.
            entry[QStringLiteral("text")] =
                kind == DishFieldKind::text ? _typed.value(field->id) : valueText(value);
            // Only the JSON value true counts as on; a missing value, 1 or "true" shows as off.
            entry[QStringLiteral("on")] = value == Json(true);
            if (kind == DishFieldKind::image) {
                entry[QStringLiteral("photo")] =
                    dishPhotoUrl(menuText(value), _address.isEmpty() ? std::nullopt : std::optional(_address))
                        .value_or(QString());
            }
            if (kind == DishFieldKind::spice) {
                // A dish without a level shows 0 as selected. A level above 3 matches none of the
                // four chips.
                const qint64 level = menuWhole(value).value_or(0);
                QVariantList chips;
                for (int i = 0; i <= 3; ++i) {
                    chips.push_back(QVariantMap{{QStringLiteral("level"), i},
                                                {QStringLiteral("label"), spiceLabel(_wording, i)},
                                                {QStringLiteral("key"), QStringLiteral("spice-%1").arg(i)},
                                                {QStringLiteral("selected"), level == i}});
                }
                entry[QStringLiteral("chips")] = chips;
            }
            if (kind == DishFieldKind::choice) {
                // Repeated options are shown once, in the order of their first place: Mains,
                // Grill, Mains gives Mains, Grill.
                QStringList options;
                for (const QString& option : field->options) {
                    if (!options.contains(option))
                        options << option;
                }
                const QString current = menuText(value);
                // A value the menu doesn't list, such as one just added by setChoice, gets a chip
                // at the end; without it nothing would show as selected.
                if (!current.isEmpty() && !options.contains(current))
                    options << current;
                QVariantList chips;
                for (const QString& option : options) {
                    chips.push_back(QVariantMap{
                        {QStringLiteral("label"), option},
                        {QStringLiteral("key"), QStringLiteral("dish-%1-%2").arg(field->id, option)},
                        {QStringLiteral("selected"), option == current}});
                }
                entry[QStringLiteral("chips")] = chips;
                entry[QStringLiteral("newKey")] = QStringLiteral("dish-%1-new").arg(field->id);
                // The label "Category" gives "New category".
                entry[QStringLiteral("newTitle")] =
                    menuWord(_wording, QStringLiteral("New %1"), label.toLower());
            }
            return entry;
        };
        // Four passes over the same list set the order on the page: pictures, then the other
        // fields, then spice, then flags. Within a pass the menu's own order holds, so name, heat,
        // photo is shown as photo, name, heat.
        for (const MenuField* field : editable) {
            if (field->type == u"image")
                fieldsView.push_back(fieldView(field));
        }
        for (const MenuField* field : editable) {
            if (field->type != u"image" && field->type != u"yesno" && field->type != u"spice")
                fieldsView.push_back(fieldView(field));
        }
        for (const MenuField* field : editable) {
            if (field->type == u"spice")
                fieldsView.push_back(fieldView(field));
        }
        for (const MenuField* field : editable) {
            // Goes by the menu's roles and not by type, so a yes/no field that isn't among the
            // flags gets no entry.
            if (isFlag(field))
                fieldsView.push_back(fieldView(field));
        }
    }
    view[QStringLiteral("fields")] = fieldsView;

    QVariantList allergens;
    // Lists all allergens, ticked or not, so the page can draw every box from the view alone.
    for (harlune::Allergen allergen : harlune::allAllergens()) {
        const QString key = QString::fromLatin1(harlune::allergenKey(allergen));
        allergens.push_back(QVariantMap{
            {QStringLiteral("word"), key},
            {QStringLiteral("key"), QStringLiteral("allergen-") + key},
            {QStringLiteral("label"), allergenWord(_wording, key)},
            {QStringLiteral("selected"), std::find(_allergy.contains.begin(), _allergy.contains.end(),
                                                   allergen) != _allergy.contains.end()}});
    }
    view[QStringLiteral("allergens")] = allergens;
    view[QStringLiteral("allergyNone")] = _allergy.none;
    view[QStringLiteral("other")] = _other;
    // Uses the facts as they came, not the edited ones; _touched tells whether the user has
    // changed the allergens since.
    view[QStringLiteral("confirmNote")] = DishDietaryChange::showsConfirmNote(_read.allergy, _touched);
    QVariantList diets;
    for (harlune::Diet diet : harlune::offeredDiets()) {
        const QString key = QString::fromLatin1(harlune::dietKey(diet));
        diets.push_back(
            QVariantMap{{QStringLiteral("word"), key},
                        {QStringLiteral("key"), QStringLiteral("diet-") + key},
                        {QStringLiteral("label"), dietWord(_wording, key)},
                        {QStringLiteral("selected"),
                         std::find(_diets.diets.begin(), _diets.diets.end(), diet) != _diets.diets.end()}});
    }
    view[QStringLiteral("diets")] = diets;
    view[QStringLiteral("dietNone")] = _diets.none;

    QVariantList groups;
    // Rises only for groups that are shown. When the "remove" entry comes first in _groups, the
    // group after it still gets position 0.
    int position = 0;
    for (const Json& entry : _groups) {
        if (fields::member(entry, "id") == Json("remove") || !entry.is_object())
            continue;
        // The keys are made from the id and not the position, so they stay with their group when
        // an earlier one is removed: id "a" gives "a-name" and "a-min".
        const QString id = fields::textForm(fields::member(entry, "id"));
        QVariantList choices;
        const Json& list = fields::member(entry, "choices");
        if (list.is_array()) {
            for (const Json& choice : list) {
                const QString choiceId = fields::textForm(fields::member(choice, "id"));
                choices.push_back(
                    QVariantMap{{QStringLiteral("name"), fields::textForm(fields::member(choice, "name"))},
                                {QStringLiteral("price"), DishOptionsEdit::priceText(choice)},
                                {QStringLiteral("nameKey"), choiceId + QStringLiteral("-name")},
                                {QStringLiteral("priceKey"), choiceId + QStringLiteral("-price")},
                                {QStringLiteral("removeKey"), choiceId + QStringLiteral("-remove")}});
            }
        }
        groups.push_back(
            QVariantMap{{QStringLiteral("position"), position++},
                        {QStringLiteral("name"), fields::textForm(fields::member(entry, "name"))},
                        {QStringLiteral("min"), DishOptionsEdit::limitText(entry, "min")},
                        {QStringLiteral("max"), DishOptionsEdit::limitText(entry, "max")},
                        {QStringLiteral("nameKey"), id + QStringLiteral("-name")},
                        {QStringLiteral("minKey"), id + QStringLiteral("-min")},
                        {QStringLiteral("maxKey"), id + QStringLiteral("-max")},
                        {QStringLiteral("addChoiceKey"), id + QStringLiteral("-add-choice")},
                        {QStringLiteral("removeKey"), id + QStringLiteral("-remove")},
                        {QStringLiteral("choices"), choices}});
    }
    view[QStringLiteral("groups")] = groups;
    view[QStringLiteral("canAddGroup")] = DishOptionsEdit::canAddGroup(_groups);
    view[QStringLiteral("leaveOuts")] = leaveOuts();
    // Replaced in one move once complete, before the signal, so a reader never meets a half-built
    // map.
    _view = std::move(view);
    emit viewChanged();
}

} // namespace brenvik

#include "moc_dish_editor.cpp"
