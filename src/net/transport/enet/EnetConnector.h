#pragma once

#include "net/transport/Transport.h"
#include "net/transport/enet/EnetEndpoint.h"

namespace korvex::net {

// ENet over UDP, a client's side: one socket, its peers the links.
class EnetConnector final : public EnetEndpointOf<Connector> {
public:
    explicit EnetConnector(ConnectorSettings settings) : settings_(std::move(settings)) {}

    Result<Link*> Connect(const ServerAddress& address, std::uint32_t word, int timeoutMs) override;

private:
    ConnectorSettings settings_;
};

}  // namespace korvex::net
