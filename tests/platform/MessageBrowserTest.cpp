#include "UMessageBrowser.h"

#include <gtest/gtest.h>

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
