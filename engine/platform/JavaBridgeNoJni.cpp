// The Java bridge of a build without JNI (the browser): only registered natives answer.
#include "engine/platform/JavaBridge.h"

namespace engine {

bool JavaBridge::hasJavaVM() {
    return false;
}

bool JavaBridge::vmHasStaticMethod(const char*, const char*, const char*) {
    return false;
}

bool JavaBridge::vmCallStaticStringMethod(const char*, const char*, const std::string&, const std::string&,
                                          std::string*) {
    return false;
}

} // namespace engine
