// Binds the codec library the build made (build/bin/image.dll beside the test programs' build/tests),
// as the program binds its own at start-up.
#pragma once

namespace lorva::test {

// Unbinds what is bound, then binds build/bin/image.dll (plainName: the name to try next, or none).
bool BindBuiltImageLibrary(const wchar_t* plainName = nullptr);

}  // namespace lorva::test
