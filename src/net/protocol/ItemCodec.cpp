/*
 * Converts lists of typed values to the tagged item format and back, and checks such items when
 * they arrive from a peer. A sender calls EncodeItems, which cleans texts and refuses values that
 * break the limits. A receiver calls ReadItemBlock, which yields a view of the checked bytes
 * rather than a copy, and DecodeItems later turns that view into values, relying on the checks
 * already made. WriteItem, ReadItemBlock and DecodeItems each spell out the layout per tag, so a
 * new item type has to be added to all three.
 */
#include "net/protocol/ItemCodec.h"

#include <cmath>
#include <string>

#include "net/protocol/NetText.h"
#include "net/protocol/Protocol.h"
#include "net/protocol/WireReader.h"
#include "net/protocol/WireWriter.h"

namespace korvex::net {

namespace {

// get_if gives null for every alternative but the one asked for, so integers, bools and texts fall
// through to true.
bool Finite(const NetValue& v) {
    if (const float* f = std::get_if<float>(&v)) return std::isfinite(*f);
    if (const Vec3* p = std::get_if<Vec3>(&v))
        return std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z);
    if (const Quat* q = std::get_if<Quat>(&v))
        return std::isfinite(q->x) && std::isfinite(q->y) && std::isfinite(q->z) &&
               std::isfinite(q->w);
    return true;
}

void WriteItem(WireWriter& w, const NetValue& value) {
    struct Visitor {
        WireWriter& w;
        void operator()(std::int32_t v) {
            w.U8(static_cast<std::uint8_t>(ItemTag::Int));
            w.U32(static_cast<std::uint32_t>(v));
        }
        void operator()(float v) {
            w.U8(static_cast<std::uint8_t>(ItemTag::Float));
            w.F32(v);
        }
        // The tag alone carries the value, so a bool takes one byte in all.
        void operator()(bool v) {
            w.U8(static_cast<std::uint8_t>(v ? ItemTag::True : ItemTag::False));
        }
        void operator()(const std::string& v) {
            w.U8(static_cast<std::uint8_t>(ItemTag::String));
            // 255 bytes is also the most a length byte can state, so a longer text is cut here
            // instead of failing the whole list.
            w.Text(CleanText(v, kMaxStringBytes));
        }
        void operator()(const Vec3& v) {
            w.U8(static_cast<std::uint8_t>(ItemTag::Vec3));
            w.F32(v.x);
            w.F32(v.y);
            w.F32(v.z);
        }
        void operator()(const Quat& v) {
            w.U8(static_cast<std::uint8_t>(ItemTag::Quat));
            w.F32(v.x);
            w.F32(v.y);
            w.F32(v.z);
            w.F32(v.w);
        }
    };
    std::visit(Visitor{w}, value);
}

// Reads `count` finite floats; fails the reader on NaN or infinity.
bool ReadFinite(WireReader& r, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = r.F32();
        // The reader's failure is tested first, so a value from a read past the end is not
        // reported as a non-finite float.
        if (!r.Failed() && !std::isfinite(out[i])) {
            r.Fail("a float item is not finite");
            return false;
        }
    }
    return !r.Failed();
}

}  // namespace

Result<void> EncodeItems(std::span<const NetValue> values, std::size_t maxCount,
                         std::size_t maxBytes, std::vector<std::uint8_t>& out) {
    if (values.size() > maxCount)
        return Fail(std::to_string(values.size()) + " items, at most " + std::to_string(maxCount));
    // All floats are checked before the first byte is written, so this failure has nothing to
    // undo. The message counts items from 1.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!Finite(values[i])) return Fail("item " + std::to_string(i + 1) + " is not finite");
    }
    const std::size_t start = out.size();
    WireWriter w(out);
    // The count has one byte, so maxCount must not exceed 255.
    w.U8(static_cast<std::uint8_t>(values.size()));
    for (const NetValue& v : values)
        WriteItem(w, v);
    // The size is known only after writing, because cleaning can change a text's length. Four
    // texts of 255 bytes take 1 + 4 * 257 = 1029 bytes, too many for a limit of 1024 although four
    // items are few; the output then shrinks back to its earlier end.
    if (out.size() - start > maxBytes) {
        const std::size_t size = out.size() - start;
        out.resize(start);
        return Fail(std::to_string(size) + " bytes of items, at most " + std::to_string(maxBytes));
    }
    return Ok();
}

ItemBlock ReadItemBlock(WireReader& r, std::size_t maxCount, std::size_t maxBytes,
                        const char* what) {
    const std::size_t start = r.Offset();
    const std::uint8_t count = r.U8();
    if (!r.Failed() && count > maxCount)
        r.Fail(std::string(what) + ": " + std::to_string(count) + " items, at most " +
               std::to_string(maxCount));
    // A count over the limit has already failed the reader, so the loop does not start for it.
    for (std::uint8_t i = 0; i < count && !r.Failed(); ++i) {
        const auto tag = static_cast<ItemTag>(r.U8());
        // Floats land here only to be checked; DecodeItems reads them again from the block.
        float f[4];
        switch (tag) {
            case ItemTag::Int:
                r.U32();
                break;
            case ItemTag::Float:
                ReadFinite(r, f, 1);
                break;
            case ItemTag::False:
            case ItemTag::True:
                break;
            case ItemTag::String:
                ReadText(r, kMaxStringBytes, "a string item");
                break;
            case ItemTag::Vec3:
                ReadFinite(r, f, 3);
                break;
            case ItemTag::Quat:
                ReadFinite(r, f, 4);
                break;
            default:
                // A tag read past the end can also arrive here, and that failure is already
                // recorded.
                if (!r.Failed())
                    r.Fail(std::string(what) + ": unknown item type " +
                           std::to_string(static_cast<int>(tag)));
        }
    }
    if (r.Failed()) return {};
    // The size includes the count byte, so the block can be sent on unchanged and its Count()
    // works. A block without items is one byte long.
    const std::size_t size = r.Offset() - start;
    if (size > maxBytes) {
        r.Fail(std::string(what) + ": " + std::to_string(size) + " bytes of items, at most " +
               std::to_string(maxBytes));
        return {};
    }
    return ItemBlock{r.Whole().subspan(start, size)};
}

// Reuses the caller's vector and replaces its contents. On an empty block the first read fails and
// the vector stays empty.
void DecodeItems(ItemBlock block, std::vector<NetValue>& out) {
    out.clear();
    WireReader r(block.bytes);
    const std::uint8_t count = r.U8();
    out.reserve(count);
    for (std::uint8_t i = 0; i < count && !r.Failed(); ++i) {
        switch (static_cast<ItemTag>(r.U8())) {
            case ItemTag::Int:
                out.emplace_back(static_cast<std::int32_t>(r.U32()));
                break;
            case ItemTag::Float:
                out.emplace_back(r.F32());
                break;
            case ItemTag::False:
                out.emplace_back(false);
                break;
            case ItemTag::True:
                out.emplace_back(true);
                break;
            case ItemTag::String:
                out.emplace_back(std::string(r.Text("a string item")));
                break;
            case ItemTag::Vec3: {
                // Each declarator finishes before the next starts, so the reads follow the wire
                // order x, y, z.
                const float x = r.F32(), y = r.F32(), z = r.F32();
                out.emplace_back(Vec3{x, y, z});
                break;
            }
            case ItemTag::Quat: {
                const float x = r.F32(), y = r.F32(), z = r.F32(), w = r.F32();
                out.emplace_back(Quat{x, y, z, w});
                break;
            }
            default:
                return;  // not reached for a checked block
        }
    }
}

}  // namespace korvex::net
