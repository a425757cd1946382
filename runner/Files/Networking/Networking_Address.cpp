// Addresses, datagrams, broadcast and link-local multicast.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Files/Networking/Networking_Reliable.h"
#include "Files/Networking/Networking_Socket.h"
#include "Platform/Console.h"

std::set<uint32_t> zubSocket::multicast_scopes;
int64_t zubSocket::next_multicast_refresh = 0;

namespace {

constexpr int DATAGRAM_GROWTH = 32768;
constexpr int MULTICAST_REFRESH_SECONDS = 5;

in6_addr AllNodes() {
    in6_addr group{};
    inet_pton(AF_INET6, "FF02::1", &group);
    return group;
}

// -2 failed, -3 sent in part, 0 sent.
int SendDatagram(int descriptor, const sockaddr_in6& to, const uint8_t* data, int length) {
    const ssize_t sent =
        sendto(descriptor, data, size_t(length), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent < 0) return -2;
    return sent < length ? -3 : 0;
}

}  // namespace

int zubSocket::Startup() {
    multicast_scopes = ProbeMulticastScopes();
    return 0;
}

bool zubSocket::Resolve(const char* host, sockaddr_storage* out, socklen_t* length) {
    const char* name = host != nullptr && strcmp(host, "localhost") == 0 ? "127.0.0.1" : host;
    addrinfo hints{};
    hints.ai_flags = AI_ADDRCONFIG;
    hints.ai_family = AF_UNSPEC;
    addrinfo* answers = nullptr;
    int error = getaddrinfo(name, nullptr, &hints, &answers);
    if (error != 0) {
        m_LastError = error;
        dbg_csol.Output("getaddrinfo(%s) - failed with error %d (%s)\n", name, error, gai_strerror(error));
        return false;
    }
    const addrinfo* chosen = nullptr;
    for (const addrinfo* answer = answers; answer != nullptr && chosen == nullptr; answer = answer->ai_next)
        if (answer->ai_family == AF_INET6) chosen = answer;
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    bool found = chosen != nullptr;
    if (found) {
        memcpy(&address, chosen->ai_addr, sizeof address);
    } else {
        for (const addrinfo* answer = answers; answer != nullptr && !found; answer = answer->ai_next) {
            if (answer->ai_family != AF_INET) continue;
            const in_addr ipv4 = reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr;
            // The IPv4-mapped form ::ffff:a.b.c.d.
            memset(&address.sin6_addr, 0, sizeof address.sin6_addr);
            address.sin6_addr.s6_addr[10] = 0xFF;
            address.sin6_addr.s6_addr[11] = 0xFF;
            memcpy(&address.sin6_addr.s6_addr[12], &ipv4, 4);
            found = true;
        }
    }
    freeaddrinfo(answers);
    if (!found) {
        dbg_csol.Output("getaddrinfo(%s) - failed with error %d (%s)\n", name, EAI_NONAME, gai_strerror(EAI_NONAME));
        m_LastError = EAI_NONAME;
        return false;
    }
    address.sin6_port = 0;
    memcpy(out, &address, sizeof address);
    *length = sizeof address;
    return true;
}

std::string zubSocket::ResolveToString(const char* host) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (!Resolve(host, &address, &length)) return "";
    char text[64];
    return SockaddrGetIP(reinterpret_cast<sockaddr*>(&address), text, sizeof text) ? text : "";
}

bool zubSocket::SockaddrGetIP(const sockaddr* address, char* text, size_t size) {
    text[0] = '\0';
    if (address->sa_family == AF_INET) {
        return inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, socklen_t(size)) !=
               nullptr;
    }
    if (address->sa_family != AF_INET6) return false;
    const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
    if (IN6_IS_ADDR_V4MAPPED(&ipv6->sin6_addr))
        return inet_ntop(AF_INET, &ipv6->sin6_addr.s6_addr[12], text, socklen_t(size)) != nullptr;
    if (inet_ntop(AF_INET6, &ipv6->sin6_addr, text, socklen_t(size)) == nullptr) {
        text[0] = '\0';
        return false;
    }
    if (IN6_IS_ADDR_LINKLOCAL(&ipv6->sin6_addr)) {
        const size_t used = strlen(text);
        snprintf(text + used, size - used, "%%%u", ipv6->sin6_scope_id);
    }
    return true;
}

int zubSocket::ReadFrom(void* buffer, int size, std::string* address, int* port) {
    sockaddr_storage from{};
    socklen_t length = sizeof from;
    const int got = int(recvfrom(m_descriptor, buffer, size_t(size), m_IOFlags, reinterpret_cast<sockaddr*>(&from), &length));
    if (got < 0) return got;
    char text[256];
    SockaddrGetIP(reinterpret_cast<sockaddr*>(&from), text, sizeof text);
    *address = text;
    *port = from.ss_family == AF_INET6   ? ntohs(reinterpret_cast<sockaddr_in6*>(&from)->sin6_port)
            : from.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in*>(&from)->sin_port)
                                        : 0;
    return got;
}

int zubSocket::SendTo(const char* host, int port, const uint8_t* data, int length) {
    sockaddr_storage address{};
    socklen_t size = 0;
    if (m_descriptor < 0 || !Resolve(host, &address, &size)) return -1;
    auto& to = *reinterpret_cast<sockaddr_in6*>(&address);
    to.sin6_port = htons(uint16_t(port));
    const int result = SendDatagram(m_descriptor, to, data, length);
    if (result == -2) dbg_csol.Output("Error sending UDP packet: %s\n", strerror(errno));
    return result;
}

int zubSocket::Broadcast(int port, const uint8_t* data, int length) {
    int result = 0;
    if (!m_broadcastEnabled) {
        int on = 1;
        if (setsockopt(m_descriptor, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
            dbg_csol.Output("Error setting SO_BROADCAST option: %s\n", strerror(errno));
            result = -1;
        } else {
            m_broadcastEnabled = true;
        }
    }
    if (m_broadcastEnabled) {
        sockaddr_in6 to{};
        to.sin6_family = AF_INET6;
        to.sin6_port = htons(uint16_t(port));
        inet_pton(AF_INET6, "::ffff:255.255.255.255", &to.sin6_addr);
        const int sent = SendDatagram(m_descriptor, to, data, length);
        if (sent == -2)
            dbg_csol.Output("Error sending broadcast message to 255.255.255.255:%d: %s\n", port, strerror(errno));
        if (sent != 0) result = sent;
    }
    if (m_multicast) {
        for (const uint32_t scope : multicast_scopes) {
            sockaddr_in6 to{};
            to.sin6_family = AF_INET6;
            to.sin6_port = htons(uint16_t(port));
            to.sin6_addr = AllNodes();
            to.sin6_scope_id = scope;
            const int sent = SendDatagram(m_descriptor, to, data, length);
            if (sent == -2)
                dbg_csol.Output("Error sending multicast message to [FF02::1%%%u]:%d: %s\n", scope, port,
                                strerror(errno));
            if (sent != 0) result = sent;
        }
    }
    return result;
}

void zubSocket::ProcessUDP() {
    while (true) {
        const int waiting = Peek();
        if (waiting > int(m_receive.size())) m_receive.resize(m_receive.size() + DATAGRAM_GROWTH);
        if (waiting <= 0) return;
        std::string from;
        int port = 0;
        const int got = ReadFrom(m_receive.data(), int(m_receive.size()), &from, &port);
        if (got < 1) return;
        snprintf(m_address, sizeof m_address, "%s", from.c_str());
        m_port = port;
        int start = 0;
        if (m_reliableUDP && !RelyFilterIncomingPacket(m_id, m_receive.data(), got, m_address, port, &start)) continue;
        bool delivered = false;
        Unpack(m_receive.data() + start, got - start, [&](const uint8_t* unit, int size) {
            delivered = true;
            SendDataToEvent(size, unit, 0);
        });
        if (!delivered) dbg_csol.Output("Got a UDP packet, but UnpackHoxS() didn't like it, dropping!\n");
    }
}

std::set<uint32_t> zubSocket::ProbeMulticastScopes() {
    std::set<uint32_t> scopes;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        dbg_csol.Output("getifaddrs: %s\n", strerror(errno));
        return scopes;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET6) continue;
        if ((entry->ifa_flags & IFF_MULTICAST) == 0) continue;
        const uint32_t index = if_nametoindex(entry->ifa_name);
        if (index != 0) scopes.insert(index);
    }
    freeifaddrs(list);
    return scopes;
}

bool zubSocket::CheckMulticastScopes() {
    const int64_t now = int64_t(time(nullptr));
    if (now < next_multicast_refresh) return false;
    multicast_scopes = ProbeMulticastScopes();
    next_multicast_refresh = now + MULTICAST_REFRESH_SECONDS;
    return true;
}

void zubSocket::UpdateMulticastGroups(const std::set<uint32_t>& wanted) {
    ipv6_mreq request{};
    request.ipv6mr_multiaddr = AllNodes();
    for (auto it = m_joinedScopes.begin(); it != m_joinedScopes.end();) {
        if (wanted.count(*it) != 0) {
            ++it;
            continue;
        }
        request.ipv6mr_interface = *it;
        if (setsockopt(m_descriptor, IPPROTO_IPV6, IPV6_LEAVE_GROUP, &request, sizeof request) != 0)
            dbg_csol.Output("[Socket %d] Failed to leave multicast group FF02::1%%%u: %s\n", m_id, *it, strerror(errno));
        it = m_joinedScopes.erase(it);
    }
    for (const uint32_t scope : wanted) {
        if (m_joinedScopes.count(scope) != 0) continue;
        request.ipv6mr_interface = scope;
        if (setsockopt(m_descriptor, IPPROTO_IPV6, IPV6_JOIN_GROUP, &request, sizeof request) == 0)
            m_joinedScopes.insert(scope);
        else
            dbg_csol.Output("[Socket %d] Failed to join multicast group FF02::1%%%u: %s\n", m_id, scope, strerror(errno));
    }
}

void zubSocket::SetMulticast(bool on) {
    m_multicast = on;
    if (m_Type == eSocketType_udp) UpdateMulticastGroups(on ? multicast_scopes : std::set<uint32_t>{});
}
