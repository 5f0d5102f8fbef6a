// Placeholder entry until the host's command line lands.
#include <cstdio>

namespace host {
const char* versionString();
}

int main() {
    std::printf("%s\n", host::versionString());
    return 0;
}
