/*
 * Writes generated files below a root folder, creating parent folders as needed and comparing old
 * bytes first.
 */
#include "Output.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gen {

void Output::Write(const std::string& relative, const std::string& bytes) {
  std::filesystem::path p = std::filesystem::path(root_) / relative;
  std::filesystem::create_directories(p.parent_path());
  {
    // This block's end closes the reader before the same path is opened for truncation.
    std::ifstream in(p, std::ios::binary);
    if (in) {
      std::ostringstream s;
      s << in.rdbuf();
      if (s.str() == bytes) return;
    }
  }
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
  // Counts new or changed files; identical ones returned earlier.
  ++written_;
}

}  // namespace gen
