// The wire format: what is encoded decodes to the same bytes, and what breaks a rule is refused.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/client/ClockSync.h"
#include "net/protocol/ItemCodec.h"
#include "net/protocol/MessageCodec.h"
#include "net/protocol/NetText.h"
#include "net/protocol/Protocol.h"

namespace korvex::net {
namespace {

// Packs values under the protocol's own limits. A failure is reported here, but the caller still
// gets whatever `out` holds.
std::vector<std::uint8_t> Items(const std::vector<NetValue>& values) {
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(EncodeItems(values, kMaxArgs, kMaxArgsBytes, out));
    return out;
}

// A packet is one version byte followed by its messages, each with a type byte, a two-byte length
// with the low byte first, and a body.
template <class Message>
std::vector<std::uint8_t> Encode(const std::vector<Message>& messages) {
    std::vector<std::uint8_t> out;
    BeginPacket(out);
    for (const Message& m : messages)
        AppendMessage(out, m);
    return out;
}

// Decoded messages are encoded again and the bytes compared, which covers every field without
// comparing the structs. Mistakes in encoder and decoder that cancel out would pass that, so some
// fields are also read directly.
TEST(Protocol, EveryMessageComesBackAsItWasSent) {
    // Holds each kind of item, and both values of bool, since a bool's value could get lost where
    // its type doesn't.
    const std::vector<std::uint8_t> args = Items(
        {std::int32_t{-5}, 2.5f, false, true, std::string("ü"), Vec3{1, 2, 3}, Quat{0, 0, 0, 1}});
    const std::vector<ClientMessage> client{
        Hello{"1.0", "Ann"},
        JoinRandom{},
        CreateRoom{12, false, true},
        LeaveRoom{},
        InstantiateRequest{1016, {"45", {1, 0, -3}, {0, 0.7f, 0, 0.7f}, 3, 123456}},
        RoomMessageRequest{1, "RPC_AddGameData", true, 99, {args}},
        StateUpdate{1017, 0xFFFFFFF0u, {args}},
        Ping{1234567890123ull},
        Redeem{std::string(32, 'a'), true},
    };
    const std::vector<std::uint8_t> clientBytes = Encode(client);
    Result<std::vector<ClientMessage>> c = DecodeClientPacket(clientBytes);
    ASSERT_TRUE(c) << c.error();
    // The indexed reads below rely on this size; the index is the message's place in the list
    // above.
    ASSERT_EQ(c->size(), client.size());
    EXPECT_EQ(Encode(*c), clientBytes);
    // The two flags differ, so swapping them would show.
    const auto& create = std::get<CreateRoom>((*c)[2]);
    EXPECT_EQ(create.maxPlayers, 12);
    EXPECT_FALSE(create.visible);
    EXPECT_TRUE(create.open);
    std::vector<NetValue> values;
    DecodeItems(std::get<RoomMessageRequest>((*c)[5]).args, values);
    EXPECT_EQ(values.size(), 7u);
    EXPECT_EQ(std::get<std::string>(values[4]), "ü");
    EXPECT_EQ(std::get<Quat>(values[6]), (Quat{0, 0, 0, 1}));

    // The bundle has two entries to prove that the decoder finds where one ends and the next
    // begins.
    const std::vector<ServerMessage> server{
        Welcome{42, 20, 16, 16},
        JoinFailed{"no open room with a free place"},
        Joined{"room-1", 2, 1, 40, 1016, 16, 77, {{1, "Ann"}, {2, "Bob"}}},
        PlayerJoined{{3, "Cat"}},
        PlayerLeft{1},
        MasterChanged{2},
        Instantiated{1016, 2, {"7", {1, 2, 3}, {0, 0, 0, 1}, 0, 5}},
        RoomMessageRelay{1, 2, "RPC_PlayerDeath", 6, {args}},
        StateBundle{1000, {{1016, 999, {args}}, {1032, 998, {args}}}},
        Pong{1, 2, 3},
        LeftRoom{},
        ServerError{ErrorCode::BufferFull, 1016, "at most 16"},
        Redirect{"10.0.0.7", 47801, std::string(32, 'b'), true},
    };
    const std::vector<std::uint8_t> serverBytes = Encode(server);
    Result<std::vector<ServerMessage>> s = DecodeServerPacket(serverBytes);
    ASSERT_TRUE(s) << s.error();
    ASSERT_EQ(s->size(), server.size());
    EXPECT_EQ(Encode(*s), serverBytes);
    EXPECT_EQ(std::get<Joined>((*s)[2]).players[1], (PlayerInfo{2, "Bob"}));
    EXPECT_EQ(std::get<StateBundle>((*s)[8]).entries.size(), 2u);
    EXPECT_EQ(std::get<StateBundle>((*s)[8]).entries[1].viewId, 1032u);
    EXPECT_EQ(std::get<Redirect>((*s)[12]).port, 47801);
    EXPECT_TRUE(std::get<Redirect>((*s)[12]).newRoom);
    EXPECT_TRUE(std::get<Redeem>((*c)[8]).newRoom);

    // Each direction speaks only its own messages.
    EXPECT_FALSE(DecodeClientPacket(serverBytes));
    EXPECT_FALSE(DecodeServerPacket(clientBytes));
}

// Each case pairs raw bytes with a fragment that the error must contain, so a packet refused for
// another reason fails the test. In {1, 0x03, 2, 0, 41, 3} the version is 1, the type 3 and the
// body length 2, followed by 41 players and the flags 3.
TEST(Protocol, PacketsThatBreakARuleAreRefusedWithWhere) {
    auto packet = [](std::initializer_list<std::uint8_t> bytes) {
        return std::vector<std::uint8_t>(bytes);
    };
    const std::vector<std::uint8_t> ping = Encode(std::vector<ClientMessage>{Ping{7}});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    std::vector<std::uint8_t> twoPings = ping;
    // Skips the second copy's version byte and drops its last body byte. The first ping fills
    // bytes 0 to 11 and the second header bytes 12 to 14, so the cut body starts at byte 15, as
    // the expected error says.
    twoPings.insert(twoPings.end(), ping.begin() + 1, ping.end() - 1);  // second one cut
    // Apart from the version and truncation cases, the lengths agree with the bytes, so the
    // decoder gets as far as the rule under test. In the item cases 0xE8, 3, 0, 0 is view 1000,
    // followed by a four-byte stamp, the item count 1 and the item's type.
    const std::vector<Case> cases{
        {"empty", {}, "empty packet"},
        {"version only", packet({kProtocolVersion}), "a packet without messages"},
        {"future version", packet({2, 0x08, 8, 0}), "protocol version 2, this side speaks 1"},
        {"length past the end", packet({1, 0x08, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8}), "truncated"},
        {"cut in the second message", twoPings, "byte 15: truncated: a message body"},
        {"unknown type", packet({1, 0x7F, 0, 0}), "message type 127 is not one a client sends"},
        {"room of 41", packet({1, 0x03, 2, 0, 41, 3}), "a room holds 1 to 40 players"},
        {"unknown room flag", packet({1, 0x03, 2, 0, 40, 7}), "unknown flags"},
        {"scene view object", packet({1, 0x05, 4, 0, 5, 0, 0, 0}), "is a scene view's"},
        {"version with a space", packet({1, 0x01, 6, 0, 3, '1', ' ', '0', 1, 'a'}),
         "printable ASCII"},
        {"name too long",
         [] {
             // The length is filled in once the name is appended: 104 bytes less the 4 before the
             // body give 100, which still fits the low byte.
             std::vector<std::uint8_t> p{1, 0x01, 0, 0, 1, '1', 97};
             p.resize(p.size() + 97, 'a');
             p[2] = static_cast<std::uint8_t>(p.size() - 4);
             return p;
         }(),
         "longer than 96 bytes"},
        {"bool item as 5", packet({1, 0x07, 10, 0, 0xE8, 3, 0, 0, 0, 0, 0, 0, 1, 9}),
         "unknown item type 9"},
        {"string with a control character",
         packet({1, 0x07, 13, 0, 0xE8, 3, 0, 0, 0, 0, 0, 0, 1, 5, 2, 'a', 0x07}),
         "not clean UTF-8"},
        {"string of broken UTF-8",
         packet({1, 0x07, 12, 0, 0xE8, 3, 0, 0, 0, 0, 0, 0, 1, 5, 1, 0xC3}), "not clean UTF-8"},
        {"infinite float",
         packet({1, 0x07, 14, 0, 0xE8, 3, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0x80, 0x7F}), "not finite"},
        {"ticket with a space", packet({1, 0x09, 4, 0, 2, 'a', ' ', 0}), "printable ASCII"},
        {"unknown ticket flag", packet({1, 0x09, 3, 0, 1, 'a', 2}), "unknown flags"},
    };
    for (const Case& c : cases) {
        Result<std::vector<ClientMessage>> r = DecodeClientPacket(c.bytes);
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.name << ": " << r.error();
    }
    // A redirect names a server the client can reach.
    const std::vector<Case> redirects{
        {"port 0", packet({1, 0x8D, 7, 0, 1, 'h', 0, 0, 1, 't', 0}), "port 0"},
        {"empty host", packet({1, 0x8D, 6, 0, 0, 1, 0, 1, 't', 0}), "the host"},
        {"no ticket", packet({1, 0x8D, 6, 0, 1, 'h', 1, 0, 0, 0}), "the ticket"},
    };
    // Redirects travel from server to client, so these cases go through the other decoder.
    for (const Case& c : redirects) {
        Result<std::vector<ServerMessage>> r = DecodeServerPacket(c.bytes);
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.name << ": " << r.error();
    }
}

TEST(Protocol, ABundleEntryMustHoldExactlyItsItems) {
    const std::vector<std::uint8_t> args = Items({std::int32_t{1}});
    std::vector<std::uint8_t> bytes =
        Encode(std::vector<ServerMessage>{StateBundle{5, {{1016, 0, {args}}}}});
    // The untouched packet must decode, or the refusal below could have another cause.
    ASSERT_TRUE(DecodeServerPacket(bytes));
    // The entry claims one byte more than its items: the extra byte is inside the bundle.
    bytes[2] = static_cast<std::uint8_t>(bytes[2] + 1);
    // Byte 2 is the low byte of the message length and byte 16 that of the entry's item length.
    // Both grow along with the appended zero, so the lengths still agree and only the item count
    // shows the surplus: one int needs 6 bytes and the entry now claims 7.
    bytes[16] = static_cast<std::uint8_t>(bytes[16] + 1);
    bytes.push_back(0);
    Result<std::vector<ServerMessage>> r = DecodeServerPacket(bytes);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("bytes after the items"), std::string::npos) << r.error();
}

TEST(Protocol, EncodingCleansTextsAndRefusesWhatCannotTravel) {
    using Values = std::vector<NetValue>;
    std::vector<std::uint8_t> out;
    // The literal is split after \x01 because a hex escape would otherwise swallow the "b" as
    // another digit.
    ASSERT_TRUE(EncodeItems(Values{std::string("a\x01"
                                               "b\xC3"),
                                   std::string(300, 'x') + "é"},
                            16, 1024, out));
    std::vector<NetValue> back;
    DecodeItems(ItemBlock{out}, back);
    // The control character is dropped and the incomplete sequence becomes U+FFFD. The long text
    // is cut to 255 bytes, the most a one-byte length can tell.
    EXPECT_EQ(std::get<std::string>(back[0]), "ab\xEF\xBF\xBD");
    EXPECT_EQ(std::get<std::string>(back[1]), std::string(255, 'x'));

    // Cleared so that the last check can show that none of the refused calls left partial output
    // behind.
    out.clear();
    EXPECT_FALSE(EncodeItems(Values{std::numeric_limits<float>::quiet_NaN()}, 16, 1024, out));
    EXPECT_FALSE(EncodeItems(Values{Vec3{0, INFINITY, 0}}, 16, 1024, out));
    EXPECT_FALSE(EncodeItems(std::vector<NetValue>(17, NetValue{true}), 16, 1024, out));
    // Each text would fit alone; together they pass the 400-byte limit.
    EXPECT_FALSE(EncodeItems(Values{std::string(250, 'a'), std::string(250, 'b')}, 16, 400, out));
    EXPECT_TRUE(out.empty());
}

TEST(Protocol, PlayerNamesAreCleanedToWhatOthersMaySee) {
    // Controls go even from the middle of a name, while a zero-width space goes only from the
    // ends. The limit counts characters rather than bytes, which is why the accented letters get
    // as many as the plain ones. A name with nothing visible left becomes "Player".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Ann", "Ann"},
        {"  Ann  ", "Ann"},
        {"A\tn\nn\x7f", "Ann"},
        {"\xC2\x85Zoë", "Zoë"},                                      // C1 control removed
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwx"},  // 24 characters
        {"ééééééééééééééééééééééééé", "éééééééééééééééééééééééé"},
        {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"", "Player"},
        {" \x01 ", "Player"},
        // Invisible characters alone are blank: zero-width space, ideographic space, word
        // joiner, Hangul filler, no-break space, byte order mark, a tag character.
        {"\u200B\u3000\u2060\u3164\u00A0\uFEFF\U000E0041", "Player"},
        {"\u2003 Ann\u200B\u3000", "Ann"},
        {"A\u200Bnn", "A\u200Bnn"},  // inside a name, it stays
        // Overrides and isolates turn what follows around: they go, wherever they stand.
        {"\u202EnnA\u202C", "nnA"},
        {"\u2067Bob\u2069 \u202Atwo\u202B", "Bob two"},
        {"\u202D\u2066", "Player"},
    };
    for (const auto& [raw, clean] : cases)
        EXPECT_EQ(CleanPlayerName(raw), clean) << raw;
}

TEST(ClockSync, TheEstimateStaysBetweenWhatTheSamplesProve) {
    // The server clock runs 5 s ahead. Messages take 1 ms each way, some much longer.
    const std::int64_t offset = 5'000'000;
    ClockSync clock;
    EXPECT_FALSE(clock.Synced());
    // A ping sent at 100 ms arrives after 1 ms; the pong takes 30 ms (read late).
    clock.AddUpperBound(100'000 + 1'000 + offset, 100'000);
    // The pong was stamped before it was read, so the server is at least `offset` - 30,000 us
    // ahead.
    clock.AddLowerBound(101'000 + offset, 131'000);
    EXPECT_TRUE(clock.Bounded());
    // The middle between -30,000 and +1,000 is 14,500 us off, within the 15,000 allowed.
    EXPECT_LE(std::llabs(clock.ServerTimeUs(131'000) - (131'000 + offset)), 15'000);
    // A bundle read promptly narrows the lower bound; a late one changes nothing.
    clock.AddLowerBound(200'000 + offset, 201'000);
    // This sample only proves `offset` - 100,000, which is weaker than the `offset` - 1,000 from
    // the line before. The bounds are now 1,000 us either side of the true offset.
    clock.AddLowerBound(300'000 + offset, 400'000);
    EXPECT_LE(std::llabs(clock.ServerTimeUs(401'000) - (401'000 + offset)), 1'000);
    EXPECT_LE(clock.ErrorUs(401'000), 1'100);
    // The server restarted with its clock at 0: the contradicting bounds give way.
    clock.AddLowerBound(1'000, 500'000);
    // This puts the server at most 497,000 us behind the local clock, far below the old lower
    // bound of about 5 s ahead. With the sample before it, the server time at 500,000 lies between
    // 1,000 and 3,000, hence 2,000.
    clock.AddUpperBound(3'000, 500'000);
    EXPECT_LE(std::llabs(clock.ServerTimeUs(500'000) - 2'000), 1'000);
}

// A 32-bit millisecond stamp repeats after 2^32 ms, about 49.7 days. The full time is the
// candidate closest to the reference.
TEST(ClockSync, StampsUnwrapNearTheirReference) {
    const std::int64_t wrap = std::int64_t{1} << 32;
    EXPECT_EQ(ClockSync::UnwrapMs(5, 10), 5);
    // The stamp is 16 ms before the wrap and the reference 3 ms after it, so the result lies 19 ms
    // back and not almost a whole wrap ahead.
    EXPECT_EQ(ClockSync::UnwrapMs(0xFFFFFFF0u, wrap + 3), 0xFFFFFFF0ll);
    // The opposite case: the reference is just short of the wrap, and the stamp belongs 13 ms
    // later, beyond it.
    EXPECT_EQ(ClockSync::UnwrapMs(3, wrap - 10), wrap + 3);
    EXPECT_EQ(ClockSync::UnwrapMs(100, 3 * wrap + 50), 3 * wrap + 100);
}

}  // namespace
}  // namespace korvex::net
