// The transport a browser's build is linked with: WebSockets through the browser, for clients
// only (a page serves nothing).

#include "net/transport/Transport.h"
#include "net/transport/browser/BrowserConnector.h"

namespace korvex::net {

std::unique_ptr<Connector> MakeConnector(const ConnectorSettings& settings) {
    return std::make_unique<BrowserConnector>(settings);
}

std::vector<std::unique_ptr<Listener>> MakeListeners() {
    return {};
}

}  // namespace korvex::net
