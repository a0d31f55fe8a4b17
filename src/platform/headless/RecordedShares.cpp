/*
 * Answers share requests in memory: a pending refusal fails one share unrecorded, and other
 * requests and opened paths are appended in order.
 */
#include "platform/headless/RecordedShares.h"

namespace korvex {

Result<ShareReceipt> RecordedShares::Share(const ShareRequest& request) {
    if (!refusal_.empty()) {
        std::string why;
        why.swap(refusal_);
        return Fail(why);
    }
    requests_.push_back(request);
    return ShareReceipt{"Shared " + request.Picture(), ""};
}

Result<void> RecordedShares::OpenPicture(const std::string& path) {
    opened_.push_back(path);
    return Ok();
}

}  // namespace korvex
