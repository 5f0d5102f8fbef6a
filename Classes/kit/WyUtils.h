#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

// Numbers and texts. C strings returned here live in the autorelease pool: valid until the end of the
// frame; copy what you keep.

// Short amount text: up to three digits as they are, else K, M, B or T with at most two truncated decimals.
std::string RkGetFormatNumber(double x);
// The integer as printf "%i" writes it.
const char* RkStringFromInteger(int value);
// "01:02:05", "10:15", "1:05", "5" or "42" by size; hours are not wrapped at 24.
const char* WyStringFromSecondsClockStyle(unsigned seconds);
// Replaces "@1", "@2", ... (up to 10) by the C-string arguments, which end with a null pointer.
const char* WyStringFromFormat(const char* format, ...);
// Replaces every occurrence of from by to, never rescanning inserted text; answers whether any was
// replaced. An empty from replaces nothing.
bool WyStringReplace(std::string& text, const std::string& from, const std::string& to);
// Pieces of text cut at separator, at most maxCuts times (0: no limit); an empty separator cuts at runs
// of space, tab and newline.
std::vector<std::string> WySplit(const std::string& text, const std::string& separator, int maxCuts = 0);
// Ordering of numeric keys, highest first: true when a's integer value is greater than b's.
bool weaponKeySortFunC(const std::string& a, const std::string& b);

// Time, in seconds since the epoch, through the engine clock.
std::int64_t getCurrentSecTime();
// The start (local midnight) of the current local calendar day.
std::int64_t getTodayZeroTime();

// The unsigned angle in degrees of the line a-b from the vertical (0 to about 90); 0 when a equals b.
float getRotationAngle(const engine::Point& a, const engine::Point& b);

// Files and paths.
// The whole file (opened "r") in a new buffer the caller frees with delete[]; null and *size 0 on failure.
unsigned char* WyFileRead(const char* path, unsigned long* size);
// Creates or truncates path and writes length bytes; false when it cannot be opened or the write was short.
bool WyFileWrite(const char* path, const char* data, unsigned long length);
// a + "/" + b, without doubling a trailing slash of a.
std::string WyPathJoin(const std::string& a, const std::string& b);
// The text before the last "/", or the whole path when it has none.
std::string WyGetDirectoryFromPath(const std::string& path);
// The file can be opened for reading.
bool WyPathExists(const std::string& path);
// Asks the host to create the directory ("MKDir"); true when it answered "true".
bool WyPathCreate(const std::string& path);
