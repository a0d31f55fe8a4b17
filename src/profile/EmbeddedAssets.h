#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvex {

// A designer data file from assets/, compiled into the binary.
struct EmbeddedAsset {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// Null-terminated table of every embedded asset (generated at build time).
const EmbeddedAsset* EmbeddedAssetTable();

// The contents of assets/<name>, or nothing when there is no such file.
std::optional<std::string_view> FindEmbeddedAsset(std::string_view name);

}  // namespace korvex
