/*
 * Answers the version text that was fixed when this was compiled.
 */
#include "host/BuildVersion.h"

#include "BuildVersionText.h"

namespace host {

const char* buildVersion() {
    return SWINGSHOT_BUILD_VERSION;
}

} // namespace host
