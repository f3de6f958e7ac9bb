#pragma once

#include <QImage>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace brenvik {

class ControlApi;

// A picture below the API base: its bytes fetched once when first shown, decoded once, kept while the
// photo lives. Subclasses give the path and their own sentences.
class FetchedPhoto : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QImage image READ image NOTIFY changed)
public:
    enum class State { Idle, Loading, Ready, Failed, Undecodable };
    Q_ENUM(State)

    ~FetchedPhoto() override;

    State state() const { return _state; }
    const QImage& image() const { return _image; }
    void setWording(const QString& wording);

    // Starts the one fetch; later calls do nothing.
    Q_INVOKABLE void show();
    QCoro::Task<void> fetch();

signals:
    void changed();

protected:
    // `path` is below the API base; none fails the photo without asking. Failures are logged in
    // `logCategory`, named `what`. The client must outlive the photo.
    FetchedPhoto(ControlApi& api, std::optional<QString> path, QMessageLogger::CategoryFunction logCategory,
                 const char* what, QObject* parent);

    const QString& wording() const { return _wording; }

private:
    ControlApi& _api;
    std::optional<QString> _path{};
    QMessageLogger::CategoryFunction _log = nullptr;
    const char* _what = "";
    QString _wording{QStringLiteral("en")};
    State _state = State::Idle;
    QImage _image{};
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace brenvik
