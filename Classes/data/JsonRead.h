#pragma once

#include <string>

#include <json/json.h>

// Lenient reads of outside JSON: never throw, a missing member or a value of another type reads as
// 0, 0.0, false or null text.
namespace jsonread {

// How reading a JSON text went.
enum class Parsed {
    Ok,
    // A syntax error: out holds what the reader built before it.
    Invalid,
    // The reader gave up (nesting deeper than it allows): out is null.
    Unreadable,
};
// Reads text into out; never throws. why (when given) receives a one-line reason on failure.
Parsed parse(const std::string& text, Json::Value& out, bool collectComments, std::string* why = nullptr);

// The member key of an object, or a null value for anything else.
const Json::Value& member(const Json::Value& object, const char* key);
// The member of object named by the decimal text of id.
const Json::Value& byId(const Json::Value& object, int id);
// Numbers (and bools) as int, saturated to the int range; 0 otherwise.
int toInt(const Json::Value& v);
// Numbers (and bools) as double; 0.0 otherwise.
double toDouble(const Json::Value& v);
// Bools as they are, numbers as "not zero"; false otherwise.
bool toBool(const Json::Value& v);
// The text of a string value, or null.
const char* toCString(const Json::Value& v);

// Keeps an integer within [low, high]: one that reads (as toInt) outside is written as the nearest
// bound. Values in range, of whatever JSON type, are left as they are.
void clampValue(Json::Value& value, int low, int high);
// clampValue on the member key of doc; nothing for an absent key (it reads leniently as 0) or a doc
// that is not an object.
void clampMember(Json::Value& doc, const char* key, int low, int high);

} // namespace jsonread
