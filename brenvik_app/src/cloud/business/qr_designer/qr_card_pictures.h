#pragma once

#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"
#include "platform/async/cancel_source.h"
#include "platform/core/user_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik {

// A card picture that could not be had; its sentence is shown as it is.
class QrPictureError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// Fetches and decodes the pictures that card documents draw: data URLs read in place, https addresses
// from anywhere, and plain http only from the studio's own origin (same scheme, host and port), so that a
// document cannot send the designer to any other address on the owner's network. One picture at a time.
class QrCardPictureLoader {
public:
    struct Limits {
        // Until the answer begins, and between two pieces of its body.
        std::chrono::milliseconds timeout{15'000};
        // More bytes than this are refused.
        qsizetype maxBytes = 6'291'456;
        // Wider pictures are scaled down to this width, keeping their proportions.
        int maxWidth = 1600;
    };

    explicit QrCardPictureLoader(Limits limits);
    QrCardPictureLoader();
    ~QrCardPictureLoader();
    QrCardPictureLoader(const QrCardPictureLoader&) = delete;
    QrCardPictureLoader& operator=(const QrCardPictureLoader&) = delete;

    const Limits& limits() const { return _limits; }

    // Every picture of the documents' "img" steps, in order, each source once. The loader is held for
    // the whole run, so the run may outlive its owner. Fails with the first failure, keeping nothing.
    static QCoro::Task<std::shared_ptr<QrCardImages>> load(std::shared_ptr<QrCardPictureLoader> loader,
                                                           std::vector<std::shared_ptr<const Json>> docs,
                                                           QString origin, QString wording);

    // Stops every fetch under way; the runs fail with a cancellation.
    void close();

    // Where a source is fetched from: resolved against the origin, none when it may not be fetched.
    static std::optional<QUrl> addressOf(const QString& source, const QString& origin);
    // The bytes of a "data:" URL (base64 or percent-encoded); none when it is malformed.
    static std::optional<QByteArray> dataUrlBytes(const QString& source);
    // The first picture of the bytes, no wider than `maxWidth`; null when they hold no picture.
    static QImage decode(const QByteArray& bytes, int maxWidth);

private:
    static QCoro::Task<QImage> pictureOf(std::shared_ptr<QrCardPictureLoader> loader, QString source,
                                         QString origin, QString wording);
    static QCoro::Task<QByteArray> bytesOf(std::shared_ptr<QrCardPictureLoader> loader, QString source,
                                           QString origin, QString wording);
    static QCoro::Task<QByteArray> fetch(std::shared_ptr<QrCardPictureLoader> loader, QUrl address,
                                         QString wording);

    Limits _limits{};
    platform::http::HttpClient _client;
    platform::CancelSource _cancel;
};

} // namespace brenvik
