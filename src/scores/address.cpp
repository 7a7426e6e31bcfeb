/*
 * Turns socket addresses and address text into ClientAddress values keyed for the limits, and
 * decides which client a request speaks for. Parse and FromSocketBytes both bring an address to a
 * family and raw bytes, folding IPv4-mapped IPv6 into plain IPv4, and Describe makes the log text
 * and key from those bytes. TrustedProxies holds the networks parsed by Add, and Client checks the
 * peer and then each X-Forwarded-For hop with Contains, walking back to the first address that is
 * not listed.
 */
#include "scores/address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdlib>
#include <cstring>

namespace {

// The first 12 bytes of an IPv4-mapped IPv6 address (::ffff:a.b.c.d); the IPv4 address is its last
// 4 bytes.
const unsigned char kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

// An address as family and bytes, IPv4-mapped IPv6 taken as the IPv4 it maps.
bool Parse(const std::string& text, int& family, unsigned char* bytes) {
    if (inet_pton(AF_INET, text.c_str(), bytes) == 1) {
        family = AF_INET;
        return true;
    }
    if (inet_pton(AF_INET6, text.c_str(), bytes) != 1) return false;
    family = AF_INET6;
    if (std::memcmp(bytes, kMappedPrefix, 12) == 0) {
        std::memmove(bytes, bytes + 12, 4);
        family = AF_INET;
    }
    return true;
}

bool FromSocketBytes(const sockaddr* address, int& family, unsigned char* bytes) {
    if (!address) return false;
    if (address->sa_family == AF_INET) {
        family = AF_INET;
        std::memcpy(bytes, &((const sockaddr_in*)address)->sin_addr, 4);
        return true;
    }
    if (address->sa_family != AF_INET6) return false;
    const unsigned char* v6 = ((const sockaddr_in6*)address)->sin6_addr.s6_addr;
    if (std::memcmp(v6, kMappedPrefix, 12) == 0) {
        family = AF_INET;
        std::memcpy(bytes, v6 + 12, 4);
    } else {
        family = AF_INET6;
        std::memcpy(bytes, v6, 16);
    }
    return true;
}

ClientAddress Describe(int family, const unsigned char* bytes) {
    ClientAddress client;
    char text[INET6_ADDRSTRLEN];
    if (inet_ntop(family, bytes, text, sizeof text)) client.text = text;
    // One IPv6 client usually holds a whole /64.
    client.key.length = family == AF_INET ? 4 : 8;
    std::memcpy(client.key.bytes, bytes, client.key.length);
    return client;
}

}  // namespace

size_t HashBytes(const unsigned char* bytes, size_t length) {
    // The 32-bit FNV offset basis and prime, carried in size_t; a length of 0 returns the basis
    // itself.
    size_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

bool AddressKey::operator==(const AddressKey& other) const {
    return length == other.length && std::memcmp(bytes, other.bytes, length) == 0;
}

ClientAddress FromSocket(const sockaddr* address) {
    int family;
    unsigned char bytes[16];
    return FromSocketBytes(address, family, bytes) ? Describe(family, bytes) : ClientAddress();
}

bool FromText(const std::string& text, ClientAddress& client) {
    int family;
    unsigned char bytes[16];
    if (!Parse(text, family, bytes)) return false;
    client = Describe(family, bytes);
    return true;
}

bool TrustedProxies::Add(const std::string& text, std::string& error) {
    Network network;
    size_t slash = text.find('/');
    bool parsed = Parse(text.substr(0, slash), network.family, network.bytes);
    int most = network.family == AF_INET ? 32 : 128;
    network.bits = most;
    if (parsed && slash != std::string::npos) {
        char* end = nullptr;
        long bits = std::strtol(text.c_str() + slash + 1, &end, 10);
        parsed = slash + 1 < text.size() && *end == '\0' && bits >= 0 && bits <= most;
        network.bits = (int)bits;
    }
    if (!parsed) {
        error = "--trusted-proxy wants an address or ADDRESS/BITS, not \"" + text + "\"";
        return false;
    }
    m_networks.push_back(network);
    return true;
}

bool TrustedProxies::Matches(int family, const unsigned char* bytes) const {
    for (const Network& n : m_networks) {
        if (n.family != family) continue;
        // Whole bytes are compared first, then the top rest bits of the next byte: a /20 compares
        // 2 bytes and masks the third with 0xf0. With rest 0 that byte is never read, so /32 and
        // /128 stay inside the 4 or 16 bytes.
        int whole = n.bits / 8, rest = n.bits % 8;
        if (std::memcmp(n.bytes, bytes, whole) != 0) continue;
        unsigned char mask = (unsigned char)(0xff << (8 - rest));
        if (rest == 0 || ((n.bytes[whole] ^ bytes[whole]) & mask) == 0) return true;
    }
    return false;
}

bool TrustedProxies::Contains(const sockaddr* address) const {
    int family;
    unsigned char bytes[16];
    return FromSocketBytes(address, family, bytes) && Matches(family, bytes);
}

bool TrustedProxies::Contains(const std::string& text) const {
    int family;
    unsigned char bytes[16];
    return Parse(text, family, bytes) && Matches(family, bytes);
}

ClientAddress TrustedProxies::Client(const sockaddr* peer, const std::string& forwardedFor) const {
    ClientAddress client = FromSocket(peer);
    // An empty header, or a peer outside the list, keeps the peer, so X-Forwarded-For from any
    // other peer is ignored.
    if (forwardedFor.empty() || !Contains(peer)) return client;
    // Each proxy appends the address it was reached from: read from the
    // nearest hop back, past the proxies trusted here.
    size_t end = forwardedFor.size();
    while (end > 0) {
        size_t comma = forwardedFor.rfind(',', end - 1);
        size_t start = comma == std::string::npos ? 0 : comma + 1;
        std::string hop = forwardedFor.substr(start, end - start);
        hop.erase(0, hop.find_first_not_of(" \t"));
        hop.erase(hop.find_last_not_of(" \t") + 1);
        ClientAddress forwarded;
        if (!FromText(hop, forwarded)) return client;
        if (!Contains(hop)) return forwarded;
        client = forwarded;
        if (comma == std::string::npos) break;
        end = comma;
    }
    return client;
}
