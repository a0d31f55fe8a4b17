/*
 * Hands every file operation to the POSIX store in files_, which works on the mounted directory,
 * and then has the page copy that directory to IndexedDB. Writing, removing or setting a file
 * aside changes the mounted directory alone until WriteBack has run.
 */
#include "platform/web/WebFileStore.h"

#include <emscripten/emscripten.h>

namespace korvex {

WebFileStore::WebFileStore(std::string directory) : files_(std::move(directory)) {}

void WebFileStore::WriteBack() {
    // The hook is looked up at each call; where the page defines none, nothing is copied.
    EM_ASM({
        if (Module['korvexWriteBack']) Module['korvexWriteBack']();
    });
}

Result<void> WebFileStore::WriteAtomic(std::string_view name,
                                       const std::vector<std::uint8_t>& bytes) {
    Result<void> written = files_.WriteAtomic(name, bytes);
    if (written) WriteBack();
    return written;
}

Result<void> WebFileStore::WriteAtomicTogether(const std::vector<FileWrite>& files) {
    Result<void> written = files_.WriteAtomicTogether(files);
    WriteBack();  // also what a failed save left or cleared away
    return written;
}

Result<void> WebFileStore::Claim() {
    // Asked before files_ is touched, so a tab without the profile never copies its own directory
    // over the holder's.
    if (!EM_ASM_INT({ return Module['korvexProfileHeld'] ? 1 : 0; }))
        return Fail(ClaimProblem::InUse, "another tab of this page holds the profile");
    Result<void> claimed = files_.Claim();
    WriteBack();  // a save finished or leftovers removed
    return claimed;
}

bool WebFileStore::Remove(std::string_view name) {
    const bool removed = files_.Remove(name);
    if (removed) WriteBack();
    return removed;
}

Result<std::string> WebFileStore::KeepAside(std::string_view name, std::string_view label) {
    Result<std::string> kept = files_.KeepAside(name, label);
    if (kept) WriteBack();
    return kept;
}

}  // namespace korvex
