// The one rule for a web address that the player is asked to open (a script's URL command, a
// server's homepage, a link in a message). Pure: it opens nothing.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr size_t MaxWebAddressLength = 2048;

// The exact address that would be opened, in its fully encoded form (a look-alike host shows as its
// punycode), or nothing. An address that does not start with "http://" or "https://" (in any case)
// gets "http://" in front; the result must then be an http or https address with a host, without
// user info, with a port from 1 to 65535 or none, free of control bytes and at most
// MaxWebAddressLength bytes long. The address is a game text (Windows-1252).
std::optional<std::string> CheckWebAddress(std::string_view address);
