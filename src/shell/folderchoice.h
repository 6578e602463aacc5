#pragma once

#include <QString>

#include <optional>

// Where the program works: the folder that holds morenda.mdb, morenda.ini and the sheet
// files. Shared by every program of the project, so that each finds the same folder.
//
// A program started where it was built works in its executable's folder, beside the demo
// database the build writes there. An installed program (its executable in the install
// prefix's bin folder, which no teacher can write) works in a folder of the user's: the
// user setting "folder", by default ~/Morenda. --folder DIR wins over both.
namespace FolderChoice {

// Everything the choice depends on, so that a test can set each of them.
struct Inputs
{
    QString given;           // --folder, empty when the option was not given
    QString executableDir;   // the folder of the running executable
    QString installedBinDir; // the folder the installed programs live in
    QString homeDir;         // the user's home folder
    QString userFolder;      // the user setting "folder", empty when not set
};

// Why no folder could be used.
enum class Reason {
    Missing,      // a given folder that is not there
    NotAFolder,   // a file or another thing that is no folder stands under the folder's name
    CannotBeMade, // the installed program's folder is missing and cannot be made
};

struct Refusal
{
    Reason reason = Reason::Missing;
    QString folder; // the folder refused, as given or as the setting leads to it
};

// The folder chosen from inputs. An installed program's folder is the user setting or
// else ~/Morenda; a setting beginning with "~/" or relative is taken from the home folder.
// That folder is made when it is missing. A given folder must exist. Nullopt when there is
// no usable folder, with the reason and the folder in *refusal.
std::optional<QString> programFolder(const Inputs &inputs, Refusal *refusal = nullptr);

// The same with the rest of the inputs taken from this system and this user: the install
// prefix of the build, the home folder, and the user setting (written with the default
// the first time an installed program starts, so that the teacher finds it).
std::optional<QString> programFolder(const QString &given, const QString &executableDir, Refusal *refusal = nullptr);

// The number of the Slovak text that tells the teacher why (its %1 the folder).
int textOf(Reason reason);
// That text with the folder filled in, as the programs print it.
QString message(const Refusal &refusal);

// Whether a program in executableDir is an installed one.
bool isInstalled(const QString &executableDir, const QString &installedBinDir);

// The folder the installed programs of this build live in (the install prefix's bin).
QString installedBinDir();

// The user's settings file that holds the setting "folder".
QString userSettingsFile();

} // namespace FolderChoice
