#pragma once

#include <cstddef>
#include <cstdint>

namespace korvex::net {

// The room protocol (docs/protocol.md). Every packet starts with this version byte; a peer
// that speaks another version is refused at connection time and never reaches a room.
inline constexpr std::uint8_t kProtocolVersion = 1;
// The 32-bit word a client puts in its connection request: "KVX" and the version.
inline constexpr std::uint32_t kConnectMagic = 0x4B565800u | kProtocolVersion;

// The port a room server listens on unless told otherwise, also the loopback port of the
// server a game starts for itself.
inline constexpr std::uint16_t kDefaultPort = 47800;

// Reliable ordered: everything but the state stream. Unreliable sequenced: the state stream.
enum Channel : std::uint8_t { kControlChannel = 0, kStreamChannel = 1, kChannelCount = 2 };

enum class MessageType : std::uint8_t {
    // client to server
    Hello = 0x01,
    JoinRandom = 0x02,
    CreateRoom = 0x03,
    LeaveRoom = 0x04,
    Instantiate = 0x05,
    RoomMessage = 0x06,
    State = 0x07,
    Ping = 0x08,
    Redeem = 0x09,
    // server to client
    Welcome = 0x81,
    JoinFailed = 0x82,
    Joined = 0x83,
    PlayerJoined = 0x84,
    PlayerLeft = 0x85,
    MasterChanged = 0x86,
    Instantiated = 0x87,
    RoomMessageRelay = 0x88,
    StateBundle = 0x89,
    Pong = 0x8A,
    LeftRoom = 0x8B,
    Error = 0x8C,
    Redirect = 0x8D,
};

// Codes of Error messages and of the 32-bit word of a disconnection.
enum class ErrorCode : std::uint16_t {
    None = 0,
    ProtocolViolation = 1,    // fatal: the connection is closed
    UnsupportedProtocol = 2,  // fatal
    RateLimited = 3,          // fatal: kept on flooding after messages were dropped
    NotOwner = 4,             // fatal: state or message through another player's object
    ServerFull = 5,           // no room can be created (the --max-rooms cap)
    BufferFull = 6,           // a buffered message over the per-player cap was refused
    ServerShutdown = 7,       // fatal
    HelloTimeout = 8,         // fatal: no greeting in time
    Unavailable = 9,          // no place can be had now: the room directory or the room's server
                              // cannot be reached
    AddressLimit = 10,        // fatal: too many connections from one address
    Idle = 11,                // fatal: outside a room too long without asking for one
    ServerBusy = 12,          // fatal: no connection free
    ImpossibleState = 13,     // fatal: a car's state that no car can have
};

// The server closes the connection after sending an error with one of these codes.
constexpr bool IsFatal(ErrorCode code) {
    return code != ErrorCode::ServerFull && code != ErrorCode::BufferFull &&
           code != ErrorCode::Unavailable && code != ErrorCode::None;
}

// What a disconnection with this code means, for when its message could not arrive.
constexpr const char* DescribeError(ErrorCode code) {
    switch (code) {
        case ErrorCode::ProtocolViolation:
            return "the server refused a broken message";
        case ErrorCode::UnsupportedProtocol:
            return "the server speaks another protocol version";
        case ErrorCode::RateLimited:
            return "too many messages";
        case ErrorCode::NotOwner:
            return "a message through another player's object";
        case ErrorCode::ServerShutdown:
            return "the server is shutting down";
        case ErrorCode::HelloTimeout:
            return "no greeting in time";
        case ErrorCode::AddressLimit:
            return "too many connections from this address";
        case ErrorCode::Idle:
            return "closed for being idle outside a room";
        case ErrorCode::ServerBusy:
            return "the server has no connection free";
        case ErrorCode::ImpossibleState:
            return "a car's state that no car can have";
        default:
            return nullptr;
    }
}

// Limits. Sizes are bytes on the wire unless they say characters.
inline constexpr std::size_t kMaxClientPacketBytes = 4096;
inline constexpr std::size_t kMaxGameVersionBytes = 32;
inline constexpr std::size_t kMaxRawPlayerNameBytes = 96;
inline constexpr std::size_t kMaxPlayerNameChars = 24;
inline constexpr std::size_t kMaxNameBytes = 32;  // message and template names
inline constexpr std::size_t kMaxStringBytes = 255;
inline constexpr std::size_t kMaxArgs = 16;
inline constexpr std::size_t kMaxArgsBytes = 1024;  // the encoded arguments of one message
inline constexpr std::size_t kMaxStateItems = 32;
inline constexpr std::size_t kMaxStateBytes = 512;  // the encoded items of one state message
inline constexpr int kMaxPlayersPerRoom = 40;
inline constexpr std::uint32_t kFirstObjectViewId = 1000;  // below: scene views (1..999)
inline constexpr std::uint32_t kMaxSceneViewId = 999;
inline constexpr std::uint16_t kObjectsPerPlayer = 16;  // one view ID block per room stay
inline constexpr std::uint16_t kBufferedPerPlayer = 16;
inline constexpr std::size_t kMaxHostBytes = 253;   // a server's public host name or address
inline constexpr std::size_t kMaxTicketBytes = 64;  // a reservation ticket
// Connections a server takes at most (ENet's 4095 peers, less the ones kept for handshakes).
inline constexpr int kMaxServerConnections = 4000;

}  // namespace korvex::net
