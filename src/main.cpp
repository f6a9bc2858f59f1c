/*
 * Creates the platform services, passes them with default settings to shell::runProgram and
 * returns its result.
 */
#include "net/Settings.h"
#include "platform/PlatformServices.h"
#include "shell/Program.h"

int main(int argc, char *argv[])
{
    const std::unique_ptr<platform::PlatformServices> platform = platform::createSystemPlatformServices();
    return shell::runProgram(argc, argv, net::Settings(), *platform);
}
