#include "LumoApp.h"

int main(int argc, char** argv)
{
    return CLumoApp::run(argc, argv);
}
