// Private-message markup on arbitrary bytes: code sections, links and the tag filter, with and without
// images. What comes out is shown in a view; it may hold no event handler, no style attribute, no
// script or style sheet load and no link other than http and https.
#include "UMessageMarkup.h"
#include "UMessageText.h"
#include "UText.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

std::string Echo(std::string_view inner) { return std::string(inner); }

void CheckTags(const std::string& html) {
    size_t pos = 0;
    while ((pos = html.find('<', pos)) != std::string::npos) {
        const size_t end = html.find('>', pos);
        if (end == std::string::npos) std::abort();  // every "<" left opens a whole tag
        const std::string tag = html.substr(pos + 1, end - pos - 1);
        // The name is an allowed one; the attributes outside their quoted values are allowed names.
        std::string name = UpperCase(tag.substr(0, tag.find(' ')));
        if (name.starts_with("/")) name.erase(0, 1);
        if (std::find(AllowedHtmlTags.begin(), AllowedHtmlTags.end(), name) == AllowedHtmlTags.end()) std::abort();
        std::string bare;
        bool quoted = false;
        for (size_t i = 0; i < tag.size(); ++i) {
            if (tag[i] == '"') {
                if (!quoted && tag.compare(i - std::min<size_t>(i, 5), std::min<size_t>(i, 5), "href=") == 0) {
                    const std::string address = LowerCase(tag.substr(i + 1, 8));
                    if (!address.starts_with("http://") && !address.starts_with("https://")) std::abort();
                }
                quoted = !quoted;
            } else if (!quoted) {
                bare += tag[i];
            }
        }
        for (const std::string& word : WordsOf(bare.substr(std::min(bare.size(), name.size() + 1)))) {
            const std::string attr = LowerCase(word.substr(0, word.find('=')));
            if (attr != "href" && attr != "color" && attr != "size" && attr != "face" && attr != "/" + LowerCase(name))
                std::abort();
        }
        pos = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string expanded = ExpandMessageSections(bytes, Echo);
    for (bool images : {false, true}) {
        const std::string filtered = FilterHtmlTags(AddLinks(expanded), images);
        CheckTags(filtered);
        CheckTags(MessageHtml({std::string(bytes)}, "Sans", images));
    }
    return 0;
}
