// The engine socket: descriptors, framing, the client handshake and
// outgoing connections.
#include "Files/Networking/Networking_Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Files/Networking/Networking_Server.h"
#include "Platform/Console.h"
#include "Platform/Thread.h"
#include "Platform/Timing.h"

SocketSlot g_SocketPool[SOCKET_TABLE_SIZE];
bool g_SocketInitDone = false;
int32_t g_network_connect_timeout = 50000;
bool g_network_async_connect = false;
int32_t zubSocket::m_LastError = 0;

namespace {

constexpr int FIRST_RECEIVE_SIZE = 65536;
constexpr int CLIENT_RECEIVE_SIZE = 4096;
constexpr int STREAM_GROWTH = 16384;
constexpr int LOGIN_RECORD_SIZE = 16;
constexpr int ACK_RECORD_SIZE = 12;

uint32_t LoadWord(const uint8_t* bytes) {
    uint32_t word;
    memcpy(&word, bytes, 4);
    return word;
}

void StoreWord(uint8_t* bytes, uint32_t word) { memcpy(bytes, &word, 4); }

int64_t ElapsedMs(int64_t start) { return (Timing_Time() - start) / 1000; }

bool TimedOut(int64_t start) { return ElapsedMs(start) > g_network_connect_timeout; }

}  // namespace

bool IsStreamKind(int kind) { return kind == 0 || kind == 3 || kind == 6 || kind == 7; }
bool IsDatagramKind(int kind) { return kind == 1 || kind == 4 || kind == 5; }

Mutex* SocketMutex() {
    static Mutex* mutex = new Mutex("SocketMutex");
    return mutex;
}

SOCKET_AutoMutex::SOCKET_AutoMutex() { SocketMutex()->Lock(); }
SOCKET_AutoMutex::~SOCKET_AutoMutex() { SocketMutex()->Unlock(); }

// ---------------------------------------------------------------- the table

int AllocSocket() {
    SOCKET_AutoMutex lock;
    for (int id = 0; id < SOCKET_TABLE_SIZE; ++id)
        if (g_SocketPool[id].used == 0) {
            g_SocketPool[id] = {1, nullptr, nullptr, nullptr};
            return id;
        }
    return -1;
}

void FreeSocket(int id) {
    if (static_cast<unsigned>(id) >= unsigned(SOCKET_TABLE_SIZE)) {
        dbg_csol.Output("FreeSocket: Specified socket %d invalid\n", id);
        return;
    }
    SOCKET_AutoMutex lock;
    SocketSlot& slot = g_SocketPool[id];
    if (slot.used == 0) return;
    slot.used = 0;
    if (slot.server != nullptr) {
        for (SocketSlot& client : g_SocketPool) {
            if (client.owner != slot.server) continue;
            slot.server->DeleteSocket(client.socket);
            delete client.socket;
            client = {};
        }
        delete slot.server;
    }
    if (slot.socket != nullptr) {
        if (slot.owner != nullptr) slot.owner->DeleteSocket(slot.socket);
        slot.socket->Close();
        slot.socket->m_state = SOCKET_CLOSED;
        delete slot.socket;
    }
    slot = {};
}

int GetSocketIndex(zubSocket* socket) {
    for (int id = 0; id < SOCKET_TABLE_SIZE; ++id)
        if (g_SocketPool[id].used != 0 && g_SocketPool[id].socket == socket) return id;
    return -1;
}

int FreeSocket(zubSocket* socket) {
    SOCKET_AutoMutex lock;
    const int id = GetSocketIndex(socket);
    if (id >= 0) FreeSocket(id);
    return id;
}

// ---------------------------------------------------------------- poll sets

bool CFD_Sets::add(zubSocket* socket, bool read, bool write, bool except) {
    if (m_sockets.size() >= size_t(SOCKET_TABLE_SIZE) || find_idx_by_zubSocket(socket) >= 0) return false;
    const short events = short((read ? POLLIN : 0) | (write ? POLLOUT : 0) | (except ? POLLPRI : 0));
    m_entries.push_back({socket->m_descriptor, events, 0});
    m_sockets.push_back(socket);
    return true;
}

bool CFD_Sets::remove(zubSocket* socket) {
    const int index = find_idx_by_zubSocket(socket);
    if (index < 0) return false;
    m_entries[size_t(index)] = m_entries.back();
    m_sockets[size_t(index)] = m_sockets.back();
    m_entries.pop_back();
    m_sockets.pop_back();
    return true;
}

int CFD_Sets::find_idx_by_zubSocket(zubSocket* socket) const {
    for (size_t i = 0; i < m_sockets.size(); ++i)
        if (m_sockets[i] == socket) return int(i);
    return -1;
}

int CFD_Sets::poll(int timeoutMs) {
    std::vector<pollfd> fds(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) fds[i] = {m_entries[i].fd, m_entries[i].events, 0};
    const int ready = ::poll(fds.data(), nfds_t(fds.size()), timeoutMs);
    for (size_t i = 0; i < m_entries.size(); ++i) m_entries[i].revents = fds[i].revents;
    return ready;
}

bool CFD_Sets::FDIsSet_by_index(int index, int set) const {
    if (index < 0 || index >= count() || set < 0 || set > 2) return false;
    static const short kBits[] = {POLLIN, POLLOUT, POLLPRI};
    return (m_entries[size_t(index)].revents & kBits[set]) != 0;
}

bool CFD_Sets::FDIsSet_by_zubSocket(zubSocket* socket, int set) const {
    return FDIsSet_by_index(find_idx_by_zubSocket(socket), set);
}

// ---------------------------------------------------------------- the socket

zubSocket::zubSocket(int kind, int32_t messageLimit) : m_Type(kind), m_messageLimit(messageLimit) { m_LastError = 0; }

zubSocket::zubSocket(int descriptor, int kind, int32_t messageLimit, bool withBuffer)
    : m_descriptor(descriptor), m_Type(kind), m_messageLimit(messageLimit) {
    m_LastError = 0;
    if (withBuffer) AllocateBuffer(CLIENT_RECEIVE_SIZE);
}

zubSocket::~zubSocket() {
    Close();
    m_joinedScopes.clear();
}

void zubSocket::AllocateBuffer(int size) { m_receive.assign(size_t(size), 0); }

int zubSocket::CreateSocket() {
    if (m_Type != 0 && m_Type != 1 && m_Type != 6 && m_Type != 7) return -1;
    if (m_descriptor < 0) {
        m_descriptor = socket(AF_INET6, m_Type == 1 ? SOCK_DGRAM : SOCK_STREAM, m_Type == 1 ? IPPROTO_UDP : 0);
        if (m_descriptor < 0) {
            dbg_csol.Output("Error: Can't create socket\n");
            return -1;
        }
    }
    int on = 1;
    if (m_Type != 1) {
        if (int result = setsockopt(m_descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on); result != 0) return result;
        const linger lingering{m_debugger ? 1 : 0, 0};
        if (int result = setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &lingering, sizeof lingering); result != 0)
            return result;
    }
    int off = 0;
    if (int result = setsockopt(m_descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off); result != 0) return result;
    return SetTimeout(m_readTimeout, m_writeTimeout);
}

int zubSocket::Bind(const sockaddr* address, socklen_t length) {
    const int result = bind(m_descriptor, address, length);
    if (result != 0) {
        const int port = ntohs(reinterpret_cast<const sockaddr_in6*>(address)->sin6_port);
        dbg_csol.Output("Error: Socket %d Can't bind port %d -- %d\n", m_descriptor, port, errno);
    }
    return result;
}

int zubSocket::Listen(int backlog) {
    const int result = listen(m_descriptor, backlog);
    if (result != 0) dbg_csol.Output("Error: Can't listen to socket\n");
    return result;
}

int zubSocket::Accept() {
    m_peerLength = sizeof m_peer;
    const int descriptor = accept(m_descriptor, reinterpret_cast<sockaddr*>(&m_peer), &m_peerLength);
    if (descriptor < 0)
        dbg_csol.Output("Socket(%d): connection from client failed: %s\n", m_descriptor, strerror(errno));
    return descriptor;
}

int zubSocket::Read(void* buffer, int size, int flags) {
    return int(recv(m_descriptor, buffer, size_t(size), flags | m_IOFlags));
}

int zubSocket::Peek() {
    int waiting = 0;
    if (m_descriptor < 0 || ioctl(m_descriptor, FIONREAD, &waiting) != 0) return 0;
    return waiting;
}

int zubSocket::Write(const void* buffer, int length) {
    if (m_descriptor < 0) return -1;
    const ssize_t sent = send(m_descriptor, buffer, size_t(length), m_IOFlags | MSG_NOSIGNAL);
    return sent < 0 ? -1 : int(sent);
}

void zubSocket::Close() {
    if (m_descriptor < 0) return;
    shutdown(m_descriptor, SHUT_RDWR);
    close(m_descriptor);
    m_descriptor = -1;
}

int zubSocket::SetTimeout(int readMs, int writeMs) {
    m_readTimeout = readMs;
    m_writeTimeout = writeMs;
    if (m_descriptor < 0) return 0;
    const timeval readTime{readMs / 1000, (readMs % 1000) * 1000};
    const timeval writeTime{writeMs / 1000, (writeMs % 1000) * 1000};
    if (int result = setsockopt(m_descriptor, SOL_SOCKET, SO_RCVTIMEO, &readTime, sizeof readTime); result != 0)
        return result;
    return setsockopt(m_descriptor, SOL_SOCKET, SO_SNDTIMEO, &writeTime, sizeof writeTime);
}

int zubSocket::AvoidTimeWait() {
    const linger lingering{0, 0};
    return setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &lingering, sizeof lingering);
}

// ---------------------------------------------------------------- framing

int zubSocket::SendPacket(const uint8_t* data, int length) {
    m_send.resize(std::max(m_send.size(), size_t(length) + PACKET_HEADER_SIZE));
    StoreWord(m_send.data(), PACKET_MAGIC);
    StoreWord(m_send.data() + 4, PACKET_HEADER_SIZE);
    StoreWord(m_send.data() + 8, uint32_t(length));
    if (length > 0) memcpy(m_send.data() + PACKET_HEADER_SIZE, data, size_t(length));
    return Write(m_send.data(), length + PACKET_HEADER_SIZE);
}

int zubSocket::SendUDPPacket(const char* host, int port, const uint8_t* data, int length, bool framed) {
    const int header = framed ? PACKET_HEADER_SIZE : 0;
    m_send.resize(std::max(m_send.size(), size_t(length) + size_t(header)));
    if (framed) {
        StoreWord(m_send.data(), PACKET_MAGIC);
        StoreWord(m_send.data() + 4, PACKET_HEADER_SIZE);
        StoreWord(m_send.data() + 8, uint32_t(length));
    }
    if (length > 0) memcpy(m_send.data() + header, data, size_t(length));
    const int result = SendTo(host, port, m_send.data(), length + header);
    return result == 0 ? length + header : result;
}

void zubSocket::Unpack(const uint8_t* data, int length, const std::function<void(const uint8_t*, int)>& deliver) {
    const bool stream = IsStreamKind(m_Type);
    int skipped = std::min(m_acc.m_skip, length);
    m_acc.m_skip -= skipped;
    std::vector<uint8_t> joined;
    const uint8_t* work = data + skipped;
    size_t end = size_t(length - skipped);
    if (!m_acc.m_pBuffer.empty()) {
        joined = std::move(m_acc.m_pBuffer);
        m_acc.m_pBuffer.clear();
        joined.insert(joined.end(), work, work + end);
        work = joined.data();
        end = joined.size();
    }
    size_t at = 0;
    auto keep = [&] { m_acc.m_pBuffer.assign(work + at, work + end); };
    while (m_state != SOCKET_CLOSED) {
        const size_t available = end - at;
        if (m_owner != nullptr && m_state == SOCKET_LOGIN_PENDING) {
            if (available < size_t(LOGIN_RECORD_SIZE)) return keep();
            deliver(work + at, LOGIN_RECORD_SIZE);
            at += LOGIN_RECORD_SIZE;
            continue;
        }
        if (stream && (m_raw || (m_owner != nullptr && m_state == SOCKET_UPGRADE_PENDING))) {
            if (available > 0) deliver(work + at, int(available));
            return;
        }
        if (available < size_t(PACKET_HEADER_SIZE)) {
            if (stream) return keep();
            return deliver(work + at, int(available));
        }
        const uint32_t magic = LoadWord(work + at);
        const uint32_t headerSize = LoadWord(work + at + 4);
        const int32_t announced = int32_t(LoadWord(work + at + 8));
        const bool framed = magic == PACKET_MAGIC && headerSize == uint32_t(PACKET_HEADER_SIZE);
        const bool debug = magic == DEBUG_PACKET_MAGIC && headerSize == uint32_t(DEBUG_HEADER_SIZE);
        if ((!framed && !debug) || announced < 0) {
            if (!stream) return deliver(work + at, int(available));
            dbg_csol.Output("WARNING: Discarding malformed data on socket %d - are you mixing raw/non-raw network "
                            "APIs?\n",
                            m_id);
            return;
        }
        // The whole message on the wire: header and payload for framed packets,
        // the announced total for debugger packets.
        const int64_t total = framed ? int64_t(announced) + PACKET_HEADER_SIZE : int64_t(announced);
        if (announced > m_messageLimit) {
            dbg_csol.Output("WARNING: Discarding %d byte message on socket %d - use network_set_config() to increase "
                            "message size limit\n",
                            announced, m_id);
            if (int64_t(available) < total) {
                // The rest of a stream message is thrown away as it arrives.
                if (stream) m_acc.m_skip = int32_t(total - int64_t(available));
                return;
            }
            at += size_t(total);
            continue;
        }
        if (int64_t(available) < total) {
            if (stream) return keep();
            return deliver(work + at, int(available));
        }
        if (framed) deliver(work + at + PACKET_HEADER_SIZE, announced);
        else deliver(work + at, announced);
        at += size_t(total);
        if (!stream) return;
    }
}

bool zubSocket::ReadAndProcessDataStream(zubServer* server) {
    const int waiting = Peek();
    if (waiting <= 0 || m_receive.empty()) return false;
    int read = 0;
    while (true) {
        const int now = Peek();
        if (now <= 0) break;
        const int room = int(m_receive.size()) - read;
        if (now > room) m_receive.resize(m_receive.size() + size_t(now - room + STREAM_GROWTH));
        const int got = Read(m_receive.data() + read, std::min(int(m_receive.size()) - read, now), 0);
        if (got <= 0) break;
        read += got;
        if (got == now) break;
    }
    if (read == 0) return false;
    Unpack(m_receive.data(), read, [&](const uint8_t* unit, int size) {
        if (server != nullptr) server->ProcessDataPacket(this, unit, size, 0);
        else SendDataToEvent(size, unit, 0);
    });
    return true;
}

// ---------------------------------------------------------------- the handshake

bool zubSocket::HandshakeTimedOut(const char* step) {
    if (!TimedOut(m_handshakeStart)) return false;
    dbg_csol.Output("Socket(%d): Handshake step %s timed out (start=%lld, now=%lld).\n", m_id, step,
                    static_cast<long long>(m_handshakeStart), static_cast<long long>(Timing_Time()));
    return true;
}

int zubSocket::HandshakeStep1() {
    if (Peek() < HANDSHAKE_GREETING_SIZE) return 1;
    uint8_t greeting[HANDSHAKE_GREETING_SIZE];
    if (Read(greeting, HANDSHAKE_GREETING_SIZE, 0) != HANDSHAKE_GREETING_SIZE) return 0;
    if (memcmp(greeting, HANDSHAKE_GREETING, HANDSHAKE_GREETING_SIZE) != 0) return 0;
    uint8_t login[LOGIN_RECORD_SIZE] = {};
    StoreWord(login, LOGIN_WORD_1);
    StoreWord(login + 4, LOGIN_WORD_2);
    StoreWord(login + 8, LOGIN_RECORD_SIZE);
    return Write(login, LOGIN_RECORD_SIZE) == LOGIN_RECORD_SIZE ? 2 : 0;
}

int zubSocket::HandshakeStep2() {
    if (Peek() < ACK_RECORD_SIZE) return 1;
    uint8_t ack[ACK_RECORD_SIZE];
    if (Read(ack, ACK_RECORD_SIZE, 0) != ACK_RECORD_SIZE) return 0;
    if (LoadWord(ack) != ACK_WORD_1 || LoadWord(ack + 4) != ACK_WORD_2 || LoadWord(ack + 8) != ACK_RECORD_SIZE) {
        dbg_csol.Output("ProcessHoxSHandshakeData2 failed SIG1 %d SIG2 %d Size %d\n", int(LoadWord(ack)),
                        int(LoadWord(ack + 4)), int(LoadWord(ack + 8)));
        return 0;
    }
    dbg_csol.Output("ProcessHoxSHandshakeData2 returning true %d\n", m_id);
    return 2;
}

int zubSocket::ProcessHoxSHandshake() {
    switch (m_handshakeState) {
    case 0:
        m_handshakeStart = Timing_Time();
        if (!m_handshakeExpected) {
            dbg_csol.Output("ProcessHoxSHandshake shouldn't happen %d\n", m_id);
            return 2;
        }
        dbg_csol.Output("Starting HoxS handshake for socket(%d) at t=%lld\n", m_id,
                        static_cast<long long>(m_handshakeStart));
        m_handshakeState = 1;
        return 1;
    case 1: {
        const int step = HandshakeStep1();
        if (step == 0) {
            dbg_csol.Output("Socket(%d): Handshake step 1 failed (format mismatch).\n", m_id);
            return 0;
        }
        if (step == 2) {
            dbg_csol.Output("Socket(%d): Handshake step 1 completed.\n", m_id);
            m_handshakeStart = Timing_Time();
            m_handshakeState = 3;
            return 1;
        }
        return HandshakeTimedOut("1") ? 0 : 1;
    }
    case 3: {
        const int step = HandshakeStep2();
        if (step == 0) {
            dbg_csol.Output("Socket(%d): Handshake step 2 failed (format mismatch).\n", m_id);
            return 0;
        }
        if (step == 2) {
            dbg_csol.Output("Socket(%d): Handshake completed.\n", m_id);
            return 2;
        }
        return HandshakeTimedOut("2") ? 0 : 1;
    }
    default: return 1;
    }
}

// ---------------------------------------------------------------- connections

int zubSocket::Connect(const char* host, int port) {
    m_port = port;
    sockaddr_storage address{};
    socklen_t length = 0;
    if (!Resolve(host, &address, &length)) return m_LastError;
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&address);
    ipv6->sin6_port = htons(uint16_t(port));
    inet_ntop(AF_INET6, &ipv6->sin6_addr, m_address, sizeof m_address);
    printf("Client address is %s\n", m_address);
    if (m_descriptor < 0 && CreateSocket() < 0) return m_LastError = -1;
    m_savedStatusFlags = fcntl(m_descriptor, F_GETFL, 0);
    fcntl(m_descriptor, F_SETFL, m_savedStatusFlags | O_NONBLOCK);
    if (connect(m_descriptor, reinterpret_cast<sockaddr*>(&address), length) != 0 && errno != EINPROGRESS) {
        dbg_csol.Output("Socket(%d): Connection to %s failed: %s\n", m_id, host, strerror(errno));
        Close();
        return m_LastError = -1;
    }
    if (g_network_async_connect) {
        m_bSocketConnecting = true;
        m_connectStart = Timing_Time();
        return m_LastError = 0;
    }
    pollfd wait{m_descriptor, POLLOUT, 0};
    const int ready = ::poll(&wait, 1, g_network_connect_timeout);
    if (ready == 0) {
        dbg_csol.Output("Socket timeout connecting\n");
        Close();
        return m_LastError = -5;
    }
    if (ready < 0) {
        dbg_csol.Output("Socket error selecting %d\n", errno);
        Close();
        return m_LastError = -6;
    }
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error != 0) {
        dbg_csol.Output("Socket(%d): Connection to %s failed: %s\n", m_id, host, strerror(error));
        Close();
        return m_LastError = -1;
    }
    fcntl(m_descriptor, F_SETFL, m_savedStatusFlags);
    return m_LastError = 0;
}

int zubSocket::ConnectWrap(const char* address, int port, bool handshake) {
    if (m_Type == eSocketType_ws || m_Type == eSocketType_wss) {
        dbg_csol.Output("Unable to parse WebSocket URL '%s'\n", address);
        return -1;
    }
    m_useHandshake = handshake;
    m_handshakeExpected = handshake;
    m_connectStart = Timing_Time();
    const int connected = Connect(address, port);
    if (connected != 0) {
        const int result = connected < 0 ? connected : -1;
        dbg_csol.Output("Socket ConnectWrap failed error:%d\n", result);
        return result;
    }
    if (g_network_async_connect) {
        dbg_csol.Output("ConnectWrap with g_network_async_connect setting handshake state to %d %d\n", handshake ? 1 : 0,
                        m_id);
        return 0;
    }
    if (handshake) {
        m_handshakeState = 0;
        int state;
        while ((state = ProcessHoxSHandshake()) == 1) PollServersOnly();
        if (state == 0) {
            Close();
            return -1;
        }
    }
    dbg_csol.Output("Socket(%d): Synchronous connection completed\n", m_descriptor);
    return 0;
}

int zubSocket::ProcessBackgroundConnect() {
    pollfd wait{m_descriptor, POLLOUT, 0};
    if (m_descriptor < 0 || ::poll(&wait, 1, 0) <= 0) return m_descriptor < 0 ? -1 : 0;
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &error, &size);
    if (error == 0) return 1;
    dbg_csol.Output("Socket(%d): Connection failed: %s\n", m_id, strerror(error));
    return -1;
}

void zubSocket::ProcessWrap() {
    if (m_bSocketConnecting) {
        const int state = ProcessBackgroundConnect();
        if (state == 0 && TimedOut(m_connectStart)) {
            dbg_csol.Output("Socket(%d): Socket connection timed out (start=%lld, now=%lld)\n", m_id,
                            static_cast<long long>(m_connectStart), static_cast<long long>(Timing_Time()));
        } else if (state == 0) {
            return;
        }
        m_bSocketConnecting = false;
        if (state != 1) {
            Close();
            return ThrowNonBlockingConnectSocketNetworkEvent(m_id, false);
        }
        fcntl(m_descriptor, F_SETFL, m_savedStatusFlags);
        if (!m_useHandshake) return ThrowNonBlockingConnectSocketNetworkEvent(m_id, true);
        m_handshakeState = 0;
        m_handshakePending = true;
    }
    if (!m_handshakePending) return;
    const int state = ProcessHoxSHandshake();
    if (state == 1) return;
    m_handshakePending = false;
    if (state == 0) Close();
    ThrowNonBlockingConnectSocketNetworkEvent(m_id, state == 2);
}
