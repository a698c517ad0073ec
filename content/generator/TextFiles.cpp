#include <stdexcept>

#include "Content.h"

namespace gen {

void CopyFont(Output& out, const std::string& src) {
  out.Write("DejaVuSans-Bold.ttf", ReadFile(ORLUM_FONT_FILE));
  out.Write("DejaVuSans-Bold.LICENSE.txt", ReadFile(ORLUM_FONT_LICENCE));
}

void WriteTextFiles(Output& out, const std::string& src) {}

}  // namespace gen
