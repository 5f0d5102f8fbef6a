#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

// A reference-counted string, used to hand out C strings that stay valid until the autorelease pool
// drains at the end of the frame.
class StringRef : public Ref {
public:
    // A new autoreleased string holding text.
    static StringRef* create(std::string text) {
        StringRef* s = new StringRef(std::move(text));
        s->autorelease();
        return s;
    }
    const std::string& getString() const { return _text; }
    const char* getCString() const { return _text.c_str(); }

private:
    explicit StringRef(std::string text) : _text(std::move(text)) {}
    std::string _text;
};

} // namespace engine
