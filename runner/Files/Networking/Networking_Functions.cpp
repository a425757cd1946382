// The network built-ins, the per-frame processing and the networking events.
#include <netinet/in.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Networking/Networking_Reliable.h"
#include "Files/Networking/Networking_Server.h"
#include "Files/Run/Run_Async.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"

namespace {

constexpr int SOCKET_RECEIVE_SIZE = 65536;
constexpr int NETWORK_SEND_BINARY = 1;
constexpr int NETWORK_SEND_TEXT = 2;

void SetReal(RValue& result, double value) {
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.flags = 0;
    result.val = value;
}

void StartSocketLayer() {
    if (g_SocketInitDone) return;
    zubSocket::Startup();
    g_SocketInitDone = true;
}

// The used slot of an id, or null for ids outside the table and free slots.
SocketSlot* UsedSlot(int id) {
    if (id < 0 || id >= SOCKET_TABLE_SIZE || g_SocketPool[id].used == 0) return nullptr;
    return &g_SocketPool[id];
}

// The slot's socket, or a server's listening socket.
zubSocket* SocketOrListener(SocketSlot* slot) {
    if (slot == nullptr) return nullptr;
    if (slot->socket != nullptr) return slot->socket;
    return slot->server != nullptr ? slot->server->m_pSocket : nullptr;
}

// The socket a connect built-in names; raises "Illegal socket index" for
// anything but a socket's id (also ids outside the table and free ids).
zubSocket* ConnectSocketArg(const RValue* args) {
    SocketSlot* slot = UsedSlot(ZubGetInt32(args, 0));
    if (slot == nullptr || slot->socket == nullptr) {
        ZubError("Illegal socket index");
        return nullptr;
    }
    return slot->socket;
}

// The bytes a send built-in names: null unless the buffer exists and the
// size lies within it.
const uint8_t* SendBytes(const RValue* args, int bufferArg, int size, const char* name) {
    IBuffer* buffer = GetIBuffer(ZubGetRef(args, bufferArg, REF_BUFFER, 0, nullptr, true, true));
    if (buffer == nullptr) return nullptr;
    if (size < 0 || size > buffer->m_Size) {
        dbg_csol.Output("%s() - size %d is outside the buffer\n", name, size);
        return nullptr;
    }
    return buffer->m_pData;
}

int CreateSocketInSlot(int kind) {
    if (kind == eSocketType_bluetooth) {
        ZubError("Error: Bluetooth not yet implemented");
        return -1;
    }
    const int id = AllocSocket();
    if (id < 0) {
        ZubError("Cannot allocate any more sockets");
        return -1;
    }
    auto* socket = new zubSocket(kind, SOCKET_MESSAGE_LIMIT);
    socket->m_id = id;
    socket->AllocateBuffer(SOCKET_RECEIVE_SIZE);
    g_SocketPool[id].socket = socket;
    return id;
}

void CreateServer(RValue& result, const RValue* args, bool raw) {
    SetReal(result, -1.0);
    StartSocketLayer();
    const int kind = ZubGetInt32(args, 0);
    const int port = ZubGetInt32(args, 1);
    const int maxClients = ZubGetInt32(args, 2);
    if (maxClients > SERVER_DEFAULT_MAX_CLIENTS)
        return ZubError("Maximum number of clients for server must be less than %d on this platform",
                        SERVER_DEFAULT_MAX_CLIENTS);
    if (maxClients < 1) return ZubError("Maximum number of clients for server cannot be less than 1");
    if (kind == eSocketType_bluetooth) return ZubError("Error: Bluetooth not yet implemented");
    if (kind == eSocketType_wss) return ZubError("Error: WSS not yet implemented");
    SOCKET_AutoMutex lock;
    const int id = AllocSocket();
    if (id < 0) return ZubError("Cannot allocate anymore sockets");
    auto* server = new zubServer(raw);
    g_SocketPool[id].server = server;
    if (server->Init(kind, port, maxClients, false) != 0) {
        g_SocketPool[id].server = nullptr;
        delete server;
        FreeSocket(id);
        return;
    }
    server->SetSocketID(id);
    SetReal(result, id);
}

int ConnectNonBlocking(zubSocket* socket, const char* address, int port, bool handshake) {
    const bool previous = g_network_async_connect;
    g_network_async_connect = true;
    const int connected = socket->ConnectWrap(address, port, handshake);
    g_network_async_connect = previous;
    return connected >= 0 ? socket->m_id : -1;
}

// One entry of a networking event's map: a number, a text, or a buffer
// reference (buffer >= 0). Entries with skip set are left out.
struct EventField {
    const char* key;
    double number = 0;
    const char* text = nullptr;
    int32_t buffer = -1;
    bool skip = false;
};

// The map of a networking event, its keys in the order given; posted as
// event 68 with the buffer attached when there is one.
void PostNetworkEvent(std::initializer_list<EventField> fields, int32_t buffer) {
    DS_AutoMutex lock;
    const int32_t map = CreateDsMap(0);
    for (const EventField& field : fields) {
        if (field.skip) continue;
        if (field.buffer >= 0) {
            RValue value{};
            Buffer_SetRef(value, field.buffer);
            F_DsMapAdd_Internal(map, field.key, &value);
        } else if (field.text != nullptr) {
            AddToDsMap(map, field.key, field.text);
        } else {
            AddToDsMap(map, field.key, field.number);
        }
    }
    if (buffer >= 0) CreateAsynEventWithDSMapAndBuffer(map, buffer, ASYNC_EVENT_NETWORKING);
    else CreateAsynEventWithDSMap(map, ASYNC_EVENT_NETWORKING);
}

}  // namespace

void zubSocket::SendDataToEvent(int length, const uint8_t* data, int messageType) {
    ThrowNetworkEvent(m_id, data != nullptr ? data : m_receive.data(), length, messageType);
}

void ThrowNetworkEvent(int id, const uint8_t* data, int size, int messageType) {
    SOCKET_AutoMutex lock;
    const int buffer = CreateBuffer(size, buffer_fixed, 1);
    IBuffer* payload = GetIBuffer(buffer);
    if (size > 0) memcpy(payload->m_pData, data, size_t(size));
    payload->m_UsedSize = size;
    SocketSlot* slot = UsedSlot(id);
    const bool owned = slot != nullptr && slot->owner != nullptr;
    const zubSocket* socket = SocketOrListener(slot);
    PostNetworkEvent({{"type", double(network_type_data)},
                      {"id", double(id)},
                      {"size", double(size)},
                      {"server", owned ? double(slot->owner->m_id) : 0.0, nullptr, -1, !owned},
                      {"buffer", 0.0, nullptr, buffer},
                      {"ip", 0.0, socket != nullptr ? socket->m_address : ""},
                      {"port", double(socket != nullptr ? socket->m_port : 0)},
                      {"message_type", double(messageType), nullptr, -1, messageType == 0}},
                     buffer);
}

void ThrowConnectingSocketNetworkEvent(int serverId, int clientId, int port, int otherPort, const char* address,
                                       bool connected) {
    PostNetworkEvent({{"type", double(connected ? network_type_connect : network_type_disconnect)},
                      {"id", double(serverId)},
                      {"socket", double(clientId)},
                      {"port", double(port)},
                      {"other_port", double(otherPort)},
                      {"ip", 0.0, address}},
                     -1);
}

void ThrowNonBlockingConnectSocketNetworkEvent(int id, bool succeeded) {
    SOCKET_AutoMutex lock;
    const zubSocket* socket = SocketOrListener(UsedSlot(id));
    PostNetworkEvent({{"type", double(network_type_non_blocking_connect)},
                      {"socket", double(id)},
                      {"id", double(id)},
                      {"succeeded", succeeded ? 1.0 : 0.0},
                      {"ip", 0.0, socket != nullptr ? socket->m_address : ""},
                      {"port", double(socket != nullptr ? socket->m_port : 0)}},
                     -1);
}

void ProcessNetworking() {
    const bool reprobed = g_SocketInitDone && zubSocket::CheckMulticastScopes();
    SOCKET_AutoMutex lock;
    for (int id = 0; id < SOCKET_TABLE_SIZE; ++id) {
        SocketSlot& slot = g_SocketPool[id];
        if (slot.used == 0) continue;
        if (slot.server != nullptr) {
            zubSocket* listener = slot.server->m_pSocket;
            if (reprobed && listener != nullptr && listener->m_multicast)
                listener->UpdateMulticastGroups(zubSocket::multicast_scopes);
            slot.server->Process();
            continue;
        }
        zubSocket* socket = slot.socket;
        if (socket == nullptr) continue;
        if (reprobed && socket->m_multicast) socket->UpdateMulticastGroups(zubSocket::multicast_scopes);
        socket->ProcessWrap();
        if (socket->m_receive.empty() || slot.owner != nullptr || socket->m_bSocketConnecting ||
            socket->m_bWSConnecting || socket->m_handshakePending || socket->m_descriptor < 0)
            continue;
        if (IsStreamKind(socket->m_Type)) socket->ReadAndProcessDataStream(nullptr);
        else socket->ProcessUDP();
    }
    RelyTick();
}

void PollServersOnly() {
    SOCKET_AutoMutex lock;
    for (SocketSlot& slot : g_SocketPool)
        if (slot.used != 0 && slot.server != nullptr) slot.server->Process();
}

void QuitNetworkingFunctions() {
    for (int id = 0; id < SOCKET_TABLE_SIZE; ++id) FreeSocket(id);
    RelyReset();
}

#define NETWORK_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

NETWORK_BUILTIN(F_NETWORK_Create_Socket) {
    (void)argc;
    SetReal(result, -1.0);
    StartSocketLayer();
    SOCKET_AutoMutex lock;
    const int kind = ZubGetInt32(args, 0);
    const int id = CreateSocketInSlot(kind);
    if (id < 0) return;
    if (IsDatagramKind(kind)) g_SocketPool[id].socket->CreateSocket();
    SetReal(result, id);
}

NETWORK_BUILTIN(F_NETWORK_Create_Socket_Ext) {
    (void)argc;
    SetReal(result, -1.0);
    StartSocketLayer();
    const int kind = ZubGetInt32(args, 0);
    const int port = ZubGetInt32(args, 1);
    int id;
    {
        SOCKET_AutoMutex lock;
        id = CreateSocketInSlot(kind);
    }
    if (id < 0) return;
    zubSocket* socket = g_SocketPool[id].socket;
    socket->CreateSocket();
    if (kind != 3) {
        sockaddr_in6 any{};
        any.sin6_family = AF_INET6;
        any.sin6_addr = in6addr_any;
        any.sin6_port = htons(uint16_t(port));
        if (socket->m_descriptor < 0 || socket->Bind(reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
            FreeSocket(id);
            return;
        }
    }
    SetReal(result, id);
}

NETWORK_BUILTIN(F_NETWORK_Create_Server) {
    (void)argc;
    CreateServer(result, args, false);
}

NETWORK_BUILTIN(F_NETWORK_Create_Server_Raw) {
    (void)argc;
    CreateServer(result, args, true);
}

NETWORK_BUILTIN(F_NETWORK_Connect) {
    SetReal(result, -1.0);
    if (argc != 3) return ZubError("Illegal argument count");
    StartSocketLayer();
    SOCKET_AutoMutex lock;
    zubSocket* socket = ConnectSocketArg(args);
    if (socket == nullptr) return;
    socket->m_raw = false;
    SetReal(result, socket->ConnectWrap(ZubGetString(args, 1), ZubGetInt32(args, 2), true));
}

NETWORK_BUILTIN(F_NETWORK_Connect_Async) {
    SetReal(result, -1.0);
    if (argc != 3) return ZubError("Illegal argument count");
    StartSocketLayer();
    SOCKET_AutoMutex lock;
    zubSocket* socket = ConnectSocketArg(args);
    if (socket == nullptr) return;
    socket->m_raw = false;
    SetReal(result, ConnectNonBlocking(socket, ZubGetString(args, 1), ZubGetInt32(args, 2), true));
}

NETWORK_BUILTIN(F_NETWORK_Connect_Raw) {
    (void)argc;
    SetReal(result, -1.0);
    StartSocketLayer();
    SOCKET_AutoMutex lock;
    zubSocket* socket = ConnectSocketArg(args);
    if (socket == nullptr) return;
    socket->m_raw = true;
    const char* address = ZubGetString(args, 1);
    const int port = ZubGetInt32(args, 2);
    const bool webSocket = socket->m_Type == eSocketType_ws || socket->m_Type == eSocketType_wss;
    SetReal(result, webSocket ? socket->ConnectWrap(address, port, false) : socket->Connect(address, port));
}

NETWORK_BUILTIN(F_NETWORK_Connect_Raw_Async) {
    (void)argc;
    SetReal(result, -1.0);
    StartSocketLayer();
    SOCKET_AutoMutex lock;
    zubSocket* socket = ConnectSocketArg(args);
    if (socket == nullptr) return;
    socket->m_raw = true;
    SetReal(result, ConnectNonBlocking(socket, ZubGetString(args, 1), ZubGetInt32(args, 2), false));
}

NETWORK_BUILTIN(F_NETWORK_Send_Packet) {
    (void)argc;
    SetReal(result, -1.0);
    SOCKET_AutoMutex lock;
    SocketSlot* slot = UsedSlot(ZubGetInt32(args, 0));
    if (slot == nullptr) return;
    if (slot->server != nullptr)
        return dbg_csol.Output("network_send_packet() - can only be used on TCP sockets (not servers)\n");
    if (slot->socket == nullptr || !IsStreamKind(slot->socket->m_Type))
        return dbg_csol.Output("network_send_packet() - can only be used on TCP sockets\n");
    if (slot->socket->m_raw)
        dbg_csol.Output("WARNING: network_send_packet() called on RAW socket - you appear to be mixing raw/non-raw "
                        "APIs.\n");
    const int size = ZubGetInt32(args, 2);
    const uint8_t* bytes = SendBytes(args, 1, size, "network_send_packet");
    if (bytes == nullptr) return;
    SetReal(result, slot->socket->SendPacket(bytes, size));
}

NETWORK_BUILTIN(F_NETWORK_Send_Raw) {
    SetReal(result, -1.0);
    const int options = argc > 3 ? ZubGetInt32(args, 3) : 0;
    if ((options & NETWORK_SEND_BINARY) != 0 && (options & NETWORK_SEND_TEXT) != 0)
        ZubError("network_send_raw() - Invalid combined use of network_send_binary and network_send_text");
    else if (options > 3)
        ZubError("network_send_raw() - Invalid 'options' parameter");
    SOCKET_AutoMutex lock;
    SocketSlot* slot = UsedSlot(ZubGetInt32(args, 0));
    if (slot == nullptr) return;
    if (slot->server != nullptr)
        return dbg_csol.Output("network_send_raw() - can only be used on TCP sockets (not servers)\n");
    if (slot->socket == nullptr || !IsStreamKind(slot->socket->m_Type))
        return dbg_csol.Output("network_send_raw() - can only be used on TCP sockets\n");
    if (!slot->socket->m_raw)
        dbg_csol.Output("WARNING: network_send_raw() called on NON-RAW socket - you appear to be mixing raw/non-raw "
                        "APIs.\n");
    const int size = ZubGetInt32(args, 2);
    const uint8_t* bytes = SendBytes(args, 1, size, "network_send_raw");
    if (bytes == nullptr) return;
    if ((options & NETWORK_SEND_BINARY) != 0)
        ZubError("network_send_raw() - Invalid use of network_send_binary option with non-WebSocket socket");
    else if ((options & NETWORK_SEND_TEXT) != 0)
        ZubError("network_send_raw() - Invalid use of network_send_text option with non-WebSocket socket");
    SetReal(result, slot->socket->Write(bytes, size));
}

// network_send_udp and network_send_udp_raw.
void SendUdp(RValue& result, const RValue* args, bool framed, const char* name) {
    SetReal(result, -1.0);
    SOCKET_AutoMutex lock;
    const int size = ZubGetInt32(args, 4);
    zubSocket* socket = SocketOrListener(UsedSlot(ZubGetInt32(args, 0)));
    const uint8_t* bytes = SendBytes(args, 3, size, name);
    if (socket == nullptr || bytes == nullptr) return;
    if (IsStreamKind(socket->m_Type)) return dbg_csol.Output("%s() - can only send UDP on UDP sockets\n", name);
    if (framed && socket->m_reliableUDP) {
        SetReal(result, RelySendReliable(ZubGetInt32(args, 0), ZubGetString(args, 1), ZubGetInt32(args, 2), bytes, size));
        return;
    }
    SetReal(result, socket->SendUDPPacket(ZubGetString(args, 1), ZubGetInt32(args, 2), bytes, size, framed));
}

NETWORK_BUILTIN(F_NETWORK_Send_UDP) {
    (void)argc;
    SendUdp(result, args, true, "network_send_udp");
}

NETWORK_BUILTIN(F_NETWORK_Send_UDP_Raw) {
    (void)argc;
    SendUdp(result, args, false, "network_send_udp_raw");
}

// Registered with three arguments but reads four: without the byte count
// nothing is sent.
NETWORK_BUILTIN(F_NETWORK_Send_Broadcast) {
    SetReal(result, -1.0);
    StartSocketLayer();
    SOCKET_AutoMutex lock;
    const int id = ZubGetInt32(args, 0);
    const int port = ZubGetInt32(args, 1);
    const int size = argc > 3 ? ZubGetInt32(args, 3) : -1;
    IBuffer* buffer = GetIBuffer(ZubGetRef(args, 2, REF_BUFFER, 0, nullptr, true, true));
    if (buffer == nullptr) return ZubError("Illegal Buffer ID");
    zubSocket* socket = SocketOrListener(UsedSlot(id));
    if (socket == nullptr) return dbg_csol.Output("network_send_broadcast - invalid socket ID specified (%d)\n", id);
    if (IsStreamKind(socket->m_Type))
        return dbg_csol.Output("network_send_broadcast - can only send broadcast on UDP sockets\n");
    const uint8_t* bytes = SendBytes(args, 2, size, "network_send_broadcast");
    if (bytes == nullptr) return;
    const int sent = socket->Broadcast(port, bytes, size);
    SetReal(result, sent >= 0 ? size : sent);
}

NETWORK_BUILTIN(F_NETWORK_Resolve) {
    (void)argc;
    StartSocketLayer();
    ZubCreateString(&result, zubSocket::ResolveToString(ZubGetString(args, 0)).c_str());
}

NETWORK_BUILTIN(F_NETWORK_Destroy) {
    (void)argc;
    (void)result;
    FreeSocket(ZubGetInt32(args, 0));
}

NETWORK_BUILTIN(F_NETWORK_Set_Timeout) {
    (void)argc;
    SetReal(result, 0.0);
    SOCKET_AutoMutex lock;
    zubSocket* socket = SocketOrListener(UsedSlot(ZubGetInt32(args, 0)));
    if (socket != nullptr) SetReal(result, socket->SetTimeout(ZubGetInt32(args, 1), ZubGetInt32(args, 2)));
}

NETWORK_BUILTIN(F_NETWORK_Set_Config) {
    SetReal(result, 0.0);
    if (argc < 1) return;
    const int option = ZubGetInt32(args, 0);
    if (option == 0 || option == 1) {
        if (argc < 2) return;
        if (option == 0) g_network_connect_timeout = ZubGetInt32(args, 1);
        else g_network_async_connect = ZubGetBool(args, 1);
        return;
    }
    if (option < 0 || option > 8) {
        SetReal(result, -1.0);
        return ZubError("network_set_config : unknown parameter");
    }
    SOCKET_AutoMutex lock;
    SocketSlot* slot = argc > 1 ? UsedSlot(ZubGetInt32(args, 1)) : nullptr;
    if (slot == nullptr) return;
    const bool server = slot->server != nullptr;
    zubSocket* socket = SocketOrListener(slot);
    switch (option) {
    case 2:
    case 3:
        if (server)
            return ZubError(option == 2 ? "unable to enable reliable UDP on a server it must be a socket"
                                        : "unable to disable reliable UDP on a server it must be a socket");
        slot->socket->m_reliableUDP = option == 2;
        return;
    case 4:
        if (socket != nullptr) SetReal(result, socket->AvoidTimeWait());
        return;
    case 5:
        if (server) return ZubError("unable to set WS Protocol on a server it must be a socket");
        return;
    case 6:
    case 7:
        if (socket != nullptr) socket->SetMulticast(option == 6);
        return;
    case 8:
        if (socket != nullptr && argc > 2) socket->m_messageLimit = ZubGetInt32(args, 2);
        return;
    }
}

#undef NETWORK_BUILTIN

namespace {

const BuiltinRow kNetworkRows[] = {
    {"network_create_socket", F_NETWORK_Create_Socket, 1, false},
    {"network_create_socket_ext", F_NETWORK_Create_Socket_Ext, 2, false},
    {"network_create_server", F_NETWORK_Create_Server, 3, false},
    {"network_create_server_raw", F_NETWORK_Create_Server_Raw, 3, false},
    {"network_connect", F_NETWORK_Connect, 3, false},
    {"network_connect_raw", F_NETWORK_Connect_Raw, 3, false},
    {"network_connect_async", F_NETWORK_Connect_Async, 3, false},
    {"network_connect_raw_async", F_NETWORK_Connect_Raw_Async, 3, false},
    {"network_send_packet", F_NETWORK_Send_Packet, 3, false},
    {"network_send_raw", F_NETWORK_Send_Raw, 3, false},
    {"network_send_broadcast", F_NETWORK_Send_Broadcast, 3, false},
    {"network_send_udp", F_NETWORK_Send_UDP, 5, false},
    {"network_send_udp_raw", F_NETWORK_Send_UDP_Raw, 5, false},
    {"network_resolve", F_NETWORK_Resolve, 1, false},
    {"network_destroy", F_NETWORK_Destroy, 1, false},
    {"network_set_timeout", F_NETWORK_Set_Timeout, 3, false},
    {"network_set_config", F_NETWORK_Set_Config, -1, false},
};
static_assert(std::size(kNetworkRows) == 17, "the network table has 17 rows");

}  // namespace

void InitNetworkingFunctions() {
    {
        SOCKET_AutoMutex lock;
        for (SocketSlot& slot : g_SocketPool) slot = {};
    }
    RegisterBuiltins(kNetworkRows, std::size(kNetworkRows));
}
