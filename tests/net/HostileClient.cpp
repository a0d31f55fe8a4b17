/*
 * Opens many links to one server through a single connector and keeps for each a record of how it
 * was greeted, refused, redirected or closed. The constructor only starts the connections; Service
 * takes in their events, and the answers reach the records through Handle. Callers therefore keep
 * calling Service while the server runs, then read the records or the counts. Once a record is
 * marked closed, it neither sends nor takes in further events.
 */
#include "HostileClient.h"

#include <stdexcept>

#include "net/protocol/MessageCodec.h"

namespace korvex::test {

HostileClient::HostileClient(const std::string& from, std::uint16_t serverPort, int connections,
                             bool greet)
    : greet_(greet), links_(static_cast<std::size_t>(connections)) {
    net::ConnectorSettings settings;
    settings.maxLinks = connections;
    settings.localAddress = from;
    connector_ = net::MakeConnector(settings);
    for (Link& link : links_) {
        Result<net::Link*> made =
            connector_->Connect(ServerAddress{"127.0.0.1", serverPort}, net::kConnectMagic, 5000);
        if (!made) throw std::runtime_error(made.error());
        link.link = *made;
        // Events find their record through this pointer, so links_ must keep its size from here
        // on: growing it would leave the pointers dangling.
        link.link->user = &link;
    }
}

void HostileClient::Send(std::size_t i, const net::ClientMessage& message) {
    Link& link = links_.at(i);
    // A message for a link that is not up yet is dropped, not queued until it connects.
    if (!link.connected || link.closed) return;
    std::vector<std::uint8_t> packet;
    net::BeginPacket(packet);
    net::AppendMessage(packet, message);
    const bool state = std::holds_alternative<net::StateUpdate>(message);
    link.link->Send(state ? net::kStreamChannel : net::kControlChannel, packet, !state);
    connector_->Flush();
}

void HostileClient::Vanish() {
    for (Link& link : links_) {
        if (!link.closed) link.link->Drop();
        // closeCode keeps its 0, as this end did the closing.
        link.closed = true;
    }
}

void HostileClient::Leave() {
    for (Link& link : links_) {
        if (!link.closed) link.link->CloseNow(0);
        link.closed = true;
    }
}

void HostileClient::Service() {
    net::LinkEvent event;
    while (connector_->Poll(event)) {
        auto* link = static_cast<Link*>(event.link->user);
        if (link == nullptr || link->closed) continue;
        switch (event.kind) {
            case net::LinkEvent::Kind::Connected:
                link->connected = true;
                // Send ignores unconnected links, so the flag above must be set first. The pointer
                // difference gives the record's index.
                if (greet_)
                    Send(static_cast<std::size_t>(link - links_.data()),
                         net::Hello{"1.0", "flood"});
                break;
            case net::LinkEvent::Kind::Received:
                Handle(*link, event.packet);
                break;
            case net::LinkEvent::Kind::Closed:
                link->closed = true;
                link->closeCode = event.data;
                break;
        }
    }
    connector_->Flush();
}

void HostileClient::Handle(Link& link, std::span<const std::uint8_t> packet) {
    Result<std::vector<net::ServerMessage>> messages = net::DecodeServerPacket(packet);
    // A packet that does not decode leaves no trace in the record.
    if (!messages) return;
    for (const net::ServerMessage& m : *messages) {
        if (std::holds_alternative<net::Welcome>(m)) link.greeted = true;
        if (const auto* e = std::get_if<net::ServerError>(&m)) link.errors.push_back(*e);
        if (const auto* r = std::get_if<net::Redirect>(&m)) link.redirects.push_back(*r);
        if (std::holds_alternative<net::JoinFailed>(m)) ++link.joinFailed;
    }
}

int HostileClient::Count(bool Link::*flag) const {
    int n = 0;
    for (const Link& link : links_)
        n += link.*flag ? 1 : 0;
    return n;
}

int HostileClient::ClosedWith(net::ErrorCode code) const {
    int n = 0;
    for (const Link& link : links_)
        n += link.closed && link.closeCode == static_cast<std::uint32_t>(code) ? 1 : 0;
    return n;
}

}  // namespace korvex::test
