#pragma once

#include "net/transport/Transport.h"
#include "net/transport/enet/EnetEndpoint.h"

namespace korvex::net {

// ENet over UDP, a server's side.
class EnetListener final : public EnetEndpointOf<Listener> {
public:
    Result<void> Listen(const ListenerSettings& settings) override;
    ServerAddress Bound() const override;
};

}  // namespace korvex::net
