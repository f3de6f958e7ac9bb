/*
 * Turns a caught exception into the sentence to show, rethrowing it so that the catch clauses can
 * choose the wording by type.
 */
#include "brenvik_app/src/cloud/business/website/failure_text_form.h"

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "platform/core/user_error.h"

namespace brenvik {

QString failureTextForm(const std::exception_ptr& failure) {
    static const QString badState = QStringLiteral("Bad state: ");
    try {
        // Needs a non-null pointer. The first clause that matches wins, so std::exception has to
        // stay behind the named types.
        std::rethrow_exception(failure);
    } catch (const ExtrasNotConnected& missing) {
        return badState + missing.message();
    } catch (const BusinessNotConnected& missing) {
        return badState + missing.message();
    } catch (const platform::UserError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}

} // namespace brenvik
