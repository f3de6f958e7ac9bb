#pragma once

#include "brenvik_app/src/cloud/pay_in_person/native_tap_to_pay.h"

namespace brenvik {

// Tap to Pay on an Android staff phone, over the channel "brenvik/android-tap-to-pay".
class NativeAndroidTapToPay final : public ChannelTapToPay {
public:
    static QString channelName();

    // `host`: the platform the program runs on (tests pretend to be a phone); the registries default to the
    // program's own.
    explicit NativeAndroidTapToPay(
        PhonePlatform host = hostPhonePlatform(),
        platform::MethodChannels& nativeSide = platform::MethodChannels::instance(),
        platform::MethodChannels& appSide = appSideMethodChannels());
};

} // namespace brenvik
