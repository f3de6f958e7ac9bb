#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// The largest photo the claims accept, in bytes.
inline constexpr qsizetype photoLargestBytes = 3'000'000;
// The longest side a picked picture keeps, in pixels, and the quality it is re-encoded with.
inline constexpr int photoLargestSide = 1280;
inline constexpr int photoQuality = 82;

// Whether the bytes start as a JPEG (FF D8) or a PNG (89 50 4E 47); the name of the file never counts.
bool isJpegOrPng(const QByteArray& bytes);

// The message for a photo that cannot be sent (not a JPEG or PNG, or too big) in the wording; none when it
// can be sent.
std::optional<QString> photoProblem(const QByteArray& bytes, const QString& wording = QStringLiteral("en"));

// The picked file's bytes as the claims send them: a JPEG or PNG whose long side is over the limit is
// scaled down and re-encoded in its own format; anything else comes back as read. None when the file cannot
// be read, or is a JPEG or PNG that cannot be decoded.
std::optional<QByteArray> pickedPhotoBytes(const QString& path);

// Picks one photo: the view opens its file picker (a dialog in the app, scripted in tests) and hands the
// chosen file to accept(), or calls cancel(). Answers through picked / cancelled / failed.
class PhotoPick : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY wordingChanged)
public:
    explicit PhotoPick(QObject* parent = nullptr)
        : QObject(parent) {}

    QString wording() const { return _wording; }
    void setWording(const QString& wording);

    // The file the customer chose.
    Q_INVOKABLE void accept(const QUrl& file);
    Q_INVOKABLE void cancel();
    // The problem text of the bytes, empty when they can be sent (for the views).
    Q_INVOKABLE QString problemOf(const QByteArray& bytes) const;

signals:
    void wordingChanged();
    void picked(const QByteArray& bytes);
    void cancelled();
    // The photos could not be opened; `message` is the text to show in a snack bar.
    void failed(const QString& message);

private:
    QString _wording{QStringLiteral("en")};
};

} // namespace brenvik
