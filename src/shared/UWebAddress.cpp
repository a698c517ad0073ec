/*
 * Turns a text into the encoded address to open, or refuses it. Scheme, host, user info and port
 * are judged on the parsed QUrl, and length and control bytes are tested again after encoding,
 * since the encoded form is what the caller gets.
 */
#include "UWebAddress.h"

#include "UText.h"

#include <QUrl>

namespace {
bool HasControlBytes(std::string_view text) {
    for (unsigned char c : text)
        if (c < 32 || c == 127) return true;
    return false;
}
}  // namespace

std::optional<std::string> CheckWebAddress(std::string_view address) {
    if (address.empty() || address.size() > MaxWebAddressLength || HasControlBytes(address)) return std::nullopt;
    std::string full(address);
    const std::string lower = LowerCase(address);
    if (!StartsWith(lower, "http://") && !StartsWith(lower, "https://")) full = "http://" + full;
    const QUrl url(FromGameText(full), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    if (url.host().isEmpty() || !url.userInfo().isEmpty()) return std::nullopt;
    const int port = url.port();
    // A missing port reads as -1 and passes.
    if (port == 0 || port > 65535) return std::nullopt;
    const QByteArray encoded = url.toString(QUrl::FullyEncoded).toLatin1();
    // Encoding lengthens: one "é" in a path becomes "%C3%A9", six bytes.
    if (encoded.size() > static_cast<qsizetype>(MaxWebAddressLength)) return std::nullopt;
    std::string out(encoded.constData(), static_cast<size_t>(encoded.size()));
    if (HasControlBytes(out)) return std::nullopt;
    return out;
}
