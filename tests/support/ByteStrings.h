// Byte strings for the tests of wire formats: bytes by their values, and one property stream entry
// (its id byte, id + 32, and the value bytes).
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

inline std::string Entry(int id, std::string_view value) { return static_cast<char>(id + 32) + std::string(value); }
