#pragma once
// The compressed resource archive built from resources/ and linked into the program.

#include <cstdint>
#include <span>

namespace quorv {

// One zstd frame; its content is the archive layout that ResourceManager reads.
std::span<const std::uint8_t> EmbeddedResourceArchive();

}  // namespace quorv
