// The banner page comes from the service's web site: any bytes, laid out as a page, name pictures that
// are fetched only from the page's own host and port, over plain http.
#include "UMessageBanner.h"
#include "UText.h"
#include "UWebClient.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
const std::string PageAddress = "http://www.example.org:8080/site/banner.html";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Run by hand as well as by the tests: no display is needed (one named in the environment is kept).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The banner takes no longer page.
    if (size > TMessageBanner::MaxPageBytes) return 0;
    QTextDocument page;
    page.setHtml(FromGameText(std::string_view(reinterpret_cast<const char*>(data), size)));
    for (const TBannerPicture& picture : BannerPictures(page, PageAddress)) {
        if (picture.Address.empty()) continue;
        const auto address = ParseDownloadAddress(picture.Address);
        if (!address || !SameText(address->Host, "www.example.org") || address->Port != 8080) std::abort();
    }
    return 0;
}
