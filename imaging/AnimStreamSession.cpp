#include "imaging/AnimStreamSession.h"

namespace lorva {

AnimStreamSession::~AnimStreamSession()
{
    Stop();
}

bool AnimStreamSession::Start(IAnimDecoder*, const AnimStreamCallbacks&, int32_t, int32_t, uint32_t, uint64_t,
                              const std::wstring&, bool, std::vector<ImageFrame>&)
{
    return false;
}

void AnimStreamSession::Stop() {}

bool AnimStreamSession::CopyCurrentFrame(ImageFrame&)
{
    return false;
}

uint64_t AnimStreamSession::CurrentIndex()
{
    return 0;
}

bool AnimStreamSession::IsMultiFrame()
{
    return false;
}

} // namespace lorva
