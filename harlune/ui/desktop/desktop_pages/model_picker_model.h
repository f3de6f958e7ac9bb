#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"

#include <QAbstractItemModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {
class LiveList;
}

namespace harlune::desk {

// The thinking-model picker under the engine set-up's Ollama view: the suggested local models for this
// computer and the ones already downloaded, each with its fit, its download and a way to choose it.
// Rows are keyed by model name, so a pull's progress changes one row.
class ModelPickerModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Nothing is shown until the computer's facts are known.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString fitsHere READ fitsHere NOTIFY changed)
    // Each row's item: id, name, sizeText, note, noteTone, best, fit, downloaded, inUse, pulling, progress,
    // status, downloadLabel, last.
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
public:
    explicit ModelPickerModel(QObject* parent = nullptr);
    ~ModelPickerModel() override;

    bool shown() const { return _shown; }
    QString fitsHere() const { return _fitsHere; }
    QAbstractItemModel* rows() const;

    // Pulls the model unless its pull runs already; it becomes the chosen one when done.
    Q_INVOKABLE void download(const QString& id);
    // Chooses a downloaded model by hand; nothing for the one in use or one not downloaded.
    Q_INVOKABLE void choose(const QString& id);

protected:
    void stateChanged() override;

private:
    bool downloaded(const QString& id) const;
    bool inUse(const QString& id) const;

    ui::LiveList* _rows = nullptr;
    bool _shown = false;
    QString _fitsHere;
};

} // namespace harlune::desk
