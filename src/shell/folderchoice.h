#pragma once

#include <QString>

#include <optional>

// Where the program works: the folder that holds morenda.mdb, morenda.ini and the sheet
// files. Shared by every program of the project, so that each finds the same folder.
namespace FolderChoice {

// `given` is the value of --folder, empty when the option was not given; `executableDir`
// the folder of the running executable. Without --folder the executable's folder is the
// program folder. A given folder that does not exist is nullopt, with a message in *error.
std::optional<QString> programFolder(const QString &given, const QString &executableDir, QString *error = nullptr);

} // namespace FolderChoice
