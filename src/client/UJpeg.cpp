#include "UJpeg.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {
// libjpeg's own error manager ends the process; ours jumps back to the decoder, which gives up.
struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<TJpegError*>(info->err);
    std::longjmp(err->Jump, 1);
}

void JpegSilentMessage(j_common_ptr) {}

// The functions that call setjmp hold no C++ objects, so a jump back skips no destructor.
bool StartDecode(jpeg_decompress_struct* info, TJpegError* err, const unsigned char* bytes, unsigned long size) {
    if (setjmp(err->Jump)) return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, bytes, size);
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
    info->out_color_space = JCS_EXT_BGRA;  // libjpeg-turbo writes Qt's 32-bit layout directly, alpha 255
    jpeg_start_decompress(info);
    return info->output_components == 4;
}

bool ReadRows(jpeg_decompress_struct* info, TJpegError* err, unsigned char* pixels, long stride) {
    if (setjmp(err->Jump)) return false;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = pixels + static_cast<long>(info->output_scanline) * stride;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}
}  // namespace

QImage DecodeJpeg(std::string_view data) {
    if (data.size() < 4) return {};
    jpeg_decompress_struct info{};
    TJpegError err{};
    info.err = jpeg_std_error(&err.Manager);
    err.Manager.error_exit = JpegErrorExit;
    err.Manager.output_message = JpegSilentMessage;
    QImage out;
    if (StartDecode(&info, &err, reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<unsigned long>(data.size()))) {
        const unsigned w = info.output_width, h = info.output_height;
        // Built-in pictures are small; anything absurd is a damaged file.
        if (w > 0 && h > 0 && w <= 8192 && h <= 8192) {
            QImage img(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
            if (!img.isNull() && ReadRows(&info, &err, img.bits(), static_cast<long>(img.bytesPerLine())))
                out = std::move(img);
        }
    }
    jpeg_destroy_decompress(&info);
    return out;
}

QImage LoadJpegResource(const char* name) {
    QFile f(QStringLiteral(":/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    return DecodeJpeg(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
