#include "platform/web/WebFileStore.h"

#include <emscripten/emscripten.h>

namespace korvex {

WebFileStore::WebFileStore(std::string directory) : files_(std::move(directory)) {}

void WebFileStore::WriteBack() {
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
