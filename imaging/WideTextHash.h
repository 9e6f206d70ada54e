// The hash of the caches' keys (file paths and archive list keys), which they compare exactly: FNV-1a
// over the UTF-16 code units, low byte first.
#pragma once

#include <cstddef>
#include <string>

namespace lorva {

struct WideTextHash {
    size_t operator()(const std::wstring& text) const noexcept;
};

}  // namespace lorva
