// Servers: accepting clients, the server side of the engine login, and
// datagram servers.
#include "Files/Networking/Networking_Server.h"

#include <netdb.h>
#include <netinet/in.h>

#include <cstring>

#include "Platform/Console.h"

namespace {

constexpr int SERVER_RECEIVE_SIZE = 65536;
constexpr int DATAGRAM_GROWTH = 32768;
constexpr int LISTEN_BACKLOG = 5;
constexpr int LOGIN_RECORD_SIZE = 16;
constexpr int ACK_RECORD_SIZE = 12;

uint32_t LoadWord(const uint8_t* bytes) {
    uint32_t word;
    memcpy(&word, bytes, 4);
    return word;
}

// The peer's numeric address text and port of an accepted client.
void TakePeerAddress(zubSocket* listener, zubSocket* client) {
    char host[NI_MAXHOST] = {};
    getnameinfo(reinterpret_cast<sockaddr*>(&listener->m_peer), listener->m_peerLength, host, sizeof host, nullptr, 0,
                NI_NUMERICHOST);
    char text[64];
    zubSocket::SockaddrGetIP(reinterpret_cast<sockaddr*>(&listener->m_peer), text, sizeof text);
    snprintf(client->m_address, sizeof client->m_address, "%s", text[0] != '\0' ? text : host);
    client->m_otherPort = ntohs(reinterpret_cast<sockaddr_in6*>(&listener->m_peer)->sin6_port);
}

}  // namespace

zubServer::zubServer(bool raw) : m_receive(SERVER_RECEIVE_SIZE), m_raw(raw) {
    if (!g_SocketInitDone) {
        zubSocket::Startup();
        g_SocketInitDone = true;
    }
}

zubServer::~zubServer() {
    delete m_pSocket;
    delete m_pSet;
}

int zubServer::Init(int kind, int port, int maxClients, bool debugger) {
    m_maxClients = maxClients;
    m_kind = kind;
    if (kind > 7 || kind == eSocketType_bluetooth) return -1;
    delete m_pSocket;
    m_pSocket = new zubSocket(kind, CLIENT_MESSAGE_LIMIT);
    m_pSocket->m_debugger = debugger;
    if (m_pSocket->CreateSocket() < 0 && m_pSocket->m_descriptor < 0) {
        dbg_csol.Output("Error: Can't open main server socket\n");
        delete m_pSocket;
        m_pSocket = nullptr;
        return -1;
    }
    sockaddr_in6 any{};
    any.sin6_family = AF_INET6;
    any.sin6_addr = in6addr_any;
    any.sin6_port = htons(uint16_t(port));
    const int bound = m_pSocket->Bind(reinterpret_cast<sockaddr*>(&any), sizeof any);
    if (bound != 0) {
        dbg_csol.Output("cannot bind port ");
        delete m_pSocket;
        m_pSocket = nullptr;
        return bound;
    }
    if (IsStreamKind(kind)) {
        const int listening = m_pSocket->Listen(LISTEN_BACKLOG);
        if (listening != 0) {
            dbg_csol.Output("cannot listen on selected port");
            delete m_pSocket;
            m_pSocket = nullptr;
            return listening;
        }
    }
    m_pSocket->m_port = port;
    m_pSet = new CFD_Sets();
    m_pSet->add(m_pSocket, true, false, false);
    return 0;
}

void zubServer::SetSocketID(int id) {
    m_id = id;
    if (m_pSocket != nullptr) m_pSocket->m_id = id;
}

bool zubServer::DeleteSocket(zubSocket* client) {
    if (m_pSet == nullptr || !m_pSet->remove(client)) return false;
    --m_clientCount;
    return true;
}

void zubServer::Process() {
    if (m_pSocket == nullptr) return;
    if (IsStreamKind(m_kind)) ProcessTCP();
    else ProcessUDP();
}

void zubServer::Refuse(zubSocket* client) {
    dbg_csol.Output("Client Refused: %s\n", client->m_address);
    const int length = int(strlen(HANDSHAKE_REFUSAL));
    if (client->Write(HANDSHAKE_REFUSAL, length) != length) dbg_csol.Output("send error");
    client->Close();
    delete client;
}

void zubServer::Accept() {
    const int descriptor = m_pSocket->Accept();
    if (descriptor < 0) return;
    auto* client = new zubSocket(descriptor, m_kind, CLIENT_MESSAGE_LIMIT, true);
    client->m_owner = this;
    client->m_raw = m_raw;
    TakePeerAddress(m_pSocket, client);
    if (m_clientCount >= m_maxClients) return Refuse(client);
    const int id = AllocSocket();
    if (id < 0) return Refuse(client);
    g_SocketPool[id].socket = client;
    g_SocketPool[id].owner = this;
    client->m_id = id;
    ++m_clientCount;
    m_pSet->add(client, true, false, false);
    dbg_csol.Output("Client(%d) Connected: %s\n", id, client->m_address);
    client->m_port = m_pSocket->m_port;
    if (!m_raw && m_kind != eSocketType_ws) {
        client->m_state = SOCKET_LOGIN_PENDING;
        if (client->Write(HANDSHAKE_GREETING, HANDSHAKE_GREETING_SIZE) != HANDSHAKE_GREETING_SIZE) {
            dbg_csol.Output("send error");
            FreeSocket(id);
        }
        return;
    }
    if (m_kind == eSocketType_ws) {
        client->m_state = SOCKET_UPGRADE_PENDING;
        return;
    }
    client->m_state = SOCKET_CONNECTED;
    ThrowConnectingSocketNetworkEvent(m_id, id, client->m_port, client->m_otherPort, client->m_address, true);
}

void zubServer::DropClient(zubSocket* client) {
    dbg_csol.Output("Client(%d) Disconnected: %s\n", client->m_id, client->m_address);
    const int id = client->m_id;
    const int port = client->m_port;
    const int otherPort = client->m_otherPort;
    const std::string address = client->m_address;
    const int state = client->m_state;
    FreeSocket(id);
    if (state >= SOCKET_CONNECTED)
        ThrowConnectingSocketNetworkEvent(m_id, id, port, otherPort, address.c_str(), false);
}

void zubServer::ProcessTCP() {
    SOCKET_AutoMutex lock;
    if (m_pSet->poll(0) <= 0) return;
    for (int index = 0; index < m_pSet->count(); ++index) {
        if (!m_pSet->FDIsSet_by_index(index, CFD_Sets::Read)) continue;
        zubSocket* socket = m_pSet->GetzubSocket(index);
        if (socket == m_pSocket) {
            Accept();
            continue;
        }
        const bool read = socket->ReadAndProcessDataStream(this);
        if (socket->m_state == SOCKET_CLOSED) FreeSocket(socket->m_id);
        else if (!read) DropClient(socket);
    }
}

void zubServer::ProcessUDP() {
    if (m_pSet->poll(0) <= 0) return;
    if (!m_pSet->FDIsSet_by_zubSocket(m_pSocket, CFD_Sets::Read)) return;
    while (true) {
        const int waiting = m_pSocket->Peek();
        if (waiting > int(m_receive.size())) m_receive.resize(m_receive.size() + DATAGRAM_GROWTH);
        if (waiting <= 0) return;
        std::string from;
        int port = 0;
        const int got = m_pSocket->ReadFrom(m_receive.data(), int(m_receive.size()), &from, &port);
        if (got < 1) return;
        snprintf(m_pSocket->m_address, sizeof m_pSocket->m_address, "%s", from.c_str());
        m_pSocket->m_port = port;
        m_pSocket->m_otherPort = port;
        ProcessDataPacket(m_pSocket, m_receive.data(), got, 0);
    }
}

void zubServer::ProcessDataPacket(zubSocket* client, const uint8_t* data, int length, int messageType) {
    if (client->m_state == SOCKET_LOGIN_PENDING) {
        const bool valid = length >= LOGIN_RECORD_SIZE && LoadWord(data) == LOGIN_WORD_1 &&
                           LoadWord(data + 4) == LOGIN_WORD_2 && LoadWord(data + 8) == LOGIN_RECORD_SIZE;
        if (!valid) {
            // Freed by ProcessTCP once its read is over; no event.
            dbg_csol.Output("ERROR: login failed\n");
            client->m_state = SOCKET_CLOSED;
            return;
        }
        uint8_t ack[ACK_RECORD_SIZE];
        const uint32_t words[3] = {ACK_WORD_1, ACK_WORD_2, ACK_RECORD_SIZE};
        memcpy(ack, words, sizeof ack);
        client->Write(ack, ACK_RECORD_SIZE);
        client->m_state = SOCKET_CONNECTED;
        ThrowConnectingSocketNetworkEvent(m_id, client->m_id, client->m_port, client->m_otherPort, client->m_address,
                                          true);
        return;
    }
    if (client->m_state != SOCKET_CONNECTED && !IsDatagramKind(m_kind)) return;
    int offset = 0;
    int size = length;
    if (IsDatagramKind(client->m_Type) && length >= 12 && LoadWord(data) == PACKET_MAGIC && LoadWord(data + 4) == 12) {
        const int32_t announced = int32_t(LoadWord(data + 8));
        if (announced >= 0 && announced <= length - 12) {
            offset = 12;
            size = announced;
        }
    }
    client->SendDataToEvent(size, data + offset, messageType);
}
