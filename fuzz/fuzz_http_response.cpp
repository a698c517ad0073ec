// Answers of web servers that images are downloaded from. The first two bytes choose where the
// answer is cut into pieces; however it is cut, it must read the same as when fed whole.
#include "UWebClient.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t step = 1 + data[0] % 64;
    const bool closed = data[1] & 1;
    std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

    THttpResponse whole;
    whole.Feed(input);
    if (closed) whole.Close();

    THttpResponse pieces;
    for (size_t pos = 0; pos < input.size(); pos += step) pieces.Feed(input.substr(pos, step));
    if (closed) pieces.Close();

    if (whole.Status() != pieces.Status() || whole.Body() != pieces.Body() || whole.Location() != pieces.Location())
        std::abort();
    if (whole.Body().size() > THttpResponse::MaxBodySize) std::abort();
    if (whole.Status() == THttpResponse::TStatus::Complete && whole.Code() != 200) std::abort();
    return 0;
}
