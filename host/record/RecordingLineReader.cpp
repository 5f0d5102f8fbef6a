/*
 * Walks one line from left to right with a cursor, _at, that all the reading calls share, so they
 * must be made in the order of the line's fields. A call that cannot read its field goes through
 * fail, which stores a reason and answers false, so a caller can return the result of fail
 * directly. The cursor does not go back after a failure, so the line is to be given up then.
 */
#include "host/record/RecordingLineReader.h"

namespace host {
namespace recording {

bool LineReader::atEnd() {
    skipSpace();
    return _at >= _line.size();
}

// A quote counts only at the start: "a b" in quotes is one word and may even be empty, while ab"c
// is read as a plain word with the quote in it. A plain word has at least one character.
bool LineReader::word(std::string* out, const char* what) {
    skipSpace();
    if (_at >= _line.size()) return fail(std::string("missing ") + what);
    if (_line[_at] == '"') return quoted(out, what);
    const std::size_t start = _at;
    while (_at < _line.size() && _line[_at] != ' ' && _line[_at] != '\t')
        ++_at;
    *out = _line.substr(start, _at - start);
    return true;
}

bool LineReader::quoted(std::string* out, const char* what) {
    skipSpace();
    if (_at >= _line.size() || _line[_at] != '"')
        return fail(std::string(what) + " must be in double quotes");
    out->clear();
    for (++_at; _at < _line.size(); ++_at) {
        const char c = _line[_at];
        if (c == '"') {
            // Leaves the cursor after the closing quote, where the next call goes on.
            ++_at;
            return true;
        }
        if (c != '\\') {
            *out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, so it ends as a missing closing
        // quote.
        if (++_at >= _line.size()) break;
        switch (_line[_at]) {
        case '"':
        case '\\':
        case '/':
            *out += _line[_at];
            break;
        case 'n':
            *out += '\n';
            break;
        case 'r':
            *out += '\r';
            break;
        case 't':
            *out += '\t';
            break;
        case 'u': {
            unsigned value = 0;
            // _at is on the 'u', so the fourth digit is at _at + 4; that bound is tested first
            // because hex4 reads four characters without checking. One escape makes one byte,
            // hence the limit of 0xFF.
            if (_at + 4 >= _line.size() || !hex4(_line.c_str() + _at + 1, &value) || value > 0xFF)
                return fail(std::string(what) + " has a bad \\u escape (only \\u0000 to \\u00ff)");
            *out += static_cast<char>(value);
            // Stops on the last digit; the loop's own step moves past it.
            _at += 4;
            break;
        }
        default:
            return fail(std::string(what) + " has an unknown escape \\" + printable(_line.substr(_at, 1)));
        }
    }
    return fail(std::string(what) + " has no closing quote");
}

std::string LineReader::rest() {
    skipSpace();
    std::string out = _line.substr(_at);
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
        out.pop_back();
    _at = _line.size();
    return out;
}

bool LineReader::expectEnd() {
    if (atEnd()) return true;
    return fail("unexpected '" + printable(rest()) + "' at the end of the line");
}

bool LineReader::size(int* width, int* height) {
    std::string text;
    if (!word(&text, "a size")) return false;
    const std::size_t x = text.find('x');
    const std::string widthText = text.substr(0, x == std::string::npos ? 0 : x);
    const std::string heightText = x == std::string::npos ? std::string() : text.substr(x + 1);
    // A LineReader keeps a reference to its line, so both halves must be named strings that
    // outlive the readers.
    LineReader w(widthText, _number);
    LineReader h(heightText, _number);
    // 500x800 splits into 500 and 800; 5x6x7 splits at the first x and fails on 6x7. The inner
    // readers' reasons are dropped for one that shows the whole text. *width may already be set
    // when the height is refused.
    if (x == std::string::npos || !w.integer(width, 1, kMaxSide, "a width") || !w.atEnd() ||
        !h.integer(height, 1, kMaxSide, "a height") || !h.atEnd())
        return fail("a size must be WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxSide) + ", not '" +
                    printable(text) + "'");
    return true;
}

bool LineReader::fail(const std::string& why) {
    if (_why.empty()) _why = why;
    return false;
}

std::string LineReader::printable(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 60))
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > 60) out += "...";
    return out;
}

// The caller makes sure that four characters are there. Both cases are read: 00e9 and 00E9 give
// 233.
bool LineReader::hex4(const char* at, unsigned* value) {
    *value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = at[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return false;
        *value = *value * 16 + digit;
    }
    return true;
}

void LineReader::skipSpace() {
    while (_at < _line.size() && (_line[_at] == ' ' || _line[_at] == '\t'))
        ++_at;
}

} // namespace recording
} // namespace host
