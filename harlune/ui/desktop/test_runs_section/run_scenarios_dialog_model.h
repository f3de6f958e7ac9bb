#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune_apps/scenarios/scenario_runs.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace harlune::desk {

// What the run dialog says under a pick's label.
QString scenarioPickDescription(ScenarioPick pick);

// The "Run test scenarios" dialog: which scenarios, for which app (the pick "One app" only) and how many
// calls at the same time. It only collects the choice; "Start" hands it to the desktop's test bench, whose
// progress shows elsewhere.
class RunScenariosDialogModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    // [{value (the pick's own word), label, description}] in the order the dialog lists them.
    Q_PROPERTY(QVariantList picks READ picks CONSTANT)
    Q_PROPERTY(QString pick READ pickName NOTIFY choiceChanged)
    Q_PROPERTY(bool showApps READ showApps NOTIFY choiceChanged)
    // [{value (template id), label (its name)}] in the templates' order.
    Q_PROPERTY(QVariantList apps READ apps CONSTANT)
    Q_PROPERTY(QString app READ app NOTIFY choiceChanged)
    Q_PROPERTY(int parallel READ parallel NOTIFY choiceChanged)
    // [{value 1..4, label "One".."Four"}]
    Q_PROPERTY(QVariantList parallelChoices READ parallelChoices CONSTANT)
public:
    static constexpr int mostAtOnce = 4;

    explicit RunScenariosDialogModel(QObject* parent = nullptr);

    static QVariantList picks();
    ScenarioPick pick() const { return _pick; }
    QString pickName() const { return scenarioPickName(_pick); }
    bool showApps() const { return _pick == ScenarioPick::app; }
    static QVariantList apps();
    const QString& app() const { return _app; }
    int parallel() const { return _parallel; }
    static QVariantList parallelChoices();

    // Unknown words, ids and counts are ignored.
    Q_INVOKABLE void choosePick(const QString& name);
    Q_INVOKABLE void chooseApp(const QString& id);
    Q_INVOKABLE void chooseParallel(int count);
    // Starts the batch of the current choice; it outlives the dialog, and its failure is a toast.
    Q_INVOKABLE void start();

signals:
    void choiceChanged();

protected:
    void stateChanged() override {}

private:
    ScenarioPick _pick = ScenarioPick::quick;
    QString _app = QStringLiteral("barber");
    int _parallel = 1;
};

} // namespace harlune::desk
