/*
 * Lets orvoctl build without Qt; every render request fails and writes nothing.
 */
#include "KeymapPictureFile.h"

std::string writeKeymapPicture(const CAppData&, const std::string&, int)
{
    return "this orvoctl was built without Qt, which drawing pictures needs";
}
