/*
 * Packs lines between players into datagrams, one sequence byte plus text, all XORed with a key
 * from both player ids, and unpacks them. Sending advances the receiver's SendSequence and
 * decoding updates the sender's LastSequence, so a TPeer holds both directions' state. The rest
 * caps datagrams per second, screens destinations and lists nearby levels.
 */
#include "UPeer.h"

#include "UGameFiles.h"

bool TPeer::TakeDatagramAllowance(int64_t nowSecond) {
    // Any change of second, even backwards, starts a fresh count.
    if (nowSecond != FRateSecond) {
        FRateSecond = nowSecond;
        FRateCount = 0;
    }
    if (FRateCount >= MaxDatagramsPerSecond) return false;
    ++FRateCount;
    return true;
}

// XOR is symmetric, so both ends derive the same key: ids 5 and 300 give 297, cut to 41.
int DatagramKey(int senderId, int receiverId) { return (senderId ^ receiverId) & 255; }

std::string EncodeDatagram(int senderId, TPeer& receiver, std::string_view line) {
    const char key = static_cast<char>(DatagramKey(senderId, receiver.PlayerId));
    std::string out;
    out.reserve(line.size() + 1);
    out += static_cast<char>(receiver.SendSequence & 255);
    out += line;
    receiver.SendSequence = (receiver.SendSequence + 1) & 255;
    for (char& c : out) c ^= key;
    return out;
}

std::string DecodeDatagram(TPeer& sender, int receiverId, std::string_view datagram) {
    if (datagram.empty()) return {};
    const char key = static_cast<char>(DatagramKey(sender.PlayerId, receiverId));
    const int sequence = static_cast<unsigned char>(datagram[0] ^ key);
    // Only a repeat of the last accepted number is dropped, with the same empty result as an empty
    // datagram.
    if (sequence == sender.LastSequence) return {};
    sender.LastSequence = sequence;
    std::string line(datagram.substr(1));
    for (char& c : line) c ^= key;
    return line;
}

bool IsPeerDestination(uint32_t address, int port) {
    if (port <= 0 || port > 65535) return false;
    const uint32_t first = address >> 24;
    // 0/8 is "this network"; 224/4 multicast; 240/4 reserved, with 255.255.255.255 the broadcast.
    return first != 0 && first < 224;
}

std::vector<std::string> NearbyLevelNames(std::string_view currentLevel, const std::array<std::string, 9>& neighbourNames,
                                          double x, double y) {
    std::vector<std::string> names{BareFileName(currentLevel)};
    const bool left = x <= 20, right = x >= 44, up = y <= 14, down = y >= 50;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            if (column == 1 && row == 1) continue;
            const bool columnNear = column == 0 ? left : column == 2 ? right : true;
            const bool rowNear = row == 0 ? up : row == 2 ? down : true;
            // Names are stored column by column: x 50, y 10 adds entries 3, 6 and 7, the corner
            // needing both edges near.
            const std::string& name = neighbourNames[static_cast<size_t>(column * 3 + row)];
            if (columnNear && rowNear && !name.empty()) names.push_back(name);
        }
    return names;
}
