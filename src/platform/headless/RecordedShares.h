#pragma once

#include <string>
#include <vector>

#include "core/services/ShareBridge.h"

namespace korvex {

// The headless share sheet: no one to share with, so it records every request for the tests to
// look at (the game logs what it was told); pictures it is asked to open are recorded too.
class RecordedShares : public ShareBridge {
public:
    Result<ShareReceipt> Share(const ShareRequest& request) override;
    Result<void> OpenPicture(const std::string& path) override;

    const std::vector<ShareRequest>& Requests() const { return requests_; }
    const std::vector<std::string>& Opened() const { return opened_; }
    // The next share fails with this message (a refused share sheet), once.
    void RefuseNext(std::string message) { refusal_ = std::move(message); }
    // A later report, as a share command that failed would send.
    void ReportLater(const std::string& message) { Report(message); }

private:
    std::vector<ShareRequest> requests_;
    std::vector<std::string> opened_;
    std::string refusal_;
};

}  // namespace korvex
