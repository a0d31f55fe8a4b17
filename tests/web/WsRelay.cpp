// A stand-in for a room server's WebSocket side, for the page's online test while the server
// has none of its own: it serves the page's files and, at /room, takes WebSocket connections
// as the room service's contract describes (docs/protocol.md, Transport) and carries each over
// ENet to a real korvex-server, so a page and a desktop game meet in one room. One thread,
// loopback only, a handful of clients.
//
// korvex-test-ws-relay --page DIR --server HOST:PORT   (prints "relay: listening on ADDR:PORT")

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "net/protocol/Protocol.h"
#include "net/transport/Transport.h"

using namespace korvex;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Set by the signal handlers and read by the loop in main. sig_atomic_t is a type a handler may
// write, and volatile makes the loop read it afresh on each pass.
volatile std::sig_atomic_t stopping = 0;

// SHA-1 of the handshake's accept value (RFC 3174), nothing else.
std::array<std::uint8_t, 20> Sha1(const std::string& text) {
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    Bytes m(text.begin(), text.end());
    // Taken before padding, since the trailer must hold the length of the message alone.
    const std::uint64_t bits = static_cast<std::uint64_t>(m.size()) * 8;
    // One 0x80 byte, then zeros up to 56 mod 64, leaves exactly 8 bytes for the bit length. A
    // 24-character key with the 36-character suffix is 60 bytes: 61 after the marker, 120 after
    // the zeros, 128 with the length, so two blocks.
    m.push_back(0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    // The length goes out high byte first, like the words read from each block below.
    for (int i = 7; i >= 0; --i) m.push_back(static_cast<std::uint8_t>(bits >> (i * 8)));
    auto rol = [](std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); };
    for (std::size_t block = 0; block < m.size(); block += 64) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = (std::uint32_t{m[block + 4 * i]} << 24) | (std::uint32_t{m[block + 4 * i + 1]} << 16) |
                   (std::uint32_t{m[block + 4 * i + 2]} << 8) | m[block + 4 * i + 3];
        // Stretches the block's 16 words to the 80 the rounds use; each new word needs the earlier
        // ones, so the order is fixed.
        for (int i = 16; i < 80; ++i) w[i] = rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) { f = (b & c) | (~b & d); k = 0x5A827999; }
            else if (i < 40) { f = b ^ c ^ d; k = 0x6ED9EBA1; }
            else if (i < 60) { f = (b & c) | (b & d) | (c & d); k = 0x8F1BBCDC; }
            else { f = b ^ c ^ d; k = 0xCA62C1D6; }
            const std::uint32_t t = rol(a, 5) + f + e + k + w[i];
            e = d; d = c; c = rol(b, 30); b = a; a = t;
        }
        // Each block adds to the state the previous one left; the unsigned sums wrap at 32 bits,
        // as the algorithm wants.
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e;
    }
    std::array<std::uint8_t, 20> out{};
    // Writes the words high byte first whatever the host's order: byte 5 is h[1] shifted right by
    // 16.
    for (int i = 0; i < 20; ++i) out[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return out;
}

// Turns each three bytes into four characters and fills a short last group with '='. The 20-byte
// digest gives six full groups and one of two bytes: 28 characters, the last a single '='.
std::string Base64(const std::uint8_t* data, std::size_t size) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < size; i += 3) {
        std::uint32_t v = std::uint32_t{data[i]} << 16;
        if (i + 1 < size) v |= std::uint32_t{data[i + 1]} << 8;
        if (i + 2 < size) v |= data[i + 2];
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < size ? k[(v >> 6) & 63] : '=';
        out += i + 2 < size ? k[v & 63] : '=';
    }
    return out;
}

// Looks the name up in a lowercased copy but cuts the value from the original, because the
// WebSocket key is case-sensitive. Lowercasing keeps the length, so positions agree in both. The
// name must be passed in lowercase; a header that is absent gives an empty string.
std::string HeaderValue(const std::string& head, const std::string& name) {
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The leading line break ties the match to the start of a header line, so neither the request
    // line nor a longer name with this ending matches.
    const std::string key = "\r\n" + name + ":";
    const auto at = lower.find(key);
    if (at == std::string::npos) return "";
    const auto from = head.find_first_not_of(' ', at + key.size());
    return head.substr(from, head.find("\r\n", from) - from);
}

// Doubles as the list of what may be served: a suffix not named here gives nullptr, which Serve
// answers with 404.
const char* TypeOf(const std::string& path) {
    auto ends = [&path](const char* s) {
        const std::size_t n = std::strlen(s);
        // The length test comes first, since path.size() - n would wrap round for a path shorter
        // than the suffix.
        return path.size() >= n && path.compare(path.size() - n, n, s) == 0;
    };
    if (ends(".html")) return "text/html; charset=utf-8";
    if (ends(".js")) return "text/javascript";
    if (ends(".css")) return "text/css";
    if (ends(".json")) return "application/json";
    if (ends(".wasm")) return "application/wasm";
    if (ends(".data")) return "application/octet-stream";
    return nullptr;
}

// State of one browser connection. It moves from collecting the HTTP request to upgraded, then
// greeted, then linked; closing may come at any point and means that only the bytes in out are
// still owed. The link's user pointer refers back here, so a Client must be unlinked before it is
// destroyed.
struct Client {
    int fd = -1;
    std::string head;  // the HTTP request, until the upgrade
    bool upgraded = false;
    bool greeted = false;  // the connection word came
    Bytes in;              // frames not yet whole
    Bytes out;             // bytes not yet written
    net::Link* link = nullptr;
    bool linked = false;
    std::vector<Bytes> early;  // packets for the server before its link was up
    bool closing = false;
};

struct Relay {
    std::string pageDir;
    ServerAddress server;
    std::unique_ptr<net::Connector> connector = net::MakeConnector({.maxLinks = 64});
    // Held by pointer so that a Client keeps its address, which link->user stores, while the
    // vector grows or shrinks.
    std::vector<std::unique_ptr<Client>> clients;

    // Queues one whole, unmasked WebSocket frame; main does the sending. The 0x80 bit marks the
    // frame as final. Sizes up to 125 fit in the second byte, while 126 and 127 there announce a
    // 2-byte or 8-byte length, high byte first: 300 becomes 126, 0x01, 0x2C.
    void Frame(Client& c, std::uint8_t opcode, const std::uint8_t* data, std::size_t size) {
        c.out.push_back(static_cast<std::uint8_t>(0x80 | opcode));
        if (size < 126) {
            c.out.push_back(static_cast<std::uint8_t>(size));
        } else if (size < 65536) {
            c.out.push_back(126);
            c.out.push_back(static_cast<std::uint8_t>(size >> 8));
            c.out.push_back(static_cast<std::uint8_t>(size));
        } else {
            c.out.push_back(127);
            for (int i = 7; i >= 0; --i) c.out.push_back(static_cast<std::uint8_t>(size >> (i * 8)));
        }
        c.out.insert(c.out.end(), data, data + size);
    }

    // Queues a close frame and drops the server link at once, while the socket stays until main
    // has written out. A second call does nothing, so the first code is the one the browser sees.
    // The code travels high byte first: 1000 is 0x03, 0xE8.
    void CloseClient(Client& c, std::uint16_t code) {
        if (c.closing) return;
        const std::uint8_t body[2] = {static_cast<std::uint8_t>(code >> 8),
                                      static_cast<std::uint8_t>(code)};
        Frame(c, 0x8, body, 2);
        c.closing = true;
        Unlink(c);
    }

    static void Unlink(Client& c) {
        if (c.link == nullptr) return;
        // Clearing user first makes ServerEvents skip whatever the connector still reports for
        // this link.
        c.link->user = nullptr;
        c.link->CloseNow(0);
        c.link = nullptr;
    }

    void Serve(Client& c) {
        const std::string line = c.head.substr(0, c.head.find("\r\n"));
        // Skips the four characters of "GET " and stops at the next space. For "GET /app.js?v=2
        // HTTP/1.1" that space is at 15, so 11 characters are taken, and the next line cuts them
        // to "/app.js".
        std::string path = line.size() > 4 ? line.substr(4, line.find(' ', 4) - 4) : "/";
        path = path.substr(0, path.find('?'));
        if (path == "/room") {
            const std::string key = HeaderValue(c.head, "sec-websocket-key");
            if (key.empty() ||
                HeaderValue(c.head, "sec-websocket-protocol").find("korvex") == std::string::npos) {
                Reply(c, "400 Bad Request", "text/plain", "");
                return;
            }
            // The WebSocket standard fixes this suffix; a browser drops the connection unless the
            // accept value is the Base64 of the SHA-1 over its own key and this text.
            const auto digest = Sha1(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11");
            const std::string response =
                "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Accept: " + Base64(digest.data(), digest.size()) +
                "\r\nSec-WebSocket-Protocol: korvex\r\n\r\n";
            c.out.insert(c.out.end(), response.begin(), response.end());
            // From here on main hands the received bytes to Frames instead of Serve.
            c.upgraded = true;
            return;
        }
        if (path == "/") path = "/index.html";
        const char* type = TypeOf(path);
        std::ifstream file(pageDir + path, std::ios::binary);
        // An unlisted suffix, a path with ".." and a file that does not open all get the same 404.
        if (type == nullptr || path.find("..") != std::string::npos || !file) {
            Reply(c, "404 Not Found", "text/plain", "");
            return;
        }
        Reply(c, "200 OK", type, std::string(std::istreambuf_iterator<char>(file), {}));
    }

    void Reply(Client& c, const char* status, const char* type, const std::string& body) {
        const std::string head = std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
                                 "\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
        c.out.insert(c.out.end(), head.begin(), head.end());
        c.out.insert(c.out.end(), body.begin(), body.end());
        // The body length is announced and the connection ends after it, so main closes the socket
        // once out is empty.
        c.closing = true;
    }

    // One message of the browser: the connection word, then [channel][packet].
    void Message(Client& c, const Bytes& m) {
        if (!c.greeted) {
            std::uint32_t word = 0;
            // A message of another length leaves word at 0, and that is what gets compared.
            if (m.size() == 4) std::memcpy(&word, m.data(), 4);
            if (word != net::kConnectMagic) {
                CloseClient(c, 4002);
                return;
            }
            c.greeted = true;
            auto link = connector->Connect(server, word, 5000);
            if (!link) {
                // Codes from 4000 to 4999 are free for applications in WebSocket, so the service's
                // error codes are sent with 4000 added.
                CloseClient(c, 4000 + static_cast<int>(net::ErrorCode::Unavailable));
                return;
            }
            c.link = *link;
            // Lets ServerEvents find the client from a link event.
            c.link->user = &c;
            return;
        }
        // A valid message has a known channel in its first byte and at least one byte of packet
        // after it.
        if (m.size() < 2 || m[0] >= net::kChannelCount) {
            CloseClient(c, 4001);
            return;
        }
        if (!c.linked) {
            // Kept whole, channel byte included, until ServerEvents sees the link come up and
            // sends the backlog in order.
            c.early.push_back(m);
            return;
        }
        c.link->Send(static_cast<net::Channel>(m[0]), std::span(m).subspan(1),
                     m[0] == net::kControlChannel);
    }

    // Takes whole frames off the front of c.in and acts on each. An incomplete frame stays
    // untouched and is parsed again from its start when more bytes arrive. The loop also ends once
    // a frame has led to closing.
    void Frames(Client& c) {
        while (c.in.size() >= 2 && !c.closing) {
            const std::uint8_t opcode = c.in[0] & 0x0F;
            std::size_t size = c.in[1] & 0x7F;
            std::size_t at = 2;
            if (size == 126) {
                if (c.in.size() < 4) return;
                size = (std::size_t{c.in[2]} << 8) | c.in[3];
                at = 4;
            } else if (size == 127) {
                if (c.in.size() < 10) return;
                size = 0;
                for (int i = 0; i < 8; ++i) size = (size << 8) | c.in[2 + i];
                at = 10;
            }
            // Checked before waiting for the payload, so a huge announced length is refused at
            // once instead of being buffered, and the sums below cannot overflow. Exactly 1048576
            // bytes still pass.
            if (size > 1 << 20) {
                CloseClient(c, 4001);
                return;
            }
            const bool masked = (c.in[1] & 0x80) != 0;
            // A masked frame has four key bytes between header and payload: with 5 bytes of
            // payload, at is 2, the payload starts at 6 and the frame is whole at 11 bytes.
            if (c.in.size() < at + (masked ? 4 : 0) + size) return;
            Bytes payload(c.in.begin() + static_cast<long>(at + (masked ? 4 : 0)),
                          c.in.begin() + static_cast<long>(at + (masked ? 4 : 0) + size));
            if (masked)
                for (std::size_t i = 0; i < size; ++i) payload[i] ^= c.in[at + i % 4];
            // Only now may the frame go, as the unmasking above still read its key from c.in.
            c.in.erase(c.in.begin(), c.in.begin() + static_cast<long>(at + (masked ? 4 : 0) + size));
            if (opcode == 0x2) {
                Message(c, payload);
            } else if (opcode == 0x8) {
                CloseClient(c, 1000);
            } else if (opcode == 0x9) {
                // A pong must carry the ping's own payload back.
                Frame(c, 0xA, payload.data(), payload.size());
            } else if (opcode != 0xA) {
                CloseClient(c, 4001);  // text, or a fragment: not the contract's
            }
        }
    }

    // Carries what the server side reports over to the browsers: a link coming up releases the
    // early packets, a packet becomes one binary frame, and an ended link closes the browser's
    // connection.
    void ServerEvents() {
        net::LinkEvent e;
        while (connector->Poll(e)) {
            auto* c = static_cast<Client*>(e.link->user);
            // Skips events of links already given up by Unlink.
            if (c == nullptr || c->link != e.link) continue;
            if (e.kind == net::LinkEvent::Kind::Connected) {
                c->linked = true;
                for (const Bytes& m : c->early)
                    c->link->Send(static_cast<net::Channel>(m[0]), std::span(m).subspan(1),
                                  m[0] == net::kControlChannel);
                c->early.clear();
            } else if (e.kind == net::LinkEvent::Kind::Received) {
                Bytes m;
                // Puts the channel byte in front, the same layout Message expects from the
                // browser.
                m.push_back(e.channel);
                m.insert(m.end(), e.packet.begin(), e.packet.end());
                Frame(*c, 0x2, m.data(), m.size());
            } else {
                // The link has ended by itself, so it is forgotten before CloseClient, whose
                // Unlink then finds nothing to close.
                c->link->user = nullptr;
                c->link = nullptr;
                // A nonzero reason is passed on in the application range, 3 as 4003; zero becomes
                // 1000, the normal closure.
                CloseClient(*c, static_cast<std::uint16_t>(e.data != 0 ? 4000 + e.data : 1000));
            }
        }
        connector->Flush();
    }
};

}  // namespace

int main(int argc, char** argv) {
    Relay relay;
    // Reads options in pairs; an unknown name is skipped with its value, and a last option without
    // a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--page") relay.pageDir = argv[i + 1];
        if (option == "--server") {
            auto parsed = ServerAddress::Parse(argv[i + 1]);
            if (!parsed) return 2;
            relay.server = *parsed;
        }
    }
    std::signal(SIGTERM, [](int) { stopping = 1; });
    std::signal(SIGINT, [](int) { stopping = 1; });
    // Writing to a connection the peer has closed then returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // The port stays 0, so the system picks a free one; getsockname reads it back for the line
    // printed below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::cerr << "relay: cannot listen: " << std::strerror(errno) << "\n";
        return 1;
    }
    // endl flushes, so a program reading this through a pipe learns the port right away.
    std::cout << "relay: listening on 127.0.0.1:" << ntohs(address.sin_port) << std::endl;

    while (stopping == 0) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        // POLLOUT is asked for only with bytes waiting; an idle socket is nearly always writable
        // and would make poll return at once. The server links are not in this set, so the 5 ms
        // timeout bounds how long their events wait.
        for (auto& c : relay.clients)
            fds.push_back({c->fd, static_cast<short>(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
        ::poll(fds.data(), fds.size(), 5);
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                relay.clients.push_back(std::make_unique<Client>());
                relay.clients.back()->fd = fd;
            }
        }
        for (auto& c : relay.clients) {
            std::uint8_t buffer[65536];
            // Reads until the socket has nothing more, whatever poll reported, which is why
            // clients accepted in this pass can be included.
            for (;;) {
                const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    Relay::Unlink(*c);
                    c->closing = true;
                    // Nothing more can be delivered, and leftover bytes would keep the client from
                    // being removed below.
                    c->out.clear();
                    break;
                }
                if (n < 0) break;
                if (!c->upgraded) {
                    // The request may come in pieces, so it is gathered until the blank line that
                    // ends its headers.
                    c->head.append(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(n));
                    if (c->head.find("\r\n\r\n") != std::string::npos) relay.Serve(*c);
                } else {
                    c->in.insert(c->in.end(), buffer, buffer + n);
                    relay.Frames(*c);
                }
            }
        }
        // Placed between reading and writing, so frames made from server packets can go out in the
        // same pass.
        relay.ServerEvents();
        for (auto& c : relay.clients) {
            while (!c->out.empty()) {
                const ssize_t n = ::send(c->fd, c->out.data(), c->out.size(), MSG_NOSIGNAL);
                // A full socket buffer ends up here too; the rest stays in out for a later pass.
                if (n <= 0) break;
                c->out.erase(c->out.begin(), c->out.begin() + n);
            }
        }
        std::erase_if(relay.clients, [](const std::unique_ptr<Client>& c) {
            // A closing client is kept until its last bytes, such as a close frame or a page file,
            // are written. Its link is already gone by then, so no link->user is left pointing at
            // it.
            if (!c->closing || !c->out.empty()) return false;
            ::close(c->fd);
            return true;
        });
    }
    return 0;
}
