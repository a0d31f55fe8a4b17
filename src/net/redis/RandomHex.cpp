/*
 * Fills a buffer with random bytes from the kernel and spells each byte as two hex digits, so 16
 * bytes give 32 characters.
 */
#include "net/redis/RandomHex.h"

#include <sys/random.h>

#include <vector>

namespace korvex::net {

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
        // The kernel may deliver fewer bytes than asked, or -1 when interrupted, so only a
        // positive count moves the fill position.
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : raw) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace korvex::net
