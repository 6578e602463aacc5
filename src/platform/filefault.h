#pragma once

#include <QString>

// What keeps a file from giving what the program reads in it, from what its name leads to
// down to what it holds: one list for every place that names unreadable files.
enum class FileFault {
    None,           // a regular file (after following links), nothing wrong with it
    Missing,        // nothing there, or a link that leads nowhere
    DanglingLink,   // a symbolic link that leads nowhere, where the caller tells it apart
    LinkLoop,       // symbolic links that lead round in a loop, never to a file
    NotRegular,     // a folder, FIFO, device or socket
    Unreadable,     // there, but it cannot be opened or read, or its kind cannot be found out
    NoSheetName,    // not of the form first name_surname_year.txt
    NoWholeRecord,  // empty, or the first record is cut short or damaged
    NoRecordOfName, // whole records, but none of the pupil its name stands for
    DamagedRecord,  // whole records, then one cut short or damaged
};

// The Slovak reason, as it follows the file's name ("a_b_7.txt: sa nedá prečítať"); record
// is the number of the damaged record, counted from 1. Empty for None.
QString fileFaultReason(FileFault fault, int record = 0);
