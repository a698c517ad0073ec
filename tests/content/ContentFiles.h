// Helpers of the game-folder checks: reading files of the assembled game folder.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace content_test {

// The game folder from the environment, else the one beside the test programs' folder.
inline std::filesystem::path GameDir() {
  const char* d = std::getenv("ORLUM_GAME_DIR");
  if (d && *d) return std::filesystem::path(d);
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
}

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Finds a file by its bare name anywhere under the game folder, as the game does.
inline std::filesystem::path FindInGame(const std::string& bare) {
  for (auto& e : std::filesystem::recursive_directory_iterator(GameDir()))
    if (e.is_regular_file() && e.path().filename() == bare) return e.path();
  return {};
}

inline uint32_t Be32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
         uint8_t(s[at + 3]);
}

}  // namespace content_test
