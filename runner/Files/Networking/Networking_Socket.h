// The socket table and the engine socket: TCP and UDP over dual-stack IPv6
// descriptors, packet framing with the engine handshake, outgoing
// connections, addresses and datagrams.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class Mutex;
class zubServer;

constexpr int SOCKET_TABLE_SIZE = 1024;
constexpr int32_t SOCKET_MESSAGE_LIMIT = 64 * 1024 * 1024;
constexpr int32_t CLIENT_MESSAGE_LIMIT = 4 * 1024 * 1024;

constexpr uint32_t PACKET_MAGIC = 0xDEADC0DE;
constexpr uint32_t DEBUG_PACKET_MAGIC = 0xBE11C0DE;
constexpr int PACKET_HEADER_SIZE = 12;
constexpr int DEBUG_HEADER_SIZE = 44;
// The handshake: the server's greeting (with its NUL), the client's 16-byte
// login record, the server's 12-byte acknowledgement, and the refusal.
constexpr char HANDSHAKE_GREETING[] = "Hox:Pelsk-Connect";
constexpr int HANDSHAKE_GREETING_SIZE = 18;
constexpr uint32_t LOGIN_WORD_1 = 0x4B5A4F48;
constexpr uint32_t LOGIN_WORD_2 = 0x4E49474C;
constexpr uint32_t ACK_WORD_1 = 0x4B5A4F41;
constexpr uint32_t ACK_WORD_2 = 0x4B434341;
constexpr char HANDSHAKE_REFUSAL[] = "Hox:BYE";

enum eSocketType : int32_t {
    eSocketType_tcp = 0,
    eSocketType_udp = 1,
    eSocketType_bluetooth = 2,
    eSocketType_ws = 6,
    eSocketType_wss = 7,
};

enum eSocketState : int32_t {
    SOCKET_IDLE = 0,
    SOCKET_LOGIN_PENDING = 1,
    SOCKET_CONNECTED = 2,
    SOCKET_CLOSED = 3,
    SOCKET_UPGRADE_PENDING = 4,
};

bool IsStreamKind(int kind);
bool IsDatagramKind(int kind);

// Bytes of an incomplete packet between reads, and what is left to skip of
// a discarded over-limit message.
struct zubSocketAcc {
    std::vector<uint8_t> m_pBuffer;
    int32_t m_skip = 0;
};

class zubSocket {
public:
    zubSocket(int kind, int32_t messageLimit);
    // Adopts an accepted descriptor; withBuffer gives a 4096-byte buffer.
    zubSocket(int descriptor, int kind, int32_t messageLimit, bool withBuffer);
    ~zubSocket();
    zubSocket(const zubSocket&) = delete;
    zubSocket& operator=(const zubSocket&) = delete;

    void AllocateBuffer(int size);
    // Opens and configures the descriptor: 0 or a negative result.
    int CreateSocket();
    int Bind(const sockaddr* address, socklen_t length);
    int Listen(int backlog);
    int Accept();
    int Read(void* buffer, int size, int flags);
    // Bytes waiting to be read; 0 when the query fails.
    int Peek();
    int Write(const void* buffer, int length);
    void Close();
    int SetTimeout(int readMs, int writeMs);
    int AvoidTimeWait();

    // Framing.
    int SendPacket(const uint8_t* data, int length);
    int SendUDPPacket(const char* host, int port, const uint8_t* data, int length, bool framed);
    // Takes every unit out of the received bytes in order (datagrams: one
    // unit), keeping an incomplete packet for the next read; deliver sees
    // each unit and may change the socket's state between units.
    void Unpack(const uint8_t* data, int length, const std::function<void(const uint8_t*, int)>& deliver);
    // Reads what is waiting and hands every unit to the server, or raises it
    // as a data event; false when nothing could be read.
    bool ReadAndProcessDataStream(zubServer* server);
    // 0 failed, 1 in progress, 2 complete.
    int ProcessHoxSHandshake();

    // Connections: 0, -1 refused or failed, -5 timed out, -6 wait failed, or
    // the resolver's (positive) error number.
    int Connect(const char* host, int port);
    int ConnectWrap(const char* address, int port, bool handshake);
    void ProcessWrap();
    int ProcessBackgroundConnect();

    // Datagrams.
    int ReadFrom(void* buffer, int size, std::string* address, int* port);
    int SendTo(const char* host, int port, const uint8_t* data, int length);
    int Broadcast(int port, const uint8_t* data, int length);
    void ProcessUDP();
    void SetMulticast(bool on);
    void UpdateMulticastGroups(const std::set<uint32_t>& wanted);

    // The payload as a data event of this socket's id.
    void SendDataToEvent(int length, const uint8_t* data, int messageType);

    static int Startup();
    // An IPv6 address (IPv4 hosts mapped) with port 0; false when unresolved.
    static bool Resolve(const char* host, sockaddr_storage* out, socklen_t* length);
    static std::string ResolveToString(const char* host);
    static bool SockaddrGetIP(const sockaddr* address, char* text, size_t size);
    static std::set<uint32_t> ProbeMulticastScopes();
    static bool CheckMulticastScopes();

    int m_descriptor = -1;
    int32_t m_Type;
    int32_t m_IOFlags = 0;
    sockaddr_storage m_peer{};
    socklen_t m_peerLength = 0;
    int32_t m_state = SOCKET_IDLE;
    bool m_debugger = false;
    bool m_bSocketConnecting = false;
    bool m_bWSConnecting = false;
    bool m_useHandshake = false;
    bool m_handshakeExpected = false;
    bool m_handshakePending = false;
    bool m_reliableUDP = false;
    bool m_raw = false;
    bool m_multicast = false;
    bool m_broadcastEnabled = false;
    int32_t m_handshakeState = 0;
    int64_t m_handshakeStart = 0;
    int64_t m_connectStart = 0;
    std::vector<uint8_t> m_receive;
    std::vector<uint8_t> m_send;
    zubSocketAcc m_acc;
    int32_t m_id = -1;
    char m_address[64] = {};
    int32_t m_port = 0;
    int32_t m_otherPort = 0;
    int32_t m_readTimeout = 120;
    int32_t m_writeTimeout = 120;
    int32_t m_messageLimit;
    zubServer* m_owner = nullptr;
    std::set<uint32_t> m_joinedScopes;
    int m_savedStatusFlags = 0;

    static int32_t m_LastError;
    static std::set<uint32_t> multicast_scopes;
    static int64_t next_multicast_refresh;

private:
    int HandshakeStep1();
    int HandshakeStep2();
    bool HandshakeTimedOut(const char* step);
};

// One slot of the socket table.
struct SocketSlot {
    uint8_t used = 0;
    zubSocket* socket = nullptr;
    zubServer* server = nullptr;
    zubServer* owner = nullptr;
};

extern SocketSlot g_SocketPool[SOCKET_TABLE_SIZE];
extern bool g_SocketInitDone;
extern int32_t g_network_connect_timeout;
extern bool g_network_async_connect;

Mutex* SocketMutex();
class SOCKET_AutoMutex {
public:
    SOCKET_AutoMutex();
    ~SOCKET_AutoMutex();
    SOCKET_AutoMutex(const SOCKET_AutoMutex&) = delete;
    SOCKET_AutoMutex& operator=(const SOCKET_AutoMutex&) = delete;
};

// The lowest free id (marked used), or -1.
int AllocSocket();
void FreeSocket(int id);
int FreeSocket(zubSocket* socket);
int GetSocketIndex(zubSocket* socket);

// A poll set of at most 1024 descriptors.
class CFD_Sets {
public:
    enum Set { Read = 0, Write = 1, Except = 2 };
    bool add(zubSocket* socket, bool read, bool write, bool except);
    bool remove(zubSocket* socket);
    int find_idx_by_zubSocket(zubSocket* socket) const;
    int poll(int timeoutMs);
    bool FDIsSet_by_index(int index, int set) const;
    bool FDIsSet_by_zubSocket(zubSocket* socket, int set) const;
    int count() const { return int(m_sockets.size()); }
    zubSocket* GetzubSocket(int index) const { return m_sockets[size_t(index)]; }

private:
    struct Entry {
        int fd;
        short events;
        short revents;
    };
    std::vector<Entry> m_entries;
    std::vector<zubSocket*> m_sockets;
};
