// Imports a profile from any bytes, decoded as a file would be.

#include "Profile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    // A fresh model for every run, built in storage kept across runs and torn down at the end of the run: a
    // run then ends holding no more allocations than it began with (else libFuzzer runs the input again to
    // look for a leak), and does not fault in fresh pages for the model's tens of kilobytes.
    alignas(CAppData) static unsigned char storage[sizeof(CAppData)];
    CAppData* const model = std::construct_at(reinterpret_cast<CAppData*>(storage));
    // Kept across runs so that they reuse their memory (see FuzzXml.cpp).
    static std::u16string text;
    static CXmlDocument document;
    std::uint32_t flags = 0;
    DecodeDocumentBytes(std::string_view(reinterpret_cast<const char*>(data), size), text, nullptr, &flags);
    document.SetText(text);
    readProfile(document, *model);
    std::destroy_at(model);
    return 0;
}
