#pragma once

// Names for the numbers of the texts that code shows as messages or titles, or gives
// screen readers. The texts
// themselves stand only in the text table (resources/texts.tsv); captions, hints and list
// entries are looked up by their number where they are set and need no name here.
// New texts take numbers after the last one in use.
namespace TextNo {

// Titles.
inline constexpr int TitleMessage = 172;   // "Správa"
inline constexpr int TitleWarning = 174;   // "Upozornenie !!!"
inline constexpr int TitleError = 183;     // "Chyba !!!"

// The application title, and the caption of the login's button.
inline constexpr int Ok = 192;                // "Ok"
inline constexpr int ApplicationTitle = 195;  // "Morenda"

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
inline constexpr int MenoWithUnderscore = 221;
inline constexpr int RocnikNotOneCharacter = 222;

// What screen readers call the pictures of the main window.
inline constexpr int SpokenRowGood = 223;
inline constexpr int SpokenRowBad = 224;
inline constexpr int SpokenAreaPassed = 225;
inline constexpr int SpokenAreaFailed = 226;
inline constexpr int FinalMarkCaption = 166; // "Výsledná známka", lower-cased before the mark
// ... and the open dialog's list, which has no caption on screen.
inline constexpr int SpokenFileList = 430;  // "Súbory žiakov"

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
inline constexpr int DetailSeveralDatabases = 242;  // %1: their names
inline constexpr int DetailPasswordNotSet = 243;
inline constexpr int DetailDatabaseLinkLoop = 481;
inline constexpr int DetailSettingsLinkLoop = 482;
inline constexpr int DetailNoProgramTables = 483;   // %1: their names
// A database that lacks some of the program's tables: the message, and its detail.
inline constexpr int TablesMissing = 484;
inline constexpr int LimitTableOfYear = 485;        // %1: the table, %2: its year
inline constexpr int MissingTablesDetail = 486;     // %1: the tables
// Login: the database cannot be read at the check (a detail says why).
inline constexpr int PasswordDatabaseUnreadable = 244;
// The class overview and the report command.
inline constexpr int OverviewCaption = 255;       // window caption, PDF title
inline constexpr int MenuReports = 256;
inline constexpr int MenuClassOverview = 257;
inline constexpr int ColumnRecords = 258;
inline constexpr int ColumnFile = 259;
inline constexpr int VerdictPassed = 260;
inline constexpr int VerdictFailed = 261;
inline constexpr int OverviewFilter = 262;
inline constexpr int OverviewAllYears = 263;
inline constexpr int OverviewSaveCsv = 264;
inline constexpr int OverviewSavePdf = 265;
inline constexpr int OverviewPrint = 266;
inline constexpr int UnreadableFiles = 267;
inline constexpr int FileNoWholeRecord = 268;
inline constexpr int FileUnreadable = 269;
inline constexpr int FileDanglingLink = 270;
inline constexpr int FileNotRegular = 271;
inline constexpr int FileNoRecordOfName = 272;
inline constexpr int FolderUnlisted = 299;        // %1: the folder
inline constexpr int FileLinkLoop = 480;
inline constexpr int OverviewReading = 273;
inline constexpr int OverviewCancel = 274;
inline constexpr int ReportUsage = 275;           // the --help text: usage line, then this
inline constexpr int ReportDescription = 276;
inline constexpr int ReportUnknownOption = 277;   // %1: the option
inline constexpr int ReportMissingValue = 278;    // %1: the option
inline constexpr int ReportNoOutput = 279;
inline constexpr int ReportBadYear = 280;
inline constexpr int ReportTwoOnStdout = 281;
inline constexpr int ReportNotWritten = 282;      // %1: the file
inline constexpr int RecordDamaged = 284;         // %1: the record's number
inline constexpr int PrintFailed = 298;

// A pupil's progress.
inline constexpr int ProgressCaption = 285;       // window caption, PDF title
inline constexpr int MenuPupilProgress = 286;
inline constexpr int ColumnRecord = 287;
inline constexpr int FileMissing = 288;
inline constexpr int OtherPupilsLeftOut = 289;    // %1: how many records
inline constexpr int ReportPupilUsage = 290;      // the usage line of --pupil
inline constexpr int ReportPupilDescription = 291;
inline constexpr int ReportPupilWithYear = 292;
// The help menu and the window about the program.
inline constexpr int MenuHelp = 245;       // "P&omocník" (Alt+P opens "&Prehľady")
inline constexpr int MenuAbout = 246;      // "&O programe"
inline constexpr int AboutTitle = 247;     // "O programe"
inline constexpr int AboutVersion = 248;   // "Verzia %1"
inline constexpr int AboutFolder = 249;    // "Priečinok programu:"

// The program folder: one given that is not there, or one that is no folder or cannot be
// made (%1: the folder).
inline constexpr int FolderMissing = 250;
inline constexpr int FolderNotMade = 251;

// The window program's command line.
inline constexpr int ProgramUsage = 293;         // the --help text: usage line, then these two
inline constexpr int ProgramDescription = 294;
inline constexpr int ProgramFolderHelp = 295;
inline constexpr int ProgramNeedsDisplay = 296;
inline constexpr int ProgramUnexpectedArgument = 297; // %1: the argument

// Class lists (triedy/<name>.csv): why a file is no class list, and how that is said.
inline constexpr int ClassListNotUtf8 = 300;
inline constexpr int ClassListTooLarge = 301;
inline constexpr int ClassListFault = 302;        // %1: the file, %2: the reason
inline constexpr int ClassListFaultAtLine = 303;  // %1: the file, %2: the line, %3: the reason
inline constexpr int ClassListDamaged = 304;
inline constexpr int ClassListNoHeader = 305;
inline constexpr int ClassListFieldCount = 306;
inline constexpr int ClassListNoName = 307;
inline constexpr int ClassListBadYear = 308;
inline constexpr int ClassListTwoYears = 309;

// The window "Hodnotenie triedy": one class graded in one table.
inline constexpr int GradingCaption = 310;        // window caption, PDF title
inline constexpr int MenuClassGrading = 311;
inline constexpr int GradingClass = 312;          // the label of the choice of class
inline constexpr int GradingWholeYear = 313;      // %1: the year
inline constexpr int GradingNewPupil = 314;
inline constexpr int GradingRemoveRow = 315;
inline constexpr int GradingSaveAsList = 316;
inline constexpr int GradingPrintForm = 317;
inline constexpr int GradingListName = 318;
inline constexpr int GradingListExists = 319;     // %1: the class
inline constexpr int GradingListNotWritten = 320; // %1: the class
inline constexpr int GradingListNameInvalid = 321;
inline constexpr int GradingListOtherYear = 322;  // %1: the class
inline constexpr int GradingSaved = 323;          // %1: how many records
inline constexpr int GradingRefusedRows = 324;
inline constexpr int GradingUnsavedQuestion = 325;
inline constexpr int GradingNoLimitRow = 326;
inline constexpr int GradingMarkOnly = 327;
inline constexpr int GradingKitOnly = 328;
inline constexpr int GradingListNoName = 329;
inline constexpr int GradingRemoveQuestion = 330; // %1: the pupil
inline constexpr int GradingPasted = 331;         // %1: values pasted, %2: values refused
inline constexpr int GradingFormCaption = 332;    // the results form's PDF title
inline constexpr int GradingNumber = 333;
inline constexpr int GradingListUnreadable = 334;
inline constexpr int GradingEmpty = 335;
inline constexpr int GradingChooseHead = 336;
inline constexpr int GradingRowUnsaved = 337;
inline constexpr int GradingMoreLines = 338;      // %1: how many more
inline constexpr int GradingNotInput = 339;
inline constexpr int GradingTableStem = 340;      // the file names the save dialogs suggest
inline constexpr int GradingFormStem = 341;
// Class lists in from the school's systems (the import window, what is taken and what is
// refused) and marks out (the clipboard, the class as XLSX, morenda-report --class). A text
// marked "entries" holds several short texts between "|", taken by their place.
inline constexpr int ImportButton = 350;          // "Importovať triedy…"
inline constexpr int ImportCaption = 351;         // window caption, title of its messages
inline constexpr int ImportChooseFile = 352;      // the button and the file dialog's caption
inline constexpr int ImportFileFilter = 353;
inline constexpr int ImportLabels = 500;          // a run of entries: file, format, encoding, separator, sheet, header, preview
inline constexpr int ImportFormats = 507;         // a run of entries, in the order of ImportTable::Format
inline constexpr int ImportEncodings = 512;       // a run of entries, in the order of ImportTable::Encoding
inline constexpr int ImportSeparators = 516;      // a run of entries: ";", ",", tab, "|"
inline constexpr int ImportQuotes = 520;          // a run of entries: '"', "'", none
inline constexpr int ImportHeaderChoices = 523;   // a run of entries: none, "row %1"
inline constexpr int ImportColumnChoices = 525;   // a run of entries: none, "%1: %2" (letter, header), "column %1"
inline constexpr int ImportRoles = 528;           // a run of entries: first name, surname, both, order, class, year
inline constexpr int ImportOrders = 534;          // a run of entries: surname first, first name first
inline constexpr int ImportTaken = 363;
inline constexpr int ImportClassLine = 364;       // %1: the class, %2: pupils, %3: of them with a sheet file, %4: new or replaced
inline constexpr int ImportListStates = 536;      // a run of entries: a new list, replaces a list
inline constexpr int ImportRefused = 366;         // %1: how many rows
inline constexpr int ImportRefusedLine = 367;     // %1: the row, %2: what it holds, %3: the reason
inline constexpr int ImportDoImport = 368;
inline constexpr int ImportNoYear = 369;
inline constexpr int ImportBadClass = 370;        // %1: the class as written
inline constexpr int ImportYearOutside = 371;     // %1: the year
inline constexpr int ImportTwice = 372;           // %1: the class, %2: the row it stood in first
inline constexpr int ImportReplaceQuestion = 373; // %1: the class
inline constexpr int ImportWritten = 374;         // %1: the lists
inline constexpr int ImportKept = 375;            // %1: the lists
inline constexpr int ImportNotWritten = 376;      // %1: the lists
inline constexpr int ImportNothingTaken = 377;
inline constexpr int ImportChooseNames = 378;
inline constexpr int ImportEmptySheet = 379;
// Why a file gives no table (after the file's name and ": ").
inline constexpr int TableTooLarge = 380;         // %1: the limit in MB
inline constexpr int TableEmpty = 381;
inline constexpr int TableBinary = 382;
inline constexpr int XlsxDamaged = 383;
inline constexpr int XlsxTooLarge = 384;          // %1: the limit in MB
inline constexpr int XlsxNoSheet = 385;
inline constexpr int XlsDamaged = 386;
inline constexpr int TableXmlDamaged = 387;
inline constexpr int HtmlNoTable = 388;
inline constexpr int TableTooManyRows = 389;      // %1: the limit
// Marks out.
inline constexpr int CopyMarks = 390;             // "Kopírovať známky"
inline constexpr int MarksCopied = 391;           // %1: how many pupils
inline constexpr int SaveXlsx = 392;              // "Uložiť XLSX…"
inline constexpr int ReportUnknownClass = 393;    // %1: the class, %2: the lists there are
inline constexpr int ReportNoClassLists = 394;
inline constexpr int ReportOptionsApart = 395;    // %1, %2: the options
inline constexpr int ReportClassDescription = 396;
inline constexpr int ReportNoClassOutput = 397;
inline constexpr int ImportDone = 398;            // %1: the file; the summary below it
inline constexpr int ReportOverClassList = 399;   // %1: the file
// What morenda-report refuses to write over (%1: the file), a bare --pupil name found nowhere
// (%1: the name, %2: the current folder, %3: the program folder), and a report without pupils
// (%1: the year, or the folder).
inline constexpr int ReportOverDatabase = 400;
inline constexpr int ReportOverSettings = 401;
inline constexpr int ReportOverSheetFile = 402;
inline constexpr int ReportPupilNowhere = 403;
inline constexpr int ReportNoPupilOfYear = 404;
inline constexpr int ReportNoPupil = 405;

// The printouts: the year as a teacher writes it, the header of every page, the school's
// details window, where a report went, the legend of the charts' bands, the names a save
// dialog suggests.
inline constexpr int YearName = 440;              // "%1. ročník"
inline constexpr int PrintedSchoolYear = 441;     // "Školský rok %1"
inline constexpr int PrintedTeacher = 442;        // "Vyučujúci: %1"
inline constexpr int MenuSchoolDetails = 443;
inline constexpr int SchoolDetailsCaption = 444;
inline constexpr int SchoolDetailsSchool = 445;
inline constexpr int SchoolDetailsTeacher = 446;
inline constexpr int SchoolDetailsYear = 447;     // %1: the school year of today
inline constexpr int SchoolDetailsNotSaved = 448;
inline constexpr int SchoolDetailsNotWritten = 458;
inline constexpr int SchoolDetailsIntro = 459;
inline constexpr int ReportSavedTo = 449;         // the file's path follows as the detail
inline constexpr int LegendCaption = 450;
inline constexpr int MarkNameFirst = 451;         // "výborný", to 455 "nedostatočný"
inline constexpr int ClassFileStem = 456;         // "trieda"
inline constexpr int ProgressFileStem = 457;      // "vyvoj"
// An area's verdict on paper, the words a screen reader says for it.
inline constexpr int PrintedPassed = SpokenAreaPassed;
inline constexpr int PrintedFailed = SpokenAreaFailed;

} // namespace TextNo
