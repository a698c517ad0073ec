// The banner at the top of the message windows: the service's banner page, fetched from its web site
// (`[Service] webhost`) with the game's own HTTP client while the window is shown. The page is shown in
// a view that loads nothing itself; its pictures are fetched here, from the page's own host and port
// only, and handed to the view. No web host, a failed page or a hidden window: no banner.
#pragma once
#include "UMessageBrowser.h"

#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QTextDocument;
class TWebClient;

// The banner page's address: "http://" + the web host + the page's path; "" without a web host or
// when the path does not start with "/".
std::string BannerPageAddress(const std::string& webHost, const std::string& pagePath);
// A picture the page names, as an address to fetch: resolved against the page's address, and "" unless
// it is plain http on the page's host (any letter case) and port.
std::string BannerPictureAddress(const std::string& pageAddress, const std::string& source);
// The pictures a banner page names, each once in page order, with the address each is fetched from
// ("" for one that is not on the page's host).
struct TBannerPicture {
    std::string Source, Address;
};
std::vector<TBannerPicture> BannerPictures(const QTextDocument& page, const std::string& pageAddress);

class TMessageBanner : public TMessageBrowser {
public:
    static constexpr int BannerWidth = 472, BannerHeight = 64;
    static constexpr size_t MaxPageBytes = 64 * 1024;
    static constexpr size_t MaxPictures = 8;
    static constexpr size_t ReadBudgetPerPoll = 64 * 1024;
    static constexpr int PollMs = 50;

    explicit TMessageBanner(QWidget* parent = nullptr);
    ~TMessageBanner() override;

    // Fetches and shows the page (nothing for ""); the banner stays hidden until the page is there.
    void Start(const std::string& pageAddress);
    // Ends every download; what is shown stays.
    void Stop();
    // A page or a picture is still being fetched.
    bool Fetching() const;
    // The pictures shown so far (the names the page gives them).
    const std::vector<std::string>& PicturesShown() const { return FShown; }

private:
    void Poll();
    void PageArrived(std::string page);
    void PictureArrived(const std::string& source, std::string body);

    QTimer FTimer;
    std::string FPageAddress;
    QString FHtml;
    std::unique_ptr<TWebClient> FPage;
    struct TPictureFetch {
        std::string Source;  // as the page names it
        std::unique_ptr<TWebClient> Client;
    };
    std::vector<TPictureFetch> FPictures;
    std::vector<std::string> FShown;
};
