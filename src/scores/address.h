// Client addresses as the limits see them: an IPv4 address, or the /64 an
// IPv6 client usually holds whole; and the proxies whose X-Forwarded-For
// is believed.
#pragma once

#include <sys/socket.h>

#include <string>
#include <vector>

// What the limits count a client by: 4 bytes of IPv4 (IPv4-mapped IPv6
// included) or the first 8 bytes of IPv6; length 0 when unknown.
struct AddressKey {
    unsigned char bytes[8] = {};
    size_t length = 0;
    bool operator==(const AddressKey& other) const;
};

// FNV-1a, for tables keyed by addresses.
size_t HashBytes(const unsigned char* bytes, size_t length);

// A client address: its text for the log and its key.
struct ClientAddress {
    std::string text = "?";
    AddressKey key;
};

// The address of a connected socket; text "?" and an empty key when it is
// neither IPv4 nor IPv6.
ClientAddress FromSocket(const sockaddr* address);
// An address written as text (IPv4 or IPv6); false when it is not one.
bool FromText(const std::string& text, ClientAddress& client);

// Addresses, each with a prefix length ("192.0.2.7", "10.0.0.0/8", "2001:db8::/32").
class TrustedProxies {
public:
    // Adds one; false with error set when the text is not an address.
    bool Add(const std::string& text, std::string& error);
    bool Empty() const { return m_networks.empty(); }
    bool Contains(const sockaddr* address) const;
    bool Contains(const std::string& text) const;

    // The client a request speaks for: the peer itself, unless the peer is
    // a trusted proxy; then the nearest address in forwardedFor (the
    // X-Forwarded-For values, comma-separated, nearest last) that is not a
    // trusted proxy too. A list that cannot be read leaves the peer.
    ClientAddress Client(const sockaddr* peer, const std::string& forwardedFor) const;

private:
    struct Network {
        int family;
        unsigned char bytes[16];
        int bits;
    };
    bool Matches(int family, const unsigned char* bytes) const;
    std::vector<Network> m_networks;
};
