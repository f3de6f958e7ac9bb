/*
 * Hands QML the link's title and line as one map, looked up by key in the delivery settings words.
 */
#include "brenvik_app/src/cloud/deliveries/ai_on_device_link.h"

#include "brenvik_app/src/cloud/deliveries/delivery_settings_words.h"

namespace brenvik {

QVariantMap AiOnDeviceLinkWords::words(const QString& wording) const {
    return delivery_settings_words::words({QStringLiteral("aiTitle"), QStringLiteral("aiLine")}, wording);
}

} // namespace brenvik

#include "moc_ai_on_device_link.cpp"
