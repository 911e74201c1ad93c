// Imports a profile from any bytes, decoded as a file would be.

#include "Profile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    // A model of its own for every run: one kept across runs would end a run holding more allocations than it
    // began with, which makes libFuzzer run the input again to look for a leak.
    const auto model = std::make_unique<CAppData>();
    std::u16string text;
    std::uint32_t flags = 0;
    DecodeDocumentBytes(std::string_view(reinterpret_cast<const char*>(data), size), text, nullptr, &flags);
    // Kept across runs so that its index reuses its memory (see FuzzXml.cpp).
    static CXmlDocument document;
    document.SetText(std::move(text));
    readProfile(document, *model);
    return 0;
}
