#pragma once

#include "brenvik_app/src/cloud/business/hub/offers_view.h"
#include "brenvik_app/src/cloud/business/menu/menu_table.h"
#include "brenvik_app/src/cloud/business/menu_import/menu_photo_list.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

class PhotoImprover;

// The menu's rows: one header per category group, then its dishes. Built again on every load; a search
// only turns rows' "shown" on and off (and moves each header's switch to its first shown dish), so the list
// keeps its delegates while the owner types.
class MenuRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "header" or "dish"
        KeyRole,                     // the category key of the row's group
        TitleRole,                   // header: the category ("Other"); dish: the name
        TagsRole,
        GapsRole,
        PriceRole,
        PhotoRole, // the picture address, empty without one
        DishIdRole,
        LastRole, // the last shown dish of its group
        ShownRole,
        CheckedRole, // header: the allergy check of the group's first shown dish
    };
    Q_ENUM(Role)

    explicit MenuRowsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(const BusinessMenu& menu, const QString& wording, const std::optional<QString>& address,
               const QString& query);
    void filter(const BusinessMenu& menu, const QString& query);

    struct Row {
        bool header = false;
        QString key{};
        QString title{};
        QString tags{};
        QString gaps{};
        QString price{};
        QString photo{};
        std::optional<qint64> dishId{};
        int item = -1; // dish: its position in the menu's items; header: the first shown dish's
        bool last = false;
        bool shown = true;
        bool checked = true;
    };
    const std::vector<Row>& rows() const { return _rows; }

private:
    void mark(const BusinessMenu& menu, const QString& query);
    std::vector<Row> _rows{};
};

// The owner's menu: dishes by category with what they lack, the dishes waiting for confirmation, and the
// category allergy switches. Loads when it finds the engine, again on "Retry", after every change, and
// when a picture job leaves the improver's bar. Loads may overlap: only the newest one's answer is shown.
class MenuScreenState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuScreenState)
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY wordingChanged)
    // The business's address, the base of "/files/" pictures.
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)
    Q_PROPERTY(QVariantList photos READ photos NOTIFY viewChanged)
    // The saved menu photos for the photo list; deleting one asks the engine, then reloads.
    Q_PROPERTY(MenuPhotoListState* photoList READ photoList CONSTANT)

public:
    explicit MenuScreenState(QObject* parent = nullptr);

    QObject* engine() const { return _engine; }
    void setEngine(QObject* engine);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QString address() const { return _address.value_or(QString()); }
    void setAddress(const QString& address);
    const QString& search() const { return _search; }
    void setSearch(const QString& search);
    QVariantMap view() const { return _view; }
    QAbstractListModel* rows() { return &_rows; }
    QVariantList photos() const;
    MenuPhotoListState* photoList() { return &_photoList; }

    const std::optional<BusinessMenu>& menu() const { return _menu; }
    const std::optional<QString>& error() const { return _error; }
    const std::optional<QString>& photoError() const { return _photoError; }
    int loadsApplied() const { return _applied; }

    Q_INVOKABLE void load();
    // Shows `menu` as the answer of the newest load would be shown (a benchmark's menu, without an engine).
    void take(BusinessMenu menu);
    // A fixed text of the screen in the current wording.
    Q_INVOKABLE QString word(const QString& english) const;
    // The header switch of a group: turns the category's allergy check on or off through its first shown
    // dish, then reloads.
    Q_INVOKABLE void setCategoryCheck(const QString& key, bool on);
    // The dish as JSON text for the editor, empty when unknown; the menu table likewise.
    Q_INVOKABLE QString dishJson(qint64 id) const;
    Q_INVOKABLE QString menuJson() const;
    // The dishes that need fixing, in menu order: {"id", "title", "gaps", "photo"}.
    Q_INVOKABLE QVariantList dishesToFix() const;
    // The ids of the dishes waiting for confirmation, in menu order, taken once for the walk.
    Q_INVOKABLE QVariantList waitingDishes() const;
    // Reading dishes from photos (`hash`: one saved photo read again): asks `importAsked` to open the saved
    // menu import page for the engine's menu app, or says in the snack bar above `context` why not.
    Q_INVOKABLE void fromPhotos(const QString& hash = {});

    QCoro::Task<void> _load();
    QCoro::Task<void> _fromPhotos(QString hash, QPointer<QQuickItem> context);
    QCoro::Task<void> _setCategoryCheck(QString key, bool on);

signals:
    void engineChanged();
    void wordingChanged();
    void addressChanged();
    void searchChanged();
    void viewChanged();
    // The app record exists: open the saved menu import page on it, then reload.
    void importAsked(qint64 app, const QString& hash);

private:
    RpcBusinessApi api() const;
    void watchJobs();
    void rebuild();

    QPointer<QObject> _engine{};
    QString _wording = QStringLiteral("en");
    std::optional<QString> _address{};
    QString _search{};
    std::optional<BusinessMenu> _menu{};
    std::optional<QString> _error{};
    std::vector<Json> _photos{};
    std::optional<QString> _photoError{};
    std::optional<qint64> _app{};
    MenuPhotoListState _photoList;
    QPointer<PhotoImprover> _improver{};
    int _jobs = 0;
    // Counts the loads started; an answer applies only while its number is the newest.
    int _loads = 0;
    int _applied = 0;
    MenuRowsModel _rows;
    QVariantMap _view{};
};

} // namespace brenvik
