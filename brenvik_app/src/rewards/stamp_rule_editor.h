#pragma once

#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class RewardsApi;

// Sends one stamp card: tenant, the body, the card's id (none: a new card).
using StampCardSave = std::function<QCoro::Task<void>(QString, Json, std::optional<QString>)>;

// The stamp card editor: a new card, or an existing one, for one of the business's restaurants. It keeps
// the fields as typed, sends the card once per save and reports a refusal as one sentence; a save that
// succeeds emits `saved` so the page closes with the result true.
class StampRuleEditorState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // {"value", "label"} per restaurant and per scope, in the order the drop-downs show them.
    Q_PROPERTY(QVariantList placeChoices READ placeChoices NOTIFY changed)
    Q_PROPERTY(QVariantList scopeChoices READ scopeChoices NOTIFY changed)
    Q_PROPERTY(QString place READ place NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString scope READ scope NOTIFY changed)
    Q_PROPERTY(QStringList targets READ targets NOTIFY changed)
    Q_PROPERTY(bool targetsShown READ targetsShown NOTIFY changed)
    // The earning picker's key: it changes with the place and the scope, so the picker starts afresh.
    Q_PROPERTY(QString targetsKey READ targetsKey NOTIFY changed)
    Q_PROPERTY(bool targetsMultiple READ targetsMultiple NOTIFY changed)
    Q_PROPERTY(bool targetsCategories READ targetsCategories NOTIFY changed)
    Q_PROPERTY(QString targetsTitle READ targetsTitle NOTIFY changed)
    Q_PROPERTY(QVariantMap targetsLabels READ targetsLabels NOTIFY changed)
    // The selected restaurant's dishes as DishChoice maps, in menu order.
    Q_PROPERTY(QVariantList dishes READ dishes NOTIFY changed)
    Q_PROPERTY(QString every READ every WRITE setEvery NOTIFY changed)
    Q_PROPERTY(QString reward READ reward NOTIFY changed)
    Q_PROPERTY(QStringList rewardSelection READ rewardSelection NOTIFY changed)
    Q_PROPERTY(QString rewardTitle READ rewardTitle NOTIFY changed)
    Q_PROPERTY(QVariantMap rewardLabels READ rewardLabels NOTIFY changed)
    Q_PROPERTY(QString maximum READ maximum WRITE setMaximum NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    Q_PROPERTY(bool hasEnd READ hasEnd NOTIFY changed)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The day picker: "start", "end" or "" (closed); its days as "yyyy-MM-dd".
    Q_PROPERTY(QString pickingField READ pickingField NOTIFY changed)
    Q_PROPERTY(QString pickFirst READ pickFirst NOTIFY changed)
    Q_PROPERTY(QString pickShown READ pickShown NOTIFY changed)
    Q_PROPERTY(QString pickLast READ pickLast NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit StampRuleEditorState(QObject* parent = nullptr);
    ~StampRuleEditorState() override;

    // The page's inputs, kept for its life: the save, the tenant, the stamp-cards answer's "places" and the
    // card to edit (none: a new card). `now` gives the current local time (tests fix it).
    void open(StampCardSave save, QString tenant, Json places, std::optional<Json> card,
              std::function<QDateTime()> now = {});
    void open(std::shared_ptr<RewardsApi> api, QString tenant, Json places, std::optional<Json> card);

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool editing() const { return _card.has_value(); }
    QString title() const;
    QVariantList placeChoices() const;
    QVariantList scopeChoices() const;
    QString place() const { return _place.value_or(QString()); }
    const QString& name() const { return _name; }
    void setName(const QString& name);
    const QString& scope() const { return _scope; }
    const QStringList& targets() const { return _targets; }
    bool targetsShown() const { return _scope != QStringLiteral("menu"); }
    QString targetsKey() const;
    bool targetsMultiple() const { return _scope != QStringLiteral("item"); }
    bool targetsCategories() const { return _scope == QStringLiteral("category"); }
    QString targetsTitle() const;
    QVariantMap targetsLabels() const;
    QVariantList dishes() const;
    const QString& every() const { return _every; }
    void setEvery(const QString& every);
    QString reward() const { return _reward.value_or(QString()); }
    QStringList rewardSelection() const;
    QString rewardTitle() const;
    QVariantMap rewardLabels() const;
    const QString& maximum() const { return _maximum; }
    void setMaximum(const QString& maximum);
    const QDateTime& start() const { return _start; }
    const std::optional<QDateTime>& end() const { return _end; }
    QString startText() const;
    QString endText() const;
    bool hasEnd() const { return _end.has_value(); }
    bool active() const { return _active; }
    void setActive(bool active);
    bool saving() const { return _saving; }
    QString error() const { return _error.value_or(QString()); }
    const QString& pickingField() const { return _picking; }
    QString pickFirst() const;
    QString pickShown() const;
    QString pickLast() const;
    QVariantMap words() const;

    Q_INVOKABLE void choosePlace(const QString& placeId);
    Q_INVOKABLE void chooseScope(const QString& scope);
    // The pickers' new selections.
    Q_INVOKABLE void pickTargets(const QStringList& selection);
    Q_INVOKABLE void pickReward(const QStringList& selection);
    // Opens the day picker for "start" or "end"; `pickDay` ("yyyy-MM-dd") or `cancelPick` closes it.
    Q_INVOKABLE void beginPick(const QString& field);
    Q_INVOKABLE void pickDay(const QString& day);
    Q_INVOKABLE void cancelPick();
    Q_INVOKABLE void removeEnd();
    Q_INVOKABLE void save();
    // The page is gone: a save still on its way changes nothing here.
    Q_INVOKABLE void close();

    // The body a save sends, or the sentence that stops it (a count that is not a whole number).
    Json body() const;
    std::optional<QString> bodyError() const;
    QCoro::Task<void> _save();

signals:
    void saved();

private:
    const Json* selectedPlace() const;
    void update();

    StampCardSave _send{};
    std::function<QDateTime()> _now{};
    QString _tenant{};
    Json _places = Json::array();
    std::optional<Json> _card{};
    QString _wording = QStringLiteral("en");
    std::optional<QString> _place{};
    QString _name{};
    QString _scope = QStringLiteral("menu");
    QStringList _targets{};
    QString _every = QStringLiteral("10");
    std::optional<QString> _reward{};
    QString _maximum{};
    QDateTime _start{};
    // The card's own "starts_at" when it could not be read: sent back unchanged until a day is picked, so a
    // save never moves the card's start to the moment the page opened.
    std::optional<Json> _keptStart{};
    std::optional<QDateTime> _end{};
    bool _active = false;
    bool _saving = false;
    bool _closed = false;
    std::optional<QString> _error{};
    QString _picking{};
};

} // namespace brenvik
