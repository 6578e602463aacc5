#pragma once

// Names for the numbers of the texts that code shows as messages or titles. The texts
// themselves stand only in the text table (resources/texts.tsv); captions, hints and list
// entries are looked up by their number where they are set and need no name here.
// New texts take numbers after the last one in use.
namespace TextNo {

// Titles.
inline constexpr int TitleMessage = 172;   // "Správa"
inline constexpr int TitleWarning = 174;   // "Upozornenie !!!"
inline constexpr int TitleError = 183;     // "Chyba !!!"

// Evaluation.
inline constexpr int YearMissing = 171;
inline constexpr int AthleticsWrong = 196;

// Start-up and the end.
inline constexpr int DatabaseReady = 181;
inline constexpr int DatabaseProblem = 182;
inline constexpr int QuitQuestion = 189;

// Login.
inline constexpr int WrongPassword = 194;
inline constexpr int PasswordUncheckable = 204;

// Sheet files.
inline constexpr int HeaderIncomplete = 173;
inline constexpr int Saved = 184;
inline constexpr int ReadNoMatch = 185;
inline constexpr int ReadEmptyFile = 186;
inline constexpr int ReadDone = 187;
inline constexpr int ReadFailed = 188;
inline constexpr int MenoNotStorable = 210;
inline constexpr int PriezviskoNotStorable = 211;
inline constexpr int RocnikNotStorable = 212;
inline constexpr int AtlNotStorable = 213;
inline constexpr int HeaderNoFileName = 214;
inline constexpr int NotSaved = 215;
inline constexpr int NoSheetFileName = 216;

// Limits window.
inline constexpr int LimitsUnreadable = 220;

// Why the database did not open: the detail shown with message 182.
inline constexpr int DetailNoDatabase = 230;        // %1: the program folder
inline constexpr int DetailDatabaseNotAFile = 231;
inline constexpr int DetailDatabaseUnreadable = 232;
inline constexpr int DetailNotAccess2000 = 233;
inline constexpr int DetailEncrypted = 234;
inline constexpr int DetailWrongPassword = 235;
inline constexpr int DetailNoPassword = 236;
inline constexpr int DetailWrongUser = 237;
inline constexpr int DetailDamagedTable = 238;      // %1: the table
inline constexpr int DetailDamagedCatalog = 239;
inline constexpr int DetailSettingsNotAFile = 240;
inline constexpr int DetailSettingsUnreadable = 241;

} // namespace TextNo
