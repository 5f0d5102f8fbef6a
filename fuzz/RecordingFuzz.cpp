// A recording's text from anywhere: it reads, or is refused with one line naming a line; and what
// reads is written again to a text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/record/RecordingFile.h"

namespace {

namespace rec = host::recording;

// The header comes first, the events keep their stored order and the end line closes the text; the
// round trip below needs the parser to accept exactly this sequence.
std::string write(const rec::Recording& r) {
    std::string text = rec::headerText(r);
    for (const rec::Event& e : r.events)
        text += rec::eventLine(e);
    return text + rec::endLine(r.endFrame);
}

// Compares these fields whatever the event's kind, and numbers without tolerance, so a value that
// loses digits when written counts as a difference.
bool sameEvent(const rec::Event& a, const rec::Event& b) {
    return a.frame == b.frame && a.kind == b.kind && a.id == b.id && a.phase == b.phase && a.x == b.x &&
           a.y == b.y && a.screen == b.screen && a.key == b.key && a.width == b.width &&
           a.height == b.height && a.name == b.name && a.text == b.text && a.seconds == b.seconds &&
           a.on == b.on && a.state == b.state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rec::Recording read;
    std::string error;
    if (!rec::parse(text, &read, &error)) {
        if (error.rfind("line ", 0) != 0 || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    rec::Recording again;
    // Text that was accepted once must be accepted again after rewriting, so a refusal here is a
    // failure.
    if (!rec::parse(write(read), &again, &error)) __builtin_trap();
    if (again.version != read.version || again.seed != read.seed || again.clockStart != read.clockStart ||
        again.clockOffset != read.clockOffset || again.window != read.window || again.width != read.width ||
        again.height != read.height || again.endFrame != read.endFrame ||
        again.save.size() != read.save.size() || again.events.size() != read.events.size())
        __builtin_trap();
    // The sizes were compared above, so one index serves both lists.
    for (std::size_t i = 0; i < read.save.size(); ++i)
        if (again.save[i].key != read.save[i].key || again.save[i].text != read.save[i].text)
            __builtin_trap();
    for (std::size_t i = 0; i < read.events.size(); ++i)
        if (!sameEvent(again.events[i], read.events[i])) __builtin_trap();
    return 0;
}
