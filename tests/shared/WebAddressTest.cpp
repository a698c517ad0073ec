#include "UWebAddress.h"

#include <gtest/gtest.h>

TEST(WebAddress, WhatMayBeOpened) {
    struct {
        std::string In;
        const char* Out;  // nullptr: nothing is opened
    } cases[] = {
        {"www.example.org/page.html", "http://www.example.org/page.html"},
        {"HTTPS://Example.org/a?b=c", "https://example.org/a?b=c"},
        {"http://example.org:8080/", "http://example.org:8080/"},
        {"http://example.org/a%20b", "http://example.org/a%20b"},
        {"http://example.org/a b", nullptr},  // strict: a blank is not part of an address
        {"http://b\xfc" "cher.example/", "http://xn--bcher-kva.example/"},  // IDN host as punycode
        {"http://", nullptr},
        {"", nullptr},
        // Another scheme gets "http://" in front like any address without one: never a local file.
        {"file:///etc/passwd?http://x", "http://file///etc/passwd?http://x"},
        {"ftp://example.org/", "http://ftp//example.org/"},
        {"javascript:alert(1)", nullptr},
        {"http://user:pw@example.org/", nullptr},
        {"http://user@example.org/", nullptr},
        {"http://example.org:0/", nullptr},
        {"http://example.org:70000/", nullptr},
        {"http://example.org/\x01", nullptr},
        {"http://example.org/\n", nullptr},
        {"http://example.org/\x7f", nullptr},
        {"http://example.org/" + std::string(2100, 'a'), nullptr},
    };
    for (const auto& c : cases) {
        const auto got = CheckWebAddress(c.In);
        if (c.Out) {
            ASSERT_TRUE(got.has_value()) << c.In;
            EXPECT_EQ(*got, c.Out) << c.In;
        } else {
            EXPECT_FALSE(got.has_value()) << c.In << " -> " << got.value_or("");
        }
    }
}
