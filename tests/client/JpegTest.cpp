/*
 * Checks the JPEG decoder with pictures compressed in memory, so no picture file is needed.
 * MakeJpeg yields the bytes, and the first test hands them to DecodeJpeg whole, cut short and
 * altered. A null QImage is the expected answer for input that cannot be decoded, and for a
 * resource name that does not exist.
 */
#include "UJpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace {
// A small JPEG of one colour, made with libjpeg's compressor.
std::string MakeJpeg(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    jpeg_compress_struct c{};
    jpeg_error_mgr e{};
    c.err = jpeg_std_error(&e);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output itself, so out and size are read only after
    // jpeg_finish_compress, and free releases the buffer.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    for (int x = 0; x < w; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    std::string s(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&c);
    free(out);
    return s;
}
}  // namespace

TEST(Jpeg, DecodesAndSurvivesDamage) {
    const std::string good = MakeJpeg(37, 21, 200, 40, 90);
    const QImage img = DecodeJpeg(good);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 37);
    EXPECT_EQ(img.height(), 21);
    const QRgb px = img.pixel(10, 10);
    // JPEG is lossy, so a colour may be up to 6 off.
    EXPECT_NEAR(qRed(px), 200, 6);
    EXPECT_NEAR(qGreen(px), 40, 6);
    EXPECT_NEAR(qBlue(px), 90, 6);
    EXPECT_EQ(qAlpha(px), 255);
    // Broken pictures give nothing (or a partial picture) and never end the process.
    EXPECT_TRUE(DecodeJpeg("").isNull());
    EXPECT_TRUE(DecodeJpeg("not a jpeg at all").isNull());
    EXPECT_TRUE(DecodeJpeg(good.substr(0, 20)).isNull());
    for (size_t n = 0; n < good.size(); n += 7) (void)DecodeJpeg(good.substr(0, n));
    std::string flipped = good;
    // The first 30 bytes stay intact, so the data still begins like a JPEG.
    for (size_t i = 30; i < flipped.size(); i += 11) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    (void)DecodeJpeg(flipped);
}

TEST(Jpeg, MissingResourceGivesNoPicture) {
    EXPECT_TRUE(LoadJpegResource("NO_SUCH_PICTURE").isNull());
}
