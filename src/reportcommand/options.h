#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The options of morenda-report and what is wrong with a command line. Options take their
// value as the next argument or after "=" (--csv=FILE); the value "-" is standard output.
namespace ReportOptions {

struct Options
{
    bool help = false;
    bool version = false;
    QString folder;          // --folder DIR; empty: the folder of the program
    int year = 0;            // --year N, 5 to 9; 0: every year
    std::optional<QString> csv; // --csv FILE
    std::optional<QString> pdf; // --pdf FILE
    std::optional<QString> pupil; // --pupil FILE: the progress of the pupil of that sheet file
    std::optional<QString> xlsx;  // --xlsx FILE: the class as an XLSX workbook
    std::optional<QString> className; // --class NAME: only the pupils of the class list triedy/NAME.csv
};

struct Parsed
{
    Options options;
    // Empty when the command line is good; otherwise the Slovak message that says why.
    QString error;
};

// Parses the arguments after the program's name. --help and --version win over every
// other fault of the line, so they always answer.
Parsed parse(const QStringList &arguments);

// The usage lines, without a line break after the last.
QString usageText();

// The --help text, ending in a line break.
QString helpText();

} // namespace ReportOptions
