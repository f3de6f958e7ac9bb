#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace brenvik {
class ShareSheet;
}

namespace brenvik {

// "Your free review link": the business's Google review link with its QR code, copied, shared as text, or
// shared as a QR picture to save or print; without a link it offers to connect Google. One share runs at a
// time. Once the dialog is closed a share still running finishes without sharing or showing anything.
class VisibilityReviewLinkDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Empty when Google is not connected.
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY changed)
    Q_PROPERTY(bool hasLink READ hasLink NOTIFY changed)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    // "qr" while the QR picture is made and shared, "share" while the link is shared, else empty.
    Q_PROPERTY(QString working READ working NOTIFY changed)
    // The last failed share's message; empty when none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr char kQrFileName[] = "brenvik-review-qr.png";
    // Makes the PNG of the QR picture; replaceable so that tests can hold it. Runs off the UI thread by
    // default.
    using QrMaker = std::function<QCoro::Task<QByteArray>(QString)>;

    explicit VisibilityReviewLinkDialogState(QObject* parent = nullptr);

    const QString& link() const { return _link; }
    void setLink(const QString& link);
    bool hasLink() const { return !_link.isEmpty(); }
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool copied() const { return _copied; }
    QString working() const { return _working.value_or(QString()); }
    QString error() const { return _error.value_or(QString()); }
    QVariantMap words() const;
    void setQrMaker(QrMaker maker) { _qrMaker = std::move(maker); }
    // The view the dialog was opened from: the share sheet is the one placed above it.
    void setOrigin(QQuickItem* origin) { _origin = origin; }

    // Puts the link on the clipboard.
    Q_INVOKABLE void copy();
    // "Download or print QR" (asQr) or "Share", the share sheet anchored at `place`, the pressed button.
    Q_INVOKABLE void share(QQuickItem* place, bool asQr);
    // The dialog is gone: nothing more is shared or shown.
    Q_INVOKABLE void dismiss();
    bool dismissed() const { return _dismissed; }

signals:
    void changed();

private:
    static QCoro::Task<void> runShare(QPointer<VisibilityReviewLinkDialogState> self,
                                      QPointer<ShareSheet> sheet, QPointer<QQuickItem> place, QString link,
                                      QString subject, bool asQr, QrMaker maker);
    bool shownStill() const { return !_dismissed; }
    void finish(std::optional<QString> failure);

    QString _link{};
    QString _wording = QStringLiteral("en");
    bool _copied = false;
    std::optional<QString> _working{};
    std::optional<QString> _error{};
    bool _dismissed = false;
    QrMaker _qrMaker{};
    QPointer<QQuickItem> _origin{};
};

// Opens the review link dialog over `context` for the link (none when Google is not connected): true when
// the owner chose "Connect Google", false for "Done", none when it was dismissed or could not be shown.
QCoro::Task<std::optional<bool>> showVisibilityReviewLinkDialog(QQuickItem* context,
                                                                std::optional<QString> link);

} // namespace brenvik
