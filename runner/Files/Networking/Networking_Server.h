// Servers: a listening socket and a poll set with its clients; framed TCP
// servers run the engine login, raw ones hand bytes over as they come, UDP
// servers report each datagram.
#pragma once

#include <cstdint>
#include <vector>

#include "Files/Networking/Networking_Socket.h"

constexpr int SERVER_DEFAULT_MAX_CLIENTS = 1014;

class zubServer {
public:
    explicit zubServer(bool raw);
    ~zubServer();
    zubServer(const zubServer&) = delete;
    zubServer& operator=(const zubServer&) = delete;

    // 0, or -1 or the failing bind or listen result. The listening socket
    // is bound to [::], so IPv4 and IPv6 peers on every interface reach it.
    int Init(int kind, int port, int maxClients, bool debugger);
    void Process();
    void ProcessTCP();
    void ProcessUDP();
    void ProcessDataPacket(zubSocket* client, const uint8_t* data, int length, int messageType);
    bool DeleteSocket(zubSocket* client);
    void SetSocketID(int id);

    zubSocket* m_pSocket = nullptr;
    CFD_Sets* m_pSet = nullptr;
    std::vector<uint8_t> m_receive;
    int32_t m_clientBufferSize = 131072;
    int32_t m_id = -1;
    bool m_raw;
    int32_t m_kind = 0;
    int32_t m_maxClients = SERVER_DEFAULT_MAX_CLIENTS;
    int32_t m_clientCount = 0;

private:
    void Accept();
    void Refuse(zubSocket* client);
    void DropClient(zubSocket* client);
};

// Networking events (async event 68).
constexpr int ASYNC_EVENT_NETWORKING = 68;
enum : int32_t {
    network_type_connect = 1,
    network_type_disconnect = 2,
    network_type_data = 3,
    network_type_non_blocking_connect = 4,
};
// A data event of the id with a new fixed buffer holding the payload.
void ThrowNetworkEvent(int id, const uint8_t* data, int size, int messageType);
void ThrowConnectingSocketNetworkEvent(int serverId, int clientId, int port, int otherPort, const char* address,
                                       bool connected);
void ThrowNonBlockingConnectSocketNetworkEvent(int id, bool succeeded);

// Per-frame processing of every socket and server, and of servers alone
// while a blocking connect waits.
void ProcessNetworking();
void PollServersOnly();
void InitNetworkingFunctions();
void QuitNetworkingFunctions();
