#pragma once

// Two-step verification over a real cloud session on the stand-in: the panel inside a snack messenger, the
// wizard and the set-up dialog it opens, the codes the stand-in "sent", an authenticator's codes computed
// from the secret read back out of the drawn QR code, and what the logs said for the secrets checks.

#include "brenvik_app/src/cloud/account/two_step/two_step_panel.h"
#include "brenvik_app/src/cloud/account/two_step/two_step_wizard.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_app/src/views/testing/read_qr.h"

#include <QCryptographicHash>
#include <QDir>
#include <QMessageAuthenticationCode>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace brenvik::two_step_testing {

using harlune::ui::testing::Look;
using platform::testing::runTask;

inline const QString stepUpAccount = QStringLiteral("acct_stepup");
inline const QString stepUpEmail = QStringLiteral("stella.stepup@example.test");
inline const QString stepUpPath = QStringLiteral("/api/me/stepup");

// RFC 4648 base32 to bytes; empty for anything else.
inline QByteArray base32Bytes(const QString& text) {
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : text) {
        const qsizetype value = alphabet.indexOf(c.toUpper());
        if (value < 0)
            return {};
        buffer = (buffer << 5) | quint32(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// The six-digit RFC 6238 code (HMAC-SHA1, 30-second steps) of a base32 secret at a time.
inline QString authenticatorCode(const QString& secret, qint64 unixSeconds) {
    const quint64 counter = quint64(unixSeconds) / 30;
    QByteArray message(8, '\0');
    for (int i = 0; i < 8; ++i)
        message[7 - i] = char((counter >> (8 * i)) & 0xFF);
    const QByteArray mac =
        QMessageAuthenticationCode::hash(message, base32Bytes(secret), QCryptographicHash::Sha1);
    const int at = mac[19] & 0x0F;
    const quint32 value = (quint32(quint8(mac[at]) & 0x7F) << 24) | (quint32(quint8(mac[at + 1])) << 16) |
                          (quint32(quint8(mac[at + 2])) << 8) | quint32(quint8(mac[at + 3]));
    return QStringLiteral("%1").arg(value % 1'000'000, 6, 10, QLatin1Char('0'));
}

using brenvik::testing::readQr;

class TwoStepTest : public account_testing::AccountViewTest {
protected:
    void signIn(const QString& account = stepUpAccount, const std::optional<QString>& totp = std::nullopt) {
        AccountViewTest::signIn(account, totp);
    }

    // The panel inside a snack messenger, handed the session once loaded.
    TwoStepPanelModel* showPanel(const QString& wording = QStringLiteral("en"), Look look = {},
                                 QSize size = {640, 1200}) {
        view = show(QStringLiteral("TwoStepPanel"), wording, look, size);
        return modelOf<TwoStepPanelModel>(view);
    }

    // Waits for the model's next settled() after `start`.
    template <typename Model>
    static bool settleAfter(Model& model, const std::function<void()>& start) {
        QSignalSpy settled(&model, &Model::settled);
        start();
        return !settled.isEmpty() || settled.wait(15'000);
    }

    // The wizard the panel opened; null until it shows.
    TwoStepWizardState* wizard() {
        if (!view)
            return nullptr;
        const QList<TwoStepWizardState*> found = view->findChildren<TwoStepWizardState*>();
        return found.isEmpty() ? nullptr : found.first();
    }

    // The code of the latest message to that address or number.
    QString lastCode(const QString& to) {
        // The control client sends no query: the messages are picked here.
        const Json answer = cloud->control("GET", QStringLiteral("/_standin/outbox"));
        QString code;
        for (const Json& message : answer.value("messages", Json::array())) {
            if (platform::stringOf(message.value("to", Json())) == to)
                code = platform::stringOf(message.value("code", Json()));
        }
        return code;
    }

    // The picture of a shown item, read back as a QR code.
    QString qrOf(const QString& name) {
        QQuickItem* shownItem = item(name);
        if (!shownItem)
            return {};
        const QImage window = harness->grab();
        const QRectF area = shownItem->mapRectToScene(QRectF(0, 0, shownItem->width(), shownItem->height()));
        const qreal ratio = window.devicePixelRatio();
        return readQr(window.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect()));
    }

    // The authenticator app's code now, by the stand-in's clock, for the secret of an otpauth address.
    QString codeNow(const QString& uri) {
        const QString secret = QUrlQuery(QUrl(uri)).queryItemValue(QStringLiteral("secret"));
        return authenticatorCode(secret, cloud->now() / 1000);
    }

    QQuickItem* view = nullptr;
};

} // namespace brenvik::two_step_testing
