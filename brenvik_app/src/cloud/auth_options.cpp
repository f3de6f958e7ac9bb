#include "brenvik_app/src/cloud/auth_options.h"

#include "brenvik_app/src/cloud/answer_fields.h"

namespace brenvik {

AuthOptions AuthOptions::defaults() {
    return AuthOptions{};
}

AuthOptions AuthOptions::fromJson(const Json& answer) {
    AuthOptions options;
    options.deviceCredential = answer_fields::trueOnlyWhenTrue(answer, "device_credential");
    options.email = answer_fields::trueOnlyWhenTrue(answer, "email");
    options.password = answer_fields::trueOnlyWhenTrue(answer, "password");
    options.passkey = answer_fields::trueOnlyWhenTrue(answer, "passkey");
    options.phone = answer_fields::trueOnlyWhenTrue(answer, "phone");
    options.apple = answer_fields::trueOnlyWhenTrue(answer, "apple");
    options.google = answer_fields::trueOnlyWhenTrue(answer, "google");
    options.microsoft = answer_fields::trueOnlyWhenTrue(answer, "microsoft");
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
