/*
 * Hands the process arguments on and returns the command's status as exit code.
 */
#include "reportcommand/command.h"

int main(int argc, char **argv)
{
    return ReportCommand::run(argc, argv);
}
