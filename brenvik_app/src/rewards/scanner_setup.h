#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brenvik {

class RewardQrCamera;

// The text of the set-up's test QR.
inline constexpr char16_t kScannerTestCode[] = u"brenvik-scanner-test";

// The scanner set-up: a scanner in keyboard mode types the test QR into the test field and presses Enter,
// or the device camera reads it; the kind that read exactly the test code is reported once per test.
class ScannerSetupState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString testCode READ testCode CONSTANT)
    Q_PROPERTY(QString fieldText READ fieldText WRITE setFieldText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)
    // The page whose camera the camera test uses and whose chooseScanner gets the kind (QML).
    Q_PROPERTY(QObject* page READ page WRITE setPage NOTIFY changed)

public:
    explicit ScannerSetupState(QObject* parent = nullptr);

    // Given in C++ instead of a page.
    void setOnChosen(std::function<void(QString)> onChosen) { _onChosen = std::move(onChosen); }
    void setCamera(RewardQrCamera* camera) { _camera = camera; }

    QString testCode() const { return QString::fromUtf16(kScannerTestCode); }
    const QString& fieldText() const { return _field; }
    void setFieldText(const QString& text);
    bool busy() const { return _busy; }
    const QString& error() const { return _error; }
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    QVariantMap words() const;
    QObject* page() const { return _page; }
    void setPage(QObject* page);

    // Enter in the test field.
    Q_INVOKABLE void submitField();
    // "Test device camera".
    Q_INVOKABLE void testCamera();

    void _check(const QString& code, const QString& kind);
    QCoro::Task<void> _camera_();

signals:
    void changed();

private:
    RewardQrCamera* camera() const;

    std::function<void(QString)> _onChosen{};
    RewardQrCamera* _camera = nullptr;
    QObject* _page = nullptr;
    QString _field{};
    bool _busy = false;
    QString _error{};
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
