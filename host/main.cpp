/*
 * Turns the command line into options and runs the app with them, returning its result as the exit
 * status; a bad command line exits with 2, a help request with 0.
 */
#include <cstdio>
#include <string>

#include "host/App.h"
#include "host/CommandLine.h"

int main(int argc, char** argv) {
    host::Options options;
    host::ParseResult parsed = host::parseCommandLine(argc, argv, options);
    if (parsed.status == host::ParseStatus::Error) {
        std::fprintf(stderr, "swingshot: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.status == host::ParseStatus::Help) {
        std::fputs(host::helpText("swingshot").c_str(), stdout);
        return 0;
    }
    return host::runApp(options, argc > 0 && argv[0] ? argv[0] : "swingshot");
}
