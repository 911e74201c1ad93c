#include "KeymapPictureFile.h"

#include <KeymapPicture.h>
#include <SkinResources.h>

#include <QGuiApplication>

#include <memory>

namespace {

// Standard error carries orvoctl's own messages only: Qt's notes on the session it finds (no XDG_RUNTIME_DIR
// without a desktop session, say) say nothing about the picture, whose failures come back as values.
void dropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

std::string writeKeymapPicture(const CAppData& data, const std::string& path, int layer)
{
    const QtMessageHandler previous = qInstallMessageHandler(dropQtMessage);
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
    // The name's bytes as given, whatever their encoding.
    const QString problem = keymap::saveKeymapPicture(fonts, data, layers, std::filesystem::path(path));
    qInstallMessageHandler(previous);
    return problem.toStdString();
}
