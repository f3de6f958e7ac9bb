/*
 * Keeps the list of suggested models in step with the engine and starts downloads or switches
 * model when a row is tapped. stateChanged() rebuilds all entries from the catalogue, the
 * hardware, the installed models and the running downloads, then hands them to the live list in
 * one go. The two actions change nothing in the rows themselves; they start engine work and leave
 * the rows to the next stateChanged().
 */
#include "harlune/ui/desktop/desktop_pages/model_picker_model.h"

#include "harlune/ui/desktop/desktop_pages/picker_rows.h"
#include "harlune/ui/desktop/engine_kit/fit_labels.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_ui/ui/pages/calls/live_list.h"

#include <QLoggingCategory>
#include <QVariantMap>

#include <exception>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(lcPicker, "harlune.desk.picker")

QVariantMap itemOf(const PickerRow& row, bool downloaded, bool inUse,
                   const QMap<QString, std::optional<double>>& pulls) {
    // Taken from the wording of the note, so the badge and the amber tone depend on that text
    // starting with "Best".
    const bool best = row.note.startsWith(QStringLiteral("Best"));
    // Two levels of absence: no entry means no download is running, while an entry without a
    // fraction is a download whose progress is unknown. The latter gives pulling true and progress
    // 0.0; an entry of 0.4 gives true and 0.4.
    const auto pull = pulls.constFind(row.id);
    const bool pulling = pull != pulls.cend();
    const std::optional<double> fraction = pulling ? *pull : std::nullopt;
    QString status = QStringLiteral("Not downloaded");
    if (downloaded)
        status = inUse ? QString::fromUtf16(u"Downloaded \u00b7 in use")
                       : QString::fromUtf16(u"Downloaded \u00b7 tap to use");
    return {
        {QStringLiteral("id"), row.id},
        {QStringLiteral("name"), row.name},
        {QStringLiteral("sizeText"), row.sizeText},
        {QStringLiteral("note"), row.note},
        {QStringLiteral("noteTone"), best ? QStringLiteral("amber") : QStringLiteral("neutral")},
        {QStringLiteral("best"), best},
        {QStringLiteral("fit"), fitName(row.fit)},
        {QStringLiteral("downloaded"), downloaded},
        {QStringLiteral("inUse"), inUse},
        {QStringLiteral("pulling"), pulling},
        {QStringLiteral("progress"), fraction.value_or(0.0)},
        {QStringLiteral("status"), status},
        {QStringLiteral("downloadLabel"), pulling ? percentDone(fraction) : QStringLiteral("Download")},
        {QStringLiteral("last"), row.last},
    };
}

} // namespace

ModelPickerModel::ModelPickerModel(QObject* parent)
    : DeskViewModel(parent)
    , _rows(new ui::LiveList(this)) {}

ModelPickerModel::~ModelPickerModel() = default;

QAbstractItemModel* ModelPickerModel::rows() const {
    return _rows;
}

// Uses engine() unchecked, so callers make sure of an engine first. The id must equal the
// installed name exactly.
bool ModelPickerModel::downloaded(const QString& id) const {
    for (const OllamaModel& model : engine()->ai().installedModels()) {
        if (model.name == id)
            return true;
    }
    return false;
}

bool ModelPickerModel::inUse(const QString& id) const {
    // The chosen model may not be installed; it then does not count as in use.
    return downloaded(id) && engine()->ai().llmModel() == id;
}

void ModelPickerModel::stateChanged() {
    QList<ui::LiveList::Entry> entries;
    QString fitsHere;
    AppEngine* const app = engine();
    const bool shown = app && app->gate() != Gate::loading && app->hardware().has_value();
    if (shown) {
        try {
            const Hardware& hardware = *app->hardware();
            // Set before the rows are built, so this text remains even if building them throws.
            fitsHere = fitsHereText(hardware);
            const QMap<QString, std::optional<double>>& pulls = app->downloads().pulls();
            for (const PickerRow& row : pickerRows(app->catalog(), hardware, app->ai().installedModels()))
                entries.append({row.id, itemOf(row, downloaded(row.id), inUse(row.id), pulls)});
        } catch (const std::exception& error) {
            // A catalogue without its default models: the picker stays empty rather than taking the page
            // down.
            qCWarning(lcPicker) << "No suggestions:" << error.what();
        }
    }
    // Reached on every path: without an engine or facts the entries are empty, and rows from an
    // earlier state are cleared.
    _rows->apply(entries);
    _shown = shown;
    _fitsHere = fitsHere;
    emit changed();
}

void ModelPickerModel::download(const QString& id) {
    AppEngine* const app = engine();
    // A second tap during a download stops here. The order matters: downloaded() comes after the
    // engine check because it needs one.
    if (!app || id.isEmpty() || app->downloads().pulls().contains(id) || downloaded(id))
        return;
    run(app->downloads().pullOllamaModel(id));
}

void ModelPickerModel::choose(const QString& id) {
    AppEngine* const app = engine();
    // Only an installed model can be chosen, and tapping the one in use does nothing.
    if (!app || !downloaded(id) || inUse(id))
        return;
    run(app->ai().setLlmModel(id, true));
}

} // namespace harlune::desk

#include "moc_model_picker_model.cpp"
