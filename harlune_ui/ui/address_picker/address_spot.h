#pragma once

#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/core/notifier.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::ui {

/**
 * @brief The business address and its pin, owned by the page that shows the address picker: the page
 * reads it whenever it saves. Notifies after every set().
 */
class AddressSpot : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The address text the picker's field edits; starts empty. */
    Q_PROPERTY(harlune::ui::TextController* address READ address CONSTANT)
    Q_PROPERTY(bool hasPin READ hasPin NOTIFY changed)
    /** @brief The pin's latitude; NaN without a pin. */
    Q_PROPERTY(double lat READ latOrNaN NOTIFY changed)
    /** @brief The pin's longitude; NaN without a pin. */
    Q_PROPERTY(double lng READ lngOrNaN NOTIFY changed)

public:
    explicit AddressSpot(QObject* parent = nullptr);

    TextController* address() const { return _address; }
    std::optional<double> lat() const { return _lat; }
    std::optional<double> lng() const { return _lng; }
    bool hasPin() const { return _lat.has_value() && _lng.has_value(); }
    double latOrNaN() const;
    double lngOrNaN() const;

    /** @brief Sets both coordinates (either may be none); a non-empty address replaces the text. */
    void set(std::optional<double> lat, std::optional<double> lng, const QString& address = {});

private:
    TextController* _address{nullptr};
    std::optional<double> _lat{};
    std::optional<double> _lng{};
};

} // namespace harlune::ui
