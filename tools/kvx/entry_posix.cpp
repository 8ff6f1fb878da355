/*
 * Passes the process arguments, already bytes, straight to kvxMain.
 */
#include "commands.h"

int main(int argc, char** argv)
{
    return kvxMain(argc, argv);
}
