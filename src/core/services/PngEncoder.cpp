/*
 * Builds a complete PNG file in memory from an RGB picture. Encode checks the size, FilterRows
 * turns each row into differences from its neighbours, and Deflate packs those bytes into one
 * block through BitWriter, using Match for repeats and Symbol for single bytes. The result gets
 * its zlib header and Adler32 sum, and Chunk wraps each part with a length and a CRC. The stages
 * must run in this order, since each takes the finished bytes of the one before.
 */
#include "core/services/PngEncoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace korvex {

namespace {

// Table for the reflected CRC-32 that PNG uses: entry n is the effect of shifting the byte n
// through eight steps. Built at compile time.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Returns the running value without the final inversion, which Chunk applies. The result can
// therefore be passed back as crc to continue over more data.
std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xffffffffu) {
    for (std::size_t i = 0; i < size; ++i)
        crc = kCrcTable[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return crc;
}

// Two sums modulo 65521: a adds the bytes, starting at 1, and b adds each value of a. The single
// byte 97 gives a = b = 98, so 0x00620062; no data gives 1.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    std::size_t i = 0;
    while (i < data.size()) {
        // 5552 bytes keep the sums below 2^32 between reductions.
        const std::size_t end = std::min(data.size(), i + 5552);
        for (; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return (b << 16) | a;
}

// PNG and zlib store numbers with the high byte first: 258 is written as 0, 0, 1, 2.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, std::string_view type,
           const std::vector<std::uint8_t>& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

// Deflate's bit order: values least significant bit first, Huffman codes most significant first.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Fills each byte from its lowest bit up. The block header in Deflate, 1 in one bit and then 1
    // in two bits, leaves current_ at 3.
    void Bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            current_ |= static_cast<std::uint8_t>(((value >> i) & 1u) << used_);
            if (++used_ == 8) Flush();
        }
    }
    // Bits sends the low bit first, so the code is mirrored beforehand: 0x30 in 8 bits goes out as
    // 0x0c.
    void Code(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Bits(reversed, length);
    }
    // Also ends a partly filled byte, leaving its upper bits zero. Calling it in mid-stream would
    // insert padding that a decoder reads as data; with nothing pending it writes no byte.
    void Flush() {
        if (used_ == 0) return;
        out_.push_back(current_);
        current_ = 0;
        used_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint8_t current_ = 0;
    // Bits used in current_, from 0 to 7 between calls.
    int used_ = 0;
};

// Smallest match length for each symbol from 257 on; kLengthExtra tells how many further bits
// select a length above it. 258 has a symbol of its own with no extra bits.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                             15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                             67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The same scheme for distances, indexed by the distance code.
constexpr std::array<int, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The fixed literal/length code of a symbol (0..287).
void Symbol(BitWriter& w, int s) {
    // The four ranges have code lengths fixed by the deflate format. Byte 65 becomes 0x71 in 8
    // bits, and the end mark 256 is seven zero bits.
    if (s < 144) {
        w.Code(0x30u + static_cast<std::uint32_t>(s), 8);
    } else if (s < 256) {
        w.Code(0x190u + static_cast<std::uint32_t>(s - 144), 9);
    } else if (s < 280) {
        w.Code(static_cast<std::uint32_t>(s - 256), 7);
    } else {
        w.Code(0xc0u + static_cast<std::uint32_t>(s - 280), 8);
    }
}

// Takes lengths 3 to 258 and distances 1 to 32768; smaller values would run off the front of the
// tables. Length 20 at distance 100 gives symbol 269 with 1 in two extra bits, then distance code
// 13 with 3 in five extra bits.
void Match(BitWriter& w, int length, int distance) {
    int l = 28;
    while (kLengthBase[static_cast<std::size_t>(l)] > length)
        --l;
    Symbol(w, 257 + l);
    w.Bits(static_cast<std::uint32_t>(length - kLengthBase[static_cast<std::size_t>(l)]),
           kLengthExtra[static_cast<std::size_t>(l)]);
    int d = 29;
    while (kDistanceBase[static_cast<std::size_t>(d)] > distance)
        --d;
    w.Code(static_cast<std::uint32_t>(d), 5);
    w.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[static_cast<std::size_t>(d)]),
           kDistanceExtra[static_cast<std::size_t>(d)]);
}

// One block of fixed codes with greedy LZ77 matches found through hash chains.
void Deflate(const std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& out) {
    // The farthest distance deflate can express, and the size of the ring in prev.
    constexpr int kWindow = 32768;
    constexpr int kHashBits = 15;
    // Limits the candidates tried at each position, trading some compression for bounded time.
    constexpr int kMaxChain = 24;
    constexpr int kMinMatch = 3;
    constexpr int kMaxMatch = 258;
    const auto n = static_cast<std::int64_t>(data.size());
    // The newest position for each hash, or -1. prev links a position to the one before it with
    // the same hash, in a slot reused every kWindow positions.
    std::vector<std::int64_t> head(std::size_t{1} << kHashBits, -1);
    std::vector<std::int64_t> prev(kWindow, -1);
    // Reads three bytes, so i + 2 must lie within the data. Different triples can share a hash,
    // which is why candidates are compared byte by byte.
    auto hash = [&](std::int64_t i) {
        const auto* p = data.data() + i;
        return ((static_cast<std::uint32_t>(p[0]) << 10) ^ (static_cast<std::uint32_t>(p[1]) << 5) ^
                p[2]) &
               ((1u << kHashBits) - 1);
    };
    auto insert = [&](std::int64_t i) {
        if (i + kMinMatch > n) return;
        const std::uint32_t h = hash(i);
        // The old head must be saved before it is replaced, or the position would link to itself.
        prev[static_cast<std::size_t>(i % kWindow)] = head[h];
        head[h] = i;
    };

    BitWriter w(out);
    w.Bits(1, 1);  // the last block
    w.Bits(1, 2);  // fixed codes
    std::int64_t i = 0;
    while (i < n) {
        int best = 0;
        std::int64_t bestDistance = 0;
        if (i + kMinMatch <= n) {
            const int longest = static_cast<int>(std::min<std::int64_t>(kMaxMatch, n - i));
            std::int64_t candidate = head[hash(i)];
            for (int chain = 0; candidate >= 0 && i - candidate <= kWindow && chain < kMaxChain;
                 ++chain) {
                // A candidate can beat the best match only if it also agrees at offset best, so
                // this one byte rules out many. best is below longest here, which keeps the index
                // in range.
                if (data[static_cast<std::size_t>(candidate + best)] ==
                    data[static_cast<std::size_t>(i + best)]) {
                    int length = 0;
                    // The match may run past i into the bytes it produces, as deflate allows: ten
                    // equal bytes become one literal and a match of length 9 at distance 1.
                    while (length < longest && data[static_cast<std::size_t>(candidate + length)] ==
                                                   data[static_cast<std::size_t>(i + length)])
                        ++length;
                    if (length > best) {
                        best = length;
                        bestDistance = i - candidate;
                        if (length == longest) break;
                    }
                }
                const std::int64_t next = prev[static_cast<std::size_t>(candidate % kWindow)];
                if (next >= candidate) break;  // that slot has been reused by a later position
                candidate = next;
            }
        }
        if (best >= kMinMatch) {
            Match(w, best, static_cast<int>(bestDistance));
            // Every position covered is recorded, so later matches can also start inside this one.
            for (int k = 0; k < best; ++k)
                insert(i + k);
            i += best;
        } else {
            Symbol(w, data[static_cast<std::size_t>(i)]);
            insert(i);
            ++i;
        }
    }
    Symbol(w, 256);  // end of block
    // Pushes out the last partial byte, so that the checksum Encode appends starts on a byte
    // boundary.
    w.Flush();
}

// Picks whichever of left, up and upper left is nearest to a + b - c. With 10, 20 and 12 the
// estimate is 18 and 20 wins. Ties go to a, then b; a decoder repeats this choice, so the order
// must stay.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Each row with the filter that leaves the smallest values (by the sum of their magnitudes),
// which is what compresses best as a rule.
std::vector<std::uint8_t> FilterRows(const CapturedImage& image) {
    // Bytes per pixel, so the left neighbour is the same colour channel of the previous pixel.
    constexpr int kBpp = 3;
    const std::size_t stride = static_cast<std::size_t>(image.width) * kBpp;
    std::vector<std::uint8_t> out;
    out.reserve((stride + 1) * static_cast<std::size_t>(image.height));
    // Stands in for the row above the first one, which PNG defines as zeros.
    std::vector<std::uint8_t> zero(stride, 0);
    std::array<std::vector<std::uint8_t>, 5> rows;
    for (auto& r : rows)
        r.resize(stride);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.rgb.data() + static_cast<std::size_t>(y) * stride;
        const std::uint8_t* up =
            y > 0 ? image.rgb.data() + static_cast<std::size_t>(y - 1) * stride : zero.data();
        std::size_t bestFilter = 0;
        long bestCost = -1;
        // The index f is the PNG filter type itself: none, left, up, average, Paeth. Predictions
        // use the unfiltered picture bytes, which a decoder has restored by then.
        for (std::size_t f = 0; f < rows.size(); ++f) {
            long cost = 0;
            for (std::size_t x = 0; x < stride; ++x) {
                const int a = x >= kBpp ? row[x - kBpp] : 0;
                const int b = up[x];
                const int c = x >= kBpp ? up[x - kBpp] : 0;
                int predicted = 0;
                switch (f) {
                    case 1:
                        predicted = a;
                        break;
                    case 2:
                        predicted = b;
                        break;
                    case 3:
                        predicted = (a + b) / 2;
                        break;
                    case 4:
                        predicted = Paeth(a, b, c);
                        break;
                    default:
                        break;
                }
                // Wraps modulo 256: 5 with a prediction of 10 is stored as 251, and the cost
                // counts it as 5.
                const auto v = static_cast<std::uint8_t>(row[x] - predicted);
                rows[f][x] = v;
                cost += v < 128 ? v : 256 - v;
            }
            // On a tie the lower filter number stays.
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestFilter = f;
            }
        }
        // The type byte goes ahead of its row, hence stride + 1 bytes per row.
        out.push_back(static_cast<std::uint8_t>(bestFilter));
        out.insert(out.end(), rows[bestFilter].begin(), rows[bestFilter].end());
    }
    return out;
}

}  // namespace

Result<std::vector<std::uint8_t>> PngEncoder::Encode(const CapturedImage& image) {
    if (image.width <= 0 || image.height <= 0) return Fail("the image is empty");
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    // FilterRows computes row pointers from the width and height alone, so a short buffer must be
    // refused here.
    if (image.rgb.size() != rowBytes * static_cast<std::size_t>(image.height))
        return Fail("the pixel buffer does not match the image size");

    const std::vector<std::uint8_t> filtered = FilterRows(image);
    // zlib requires the two bytes, read as one number, to be a multiple of 31: 0x7801 is 31 * 991.
    std::vector<std::uint8_t> compressed{0x78, 0x01};  // deflate, 32 KiB window
    Deflate(filtered, compressed);
    // The sum covers the bytes before compression, filter types included.
    PutBigEndian(compressed, Adler32(filtered));

    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(image.width));
    PutBigEndian(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", compressed);
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace korvex
