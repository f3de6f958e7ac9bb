/*
 * Runs a form built from a list of field specs: QML reads the fields and choices, and save passes
 * the collected answers to the caller's save function. A text returned by that function is a
 * refusal and becomes the error; no text means success and emits accepted. askForm shows such a
 * form in a dialog and waits for it. _specs and _texts share their indexes, so they must keep the
 * same length and order.
 */
#include "harlune_ui/ui/pages/admin/ask_form.h"

#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(formLog, "harlune.ui.admin.form")

} // namespace

AskForm::AskForm(QString title, QList<FormSpec> specs, QString saveLabel, FormSave save, QObject* parent)
    : QObject(parent)
    , _title(std::move(title))
    , _specs(std::move(specs))
    , _saveLabel(std::move(saveLabel))
    , _save(std::move(save)) {
    for (const FormSpec& spec : _specs) {
        _texts.push_back(std::make_unique<TextController>(spec.initial));
        // An empty initial value picks the first option. A field whose option list is empty gets
        // no entry, so choose ignores its key.
        if (spec.options && !spec.options->isEmpty())
            _choices[spec.key] = spec.initial.isEmpty() ? spec.options->first().first : spec.initial;
    }
}

AskForm::~AskForm() = default;

QVariantList AskForm::fields() const {
    QVariantList result;
    for (qsizetype i = 0; i < _specs.size(); ++i) {
        const FormSpec& spec = _specs[i];
        QVariantList items;
        if (spec.options) {
            for (const auto& [value, label] : *spec.options)
                items.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}});
        }
        // An obscured field gets one line whatever its spec says, and a spec with 0 lines also
        // becomes 1.
        result.append(QVariantMap{
            {QStringLiteral("key"), spec.key},
            {QStringLiteral("label"), spec.label},
            {QStringLiteral("help"), spec.help.value_or(QString())},
            {QStringLiteral("choice"), spec.options.has_value()},
            {QStringLiteral("items"), items},
            {QStringLiteral("obscure"), spec.obscure},
            {QStringLiteral("maxLines"), spec.obscure ? 1 : std::max(1, spec.lines)},
            {QStringLiteral("text"), QVariant::fromValue<QObject*>(_texts[static_cast<size_t>(i)].get())}});
    }
    return result;
}

QVariantMap AskForm::choices() const {
    QVariantMap result;
    for (auto it = _choices.cbegin(); it != _choices.cend(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

TextController* AskForm::text(const QString& key) const {
    for (qsizetype i = 0; i < _specs.size(); ++i) {
        if (_specs[i].key == key)
            return _texts[static_cast<size_t>(i)].get();
    }
    return nullptr;
}

void AskForm::choose(const QString& key, const QString& value) {
    if (!_choices.contains(key) || _choices.value(key) == value)
        return;
    _choices[key] = value;
    emit changed();
}

FormAnswers AskForm::answers() const {
    FormAnswers result;
    for (qsizetype i = 0; i < _specs.size(); ++i)
        result.insert(_specs[i].key, _texts[static_cast<size_t>(i)]->text().trimmed());
    // Choices go in second to replace the text entry of the same key. With options "a" and "b" and
    // no initial value, the text gives "" and the choice then sets "a".
    for (auto it = _choices.cbegin(); it != _choices.cend(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

void AskForm::save() {
    // A QCoro task starts at once, so _saving is already true when the first save returns, and a
    // second click ends here.
    if (_saving)
        return;
    // A failing save function goes to the log; the form stays open as it was, without a message.
    platform::startGuarded(this, _saveNow(), [](const QString& message) {
        qCWarning(formLog) << "saving the form failed:" << message;
    });
}

QCoro::Task<bool> AskForm::_saveNow() {
    // The form can be destroyed while the save function is awaited, so members are touched
    // afterwards only if self is still set.
    QPointer<AskForm> self = this;
    _saving = true;
    emit changed();
    std::optional<QString> refused;
    try {
        auto task = _save(answers());
        refused = co_await std::move(task);
    } catch (...) {
        if (self) {
            self->_saving = false;
            emit self->changed();
        }
        // Passed on so that the handler in save logs it; _error keeps its earlier value.
        throw;
    }
    if (!self)
        co_return !refused.has_value();
    _saving = false;
    // On success this is empty and so clears the refusal of an earlier try.
    _error = refused;
    emit changed();
    if (!refused) {
        emit accepted();
        co_return true;
    }
    co_return false;
}

QCoro::Task<void> askForm(QQuickItem* context, QString title, QList<FormSpec> specs, QString saveLabel,
                          FormSave save) {
    auto* form = new AskForm(std::move(title), std::move(specs), std::move(saveLabel), std::move(save));
    auto showing = showOverlayDialog(context, QUrl(QStringLiteral("qrc:/Harlune/Ui/Admin/AskFormDialog.qml")),
                                     {{QStringLiteral("form"), QVariant::fromValue<QObject*>(form)}}, form);
    // Nothing is returned about the outcome, so a caller learns of a save only through its own
    // save function.
    co_await std::move(showing);
}

} // namespace harlune::ui

#include "moc_ask_form.cpp"
