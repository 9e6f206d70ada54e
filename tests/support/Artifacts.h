// The folder where tests leave pictures for a person to look at: build/tests/artifacts/ (the build
// tree from LORVA_BUILD_DIR, else the working folder), created on first use.
#pragma once

#include <string>

namespace lorva::test {

// The folder with its trailing backslash.
std::wstring ArtifactsFolder();

}  // namespace lorva::test
