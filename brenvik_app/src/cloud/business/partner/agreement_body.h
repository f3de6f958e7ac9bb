#pragma once

#include "brenvik_app/src/cloud/business/partner/partner_api.h"
#include "brenvik_app/src/cloud/business/partner/partner_step_body.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The agreement step: the version in force with its text, the versions already accepted with their signed
// copies, and the signature form while the current version still needs accepting and the person may manage
// the partner details. Only the latest agreement request is applied, so a slow earlier answer cannot replace
// the one that follows an acceptance.
class AgreementBodyState : public PartnerStepBodyState {
    Q_OBJECT
    QML_ELEMENT
    // No agreement answer yet and no failure: the placeholder shows.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The failure of the latest agreement request; it replaces the whole body.
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(bool hasVersion READ hasVersion NOTIFY changed)
    Q_PROPERTY(QString versionChip READ versionChip NOTIFY changed)
    Q_PROPERTY(QString labelChip READ labelChip NOTIFY changed)
    // "neutral", "green" or "amber".
    Q_PROPERTY(QString labelTone READ labelTone NOTIFY changed)
    // The deadline note; empty when there is none to show.
    Q_PROPERTY(QString dueLine READ dueLine NOTIFY changed)
    Q_PROPERTY(QString agreementText READ agreementText NOTIFY changed)
    // One map per accepted version: id, title, line.
    Q_PROPERTY(QVariantList signedRows READ signedRows NOTIFY changed)
    Q_PROPERTY(bool canSign READ canSign NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY changed)
    Q_PROPERTY(bool agree READ agree WRITE setAgree NOTIFY changed)
    Q_PROPERTY(bool maySign READ maySign WRITE setMaySign NOTIFY changed)
    Q_PROPERTY(bool accepting READ accepting NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY changed)
    Q_PROPERTY(QString acceptLabel READ acceptLabel NOTIFY changed)
    // notReady, nameLabel, roleLabel, agreeLabel, maySignLabel, viewCopy, close.
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // The signed copy last fetched, as the dialog shows it.
    Q_PROPERTY(QString copyTitle READ copyTitle NOTIFY changed)
    Q_PROPERTY(QString copyText READ copyText NOTIFY changed)
    Q_PROPERTY(QString copyAcceptedLine READ copyAcceptedLine NOTIFY changed)
    // "SHA-256: " and the digest; empty when the service sent no usable digest.
    Q_PROPERTY(QString copyDigestLine READ copyDigestLine NOTIFY changed)
    // The dialog's one selectable text: the copy's text, an empty line, the accepted line and the digest
    // line.
    Q_PROPERTY(QString copyBody READ copyBody NOTIFY changed)

public:
    explicit AgreementBodyState(QObject* parent = nullptr);

    bool loading() const { return !_answer && !_loadError; }
    QString loadError() const { return _loadError.value_or(QString()); }
    const std::optional<AgreementAnswer>& answer() const { return _answer; }
    bool hasVersion() const;
    QString versionChip() const;
    QString labelChip() const;
    QString labelTone() const;
    QString dueLine() const;
    QString agreementText() const;
    QVariantList signedRows() const;
    // A current version that is still needed, and a person who may manage the partner details.
    bool canSign() const;

    const QString& name() const { return _name; }
    void setName(const QString& name);
    const QString& role() const { return _role; }
    void setRole(const QString& role);
    bool agree() const { return _agree; }
    void setAgree(bool agree);
    bool maySign() const { return _maySign; }
    void setMaySign(bool maySign);
    bool accepting() const { return _accepting; }
    QString error() const { return _error.value_or(QString()); }
    // Not accepting, both ticks, and name and role of at least two characters once trimmed.
    bool canAccept() const;
    QString acceptLabel() const;
    QVariantMap words() const;

    QString copyTitle() const;
    QString copyText() const;
    QString copyAcceptedLine() const;
    QString copyDigestLine() const;
    QString copyBody() const;
    const std::optional<SignedCopy>& copy() const { return _copy; }

    // The accept button: accepts the current version when the form allows it.
    Q_INVOKABLE void pressAccept();
    // A signed row's "View copy".
    Q_INVOKABLE void viewCopy(const QString& signedId);

    // Accepts the version, then reads the agreement and the partner record again.
    QCoro::Task<void> accept(QString versionId);
    // Fetches the signed copy and opens its dialog; a failure goes to the snack bar.
    QCoro::Task<void> showSigned(QString signedId);

signals:
    // A signed copy arrived: the view opens its dialog.
    void signedCopyShown();

protected:
    void started() override;

private:
    QCoro::Task<void> loadAgreement();

    std::optional<AgreementAnswer> _answer{};
    std::optional<QString> _loadError{};
    // Counts the agreement requests: only the latest one's answer is applied.
    int _loads = 0;
    QString _name{};
    QString _role{};
    bool _agree = false;
    bool _maySign = false;
    bool _accepting = false;
    std::optional<QString> _error{};
    std::optional<SignedCopy> _copy{};
    int _copies = 0;
};

} // namespace brenvik
