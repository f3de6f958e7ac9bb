#pragma once

#include "brenvik_app/src/cloud/business/partner/partner_api.h"
#include "brenvik_app/src/cloud/business/partner/partner_lookups.h"
#include "brenvik_app/src/cloud/business/partner/partner_step_body.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

// The card of one premises as the list shows it.
struct BranchCard {
    // "branch-" and the branch's id.
    QString key{};
    QString id{};
    QString title{};
    QString subtitle{};
};

// The card of `branch` in a wording ("en", "fa", "faDigits").
BranchCard branchCard(const PartnerBranch& branch, const QString& wording);

// The premises step: the business's premises as the screen's partner answer holds them, each removable while
// the details may change, and a form that adds one more, with a finder in the food hygiene rating register.
// Every add and removal is sent at once and the record read again; nothing is left to store on a move.
//
// The finder searches for the name and postcode as they were when the body last changed shape (a tick, the
// finder opening or closing, a pick, an add starting or ending, a new partner answer), not at every key
// press: a search per keystroke would flood the register.
class BranchesBodyState : public PartnerStepBodyState {
    Q_OBJECT
    QML_ELEMENT
    // key, id, title, subtitle: one per branch in the answer's order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The form and the delete buttons show only while the details may change.
    Q_PROPERTY(bool formShown READ formShown NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString postcode READ postcode WRITE setPostcode NOTIFY changed)
    Q_PROPERTY(QString council READ council WRITE setCouncil NOTIFY changed)
    // The picked rating id; null for none.
    Q_PROPERTY(QVariant fhrsId READ fhrsIdValue NOTIFY changed)
    Q_PROPERTY(bool registered READ registered WRITE setRegistered NOTIFY changed)
    Q_PROPERTY(bool adding READ adding NOTIFY changed)
    Q_PROPERTY(bool finding READ finding NOTIFY changed)
    // What the finder searches for.
    Q_PROPERTY(QString finderName READ finderName NOTIFY changed)
    Q_PROPERTY(QString finderPostcode READ finderPostcode NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(QString addLabel READ addLabel NOTIFY changed)
    // nameLabel, addressLabel, postcodeLabel, find, councilLabel, councilHint, registeredLabel, remove.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit BranchesBodyState(QObject* parent = nullptr);

    // The screen's branches, read afresh from its answer.
    std::vector<PartnerBranch> branches() const;
    QVariantList rows() const;
    bool formShown() const { return editable(); }
    QString heading() const;

    const QString& name() const { return _name; }
    void setName(const QString& name);
    const QString& address() const { return _address; }
    void setAddress(const QString& address);
    const QString& postcode() const { return _postcode; }
    void setPostcode(const QString& postcode);
    const QString& council() const { return _council; }
    void setCouncil(const QString& council);
    const std::optional<qint64>& fhrsId() const { return _fhrsId; }
    QVariant fhrsIdValue() const;
    bool registered() const { return _registered; }
    void setRegistered(bool registered);
    bool adding() const { return _adding; }
    bool finding() const { return _finding; }
    const QString& finderName() const { return _finderName; }
    const QString& finderPostcode() const { return _finderPostcode; }
    // Not adding, and a postcode that is more than white space.
    bool canAdd() const;
    QString addLabel() const;
    QVariantMap words() const;

    // "Find its food hygiene rating".
    Q_INVOKABLE void openFinder();
    // The finder's answer: a match's fields, or an empty map for premises not listed yet.
    Q_INVOKABLE void pickPremises(const QVariantMap& premises);
    void pick(const std::optional<PremisesMatch>& match);
    // The add button; nothing while it is disabled.
    Q_INVOKABLE void add();
    // A card's delete button.
    Q_INVOKABLE void remove(const QString& branchId);

    // Sends the branch typed in the form, empties the form and reads the record again; a failed request
    // keeps the inputs and goes to the snack bar.
    QCoro::Task<void> _add();
    // Removes the branch and reads the record again; a failure goes to the snack bar and the list stays.
    QCoro::Task<void> removeBranch(QString branchId);

protected:
    void started() override;

private:
    // The body changed shape: the finder takes the name and postcode as they are now.
    void rebuild();

    QString _name{};
    QString _address{};
    QString _postcode{};
    QString _council{};
    std::optional<qint64> _fhrsId{};
    bool _registered = false;
    bool _adding = false;
    bool _finding = false;
    QString _finderName{};
    QString _finderPostcode{};
};

} // namespace brenvik
