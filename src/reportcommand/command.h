#pragma once

#include <QStringList>

// morenda-report: the class overview (and what more the reports offer) written as CSV or
// PDF without any window. Statuses: 0 the report is written (also when some files were
// named as unreadable, or no pupil is there), 1 the report could not be made (the program
// folder, given or not, cannot be used or listed, its database does not open, the pupil's
// file is not there, an output cannot be written or would replace the database, the settings
// or a sheet file), 2 a usage error. Every message goes to standard error in Slovak; --help
// and --version print to standard output.
namespace ReportCommand {

enum Status { Written = 0, Failed = 1, UsageError = 2 };

// Runs the command for the arguments after the program's name. Makes the application object
// itself: a QGuiApplication on the offscreen platform only when a PDF is drawn.
int run(int argc, char **argv);

} // namespace ReportCommand
