// The JPEG pictures built into the client (loading screen, start-screen backgrounds).
#pragma once
#include <QImage>
#include <string_view>

// Decodes a JPEG in memory. A broken picture gives a null image; decoding never ends the process.
QImage DecodeJpeg(std::string_view data);
// The built-in picture of that name (a Qt resource ":/NAME"), or a null image when it is missing or broken.
QImage LoadJpegResource(const char* name);
