/*
 * Wraps POSIX IPv4 sockets in free functions that keep no state: the caller holds the descriptor
 * and passes it back until CloseSocket. Addresses travel in network order from ParseDottedAddress
 * or LookupHost into the connect and datagram calls, while ports stay in host order and are
 * swapped here. A socket from StartTcpConnect is polled until Connected before Receive and Send;
 * one from ConnectTcp is ready at once. An opening call that fails after creating its descriptor
 * closes it before returning InvalidSocket.
 */
#include "USockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace Sockets {

namespace {

bool SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    // The flags read above are written back with O_NONBLOCK added, since F_SETFL replaces the
    // whole set.
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// POSIX allows the two codes to differ, so both are tested.
bool WouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

// The address must already be in network order; only the port is converted from host order.
sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    return sa;
}

}  // namespace

bool ParseDottedAddress(std::string_view text, uint32_t& address) {
    // 15 characters is the longest dotted form, as in 255.255.255.255.
    if (text.empty() || text.size() > 15) return false;
    std::string s(text);
    in_addr a{};
    if (inet_pton(AF_INET, s.c_str(), &a) != 1) return false;
    address = a.s_addr;
    return true;
}

bool LookupHost(std::string_view host, uint32_t& address) {
    // An embedded NUL would cut the name short at c_str() and look up a different host.
    if (host.empty() || host.find('\0') != std::string_view::npos) return false;
    std::string name(host);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type the resolver may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
    bool found = false;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addr) {
            address = reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr;
            found = true;
            break;
        }
    }
    freeaddrinfo(list);
    return found;
}

std::string AddressToText(uint32_t address) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = address;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

int ConnectTcp(uint32_t address, uint16_t port, int timeoutMs) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return InvalidSocket;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A send time-out also bounds a blocking connect, so an unanswering host cannot hold the
    // program for the system's minutes-long default.
    if (timeoutMs > 0) {
        // Splits milliseconds into seconds and microseconds: 2500 gives 2 and 500000.
        timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    }
    sockaddr_in sa = MakeAddress(address, port);
    int rc;
    do {
        rc = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    } while (rc != 0 && errno == EINTR);
    // A connect that runs out of time also ends here, as a non-zero rc.
    if (rc != 0 || !SetNonBlocking(fd)) {
        close(fd);
        return InvalidSocket;
    }
    // A zero timeval removes the send limit, which was meant for the connect alone.
    timeval none{0, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    return fd;
}

int StartTcpConnect(uint32_t address, uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return InvalidSocket;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in sa = MakeAddress(address, port);
    int rc;
    do {
        rc = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    } while (rc != 0 && errno == EINTR);
    // EINPROGRESS is the normal answer here: the handshake goes on while the caller polls.
    if (rc != 0 && errno != EINPROGRESS) {
        close(fd);
        return InvalidSocket;
    }
    return fd;
}

// Failed leaves the socket open; closing it remains the caller's task.
TConnectStatus PollTcpConnect(int socket) {
    if (socket < 0) return TConnectStatus::Failed;
    pollfd p{socket, POLLOUT, 0};
    int rc;
    do {
        rc = poll(&p, 1, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) return TConnectStatus::Failed;
    if (rc == 0) return TConnectStatus::InProgress;
    int error = 0;
    socklen_t len = sizeof error;
    // A failed connect makes the socket writable too, so SO_ERROR has to tell the outcomes apart.
    // Reading it clears the error.
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) return TConnectStatus::Failed;
    return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) ? TConnectStatus::Failed : TConnectStatus::Connected;
}

TIoResult Receive(int socket, void* buffer, size_t size) {
    for (;;) {
        ssize_t n = recv(socket, buffer, size, MSG_DONTWAIT);
        if (n > 0) return {TIoStatus::Done, static_cast<size_t>(n)};
        // Zero bytes mean the peer's end of stream only if some were asked for; an empty read is
        // simply Done.
        if (n == 0) return {size == 0 ? TIoStatus::Done : TIoStatus::Closed, 0};
        if (errno == EINTR) continue;
        return {WouldBlock(errno) ? TIoStatus::WouldBlock : TIoStatus::Error, 0};
    }
}

TIoResult Send(int socket, const void* data, size_t size) {
    for (;;) {
        ssize_t n = send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        // May be fewer than size when the send buffer is nearly full; the caller sends the rest
        // from data + Bytes.
        if (n >= 0) return {TIoStatus::Done, static_cast<size_t>(n)};
        if (errno == EINTR) continue;
        return {WouldBlock(errno) ? TIoStatus::WouldBlock : TIoStatus::Error, 0};
    }
}

int OpenUdp(uint16_t port) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return InvalidSocket;
    // MakeAddress stores the address unchanged, so the constant is put in network order first.
    sockaddr_in sa = MakeAddress(htonl(INADDR_ANY), port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || !SetNonBlocking(fd)) {
        close(fd);
        return InvalidSocket;
    }
    return fd;
}

uint16_t LocalPort(int socket) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET) return 0;
    return ntohs(sa.sin_port);
}

bool SendDatagram(int socket, uint32_t address, uint16_t port, const void* data, size_t size) {
    sockaddr_in sa = MakeAddress(address, port);
    ssize_t n;
    do {
        n = sendto(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    } while (n < 0 && errno == EINTR);
    // A full send buffer also gives false; nothing is queued for a later try.
    return n == static_cast<ssize_t>(size);
}

TIoResult ReceiveDatagram(int socket, void* buffer, size_t size, uint32_t& address, uint16_t& port) {
    for (;;) {
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        // MSG_TRUNC: the datagram's own length, also when it did not fit.
        ssize_t n = recvfrom(socket, buffer, size, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &len);
        // Zero is an empty datagram, not a closed peer, so it counts as Done. The sender's address
        // and port are written only on this path.
        if (n >= 0) {
            address = sa.sin_addr.s_addr;
            port = ntohs(sa.sin_port);
            return {TIoStatus::Done, static_cast<size_t>(n)};
        }
        if (errno == EINTR) continue;
        return {WouldBlock(errno) ? TIoStatus::WouldBlock : TIoStatus::Error, 0};
    }
}

void CloseSocket(int socket) {
    // The caller's copy keeps its old number, which the system may give to a new descriptor, so it
    // must not be used or closed again.
    if (socket >= 0) close(socket);
}

}  // namespace Sockets
