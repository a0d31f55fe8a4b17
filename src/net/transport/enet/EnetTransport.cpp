// The transport this build is linked with: ENet over UDP, for clients and servers alike.

#include "net/transport/Transport.h"
#include "net/transport/enet/EnetConnector.h"
#include "net/transport/enet/EnetListener.h"

namespace korvex::net {

std::unique_ptr<Connector> MakeConnector(const ConnectorSettings& settings) {
    return std::make_unique<EnetConnector>(settings);
}

std::vector<std::unique_ptr<Listener>> MakeListeners() {
    std::vector<std::unique_ptr<Listener>> out;
    out.push_back(std::make_unique<EnetListener>());
    return out;
}

}  // namespace korvex::net
