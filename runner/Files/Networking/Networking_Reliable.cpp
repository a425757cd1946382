// Reliable UDP over the raw datagram send.
#include "Files/Networking/Networking_Reliable.h"

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "Files/Networking/Networking_Server.h"
#include "Files/Support/Support_Hash.h"
#include "Platform/Console.h"
#include "Platform/Timing.h"

namespace {

enum : uint8_t { RELY_UNRELIABLE = 0, RELY_DATA = 1, RELY_ACK = 2 };
constexpr int RELY_HEADER = 12;
constexpr int RING_SIZE = 255;
constexpr int RING_FULL = 254;
constexpr float g_rely_resend_time = 3.0f;
constexpr float g_ack_send_time = 1.0f;

struct SRelyEntry {
    int32_t id;
    std::vector<uint8_t> packet;
    std::string address;
    int32_t port;
    int32_t socket;
    int64_t sent;
};

struct SRelyAck {
    std::string address;
    int32_t port;
    int32_t socket;
    uint32_t ring[RING_SIZE] = {};
    uint8_t head = 0;
    uint8_t tail = 0;
    int64_t lastAck;
};

int32_t g_nextPacketId = 1;
std::list<SRelyEntry> g_reliable;
std::list<SRelyAck> g_acks;

uint32_t LoadWord(const uint8_t* bytes) {
    uint32_t word;
    memcpy(&word, bytes, 4);
    return word;
}

void StoreWord(uint8_t* bytes, uint32_t word) { memcpy(bytes, &word, 4); }

uint32_t Checksum(const uint8_t* packet, size_t length) {
    return CalcCRC(reinterpret_cast<const char*>(packet + 4), int(length - 4));
}

float AgeSeconds(int64_t since) { return float(Timing_Time() - since) / 1000000.0f; }

// Through the raw datagram send of the socket (or server) id.
int SendRaw(int socketId, const std::string& address, int port, const std::vector<uint8_t>& packet) {
    if (socketId < 0 || socketId >= SOCKET_TABLE_SIZE || g_SocketPool[socketId].used == 0) return -1;
    const SocketSlot& slot = g_SocketPool[socketId];
    zubSocket* socket = slot.socket != nullptr ? slot.socket : slot.server != nullptr ? slot.server->m_pSocket : nullptr;
    if (socket == nullptr || IsStreamKind(socket->m_Type)) return -1;
    return socket->SendUDPPacket(address.c_str(), port, packet.data(), int(packet.size()), false);
}

// A packet of the type with a new id and the payload; checksummed.
std::vector<uint8_t> BuildPacket(uint8_t type, int32_t id, const uint8_t* payload, size_t size) {
    std::vector<uint8_t> packet(RELY_HEADER + size);
    StoreWord(packet.data() + 4, type);
    StoreWord(packet.data() + 8, uint32_t(id));
    if (size > 0) memcpy(packet.data() + RELY_HEADER, payload, size);
    StoreWord(packet.data(), Checksum(packet.data(), packet.size()));
    return packet;
}

int SendListed(int socketId, const std::string& address, int port, std::vector<uint8_t> packet, int32_t id) {
    const int sent = SendRaw(socketId, address, port, packet);
    g_reliable.push_back({id, std::move(packet), address, port, socketId, Timing_Time()});
    return sent;
}

int PendingCount(const SRelyAck& record) { return (record.tail - record.head + RING_SIZE) % RING_SIZE; }

void SendAck(SRelyAck& record) {
    std::vector<uint8_t> ids;
    for (int at = record.head; at != record.tail; at = (at + 1) % RING_SIZE) {
        uint8_t word[4];
        StoreWord(word, record.ring[at]);
        ids.insert(ids.end(), word, word + 4);
    }
    const int32_t id = g_nextPacketId++;
    SendListed(record.socket, record.address, record.port, BuildPacket(RELY_ACK, id, ids.data(), ids.size()), id);
    record.head = record.tail;
    record.lastAck = Timing_Time();
}

// Remembers a received id for the peer; false when it came before.
bool RelyAckAdd(int socketId, const char* address, int port, uint32_t id) {
    SRelyAck* record = nullptr;
    for (SRelyAck& known : g_acks)
        if (known.port == port && known.socket == socketId && known.address == address) record = &known;
    if (record == nullptr) {
        g_acks.push_back({address, port, socketId, {}, 0, 0, Timing_Time()});
        record = &g_acks.back();
    } else {
        for (const uint32_t seen : record->ring)
            if (seen == id) {
                dbg_csol.Output("Already received packet %d from %s:%d\n", int(id), address, port);
                return false;
            }
    }
    record->ring[record->tail] = id;
    record->tail = uint8_t((record->tail + 1) % RING_SIZE);
    if (PendingCount(*record) >= RING_FULL) SendAck(*record);
    return true;
}

void Acknowledge(const uint8_t* ids, int count) {
    for (int i = 0; i < count; ++i) {
        const int32_t id = int32_t(LoadWord(ids + 4 * i));
        for (auto entry = g_reliable.begin(); entry != g_reliable.end(); ++entry)
            if (entry->id == id) {
                g_reliable.erase(entry);
                break;
            }
    }
}

}  // namespace

int RelySendReliable(int socketId, const char* address, int port, const uint8_t* data, int size) {
    const int32_t id = g_nextPacketId++;
    const int sent = SendListed(socketId, address, port, BuildPacket(RELY_DATA, id, data, size_t(size)), id);
    if (sent > RELY_HEADER) return sent - RELY_HEADER;
    return sent >= 0 ? -4 : sent - RELY_HEADER;
}

bool RelyFilterIncomingPacket(int socketId, const uint8_t* data, int length, const char* address, int port,
                              int* start) {
    if (length < 8 || Checksum(data, size_t(length)) != LoadWord(data)) {
        dbg_csol.Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
        return false;
    }
    const uint8_t type = data[4];
    if (type == RELY_UNRELIABLE) {
        *start = 8;
        return true;
    }
    if ((type == RELY_DATA || type == RELY_ACK) && length >= RELY_HEADER) {
        const bool fresh = RelyAckAdd(socketId, address, port, LoadWord(data + 8));
        if (type == RELY_DATA) {
            *start = RELY_HEADER;
            return fresh;
        }
        if (fresh) Acknowledge(data + RELY_HEADER, (length - RELY_HEADER) / 4);
        return false;
    }
    dbg_csol.Output("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address, port);
    return false;
}

void RelyTick() {
    for (SRelyAck& record : g_acks)
        if (AgeSeconds(record.lastAck) > g_ack_send_time && PendingCount(record) > 0) SendAck(record);
    while (!g_reliable.empty()) {
        // Entries are oldest first: the first young one ends the walk.
        if (AgeSeconds(g_reliable.front().sent) <= g_rely_resend_time) return;
        SRelyEntry entry = std::move(g_reliable.front());
        g_reliable.pop_front();
        if (SendRaw(entry.socket, entry.address, entry.port, entry.packet) < 0) continue;
        entry.sent = Timing_Time();
        g_reliable.push_back(std::move(entry));
        return;
    }
}

void RelyReset() {
    g_reliable.clear();
    g_acks.clear();
}
