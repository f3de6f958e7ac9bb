#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace brenvik {

class ControlApi;

// One order claim in full, with the business's evidence or challenge. The claim's texts reach the view as
// plain strings for plain-text labels; nothing from the claim is ever read as markup.
class ClaimThread : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the claims page for one claim.")
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString claimText READ claimText NOTIFY changed)
    Q_PROPERTY(QString amountLine READ amountLine NOTIFY changed)
    Q_PROPERTY(QString outcomeLine READ outcomeLine NOTIFY changed)
    Q_PROPERTY(QString refundLine READ refundLine NOTIFY changed)
    // One map per event: {"title", "subtitle"}.
    Q_PROPERTY(QVariantList events READ events NOTIFY changed)
    Q_PROPERTY(QStringList photoIds READ photoIds NOTIFY changed)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    // The field's character counter in Persian digits ("۷/۸۰۰۰"); empty in English, which shows none.
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY changed)
    Q_PROPERTY(QByteArray photo READ photo NOTIFY changed)
public:
    // The texts the evidence field takes at most.
    static constexpr int draftLargest = 8000;

    // `path` is the claim's path below the API base, its ids already encoded. The client must outlive the
    // thread. Nothing is sent until load().
    ClaimThread(ControlApi& api, QString path, QObject* parent = nullptr);
    ~ClaimThread() override;

    QString wording() const { return _wording; }
    void setWording(const QString& wording);
    bool loaded() const { return _claim.has_value(); }
    QString error() const { return _error.value_or(QString()); }
    bool busy() const { return _busy; }
    QString claimText() const;
    QString amountLine() const;
    QString outcomeLine() const;
    QString refundLine() const;
    QVariantList events() const;
    QStringList photoIds() const;
    QString draft() const { return _draft; }
    void setDraft(const QString& draft);
    QString counter() const;
    bool hasPhoto() const { return _photo.has_value(); }
    QByteArray photo() const { return _photo.value_or(QByteArray()); }
    const std::optional<Json>& claim() const { return _claim; }

    // "Load claim" and the first load.
    Q_INVOKABLE void reload();
    // A picked picture: kept when it can be sent (replacing an earlier one), otherwise refused with the
    // photo check's sentence and the earlier photo kept.
    Q_INVOKABLE void pickPhoto(const QByteArray& bytes);
    // The gallery could not be opened.
    Q_INVOKABLE void photoPickFailed(const QString& message);
    Q_INVOKABLE void send();
    // Fetches the photo and hands it over through photoReady.
    Q_INVOKABLE void viewPhoto(const QString& photoId);
    Q_INVOKABLE QString text(const QString& english, const QString& wording = {}) const;

    QCoro::Task<void> load();
    QCoro::Task<void> sendEvidence();
    QCoro::Task<void> fetchPhoto(QString photoId);

    // The evidence body: {"text"} and, with a photo, "photo" in standard base64 with "=" padding.
    static Json evidenceBody(const QString& text, const std::optional<QByteArray>& photo);

signals:
    void changed();
    void photoReady(const QByteArray& bytes);
    // A one-off message for a snack bar.
    void notice(const QString& message);

private:
    void setError(std::optional<QString> error);

    ControlApi& _api;
    QString _path{};
    QString _wording{QStringLiteral("en")};
    std::optional<Json> _claim{};
    std::optional<QString> _error{};
    QString _draft{};
    std::optional<QByteArray> _photo{};
    bool _busy = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace brenvik
