/*
 * Builds packets out of messages and takes received packets apart, for both directions of the room
 * protocol. A sender calls BeginPacket once and then AppendMessage per message, which writes the
 * header, lets a visitor write the body and patches in the body's length. A receiver calls
 * DecodeClientPacket or DecodeServerPacket; both share DecodePacket, which gives each body a
 * reader of its own and hands it to the side's body function. Field order in a writer must match
 * that in its body function, since nothing on the wire names the fields. Decoding is all or
 * nothing: one bad message fails the whole packet.
 */
#include "net/protocol/MessageCodec.h"

#include <cmath>
#include <string>

#include "net/protocol/ItemCodec.h"
#include "net/protocol/NetText.h"
#include "net/protocol/Protocol.h"
#include "net/protocol/WireReader.h"

namespace korvex::net {

namespace {

constexpr std::size_t kMaxRoomNameBytes = 64;
constexpr std::size_t kMaxReasonBytes = 200;
// UTF-8 needs up to 4 bytes per character, so a shown name of 24 characters can take 96 bytes.
constexpr std::size_t kMaxShownNameBytes = 4 * kMaxPlayerNameChars;

void WriteVec3(WireWriter& w, const Vec3& v) {
    w.F32(v.x);
    w.F32(v.y);
    w.F32(v.z);
}

void WriteQuat(WireWriter& w, const Quat& q) {
    w.F32(q.x);
    w.F32(q.y);
    w.F32(q.z);
    w.F32(q.w);
}

float ReadFiniteFloat(WireReader& r, const char* what) {
    const float v = r.F32();
    // The non-finite value is still returned; callers go on reading and the failure stays in the
    // reader, to be tested once at the end of the body.
    if (!r.Failed() && !std::isfinite(v)) r.Fail(std::string(what) + " is not finite");
    return v;
}

// Named locals keep the three reads in wire order and leave room for a failure in any of them.
Vec3 ReadVec3(WireReader& r, const char* what) {
    const float x = ReadFiniteFloat(r, what);
    const float y = ReadFiniteFloat(r, what);
    const float z = ReadFiniteFloat(r, what);
    return {x, y, z};
}

Quat ReadQuat(WireReader& r, const char* what) {
    const float x = ReadFiniteFloat(r, what);
    const float y = ReadFiniteFloat(r, what);
    const float z = ReadFiniteFloat(r, what);
    const float w = ReadFiniteFloat(r, what);
    return {x, y, z, w};
}

// Shared by the client's request and the server's announcement of an object, so both carry the
// same spawn layout. Neither the template name nor the floats are checked here; ReadSpawn refuses
// bad ones at the other end.
void WriteSpawn(WireWriter& w, const ObjectSpawn& s) {
    w.Text(s.templateName);
    WriteVec3(w, s.position);
    WriteQuat(w, s.rotation);
    w.U8(s.group);
    w.U32(s.sendTime);
}

ObjectSpawn ReadSpawn(WireReader& r) {
    ObjectSpawn s;
    s.templateName = ReadName(r, kMaxNameBytes, "the template name");
    s.position = ReadVec3(r, "the position");
    s.rotation = ReadQuat(r, "the rotation");
    s.group = r.U8();
    s.sendTime = r.U32();
    return s;
}

// A byte whose set bits must all be within `allowed`.
std::uint8_t ReadFlags(WireReader& r, std::uint8_t allowed, const char* what) {
    const std::uint8_t flags = r.U8();
    // With allowed = 3, a byte of 5 leaves 5 & ~3 = 4 and is refused. Unknown bits are an error
    // rather than ignored.
    if (!r.Failed() && (flags & ~allowed) != 0) r.Fail(std::string(what) + " has unknown flags");
    return flags;
}

// --- client messages ------------------------------------------------------------------------

struct ClientWriter {
    WireWriter& w;
    void operator()(const Hello& m) {
        w.Text(m.gameVersion);
        w.Text(m.playerName);
    }
    // A message without fields still gets its type byte and a length of 0 from Append.
    void operator()(const JoinRandom&) {}
    void operator()(const CreateRoom& m) {
        w.U8(m.maxPlayers);
        // Bit 0 is visible and bit 1 is open: a hidden but open room gives 2, the defaults give 3.
        // ReadClientBody takes the same bits apart.
        w.U8(static_cast<std::uint8_t>((m.visible ? 1 : 0) | (m.open ? 2 : 0)));
    }
    void operator()(const LeaveRoom&) {}
    void operator()(const InstantiateRequest& m) {
        w.U32(m.viewId);
        WriteSpawn(w, m.spawn);
    }
    void operator()(const RoomMessageRequest& m) {
        w.U32(m.viewId);
        w.Text(m.name);
        w.U8(m.buffered ? 1 : 0);
        w.U32(m.sendTime);
        // The block goes out as it is, with its own count byte first. Even a message without
        // arguments needs a block holding a count of 0, because ReadItemBlock fails when the count
        // byte is missing.
        w.Bytes(m.args.bytes);
    }
    void operator()(const StateUpdate& m) {
        w.U32(m.viewId);
        w.U32(m.sendTime);
        w.Bytes(m.items.bytes);
    }
    void operator()(const Ping& m) { w.U64(m.clientTimeUs); }
};

MessageType TypeOf(const ClientMessage& m) {
    // index() picks the entry, so the table must keep the order of the alternatives in
    // ClientMessage. A new or moved alternative needs the same change here, or messages go out
    // under another type.
    static constexpr MessageType kTypes[] = {MessageType::Hello,       MessageType::JoinRandom,
                                             MessageType::CreateRoom,  MessageType::LeaveRoom,
                                             MessageType::Instantiate, MessageType::RoomMessage,
                                             MessageType::State,       MessageType::Ping};
    return kTypes[m.index()];
}

// Reads one body and appends its message to the list. A case may append a half-read message after
// a failure; that does no harm because DecodePacket tests the reader next and drops the whole
// list.
void ReadClientBody(WireReader& r, MessageType type, std::vector<ClientMessage>& out) {
    switch (type) {
        case MessageType::Hello: {
            Hello m;
            m.gameVersion = ReadName(r, kMaxGameVersionBytes, "the game version");
            // Only the length is checked, not the encoding or the characters, as this name travels
            // as typed. CleanPlayerName makes the form that others see.
            const std::string_view name = r.Text("the player name");
            if (!r.Failed() && name.size() > kMaxRawPlayerNameBytes)
                r.Fail("the player name is longer than " + std::to_string(kMaxRawPlayerNameBytes) +
                       " bytes");
            m.playerName = std::string(name);
            out.emplace_back(std::move(m));
            return;
        }
        case MessageType::JoinRandom:
            out.emplace_back(JoinRandom{});
            return;
        case MessageType::CreateRoom: {
            CreateRoom m;
            m.maxPlayers = r.U8();
            if (!r.Failed() && (m.maxPlayers < 1 || m.maxPlayers > kMaxPlayersPerRoom))
                r.Fail("a room holds 1 to " + std::to_string(kMaxPlayersPerRoom) + " players");
            const std::uint8_t flags = ReadFlags(r, 3, "the room settings");
            m.visible = (flags & 1) != 0;
            m.open = (flags & 2) != 0;
            out.emplace_back(m);
            return;
        }
        case MessageType::LeaveRoom:
            out.emplace_back(LeaveRoom{});
            return;
        case MessageType::Instantiate: {
            InstantiateRequest m;
            m.viewId = r.U32();
            // Objects made at run time have view IDs from 1000 up; 1 to 999 belong to scene views,
            // so 999 is refused and 1000 accepted.
            if (!r.Failed() && m.viewId < kFirstObjectViewId)
                r.Fail("view ID " + std::to_string(m.viewId) + " is a scene view's");
            m.spawn = ReadSpawn(r);
            out.emplace_back(std::move(m));
            return;
        }
        case MessageType::RoomMessage: {
            RoomMessageRequest m;
            m.viewId = r.U32();
            // Unlike object creation and state, a room message may go through a scene view, so
            // only 0 is refused here.
            if (!r.Failed() && m.viewId == 0) r.Fail("view ID 0 names no view");
            m.name = ReadName(r, kMaxNameBytes, "the message name");
            m.buffered = (ReadFlags(r, 1, "the message flags") & 1) != 0;
            m.sendTime = r.U32();
            m.args = ReadItemBlock(r, kMaxArgs, kMaxArgsBytes, "the arguments");
            out.emplace_back(std::move(m));
            return;
        }
        case MessageType::State: {
            StateUpdate m;
            m.viewId = r.U32();
            if (!r.Failed() && m.viewId < kFirstObjectViewId)
                r.Fail("view ID " + std::to_string(m.viewId) + " carries no state");
            m.sendTime = r.U32();
            // The block points into the packet's bytes, so the decoded message is usable only
            // while the packet lives.
            m.items = ReadItemBlock(r, kMaxStateItems, kMaxStateBytes, "the state");
            out.emplace_back(m);
            return;
        }
        case MessageType::Ping:
            out.emplace_back(Ping{r.U64()});
            return;
        // Server message types end up here too, so a client cannot send one to the server.
        default:
            r.Fail("message type " + std::to_string(static_cast<int>(type)) +
                   " is not one a client sends");
    }
}

// --- server messages ------------------------------------------------------------------------

struct ServerWriter {
    WireWriter& w;
    void operator()(const Welcome& m) {
        w.U64(m.serverTimeUs);
        w.U8(m.sendRate);
        w.U16(m.objectsPerPlayer);
        w.U16(m.bufferedPerPlayer);
    }
    void operator()(const JoinFailed& m) { w.Text(m.reason); }
    void operator()(const Joined& m) {
        w.Text(m.roomName);
        w.U16(m.localNumber);
        w.U16(m.masterNumber);
        w.U8(m.maxPlayers);
        w.U32(m.firstViewId);
        w.U16(m.viewCount);
        w.U64(m.serverTimeUs);
        // The count is one byte; the reader at the other end accepts 1 to 40 players.
        w.U8(static_cast<std::uint8_t>(m.players.size()));
        for (const PlayerInfo& p : m.players) {
            w.U16(p.number);
            w.Text(p.name);
        }
    }
    void operator()(const PlayerJoined& m) {
        w.U16(m.player.number);
        w.Text(m.player.name);
    }
    void operator()(const PlayerLeft& m) { w.U16(m.number); }
    void operator()(const MasterChanged& m) { w.U16(m.number); }
    void operator()(const Instantiated& m) {
        w.U32(m.viewId);
        w.U16(m.owner);
        WriteSpawn(w, m.spawn);
    }
    void operator()(const RoomMessageRelay& m) {
        w.U32(m.viewId);
        w.U16(m.sender);
        w.Text(m.name);
        w.U32(m.sendTime);
        w.Bytes(m.args.bytes);
    }
    void operator()(const StateBundle& m) {
        // Entries follow each other without a count. The body's length tells the reader where the
        // last one ends.
        w.U32(m.serverTimeMs);
        for (const StateEntry& e : m.entries)
            AppendStateEntry(w, e.viewId, e.sendTime, e.items);
    }
    void operator()(const Pong& m) {
        w.U64(m.clientTimeUs);
        w.U64(m.serverReceiveUs);
        w.U64(m.serverSendUs);
    }
    void operator()(const LeftRoom&) {}
    void operator()(const ServerError& m) {
        w.U16(static_cast<std::uint16_t>(m.code));
        w.U32(m.detail);
        w.Text(m.reason);
    }
};

MessageType TypeOf(const ServerMessage& m) {
    // As in the client's table, the entries must keep the order of the alternatives in
    // ServerMessage.
    static constexpr MessageType kTypes[] = {
        MessageType::Welcome,      MessageType::JoinFailed,       MessageType::Joined,
        MessageType::PlayerJoined, MessageType::PlayerLeft,       MessageType::MasterChanged,
        MessageType::Instantiated, MessageType::RoomMessageRelay, MessageType::StateBundle,
        MessageType::Pong,         MessageType::LeftRoom,         MessageType::Error};
    return kTypes[m.index()];
}

PlayerInfo ReadPlayer(WireReader& r) {
    PlayerInfo p;
    p.number = r.U16();
    // Player numbers start at 1 on the wire, so 0 fails the body.
    if (!r.Failed() && p.number == 0) r.Fail("player number 0");
    p.name = ReadText(r, kMaxShownNameBytes, "a player name");
    return p;
}

// The counterpart of ReadClientBody, under the same contract: failures stay in the reader, and a
// message appended after one is dropped by DecodePacket.
void ReadServerBody(WireReader& r, MessageType type, std::vector<ServerMessage>& out) {
    switch (type) {
        case MessageType::Welcome: {
            Welcome m;
            m.serverTimeUs = r.U64();
            m.sendRate = r.U8();
            if (!r.Failed() && (m.sendRate < 1 || m.sendRate > 60))
                r.Fail("send rate " + std::to_string(m.sendRate) + " is not 1..60");
            m.objectsPerPlayer = r.U16();
            m.bufferedPerPlayer = r.U16();
            out.emplace_back(m);
            return;
        }
        case MessageType::JoinFailed:
            out.emplace_back(JoinFailed{ReadText(r, kMaxReasonBytes, "the reason")});
            return;
        case MessageType::Joined: {
            Joined m;
            m.roomName = ReadText(r, kMaxRoomNameBytes, "the room name");
            m.localNumber = r.U16();
            m.masterNumber = r.U16();
            m.maxPlayers = r.U8();
            m.firstViewId = r.U32();
            m.viewCount = r.U16();
            m.serverTimeUs = r.U64();
            const std::uint8_t count = r.U8();
            // The count is checked before the loop, which then does not run for a bad one, so at
            // most 40 players are read.
            if (!r.Failed() && (count < 1 || count > kMaxPlayersPerRoom))
                r.Fail(std::to_string(count) + " players in a room");
            for (std::uint8_t i = 0; i < count && !r.Failed(); ++i)
                m.players.push_back(ReadPlayer(r));
            out.emplace_back(std::move(m));
            return;
        }
        case MessageType::PlayerJoined:
            out.emplace_back(PlayerJoined{ReadPlayer(r)});
            return;
        case MessageType::PlayerLeft:
            out.emplace_back(PlayerLeft{r.U16()});
            return;
        case MessageType::MasterChanged:
            out.emplace_back(MasterChanged{r.U16()});
            return;
        case MessageType::Instantiated: {
            Instantiated m;
            m.viewId = r.U32();
            m.owner = r.U16();
            m.spawn = ReadSpawn(r);
            out.emplace_back(std::move(m));
            return;
        }
        case MessageType::RoomMessageRelay: {
            RoomMessageRelay m;
            m.viewId = r.U32();
            m.sender = r.U16();
            m.name = ReadName(r, kMaxNameBytes, "the message name");
            m.sendTime = r.U32();
            m.args = ReadItemBlock(r, kMaxArgs, kMaxArgsBytes, "the arguments");
            out.emplace_back(std::move(m));
            return;
        }
        case MessageType::StateBundle: {
            StateBundle m;
            m.serverTimeMs = r.U32();
            // A bundle holding only its time is valid and gives no entries.
            while (!r.Failed() && !r.AtEnd()) {
                StateEntry e;
                e.viewId = r.U32();
                e.sendTime = r.U32();
                const std::uint16_t length = r.U16();
                // Each entry gets a reader limited to its stated length, so a wrong count inside
                // one entry cannot eat into the next.
                WireReader items(r.Bytes(length, "a state entry"));
                if (r.Failed()) break;
                e.items = ReadItemBlock(items, kMaxStateItems, kMaxStateBytes, "a state entry");
                // The stated length must match the items exactly: if it says 14 bytes, a count
                // byte and one Vec3 item (1 + 13) fill it, while a lone Float item (1 + 5) leaves
                // 8 over and fails.
                if (!items.Failed() && !items.AtEnd()) items.Fail("bytes after the items");
                // The entry's reader is separate, so its failure has to be carried to the body's
                // reader; that ends the loop and fails the packet.
                if (items.Failed()) r.Fail("a state entry: " + items.Error());
                m.entries.push_back(e);
            }
            out.emplace_back(std::move(m));
            return;
        }
        case MessageType::Pong: {
            Pong m;
            m.clientTimeUs = r.U64();
            m.serverReceiveUs = r.U64();
            m.serverSendUs = r.U64();
            out.emplace_back(m);
            return;
        }
        case MessageType::LeftRoom:
            out.emplace_back(LeftRoom{});
            return;
        case MessageType::Error: {
            ServerError m;
            // The number is not compared with the listed codes. One without a name keeps its
            // value, and DescribeError gives null for it.
            m.code = static_cast<ErrorCode>(r.U16());
            m.detail = r.U32();
            m.reason = ReadText(r, kMaxReasonBytes, "the reason");
            out.emplace_back(std::move(m));
            return;
        }
        default:
            r.Fail("message type " + std::to_string(static_cast<int>(type)) +
                   " is not one the server sends");
    }
}

// Walks the packet from message to message. Message is the variant of one direction and readBody
// the function that fills it from a single body.
template <class Message, class ReadBody>
Result<std::vector<Message>> DecodePacket(std::span<const std::uint8_t> packet, ReadBody readBody) {
    WireReader r(packet);
    const std::uint8_t version = r.U8();
    if (r.Failed()) return Fail("empty packet");
    // The version is compared before anything else is interpreted, since the layout of the rest
    // depends on it.
    if (version != kProtocolVersion)
        return Fail("protocol version " + std::to_string(version) + ", this side speaks " +
                    std::to_string(kProtocolVersion));
    if (r.AtEnd()) return Fail("a packet without messages");
    std::vector<Message> out;
    while (!r.AtEnd()) {
        // Kept for the error text. It counts from the start of the packet, so the first message is
        // at byte 1, after the version.
        const std::size_t at = r.Offset();
        const auto type = static_cast<MessageType>(r.U8());
        const std::uint16_t length = r.U16();
        WireReader body(r.Bytes(length, "a message body"));
        // One test covers the type, the length and the body: a failed read leaves the reader
        // failed. A length reaching past the end of the packet is caught here.
        if (r.Failed()) return Fail(r.Error());
        readBody(body, type, out);
        // A body must be used up entirely. A Ping with a stated length of 9 fails, as its one
        // field takes 8 bytes.
        if (!body.Failed() && !body.AtEnd())
            body.Fail(std::to_string(body.Remaining()) + " bytes after the message");
        if (body.Failed())
            return Fail("message " + std::to_string(static_cast<int>(type)) + " at byte " +
                        std::to_string(at) + ": " + body.Error());
    }
    return out;
}

template <class Message, class Writer>
void Append(std::vector<std::uint8_t>& out, const Message& message) {
    WireWriter w(out);
    // TypeOf is chosen by overload from the variant, so the type byte and the visited writer come
    // from the same alternative.
    const std::size_t begin = BeginMessage(w, TypeOf(message));
    std::visit(Writer{w}, message);
    EndMessage(w, begin);
}

}  // namespace

// Must come before the first message, because it empties the buffer; calling it later would
// discard what was appended.
void BeginPacket(std::vector<std::uint8_t>& out) {
    out.clear();
    out.push_back(kProtocolVersion);
}

void AppendMessage(std::vector<std::uint8_t>& out, const ClientMessage& message) {
    Append<ClientMessage, ClientWriter>(out, message);
}

void AppendMessage(std::vector<std::uint8_t>& out, const ServerMessage& message) {
    Append<ServerMessage, ServerWriter>(out, message);
}

std::size_t BeginMessage(WireWriter& w, MessageType type) {
    w.U8(static_cast<std::uint8_t>(type));
    // Marks the place of the length field, not the start of the body. EndMessage needs exactly
    // this value.
    const std::size_t at = w.Size();
    w.U16(0);
    return at;
}

void EndMessage(WireWriter& w, std::size_t begin) {
    // The 2 bytes of the length field are not part of the body. After a Ping the writer has grown
    // by 2 + 8 = 10 bytes since begin, so 8 is stored. The body must stay within 65535 bytes, the
    // most the field can hold.
    w.PatchU16(begin, static_cast<std::uint16_t>(w.Size() - begin - 2));
}

void AppendStateEntry(WireWriter& w, std::uint32_t viewId, std::uint32_t sendTime,
                      ItemBlock items) {
    w.U32(viewId);
    w.U32(sendTime);
    // The length covers the whole block with its count byte. One Vec3 item makes a block of 14
    // bytes and, with the 10 bytes before it, an entry of 24.
    w.U16(static_cast<std::uint16_t>(items.bytes.size()));
    w.Bytes(items.bytes);
}

Result<std::vector<ClientMessage>> DecodeClientPacket(std::span<const std::uint8_t> packet) {
    return DecodePacket<ClientMessage>(packet, ReadClientBody);
}

Result<std::vector<ServerMessage>> DecodeServerPacket(std::span<const std::uint8_t> packet) {
    return DecodePacket<ServerMessage>(packet, ReadServerBody);
}

}  // namespace korvex::net
