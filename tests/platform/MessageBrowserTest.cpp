#include "UMessageBrowser.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTextDocument>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A rendered message asks for its style sheet and images; none of them is loaded, and nothing
// navigates the view away from the text it was given.
TEST(MessageBrowser, LoadsNothingAndFollowsNoLink) {
    TMessageBrowser browser;
    browser.resize(300, 200);
    browser.setHtml("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"file:///etc/passwd\"/></head>"
                    "<body><b>bold</b><img src=\"http://127.0.0.1:9/x.png\"><img src=\"file:///etc/hostname\">"
                    "<a href=\"http://example.org/\">link</a></body></html>");
    browser.show();
    browser.viewport()->grab();  // images are asked for when the text is laid out and painted
    EXPECT_GE(browser.RefusedResources(), 3);
    EXPECT_FALSE(browser.openLinks());

    browser.setSource(QUrl("file:///etc/hostname"));
    EXPECT_NE(browser.toPlainText().indexOf("bold"), -1);
    EXPECT_FALSE(browser.isBackwardAvailable());
}

namespace {
// A folder of its own for the files a message names.
struct TTempFolder {
    std::string Path;
    TTempFolder() {
        char pattern[] = "/tmp/orlum_browser_XXXXXX";
        Path = ::mkdtemp(pattern) ? pattern : "";
    }
    ~TTempFolder() { std::filesystem::remove_all(Path); }
};
}  // namespace

// A local path in a message is never read: not a picture file, not a pipe (whose opening would wait for
// a writer for good). The view shows a blank in its place.
TEST(MessageBrowser, ReadsNoLocalPath) {
    TTempFolder folder;
    ASSERT_FALSE(folder.Path.empty());
    const std::string picture = folder.Path + "/pic.png";
    QImage seven(7, 5, QImage::Format_RGB32);
    seven.fill(Qt::red);
    ASSERT_TRUE(seven.save(QString::fromStdString(picture)));
    const std::string pipe = folder.Path + "/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    // Someone opening the pipe for reading shows up as a waiting reader; opening it for writing then
    // lets that reader go, so a faulty view fails the test instead of hanging it.
    std::atomic<bool> done{false}, readerSeen{false};
    std::thread watcher([&] {
        for (int i = 0; i < 2000 && !done; ++i) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                readerSeen = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    TMessageBrowser browser;
    browser.resize(300, 200);
    browser.setHtml(QString::fromStdString("<img src=\"" + picture + "\"><img src=\"file://" + picture +
                                           "\"><img src=\"" + pipe + "\"><link rel=stylesheet href=\"" + pipe + "\">"));
    browser.show();
    browser.viewport()->grab();
    done = true;
    watcher.join();
    EXPECT_FALSE(readerSeen) << "the pipe was opened";
    for (const std::string& url : {picture, "file://" + picture}) {
        const QImage got = browser.document()->resource(QTextDocument::ImageResource, QUrl(QString::fromStdString(url))).value<QImage>();
        EXPECT_NE(got.size(), QSize(7, 5)) << url << " was read";
    }
}
