#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../BufferBuiltins/BuiltinCalls.h"
#include "Files/Networking/Networking_Reliable.h"
#include "Files/Networking/Networking_Server.h"
#include "Files/Support/Support_Hash.h"

void F_NETWORK_Create_Socket(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Create_Socket_Ext(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Create_Server(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Create_Server_Raw(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Connect(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Connect_Raw(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Connect_Raw_Async(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Send_Packet(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Send_Raw(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Send_UDP(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Send_Broadcast(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Resolve(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Destroy(RValue&, CInstance*, CInstance*, int, RValue*);
void F_NETWORK_Set_Config(RValue&, CInstance*, CInstance*, int, RValue*);

namespace {

constexpr int kUdp = 1;

uint32_t Word(const std::string& bytes, size_t at) {
    uint32_t word;
    memcpy(&word, bytes.data() + at, 4);
    return word;
}

std::string Framed(const std::string& payload) {
    std::string packet(12, '\0');
    const uint32_t header[3] = {PACKET_MAGIC, 12, uint32_t(payload.size())};
    memcpy(packet.data(), header, 12);
    return packet + payload;
}

std::string Pattern(size_t size, char seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(seed + i * 7);
    return bytes;
}

// A port nothing listens on right now.
int FreePort(int type = SOCK_STREAM) {
    const int probe = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    return ntohs(address.sin_port);
}

// A plain TCP peer of the test.
class Peer {
public:
    explicit Peer(int port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Peer() { Close(); }
    void Close() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }
    void Send(const std::string& bytes) { send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Up to `count` bytes, pumping the engine while waiting (2 s at most);
    // fewer when the engine closes the connection.
    std::string Receive(size_t count) {
        std::string bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
            ProcessNetworking();
            pollfd wait{m_fd, POLLIN, 0};
            if (::poll(&wait, 1, 5) <= 0) continue;
            char chunk[4096];
            const ssize_t got = recv(m_fd, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
            if (got <= 0) break;
            bytes.append(chunk, size_t(got));
        }
        return bytes;
    }
    bool connected = false;

private:
    int m_fd = -1;
};

class Networking : public ::testing::Test {
protected:
    void SetUp() override {
        g_fSuppressErrors = 0;
        g_network_connect_timeout = 2000;
    }
    void TearDown() override {
        QuitNetworkingFunctions();
        RunAsyncOnce();
        FreeAllBuffers();
    }

    // Runs the network stage and the async stage until `count` events
    // arrived, or for `patience` when none is expected.
    static std::vector<AsyncEvent> Pump(size_t count, int patienceMs = 2000) {
        std::vector<AsyncEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
        while (std::chrono::steady_clock::now() < deadline && (count == 0 || events.size() < count)) {
            ProcessNetworking();
            for (AsyncEvent& event : RunAsyncOnce()) events.push_back(std::move(event));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return events;
    }

    static int Server(int port, int maxClients, bool raw = false, int kind = 0) {
        return int(CallReal(raw ? F_NETWORK_Create_Server_Raw : F_NETWORK_Create_Server,
                            {Real(kind), Real(port), Real(maxClients)}));
    }
    static int Socket(int kind = 0) { return int(CallReal(F_NETWORK_Create_Socket, {Real(kind)})); }
    static int Bytes(const std::string& bytes) {
        const int index = CreateBuffer(int(bytes.size()), buffer_fixed, 1);
        memcpy(GetIBuffer(index)->m_pData, bytes.data(), bytes.size());
        GetIBuffer(index)->m_UsedSize = int(bytes.size());
        return index;
    }
};

TEST(Framing, SplitAtEveryByteOrCoalescedGivesTheSameUnits) {
    const std::vector<std::string> payloads = {Pattern(1, 'a'), Pattern(4095, 'b'), Pattern(300, 'c')};
    std::string stream;
    for (const std::string& payload : payloads) stream += Framed(payload);
    for (size_t split = 0; split <= stream.size(); split += (split < 40 ? 1 : 97)) {
        zubSocket socket(0, SOCKET_MESSAGE_LIMIT);
        std::vector<std::string> units;
        auto collect = [&](const uint8_t* data, int size) { units.emplace_back(reinterpret_cast<const char*>(data), size_t(size)); };
        const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
        socket.Unpack(bytes, int(split), collect);
        socket.Unpack(bytes + split, int(stream.size() - split), collect);
        EXPECT_EQ(units, payloads) << "split at " << split;
    }
    std::string fifty;
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) {
        expected.push_back(Pattern(size_t(i * 3), char('A' + i % 20)));
        fifty += Framed(expected.back());
    }
    zubSocket socket(0, SOCKET_MESSAGE_LIMIT);
    std::vector<std::string> units;
    socket.Unpack(reinterpret_cast<const uint8_t*>(fifty.data()), int(fifty.size()),
                  [&](const uint8_t* data, int size) { units.emplace_back(reinterpret_cast<const char*>(data), size_t(size)); });
    EXPECT_EQ(units, expected);
}

TEST(Framing, OverLimitMessagesAreSkippedWithoutBeingHeld) {
    zubSocket socket(0, 100);
    const std::string big = Framed(Pattern(5000, 'x'));
    const std::string stream = big + Framed("after");
    std::vector<std::string> units;
    for (size_t at = 0; at < stream.size(); at += 700) {
        const size_t piece = std::min<size_t>(700, stream.size() - at);
        socket.Unpack(reinterpret_cast<const uint8_t*>(stream.data() + at), int(piece),
                      [&](const uint8_t* data, int size) { units.emplace_back(reinterpret_cast<const char*>(data), size_t(size)); });
        if (at + piece < big.size()) {
            EXPECT_TRUE(socket.m_acc.m_pBuffer.empty()) << "nothing of it is kept";
        }
    }
    EXPECT_EQ(units, std::vector<std::string>{"after"});

    zubSocket malformed(0, SOCKET_MESSAGE_LIMIT);
    units.clear();
    const std::string junk = "not a packet header at all";
    malformed.Unpack(reinterpret_cast<const uint8_t*>(junk.data()), int(junk.size()),
                     [&](const uint8_t* data, int size) { units.emplace_back(reinterpret_cast<const char*>(data), size_t(size)); });
    EXPECT_TRUE(units.empty());
}

TEST_F(Networking, FramedPacketsArriveWholeAsDataEvents) {
    const int port = FreePort();
    const int server = Server(port, 4);
    ASSERT_GE(server, 0);
    const int client = Socket();
    ASSERT_EQ(CallReal(F_NETWORK_Connect, {Real(client), Str("127.0.0.1"), Real(port)}), 0.0);
    std::vector<AsyncEvent> events = Pump(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["type"], "1");
    EXPECT_EQ(events[0]["id"], std::to_string(server));
    EXPECT_EQ(events[0]["port"], std::to_string(port));
    EXPECT_EQ(events[0]["ip"], "127.0.0.1");
    const int accepted = std::stoi(events[0]["socket"]);

    for (const size_t size : {size_t(1), size_t(4095), size_t(65536)}) {
        const std::string payload = Pattern(size, 'p');
        EXPECT_EQ(CallReal(F_NETWORK_Send_Packet, {Real(client), BufferRef(Bytes(payload)), Real(double(size))}),
                  double(size + 12));
        events = Pump(1);
        ASSERT_EQ(events.size(), 1u) << size;
        EXPECT_EQ(events[0].number, ASYNC_EVENT_NETWORKING);
        EXPECT_EQ(events[0]["type"], "3");
        EXPECT_EQ(events[0]["id"], std::to_string(accepted));
        EXPECT_EQ(events[0]["server"], std::to_string(server));
        EXPECT_EQ(events[0]["size"], std::to_string(size));
        EXPECT_TRUE(events[0].payload == payload) << size;
    }
    // The server's side answers through the accepted id to the client.
    Call(F_NETWORK_Send_Packet, {Real(accepted), BufferRef(Bytes("pong")), Real(4)});
    events = Pump(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["id"], std::to_string(client));
    EXPECT_EQ(events[0].payload, "pong");
    EXPECT_EQ(events[0]["server"], "<missing>") << "only clients of a server name one";
    EXPECT_EQ(events[0]["message_type"], "<missing>") << "only WebSocket messages carry a type";
}

TEST_F(Networking, TheWireCarriesTheLittleEndianHeader) {
    const int port = FreePort();
    ASSERT_GE(Server(port, 2, true), 0);
    const int client = Socket();
    ASSERT_EQ(CallReal(F_NETWORK_Connect_Raw, {Real(client), Str("127.0.0.1"), Real(port)}), 0.0);
    Pump(1);
    Call(F_NETWORK_Send_Packet, {Real(client), BufferRef(Bytes("hello")), Real(5)});
    const std::vector<AsyncEvent> events = Pump(1);
    ASSERT_EQ(events.size(), 1u);
    const std::string wire = events[0].payload;
    ASSERT_EQ(wire.size(), 17u) << "a raw server hands the bytes over as they came";
    EXPECT_EQ(Word(wire, 0), PACKET_MAGIC);
    EXPECT_EQ(Word(wire, 4), 12u);
    EXPECT_EQ(Word(wire, 8), 5u);
    EXPECT_EQ(wire.substr(12), "hello");
}

TEST_F(Networking, GreetingRefusalAndReacceptance) {
    const int port = FreePort();
    const int server = Server(port, 1);
    Peer first(port);
    ASSERT_TRUE(first.connected);
    EXPECT_EQ(first.Receive(18), std::string("Hox:Pelsk-Connect\0", 18));
    std::string login(16, '\0');
    const uint32_t words[3] = {LOGIN_WORD_1, LOGIN_WORD_2, 16};
    memcpy(login.data(), words, 12);
    first.Send(login);
    EXPECT_EQ(first.Receive(12).size(), 12u);
    std::vector<AsyncEvent> events = Pump(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["type"], "1");

    Peer second(port);
    EXPECT_EQ(second.Receive(64), "Hox:BYE") << "refused with exactly the seven bytes, then closed";
    EXPECT_TRUE(Pump(0, 100).empty()) << "a refusal raises nothing";

    first.Close();
    events = Pump(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["type"], "2");
    EXPECT_EQ(events[0]["id"], std::to_string(server));
    Peer third(port);
    EXPECT_EQ(third.Receive(18).size(), 18u) << "a place is free again";
}

TEST_F(Networking, NonBlockingConnectReportsItsOutcome) {
    const int closedPort = FreePort();
    const int failing = Socket();
    EXPECT_EQ(CallReal(F_NETWORK_Connect_Raw_Async, {Real(failing), Str("127.0.0.1"), Real(closedPort)}),
              double(failing));
    std::vector<AsyncEvent> events = Pump(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["type"], "4");
    EXPECT_EQ(events[0]["succeeded"], "0");

    const int port = FreePort();
    ASSERT_GE(Server(port, 2, true), 0);
    const int client = Socket();
    EXPECT_EQ(CallReal(F_NETWORK_Connect_Raw_Async, {Real(client), Str("127.0.0.1"), Real(port)}), double(client));
    events = Pump(2);
    bool reported = false;
    for (const AsyncEvent& event : events)
        if (event["type"] == "4") {
            reported = true;
            EXPECT_EQ(event["succeeded"], "1");
            EXPECT_EQ(event["socket"], std::to_string(client));
            EXPECT_EQ(event["port"], std::to_string(port));
            EXPECT_NE(event["ip"].find("127.0.0.1"), std::string::npos) << event["ip"];
        }
    EXPECT_TRUE(reported);
}

TEST_F(Networking, DatagramsReachAServerWithTheirSender) {
    const int port = FreePort(SOCK_DGRAM);
    const int server = Server(port, 1, false, kUdp);
    ASSERT_GE(server, 0);
    const int client = Socket(kUdp);
    EXPECT_EQ(CallReal(F_NETWORK_Send_UDP, {Real(client), Str("127.0.0.1"), Real(port), BufferRef(Bytes("dgram")),
                                            Real(5)}),
              17.0);
    const std::vector<AsyncEvent> events = Pump(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["id"], std::to_string(server));
    EXPECT_EQ(events[0].payload, "dgram") << "the header is taken off";
    EXPECT_EQ(events[0]["ip"], "127.0.0.1");
    EXPECT_EQ(CallText(F_NETWORK_Resolve, {Str("localhost")}), "127.0.0.1");
}

TEST_F(Networking, ReliablePacketsAreChecksummedAndDeliveredOnce) {
    // A plain UDP receiver sees the packet as it goes on the wire.
    const int receiver = socket(AF_INET6, SOCK_DGRAM, 0);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_any;
    bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length);
    const int sender = Socket(kUdp);
    Call(F_NETWORK_Set_Config, {Real(2), Real(sender)});
    EXPECT_EQ(CallReal(F_NETWORK_Send_UDP, {Real(sender), Str("127.0.0.1"), Real(ntohs(address.sin6_port)),
                                            BufferRef(Bytes("sure")), Real(4)}),
              4.0);
    char wire[64];
    const ssize_t got = recv(receiver, wire, sizeof wire, 0);
    close(receiver);
    ASSERT_EQ(got, 16);
    const std::string packet(wire, 16);
    EXPECT_EQ(Word(packet, 4), 1u) << "reliable data";
    EXPECT_EQ(Word(packet, 0), CalcCRC(packet.data() + 4, 12));
    EXPECT_EQ(packet.substr(12), "sure");

    const auto* bytes = reinterpret_cast<const uint8_t*>(packet.data());
    int start = 0;
    EXPECT_TRUE(RelyFilterIncomingPacket(5, bytes, 16, "10.0.0.1", 7, &start));
    EXPECT_EQ(start, 12);
    EXPECT_FALSE(RelyFilterIncomingPacket(5, bytes, 16, "10.0.0.1", 7, &start)) << "a second copy is dropped";
    EXPECT_TRUE(RelyFilterIncomingPacket(5, bytes, 16, "10.0.0.2", 7, &start)) << "ids are per peer";
    std::string damaged = packet;
    damaged[13] ^= 1;
    EXPECT_FALSE(RelyFilterIncomingPacket(6, reinterpret_cast<const uint8_t*>(damaged.data()), 16, "10.0.0.1", 7,
                                          &start));

    // Between two engine sockets the payload arrives as one data event.
    const int port = FreePort(SOCK_DGRAM);
    const int listener = int(CallReal(F_NETWORK_Create_Socket_Ext, {Real(kUdp), Real(port)}));
    ASSERT_GE(listener, 0);
    Call(F_NETWORK_Set_Config, {Real(2), Real(listener)});
    Call(F_NETWORK_Send_UDP, {Real(sender), Str("127.0.0.1"), Real(port), BufferRef(Bytes("once")), Real(4)});
    const std::vector<AsyncEvent> events = Pump(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["id"], std::to_string(listener));
    EXPECT_EQ(events[0].payload, "once");
}

TEST_F(Networking, BadIdsSizesAndArguments) {
    const int socket = Socket();
    const int freed = CreateBuffer(4, buffer_fixed, 1);
    FreeIBuffer(freed);
    struct Case {
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {[] { Call(F_NETWORK_Connect, {Real(-1), Str("127.0.0.1"), Real(1)}); }, "Illegal socket index"},
        {[] { Call(F_NETWORK_Connect, {Real(1024), Str("127.0.0.1"), Real(1)}); }, "Illegal socket index"},
        {[] { Call(F_NETWORK_Connect, {Real(77), Str("127.0.0.1"), Real(1)}); }, "Illegal socket index"},
        {[] { Call(F_NETWORK_Connect, {Real(0), Str("127.0.0.1")}); }, "Illegal argument count"},
        {[] { Call(F_NETWORK_Create_Server, {Real(7), Real(1), Real(1)}); }, "Error: WSS not yet implemented"},
        {[] { Call(F_NETWORK_Create_Server, {Real(0), Real(1), Real(1015)}); },
         "Maximum number of clients for server must be less than 1014 on this platform"},
        {[] { Call(F_NETWORK_Create_Socket, {Real(2)}); }, "Error: Bluetooth not yet implemented"},
        {[=] { Call(F_NETWORK_Send_Broadcast, {Real(socket), Real(1), BufferRef(freed), Real(1)}); },
         "Illegal Buffer ID"},
        {[] { Call(F_NETWORK_Set_Config, {Real(9)}); }, "network_set_config : unknown parameter"},
    };
    for (const Case& c : cases) EXPECT_EQ(RaisedMessage(c.call), c.message);
    const int small = Bytes("abc");
    EXPECT_EQ(CallReal(F_NETWORK_Send_Packet, {Real(socket), BufferRef(small), Real(1000)}), -1.0)
        << "a size beyond the buffer sends nothing";
    EXPECT_EQ(CallReal(F_NETWORK_Send_Packet, {Real(socket), BufferRef(small), Real(-1)}), -1.0);
    EXPECT_EQ(CallReal(F_NETWORK_Send_Packet, {Real(1024), BufferRef(small), Real(1)}), -1.0);
    const int udp = Socket(kUdp);
    EXPECT_EQ(CallReal(F_NETWORK_Send_Broadcast, {Real(udp), Real(FreePort(SOCK_DGRAM)), BufferRef(small)}), -1.0)
        << "no byte count, nothing read past the arguments";
}

}  // namespace
