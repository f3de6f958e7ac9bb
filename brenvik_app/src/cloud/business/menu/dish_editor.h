#pragma once

#include "brenvik_app/src/cloud/business/hub/offers_view.h"
#include "brenvik_app/src/cloud/business/menu/dish_editor_rules.h"
#include "harlune_model/apps/dietary.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace harlune::ui {
struct PickedPhoto;
}

namespace brenvik {

// One dish being added, changed or confirmed: an editor per table field by its type, the option groups
// with the leave-out ingredients, and the allergen and diet facts. Saves with "business.saveItem" and
// takes the dish off with "business.deleteItem"; `finished` tells the opener to reload.
class DishEditorState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DishEditorState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY viewChanged)
    // The menu table ({"fields", "items"}) and the dish (empty for a new one) as JSON text; the editor's
    // state is built from them when both have been given.
    Q_PROPERTY(QString menuJson READ menuJson WRITE setMenuJson NOTIFY viewChanged)
    Q_PROPERTY(QString dishJson READ dishJson WRITE setDishJson NOTIFY viewChanged)
    // Position and count during the confirmation walk; 0 outside it.
    Q_PROPERTY(int stepPosition MEMBER _stepPosition NOTIFY viewChanged)
    Q_PROPERTY(int stepCount MEMBER _stepCount NOTIFY viewChanged)
    Q_PROPERTY(QString address MEMBER _address NOTIFY viewChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    // The editor's view: photos are picked and the improvement is asked over its window.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY engineChanged)

public:
    using Picker = std::function<QCoro::Task<QList<harlune::ui::PickedPhoto>>(QPointer<QQuickItem> context)>;
    using Asker = std::function<QCoro::Task<bool>(QPointer<QQuickItem> context)>;

    explicit DishEditorState(QObject* parent = nullptr);

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QString& menuJson() const { return _menuText; }
    void setMenuJson(const QString& json);
    const QString& dishJson() const { return _dishText; }
    void setDishJson(const QString& json);
    QVariantMap view() const { return _view; }
    QQuickItem* context() const;
    void setContext(QQuickItem* context);
    // Where photos are picked (the device's dialog over the context unless set).
    void setPicker(Picker picker) { _picker = std::move(picker); }
    // Who answers the improvement question (the sheet over the context unless set).
    void setAsker(Asker asker) { _asker = std::move(asker); }

    const Json& values() const { return _values; }
    const Json& optionGroups() const { return _groups; }
    std::optional<qint64> id() const { return _dishId; }

    // Field editors.
    Q_INVOKABLE void setText(const QString& field, const QString& text);
    Q_INVOKABLE void setFlag(const QString& field, bool on);
    Q_INVOKABLE void setSpice(const QString& field, int level);
    Q_INVOKABLE void setChoice(const QString& field, const QString& option);
    // The allergen and diet section.
    Q_INVOKABLE void setAllergen(const QString& key, bool ticked);
    Q_INVOKABLE void setAllergyNone(bool selected);
    Q_INVOKABLE void setOtherAllergens(const QString& text);
    Q_INVOKABLE void setDiet(const QString& key, bool ticked);
    Q_INVOKABLE void setDietNone(bool selected);
    // The options section; positions count the groups without the leave-out one.
    Q_INVOKABLE void addGroup();
    Q_INVOKABLE void removeGroup(int group);
    Q_INVOKABLE void setGroupName(int group, const QString& text);
    Q_INVOKABLE void setGroupLimit(int group, const QString& key, const QString& text);
    Q_INVOKABLE void addChoice(int group);
    Q_INVOKABLE void removeChoice(int group, int choice);
    Q_INVOKABLE void setChoiceName(int group, int choice, const QString& text);
    Q_INVOKABLE void setChoicePrice(int group, int choice, const QString& text);
    // False when the name was not added (empty, already there, or 30 names).
    Q_INVOKABLE bool addLeaveOut(const QString& text);
    Q_INVOKABLE void removeLeaveOut(const QString& name);
    // A picture reference placed in the picture field (after an upload).
    Q_INVOKABLE void setPicture(const QString& field, const QString& reference);
    // Tapping a picture box: pick, upload into `field`, then offer the improvement.
    Q_INVOKABLE void pickPicture(const QString& field);

    Q_INVOKABLE QString word(const QString& english) const;
    // The partner terms at their allergen section, in the region this app signs in to.
    Q_INVOKABLE QString allergyTermsAddress() const;
    Q_INVOKABLE void openAllergyTerms() const;

    Q_INVOKABLE void save();
    // Takes the dish off once the owner has said yes; nothing for a dish without an id.
    Q_INVOKABLE void remove();

    QCoro::Task<void> _save();
    QCoro::Task<void> _remove();
    QCoro::Task<void> _pickPicture(QString field);

signals:
    void engineChanged();
    void viewChanged();
    // The dish was saved or taken off: the editor closes and its opener reloads.
    void finished();

private:
    void build();
    void rebuild();
    Json* group(int position);
    QStringList leaveOuts() const;
    RpcBusinessApi api() const;
    void settle(std::optional<QString> failed);
    void startImprovement(QString field, QByteArray picked, QString name, std::optional<qint64> id);

    QPointer<QObject> _engine{};
    QString _wording = QStringLiteral("en");
    QString _menuText{};
    QString _dishText{};
    int _stepPosition = 0;
    int _stepCount = 0;
    QString _address{};
    std::optional<BusinessMenu> _menu{};
    Json _dish = nullptr;
    Json _values = Json::object();
    std::optional<qint64> _dishId{};
    harlune::DishDietary _read{};
    harlune::AllergyInfo _allergy{};
    harlune::DietInfo _diets{};
    bool _touched = false;
    QString _other{};
    QHash<QString, QString> _typed{};
    Json _groups = Json::array();
    bool _saving = false;
    std::optional<QString> _error{};
    QVariantMap _view{};
    QPointer<QQuickItem> _context{};
    Picker _picker{};
    Asker _asker{};
    // An improvement of a new dish's picture, started once the first save gives the dish its id.
    std::function<void(qint64 id)> _afterSave{};
};

} // namespace brenvik
