#pragma once

#include <QObject>

namespace brenvik {

class AccessibilityWatch;

/**
 * @brief The process-wide "reduce motion" switch of the loading skeletons: on when the application asks
 * for fewer animations (the platform's setting) or while an assistive technology is active.
 */
class ReducedMotion : public QObject {
    Q_OBJECT

public:
    /** @brief The one switch of the process. */
    static ReducedMotion& instance();

    /** @brief Whether motion is to be reduced now. */
    bool isOn() const;
    /** @brief The application's own request, for example from the platform's setting. */
    bool requested() const { return _requested; }
    void setRequested(bool requested);

Q_SIGNALS:
    /** @brief `isOn()` may have changed. */
    void changed();

private:
    friend class AccessibilityWatch;
    ReducedMotion();
    void setAssisted(bool assisted);

    bool _requested{false};
    /** @brief Last state the accessibility layer reported (the platform may not report at all). */
    bool _assisted{false};
    /** @brief Kept here as well: the accessibility layer drops its list of observers at exit. */
    AccessibilityWatch* _watch{nullptr};
};

} // namespace brenvik
