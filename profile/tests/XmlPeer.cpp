// Our side of the check that profiles mean the same to another XML reader (xml_peer_check.py):
//     profile_xml_peer write VALUES PROFILE   saves a profile whose combination names are the values, and prints
//                                             the save's warnings, one a line
//     profile_xml_peer read PROFILE           prints the combination names of a profile, one a line
// Values travel as lines of hexadecimal UTF-16 units separated by spaces, so that no character is changed
// on the way.

#include "Profile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    auto model = std::make_unique<CAppData>();
    if (command == "write" && argc == 4) {
        std::ifstream in(argv[2]);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream units(line);
            std::u16string value;
            unsigned unit;
            while (units >> std::hex >> unit)
                value += static_cast<char16_t>(unit);
            model->PredefinedCombo.append(value);
        }
        const ProfileResult result = saveProfile(*model, argv[3]);
        for (const std::u16string& warning : result.warnings)
            std::printf("%s\n", EncodeText(65001, warning, nullptr).c_str());
        return result.ok() ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    if (command == "read" && argc == 3) {
        const ProfileResult result = loadProfile(*model, argv[2]);
        if (!result.ok() || result.repaired)
            return EXIT_FAILURE;
        for (const std::u16string& value : model->PredefinedCombo.itemTexts()) {
            for (std::size_t i = 0; i < value.size(); ++i)
                std::printf(i ? " %x" : "%x", static_cast<unsigned>(value[i]));
            std::printf("\n");
        }
        return EXIT_SUCCESS;
    }
    std::fprintf(stderr, "usage: profile_xml_peer write VALUES PROFILE | read PROFILE\n");
    return 2;
}
