// Keeps host_app non-empty while the host is small; the version string the host prints.
namespace host {
const char* versionString() {
    return "swingshot 0.1";
}
} // namespace host
