/*
 * Keeps the inputs of a dish picker and derives one view map from them. The setters share one step
 * that stores a changed value, announces it and builds the map again from all the fields. A choice
 * goes the other way: it leaves as a signal and does not alter the stored selection.
 */
#include "brenvik_app/src/dishes/dish_picker_state.h"

#include "brenvik_app/src/dishes/dish_picker_rules.h"

namespace brenvik {

DishPickerState::DishPickerState(QObject* parent)
    : QObject(parent) {
    // Setters skip values equal to the defaults, so without this a picker left at its defaults
    // would keep the empty map.
    rebuild();
}

template <typename T>
void DishPickerState::assign(T& field, const T& value) {
    // An equal value ends here, which stops a two-way binding from going round in circles.
    if (field == value)
        return;
    field = value;
    // A slot called directly by this signal reads the new input but still the old view;
    // viewChanged follows once the map is replaced.
    emit inputChanged();
    rebuild();
}

void DishPickerState::setDishes(const QVariantList& dishes) {
    assign(_dishes, dishes);
}
void DishPickerState::setLabels(const QVariantMap& labels) {
    assign(_labels, labels);
}
void DishPickerState::setSelected(const QStringList& selected) {
    assign(_selected, selected);
}
void DishPickerState::setMultiple(bool multiple) {
    assign(_multiple, multiple);
}
void DishPickerState::setCategories(bool categories) {
    assign(_categories, categories);
}
void DishPickerState::setTitle(const QString& title) {
    assign(_title, title);
}
void DishPickerState::setCurrency(const QString& currency) {
    assign(_currency, currency);
}
void DishPickerState::setKeyPrefix(const QString& keyPrefix) {
    assign(_keyPrefix, keyPrefix);
}
void DishPickerState::setWording(const QString& wording) {
    assign(_wording, wording);
}
void DishPickerState::setSearch(const QString& search) {
    assign(_search, search);
}

void DishPickerState::choose(const QString& value, bool choosing) {
    emit picked(dishSelectionAfter(_selected, value, choosing, _multiple));
}

void DishPickerState::rebuild() {
    DishPickerInput input;
    for (const QVariant& dish : _dishes)
        input.dishes.push_back(DishChoice::fromVariant(dish.toMap()));
    input.labels = DishPickerLabels::fromVariant(_labels);
    input.selected = _selected;
    input.categories = _categories;
    input.title = _title;
    input.currency = _currency;
    input.keyPrefix = _keyPrefix;
    input.wording = _wording;
    input.search = _search;
    QVariantMap next = dishPickerView(input);
    // An input with no visible effect gives an equal map and raises no viewChanged.
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

} // namespace brenvik

#include "moc_dish_picker_state.cpp"
