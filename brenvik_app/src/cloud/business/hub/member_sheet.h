#pragma once

#include "brenvik_app/src/cloud/business/engine/customers_api.h"
#include "brenvik_app/src/cloud/business/engine/website_member.h"
// The generated meta-object code reads the model through this and needs the class.
#include "harlune_ui/state/app_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace brenvik {

// The member sheet: one website member's details and, when the business runs points, the balance with
// the latest movements and a form that adds or takes off points with a reason the member sees. One points
// load and one change at a time; a change cannot start while a load runs.
class MemberSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY changed)
    // The member as the customers screen hands it over (memberMap).
    Q_PROPERTY(QVariantMap member READ memberVariant WRITE setMemberVariant NOTIFY changed)
    Q_PROPERTY(bool pointsOn READ pointsOn WRITE setPointsOn NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // The fixed texts in the wording, by name.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // The two inputs, as typed.
    Q_PROPERTY(QString pointsText READ pointsText WRITE setPointsText NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // Empty when there is none.
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(QString saveError READ saveError NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // "Member since " and the date; empty without a joining time.
    Q_PROPERTY(QString sinceLine READ sinceLine NOTIFY changed)
    // [{key, label, value, selectable}] of the details list.
    Q_PROPERTY(QVariantList details READ details NOTIFY changed)
    Q_PROPERTY(QString balanceLine READ balanceLine NOTIFY changed)
    // [{line, points}] of the first 10 movements: the date and what happened, and the points.
    Q_PROPERTY(QVariantList history READ history NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)

public:
    // How many movements the sheet lists.
    static constexpr int historyShown = 10;

    explicit MemberSheetState(QObject* parent = nullptr);

    // A member as a map for QML, and back; the optional fields are null when absent.
    static QVariantMap memberMap(const Member& member);
    static Member memberFromMap(const QVariantMap& map);

    QObject* modelObject() const { return _model; }
    void setModelObject(QObject* model);
    const Member& member() const { return _member; }
    void setMember(const Member& member);
    QVariantMap memberVariant() const { return memberMap(_member); }
    void setMemberVariant(const QVariantMap& map) { setMember(memberFromMap(map)); }
    bool pointsOn() const { return _pointsOn; }
    void setPointsOn(bool on);
    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    QString pointsText() const { return _pointsText; }
    void setPointsText(const QString& text);
    QString noteText() const { return _noteText; }
    void setNoteText(const QString& text);
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    QString loadError() const { return _loadError; }
    QString saveError() const { return _saveError; }
    const std::optional<PointsInfo>& info() const { return _info; }

    QString title() const;
    QString sinceLine() const;
    QVariantList details() const;
    // The loaded balance, else the member's points, else 0.
    qint64 balance() const;
    QString balanceLine() const;
    QVariantList history() const;
    QString saveLabel() const;

    // The points text as a change: trimmed, U+2212 read as "-", digits normalised; none for no whole
    // number or 0.
    static std::optional<qint64> pointsChange(const QString& typed);

    // The sheet was shown: the first points load when the business runs points (once).
    Q_INVOKABLE void start();
    // "Retry": the points and their history again; nothing while a load runs.
    Q_INVOKABLE void load();
    // "Change points"; nothing while a load or a change runs.
    Q_INVOKABLE void adjust();
    QString word(const QString& name) const;
    QVariantMap words() const;

signals:
    void changed();

private:
    // The front, made on first use over the model and made afresh when the model changes.
    std::shared_ptr<const CustomersApi> api();
    QCoro::Task<void> _load(std::shared_ptr<const CustomersApi> api, qint64 customer);
    QCoro::Task<void> _adjust(std::shared_ptr<const CustomersApi> api, qint64 customer, qint64 points,
                              QString note);

    QPointer<harlune::ui::AppModel> _model;
    std::shared_ptr<const CustomersApi> _api{};
    Member _member{};
    bool _pointsOn = false;
    QString _wording = QStringLiteral("en");
    QString _pointsText{};
    QString _noteText{};
    bool _loading = false;
    bool _saving = false;
    QString _loadError{};
    QString _saveError{};
    std::optional<PointsInfo> _info{};
    bool _started = false;
};

} // namespace brenvik
