/*
 * Passes the default calls as a function, so LauncherMain can build them after startup.
 */
#include "DefaultContent.h"
#include "Launch/LauncherMain.h"

int main(int Argc, char** Argv)
{
    return LauncherMain(Argc, Argv, &VellamorDefaultContent);
}
