#include "brenvik_app/src/cloud/auth_options.h"

namespace brenvik {

namespace {

bool exactlyTrue(const Json& answer, const char* key) {
    if (!answer.is_object())
        return false;
    const auto found = answer.find(key);
    return found != answer.end() && found->is_boolean() && found->get<bool>();
}

} // namespace

AuthOptions AuthOptions::defaults() {
    return AuthOptions{};
}

AuthOptions AuthOptions::fromJson(const Json& answer) {
    AuthOptions options;
    options.deviceCredential = exactlyTrue(answer, "device_credential");
    options.email = exactlyTrue(answer, "email");
    options.password = exactlyTrue(answer, "password");
    options.passkey = exactlyTrue(answer, "passkey");
    options.phone = exactlyTrue(answer, "phone");
    options.apple = exactlyTrue(answer, "apple");
    options.google = exactlyTrue(answer, "google");
    options.microsoft = exactlyTrue(answer, "microsoft");
    return options;
}

bool AuthOptions::supports(const QString& method) const {
    if (method == QLatin1String("phone"))
        return phone;
    if (method == QLatin1String("apple"))
        return apple;
    if (method == QLatin1String("google"))
        return google;
    if (method == QLatin1String("microsoft"))
        return microsoft;
    if (method == QLatin1String("email"))
        return email;
    if (method == QLatin1String("password"))
        return password;
    if (method == QLatin1String("passkey"))
        return passkey;
    return false;
}

bool AuthOptions::offersOtherWays() const {
    return phone || apple || google || microsoft;
}

} // namespace brenvik
