/*
 * Downloads a small HTML page and its pictures and shows them in a text view, driven by a timer
 * instead of blocking calls. Start creates the page's client; each Poll tick advances the
 * downloads, and once the page is complete PageArrived shows it and queues its pictures. Each
 * decoded picture is added to the document as a resource and the kept HTML is set again. The timer
 * runs only while something is being fetched, so new downloads have to begin through Start.
 */
#include "UMessageBanner.h"

#include "UHelpers.h"
#include "UImageAnimation.h"
#include "UText.h"
#include "UWebClient.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>

std::string BannerPageAddress(const std::string& webHost, const std::string& pagePath) {
    // Without the leading slash the path would run into the host name: "host" and "b.html" would
    // become "hostb.html".
    if (webHost.empty() || !StartsWith(pagePath, "/")) return {};
    const std::string address = "http://" + webHost + pagePath;
    return ParseDownloadAddress(address) ? address : std::string();
}

std::string BannerPictureAddress(const std::string& pageAddress, const std::string& source) {
    const auto page = ParseDownloadAddress(pageAddress);
    if (!page || source.empty()) return {};
    // For a page at /a/page.html, "pic.gif" becomes /a/pic.gif and "/pic.gif" stays at the root. A
    // source that brings its own scheme, such as data or https, keeps it and is refused by the
    // scheme test.
    const QUrl resolved = QUrl(QString::fromLatin1(pageAddress.c_str())).resolved(QUrl(FromGameText(source)));
    if (!resolved.isValid() || resolved.scheme() != QLatin1String("http")) return {};
    // Encoded in full, so a blank in a file name becomes %20 before the address is parsed and
    // requested.
    const std::string address = resolved.toString(QUrl::FullyEncoded).toStdString();
    const auto picture = ParseDownloadAddress(address);
    if (!picture || !SameText(picture->Host, page->Host) || picture->Port != page->Port) return {};
    return address;
}

// Reads the laid-out document, so the page's HTML must be set first. Duplicates are judged by the
// name in the page, not by address: "a.gif" and "./a.gif" are two entries, because the view asks
// for each by its own name.
std::vector<TBannerPicture> BannerPictures(const QTextDocument& page, const std::string& pageAddress) {
    std::vector<TBannerPicture> pictures;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            const std::string source = ToGameText(format.toImageFormat().name());
            if (std::none_of(pictures.begin(), pictures.end(), [&](const TBannerPicture& p) { return p.Source == source; }))
                pictures.push_back({source, BannerPictureAddress(pageAddress, source)});
        }
    return pictures;
}

namespace {
// The first frame of a picture, its transparent colour see-through; null when it does not decode.
QImage PictureOf(const std::string& address, std::string body) {
    std::unique_ptr<TImageAnimation> image;
    try {
        image = LoadImageData(address, std::move(body));
    } catch (...) {
        return {};
    }
    if (!image) return {};
    // The frame has to be fetched before the size, palette and pixels are read.
    image->NextFrame();
    if (image->Width <= 0 || image->Height <= 0) return {};
    image->ApplyPalette();
    const auto colours = image->ColorTableValues();
    QImage out(image->Width, image->Height, QImage::Format_ARGB32);
    for (int y = 0; y < image->Height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < image->Width; ++x) {
            const int index = image->PixelIndex(x, y);
            // A negative index must be caught before it is used to look up a colour. The colours
            // get full alpha added: 0x123456 becomes 0xFF123456, while a see-through pixel is 0.
            row[x] = index < 0 || index == image->TransparentIndex ? 0u : 0xFF000000u | colours[size_t(index)];
        }
    }
    return out;
}
}  // namespace

TMessageBanner::TMessageBanner(QWidget* parent) : TMessageBrowser(parent) {
    setObjectName(QStringLiteral("BannerBrowser"));
    setFixedSize(BannerWidth, BannerHeight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    hide();
    FTimer.setInterval(PollMs);
    connect(&FTimer, &QTimer::timeout, this, [this] { Poll(); });
}

// Defined here because the header only declares TWebClient, and unique_ptr needs the complete type
// to delete it.
TMessageBanner::~TMessageBanner() = default;

void TMessageBanner::Start(const std::string& pageAddress) {
    // Drops the downloads of an earlier page, so none of its pictures can arrive in the new one.
    Stop();
    FPageAddress = pageAddress;
    FShown.clear();
    if (pageAddress.empty()) {
        hide();
        return;
    }
    FPage = std::make_unique<TWebClient>(pageAddress, SteadyMilliseconds, TWebFetch{false, true, MaxPageBytes});
    FTimer.start();
}

void TMessageBanner::Stop() {
    FTimer.stop();
    FPage.reset();
    FPictures.clear();
}

bool TMessageBanner::Fetching() const { return FPage || !FPictures.empty(); }

void TMessageBanner::Poll() {
    // One budget serves the page first and then the pictures in order; those not reached when it
    // is used up wait for the next tick.
    size_t budget = ReadBudgetPerPoll;
    if (FPage) {
        switch (FPage->Poll(budget)) {
            case TWebClient::TState::Running: break;
            case TWebClient::TState::Failed:
                FPage.reset();
                hide();
                break;
            case TWebClient::TState::Done: {
                // The body is taken out before the client that holds it is destroyed. Pictures
                // queued by PageArrived can be polled in this same tick.
                std::string page = FPage->TakeBody();
                FPage.reset();
                PageArrived(std::move(page));
                break;
            }
        }
    }
    // The index moves on only past a running download. Erasing entry 1 of 3 puts the old entry 2
    // at position 1, which is looked at next.
    for (size_t i = 0; i < FPictures.size() && budget > 0;) {
        TPictureFetch& f = FPictures[i];
        const TWebClient::TState state = f.Client->Poll(budget);
        if (state == TWebClient::TState::Running) {
            ++i;
            continue;
        }
        std::string body = state == TWebClient::TState::Done ? f.Client->TakeBody() : std::string();
        // Copied because the erase below destroys the entry that f refers to. A failed or
        // undecodable picture is simply dropped and the page stays.
        const std::string source = f.Source, address = f.Client->Url();
        FPictures.erase(FPictures.begin() + std::ptrdiff_t(i));
        if (!body.empty()) {
            const QImage picture = PictureOf(address, std::move(body));
            if (!picture.isNull()) {
                // Stored under the name the page uses, since the document looks its images up by
                // that name.
                document()->addResource(QTextDocument::ImageResource, QUrl(FromGameText(source)), picture);
                FShown.push_back(source);
                // The page is laid out again with the picture in it.
                setHtml(FHtml);
            }
        }
    }
    if (!Fetching()) FTimer.stop();
}

void TMessageBanner::PageArrived(std::string page) {
    FHtml = FromGameText(page);
    setHtml(FHtml);
    show();
    // Pictures come from the page's own host only.
    for (const TBannerPicture& picture : BannerPictures(*document(), FPageAddress)) {
        // The limit counts queued downloads, so pictures without a usable address do not use up
        // any of the 8 places.
        if (FPictures.size() >= MaxPictures) break;
        if (picture.Address.empty()) continue;
        FPictures.push_back({picture.Source, std::make_unique<TWebClient>(picture.Address, SteadyMilliseconds, TWebFetch{true, true})});
    }
}
