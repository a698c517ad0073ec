// The few socket operations the game needs, on POSIX sockets: IPv4 name lookup, a TCP connection
// that is opened blocking and then polled without blocking, and one UDP socket. A closed peer never
// raises SIGPIPE (every send passes MSG_NOSIGNAL).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Sockets {

inline constexpr int InvalidSocket = -1;

// A dotted IPv4 address ("127.0.0.1") to its 32-bit value in network order. False for anything else.
bool ParseDottedAddress(std::string_view text, uint32_t& address);
// The first IPv4 address of a host name (system resolver, /etc/hosts included). False when none.
bool LookupHost(std::string_view host, uint32_t& address);
// A 32-bit address in network order as dotted text.
std::string AddressToText(uint32_t address);

// Opens a TCP socket with TCP_NODELAY, connects it blocking (giving up after timeoutMs when that is
// above 0) and switches it to non-blocking. The socket, or InvalidSocket on any failure.
int ConnectTcp(uint32_t address, uint16_t port, int timeoutMs);

// A connect that never blocks: the socket (TCP_NODELAY, non-blocking) is returned at once, or
// InvalidSocket when it cannot even be started; PollTcpConnect then tells how it went.
int StartTcpConnect(uint32_t address, uint16_t port);
enum class TConnectStatus { InProgress, Connected, Failed };
TConnectStatus PollTcpConnect(int socket);

// Outcome of one non-blocking read or write.
enum class TIoStatus { Done, WouldBlock, Closed, Error };
struct TIoResult {
    TIoStatus Status;
    size_t Bytes;  // bytes moved when Done
};
// Reads at most size bytes. Closed when the peer has shut the connection down.
TIoResult Receive(int socket, void* buffer, size_t size);
// Sends at most size bytes; a peer that has gone away gives Error, never a signal.
TIoResult Send(int socket, const void* data, size_t size);

// Opens a non-blocking UDP socket bound to any local address and that port (0: the system chooses).
// InvalidSocket when the socket cannot be created or bound.
int OpenUdp(uint16_t port);
// The local port a socket is bound to; 0 when unknown.
uint16_t LocalPort(int socket);
// One datagram to an IPv4 address (network order) and port; false on any error.
bool SendDatagram(int socket, uint32_t address, uint16_t port, const void* data, size_t size);
// One waiting datagram; the sender's address (network order) and port. Bytes is the datagram's whole
// length, which may exceed size: then only size bytes were copied and the rest is gone.
TIoResult ReceiveDatagram(int socket, void* buffer, size_t size, uint32_t& address, uint16_t& port);

// Closes a socket; InvalidSocket is ignored.
void CloseSocket(int socket);

}  // namespace Sockets
