/*
 * Turns a seat reservation into signed text and back again. signTicket joins the fields into one
 * string and appends an HMAC of it; checkTicket splits such text, computes the HMAC again over the
 * same bytes, and then holds the fields against the caller's room, server and time. Both sides
 * need the same secret and the same field order, so a change to body needs the matching change to
 * the indexes in checkTicket. No state is kept between calls.
 */
#include "net/server/Ticket.h"

#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <charconv>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace rh::net {
namespace {

// Fields are separated by a tab: names are clean text, which never holds a control character.
constexpr char kSeparator = '\t';

// Writes the high four bits first and pads each byte to two digits, so 0x0a becomes "0a" and n
// bytes give exactly 2n characters.
std::string hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Ends each field with a tab, the last one too, so the signature can follow directly. Room A on
// h:1 with 4 seats, open, visible, not to be created, expiring at 1000 with nonce 7 gives A, h:1,
// 4, 1, 1, 0, 1000, 7, each with a tab after it.
std::string body(const Ticket& t) {
    std::string s;
    for (const std::string& part :
         {t.room, t.server, std::to_string(t.maxPlayers), std::string(t.open ? "1" : "0"),
          std::string(t.visible ? "1" : "0"), std::string(t.create ? "1" : "0"), std::to_string(t.expiresMs),
          std::to_string(t.nonce)}) {
        s += part;
        s += kSeparator;
    }
    return s;
}

template <class T>
bool number(std::string_view text, T& out) {
    // from_chars stops at the first character it cannot use, so the end pointer must be checked
    // too: "12x" is refused, as is a value too large for T.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

std::string hmacSha256Hex(std::string_view key, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &length))
        throw std::runtime_error("HMAC-SHA-256 failed");
    return hex(mac, length);
}

// Uses the system clock because expiry times travel between servers; a steady clock's zero point
// means nothing on another host.
std::int64_t wallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string randomSecret() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for the cluster secret");
    return hex(bytes, sizeof bytes);
}

std::string signTicket(const Ticket& ticket, std::string_view secret) {
    const std::string b = body(ticket);
    return b + hmacSha256Hex(secret, b);
}

TicketVerdict checkTicket(std::string_view text, std::string_view secret, std::string_view room,
                          std::string_view server, std::int64_t nowMs, Ticket& out) {
    if (text.empty()) return TicketVerdict::Missing;
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(kSeparator, from)) != std::string_view::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    // from now stands just past the last tab, so the text before it is exactly what body wrote and
    // the rest is the signature.
    const std::string_view mac = text.substr(from);
    // The length must be settled before the comparison below, which reads mac.size() bytes from
    // both strings; 32 bytes of SHA-256 make 64 digits.
    if (parts.size() != 8 || mac.size() != 64) return TicketVerdict::Malformed;
    const std::string expected = hmacSha256Hex(secret, text.substr(0, from));
    // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike an ordinary
    // string comparison.
    if (CRYPTO_memcmp(expected.data(), mac.data(), mac.size()) != 0) return TicketVerdict::Forged;
    Ticket t;
    t.room = parts[0];
    t.server = parts[1];
    if (!number(parts[2], t.maxPlayers) || !number(parts[6], t.expiresMs) || !number(parts[7], t.nonce))
        return TicketVerdict::Malformed;
    t.open = parts[3] == "1";
    t.visible = parts[4] == "1";
    t.create = parts[5] == "1";
    // The expiry moment itself is already too late: a ticket with expiresMs 1000 fails when nowMs
    // is 1000.
    if (t.expiresMs <= nowMs) return TicketVerdict::Expired;
    if (t.room != room) return TicketVerdict::OtherRoom;
    if (t.server != server) return TicketVerdict::OtherServer;
    // The one place out is written; with any other verdict it keeps what the caller had in it.
    out = std::move(t);
    return TicketVerdict::Good;
}

std::string_view verdictText(TicketVerdict v) {
    switch (v) {
        case TicketVerdict::Good:
            return "good";
        case TicketVerdict::Missing:
            return "no ticket";
        case TicketVerdict::Malformed:
            return "the ticket cannot be read";
        case TicketVerdict::Forged:
            return "the ticket's signature is wrong";
        case TicketVerdict::Expired:
            return "the ticket has expired";
        case TicketVerdict::OtherRoom:
            return "the ticket is for another room";
        case TicketVerdict::OtherServer:
            return "the ticket is for another server";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new verdict lacks its text.
    return "?";
}

}  // namespace rh::net
