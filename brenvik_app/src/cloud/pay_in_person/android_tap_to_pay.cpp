/*
 * Binds the shared channel-based Tap to Pay to Android: the served platform is fixed, while the
 * host platform and both channel registries come from the caller.
 */
#include "brenvik_app/src/cloud/pay_in_person/android_tap_to_pay.h"

namespace brenvik {

QString NativeAndroidTapToPay::channelName() {
    return QStringLiteral("brenvik/android-tap-to-pay");
}

NativeAndroidTapToPay::NativeAndroidTapToPay(PhonePlatform host, platform::MethodChannels& nativeSide,
                                             platform::MethodChannels& appSide)
    : ChannelTapToPay(NativeChannel{channelName(), &nativeSide, &appSide}, PhonePlatform::android, host) {}

} // namespace brenvik
