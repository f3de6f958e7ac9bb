#pragma once

#include "brenvik_app/src/cloud/business/engine/customers_api.h"
#include "brenvik_app/src/cloud/business/hub/member_list_model.h"
// The generated meta-object code reads the model through this and needs the class.
#include "harlune_ui/state/app_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brenvik {

// The customers screen: the business's website members from the engine ("business.customers"), searched
// by name, e-mail or phone, each opening the member sheet. Loads when first shown, on "Retry" and after
// each member sheet closes; the members already shown stay beside a later load error.
class CustomersScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The engine model (an AppModel) the requests go through.
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The fixed texts in the wording, by name.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(brenvik::MemberListModel* members READ members CONSTANT)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool pointsOn READ pointsOn NOTIFY changed)
    // Empty when the last load went through.
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    // The section title: the count of the members that match.
    Q_PROPERTY(QString countTitle READ countTitle NOTIFY changed)
    Q_PROPERTY(bool searchShown READ searchShown NOTIFY changed)
    Q_PROPERTY(bool skeletonShown READ skeletonShown NOTIFY changed)
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    Q_PROPERTY(bool listShown READ listShown NOTIFY changed)
    Q_PROPERTY(bool nobodyShown READ nobodyShown NOTIFY changed)

public:
    explicit CustomersScreenState(QObject* parent = nullptr);

    QObject* modelObject() const { return _model; }
    void setModelObject(QObject* model);
    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    QString query() const { return _query; }
    void setQuery(const QString& query);
    MemberListModel* members() { return &_list; }
    bool loaded() const { return _loaded; }
    bool pointsOn() const { return _pointsOn; }
    QString loadError() const { return _loadError; }
    QString countTitle() const;
    bool searchShown() const { return _loaded && !_list.all().empty(); }
    bool skeletonShown() const { return !_loaded && _loadError.isEmpty(); }
    bool emptyShown() const { return _loaded && _list.all().empty(); }
    bool listShown() const { return _list.rowCount() > 0; }
    bool nobodyShown() const { return _loaded && !_list.all().empty() && _list.rowCount() == 0; }
    // How many loads were started.
    quint64 loads() const { return _loads; }

    // The members and the points flag of an answer, as a load stores them.
    void setAnswer(CustomersAnswer answer);

    // The screen was shown: the first load (once).
    Q_INVOKABLE void start();
    // "Retry" and the return from a member sheet: a new load; the answer of an earlier one is dropped.
    Q_INVOKABLE void load();
    // What the member sheet is given for a shown row (empty outside the rows).
    Q_INVOKABLE QVariantMap memberAt(int row) const;
    // A fixed text of the screen in its wording.
    QString word(const QString& name) const;
    QVariantMap words() const;

signals:
    void modelChanged();
    void changed();

private:
    // The front, made on first use over the model and made afresh when the model changes.
    std::shared_ptr<const CustomersApi> api();
    QCoro::Task<void> _load(quint64 load, std::shared_ptr<const CustomersApi> api);

    QPointer<harlune::ui::AppModel> _model;
    std::shared_ptr<const CustomersApi> _api{};
    QString _wording = QStringLiteral("en");
    QString _query{};
    MemberListModel _list;
    bool _loaded = false;
    bool _pointsOn = false;
    QString _loadError{};
    bool _started = false;
    quint64 _loads = 0;
};

} // namespace brenvik
