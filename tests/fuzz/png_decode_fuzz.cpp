// Any bytes handed to DecodePng give an image or nothing, never a crash; an image re-encodes exactly.
#include "platform/log.h"
#include "platform/png_image.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (wf::Log::SetQuiet(true), true);
    (void) quiet;
    const auto image = wf::DecodePng(std::span(data, size));
    if (image)
    {
        const auto again = wf::DecodePng(wf::EncodePng(*image));
        if (!again || !(*again == *image))
            std::abort();
    }
    return 0;
}
