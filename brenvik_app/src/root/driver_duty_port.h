#pragma once

namespace brenvik {

class CloudSessionPort;

// The keeper of a driver's on-duty location sharing, bound to the cloud session. Not part of this build
// yet: this base is its idle form.
class DriverDutyPort {
public:
    virtual ~DriverDutyPort() = default;
    // Follows the session (null: none).
    virtual void watch(CloudSessionPort* /*session*/) {}
};

} // namespace brenvik
