#include "viewer/support/PictureFiles.h"

#include <wincodec.h>

#include "support/TempFolder.h"
#include "support/WicEncoder.h"

namespace lorva::test {

TestPicture SolidPicture(std::uint32_t width, std::uint32_t height, std::uint32_t argb)
{
    TestPicture p;
    p.width = width;
    p.height = height;
    p.bgra.assign(static_cast<size_t>(width) * height, argb);
    return p;
}

bool WritePng(const std::wstring& path, const TestPicture& picture)
{
    return WritePicture(path, picture, GUID_ContainerFormatPng);
}

bool WritePicture(const std::wstring& path, const TestPicture& picture, const GUID& container)
{
    const std::vector<uint8_t> bytes =
        EncodeWic(container, {{picture.width, picture.height, reinterpret_cast<const uint8_t*>(picture.bgra.data())}});
    return !bytes.empty() && WriteFileBytes(path, bytes);
}

}  // namespace lorva::test
