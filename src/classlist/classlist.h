#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Class lists: a named list of the pupils of one year ("7.A"), kept in the program folder's
// subfolder triedy/ as <name>.csv. The file is CSV as the school's spreadsheets open it
// (UTF-8 with a byte order mark, ";" between fields, CR LF), with the header
// Meno;Priezvisko;Ročník and one pupil a line, the names as written. A list is written whole
// or not at all. Nothing here touches a pupil's sheet file: a pupil of a class list has one
// only from their first save on.
namespace ClassList {

struct Pupil
{
    QString meno;
    QString priezvisko;
    QString rocnik; // "5" to "9"

    friend bool operator==(const Pupil &, const Pupil &) = default;
};

struct List
{
    QString name;          // "7.A": the file's name without ".csv"
    QList<Pupil> pupils;   // in the list's order

    friend bool operator==(const List &, const List &) = default;
};

// The subfolder of the program folder that holds the class lists.
QString folderOf(const QString &programFolder);
// The file of a class list of that name.
QString pathOf(const QString &programFolder, const QString &name);

// Whether a name can name a class list file: not empty, at most 64 characters, no "/", "\"
// or control character, not beginning with "." and not ending in a blank or ".".
bool isListName(const QString &name);

// A class as the school's systems write it, before its year is checked: the year (in Arabic
// digits or a Roman numeral, any value from 1 on) and the class's letters in upper case, empty
// for a year alone. "4.B" gives 4 and "B", "VII. a" 7 and "A". Nullopt for anything that is no
// class.
struct ClassParts
{
    int year = 0;
    QString letter;
};
std::optional<ClassParts> splitClassName(const QString &written);

// The class name a class of the school's systems is written as: "7.A", "7A", "7. A",
// "VII.A" and "vii.a" all give year 7 and name "7.A"; a year alone ("7") gives "7". Nullopt
// for anything else or a year outside 5 to 9.
struct ClassName
{
    QString name;
    QString rocnik;
};
std::optional<ClassName> parseClassName(const QString &written);

// The bytes of a list's file.
QByteArray toCsv(const List &list);

// Why a file is no class list: the line (from 1; 0: the file as a whole) and the Slovak
// reason, which names the file when it is said.
struct Fault
{
    int line = 0;
    QString reason;
};

struct Read
{
    std::optional<List> list;
    std::optional<Fault> fault; // set exactly when list is not
};

// The list in bytes as a list's file holds them, named name. A file is a list when it is
// UTF-8 (with or without the byte order mark), starts with the header line, and every other
// line that is not blank holds a first name, a surname and the same year 5 to 9; lines may
// end in CR LF or LF.
Read fromCsv(const QByteArray &bytes, const QString &name);

// Reads the list of that name from the program folder. Only a regular file is opened.
Read read(const QString &programFolder, const QString &name);

// Writes the list whole or not at all into triedy/ (made when missing); false when it could
// not be written, and then any earlier list of that name is as it was.
bool write(const QString &programFolder, const List &list);

// Whether a list of that name is there (to ask before it is replaced).
bool exists(const QString &programFolder, const QString &name);

// The names of the class lists in the program folder, in Slovak order; files of triedy/
// that end in ".csv" (in small letters, as pathOf() names them) and are regular files.
QStringList names(const QString &programFolder);

// Class names in the order names() lists them: Slovak, numbers by their value ("5.B" before
// "10.A"), letter case aside.
void sortNames(QStringList &names);

// The Slovak text "a class list is damaged" for a fault: "triedy/7.A.csv, riadok 3: …".
QString describe(const QString &name, const Fault &fault);

} // namespace ClassList
