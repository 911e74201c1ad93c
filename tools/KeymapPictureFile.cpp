#include "KeymapPictureFile.h"

#include <KeymapPicture.h>
#include <SkinResources.h>

#include <QFile>
#include <QGuiApplication>

#include <memory>

std::string writeKeymapPicture(const CAppData& data, const std::string& path, int layer)
{
    // Pictures are drawn off screen: no display is needed, and none is opened.
    std::unique_ptr<QGuiApplication> application;
    if (QGuiApplication::instance() == nullptr) {
        static int argc = 3;
        static char name[] = "orvoctl", platformOption[] = "-platform", platform[] = "offscreen";
        static char* argv[] = {name, platformOption, platform, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    const CSkinResources fonts;
    const keymap::Layers layers = layer == 0   ? keymap::Layers::First
                                  : layer == 1 ? keymap::Layers::Fn
                                               : keymap::Layers::Both;
    return keymap::saveKeymapPicture(fonts, data, layers, QFile::decodeName(path.c_str())).toStdString();
}
