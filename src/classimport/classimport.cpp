/*
 * Turns a table read from a file into class lists. guessMapping proposes which column holds what;
 * apply takes that mapping, or a changed one, and puts the rows below the header either into a
 * class or among the refused ones with a reason; writeLists saves the classes and summary words
 * the result. Until writeLists runs the disk is only read, to learn which lists exist and which
 * pupils have records. The functions share no state beyond fixed lookup data: mapping, outcome and
 * written lists pass from one call to the next through the caller.
 */
#include "classimport/classimport.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include "platform/regularfile.h"
#include "report/pupilnames.h"
#include "sheetfile/sheetcommands.h"
#include "sheetfile/sheetfile.h"
#include "sheetfile/sheetfolder.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace ClassImport {

namespace {

// MenoPriezvisko and PriezviskoMeno both lead to the one column celeMeno; they differ in the
// surnameFirst that guessMapping sets.
enum class Role { None, Meno, Priezvisko, MenoPriezvisko, PriezviskoMeno, Trieda, Rocnik };

// A header as it is compared: lower case, without accents, words of letters and digits.
QString plain(const QString &text)
{
    QString out = ReportText::withoutAccents(text).toLower();
    // A blank takes the place of a sign, so words stay apart: "Meno/Priezvisko" becomes "meno
    // priezvisko", and "Roč." becomes "roc" once simplified() drops the blank at the end.
    for (QChar &c : out) {
        if (!c.isLetterOrNumber())
            c = u' ';
    }
    return out.simplified();
}

Role roleOf(const QString &header)
{
    // The headers of Slovak and Czech school systems and of hand-made spreadsheets.
    static const QHash<QString, Role> roles = [] {
        // Built once, on the first call. Keys must be written as plain() leaves a header, in lower
        // case, without accents and with single blanks; any other key would never be found.
        QHash<QString, Role> r;
        for (const char *h : {"meno", "krstne meno", "jmeno", "krestni jmeno", "first name", "firstname"})
            r.insert(QString::fromLatin1(h), Role::Meno);
        for (const char *h : {"priezvisko", "prijmeni", "priezvisko ziaka", "prijmeni zaka", "surname", "last name"})
            r.insert(QString::fromLatin1(h), Role::Priezvisko);
        for (const char *h : {"meno a priezvisko", "meno priezvisko", "jmeno a prijmeni", "jmeno prijmeni",
                              "meno a priezvisko ziaka", "jmeno a prijmeni zaka", "cele meno", "cele jmeno"})
            r.insert(QString::fromLatin1(h), Role::MenoPriezvisko);
        // Class books and the systems' lists name a pupil surname first.
        for (const char *h : {"priezvisko a meno", "priezvisko meno", "prijmeni a jmeno", "prijmeni jmeno",
                              "priezvisko a meno ziaka", "prijmeni a jmeno zaka", "ziak", "zak", "ziak ziacka",
                              "zak zakyne", "meno ziaka", "jmeno zaka"})
            r.insert(QString::fromLatin1(h), Role::PriezviskoMeno);
        for (const char *h : {"trieda", "trida", "kmenova trieda", "kmenova trida", "trieda ziaka", "trida zaka"})
            r.insert(QString::fromLatin1(h), Role::Trieda);
        for (const char *h : {"rocnik", "roc", "rocnik ziaka", "rocnik zaka"})
            r.insert(QString::fromLatin1(h), Role::Rocnik);
        return r;
    }();
    // The whole header must match: "Trieda 7.A" becomes "trieda 7 a" and has no role.
    return roles.value(plain(header), Role::None);
}

QString cellOf(const ImportTable::Row &row, int column)
{
    // A column of -1 and a row too short for the column both give an empty text, so a column not
    // chosen is treated like an empty cell.
    return column >= 0 && column < row.cells.size() ? row.cells.at(column).simplified() : QString();
}

// A year as a year column holds it: "7", "7.", "VII", "7. ročník".
std::optional<int> parseYear(const QString &text)
{
    static const QRegularExpression word(uR"(\s*(ročník|roč\.?|r\.)\s*$)"_s, QRegularExpression::CaseInsensitiveOption);
    QString year = text;
    year.remove(word);
    // The class name parser reads the year, so both columns understand the same forms. "7. ročník"
    // arrives here as "7."; a text with a letter, such as "7.A", is turned down below.
    const std::optional<ClassList::ClassParts> parts = ClassList::splitClassName(year);
    if (!parts || !parts->letter.isEmpty())
        return std::nullopt;
    return parts->year;
}

// A cell that holds both names: "Nováková, Jana" is always surname first; otherwise the
// first word is the surname (surname first) or the last one is.
std::pair<QString, QString> splitFullName(const QString &full, bool surnameFirst)
{
    if (const qsizetype comma = full.indexOf(u','); comma >= 0)
        return {full.mid(comma + 1).trimmed(), full.left(comma).trimmed()};
    // The cell comes in simplified, so one blank parts two words. "Nováková Jana Mária" with the
    // surname first and "Jana Mária Nováková" without it both give the pair "Jana Mária",
    // "Nováková".
    const qsizetype blank = surnameFirst ? full.indexOf(u' ') : full.lastIndexOf(u' ');
    // A single word counts as the surname; the empty first name then makes apply refuse the row.
    if (blank < 0)
        return {QString(), full};
    if (surnameFirst)
        return {full.mid(blank + 1), full.left(blank)};
    return {full.left(blank), full.mid(blank + 1)};
}

// The name of the pupil's sheet file when it holds a record of the pupil, as Read finds it.
QString sheetFileOf(const QString &programFolder, const ClassList::Pupil &pupil)
{
    // Name and year give the file's name, but the file counts only when a record in it matches
    // them too. A file that cannot be opened gives an empty text, the same as a pupil without
    // records.
    const SheetFile::PupilFile file =
        SheetFile::pupilFile(programFolder, SheetFile::fileNameFor(pupil.meno, pupil.priezvisko, pupil.rocnik));
    if (file.state != FileFault::None)
        return QString();
    QFile f;
    if (RegularFile::open(f, QIODevice::ReadOnly, file.nativePath) != FileFault::None)
        return QString();
    const SheetFile::RecordHistory history = SheetFile::readHistory(f);
    const bool found = std::any_of(history.records.cbegin(), history.records.cend(), [&](const PupilSheet &r) {
        return SheetFile::isRecordOf(r, pupil.meno, pupil.priezvisko, pupil.rocnik);
    });
    return found ? QFileInfo(file.path).fileName() : QString();
}

// A list of that name is there to be replaced; a folder or a FIFO in its place is not one,
// and the write refuses it without a question.
bool listThere(const QString &programFolder, const QString &name)
{
    return RegularFile::state(ClassList::pathOf(programFolder, name)) == FileFault::None;
}

QString contentOf(const ImportTable::Row &row)
{
    QStringList shown;
    for (const QString &cell : row.cells) {
        if (!cell.trimmed().isEmpty())
            shown.append(cell.simplified());
    }
    QString content = shown.join(u", "_s);
    // The limit includes the ellipsis: 101 characters become the first 99 and the sign, 100 in
    // all.
    if (content.size() > 100)
        content = content.left(99) + u'…';
    return content;
}

} // namespace

ClassList::List TakenClass::list() const
{
    ClassList::List list{name, {}};
    for (const TakenPupil &p : pupils)
        list.pupils.append(p.pupil);
    return list;
}

int TakenClass::withSheetFile() const
{
    return int(std::count_if(pupils.cbegin(), pupils.cend(), [](const TakenPupil &p) { return !p.sheetFile.isEmpty(); }));
}

Mapping guessMapping(const ImportTable::Table &table)
{
    // A title or a date may stand above the header.
    const int rows = std::min<int>(int(table.rows.size()), 10);
    for (int i = 0; i < rows; ++i) {
        // Fresh for each row, so columns found in a line above do not mix with those of the real
        // header.
        Mapping m;
        m.headerRow = i;
        const QStringList &cells = table.rows.at(i).cells;
        for (int c = 0; c < cells.size(); ++c) {
            int *column = nullptr;
            switch (roleOf(cells.at(c))) {
            case Role::Meno:
                column = &m.meno;
                break;
            case Role::Priezvisko:
                column = &m.priezvisko;
                break;
            case Role::MenoPriezvisko:
            case Role::PriezviskoMeno:
                // Must come before the column is stored below: the name order then belongs to the
                // column that wins. With "Žiak" followed by "Meno a priezvisko", celeMeno stays 0
                // and surnameFirst stays true.
                if (m.celeMeno < 0)
                    m.surnameFirst = roleOf(cells.at(c)) == Role::PriezviskoMeno;
                column = &m.celeMeno;
                break;
            case Role::Trieda:
                column = &m.trieda;
                break;
            case Role::Rocnik:
                column = &m.rocnik;
                break;
            case Role::None:
                break;
            }
            // Of two columns with the same role the left one wins.
            if (column && *column < 0)
                *column = c;
        }
        // A row that names no pupil column is passed over: "Trieda" beside "7.A" sets trieda but
        // is no header.
        if (m.hasNames())
            return m;
    }
    // No column is set here, so apply gives an empty outcome until the names are chosen.
    return Mapping{};
}

QString columnHeader(const ImportTable::Table &table, const Mapping &mapping, int column)
{
    if (mapping.headerRow >= 0 && mapping.headerRow < table.rows.size()) {
        const QString header = cellOf(table.rows.at(mapping.headerRow), column);
        if (!header.isEmpty())
            return header;
    }
    return QString();
}

Outcome apply(const ImportTable::Table &table, const Mapping &mapping, const QString &programFolder)
{
    Outcome outcome;
    if (!mapping.hasNames())
        return outcome;
    // An index stays valid while the lists grow, where a pointer might not. classes and pupilsOf
    // are appended to together, so one index serves both.
    QHash<QString, qsizetype> classOf;            // name: index into classes
    QList<QHash<QString, int>> pupilsOf;          // per class: the names as Read compares them, their row
    const bool separateNames = mapping.meno >= 0 && mapping.priezvisko >= 0;
    // Rows above the header are skipped with it; a headerRow of -1 starts at row 0.
    for (qsizetype i = mapping.headerRow + 1; i < table.rows.size(); ++i) {
        const ImportTable::Row &row = table.rows.at(i);
        const auto refuse = [&](const QString &reason) { outcome.refused.append({row.number, contentOf(row), reason}); };

        QString meno;
        QString priezvisko;
        if (separateNames) {
            meno = cellOf(row, mapping.meno);
            priezvisko = cellOf(row, mapping.priezvisko);
        } else {
            std::tie(meno, priezvisko) = splitFullName(cellOf(row, mapping.celeMeno), mapping.surnameFirst);
        }
        if (meno.isEmpty() || priezvisko.isEmpty()) {
            refuse(LoadText(TextNo::ClassListNoName));
            continue;
        }

        const QString classText = cellOf(row, mapping.trieda);
        const QString yearText = cellOf(row, mapping.rocnik);
        std::optional<int> year;
        if (!yearText.isEmpty()) {
            year = parseYear(yearText);
            if (!year) {
                refuse(LoadText(TextNo::ImportYearOutside).arg(yearText));
                continue;
            }
        }
        QString letter;
        if (!classText.isEmpty()) {
            static const QRegularExpression lettersAlone(uR"(^\p{L}{1,3}$)"_s);
            // The year column wins, but the letter is still used: "8.A" beside the year 7 gives
            // the class "7.A".
            if (const std::optional<ClassList::ClassParts> parts = ClassList::splitClassName(classText)) {
                letter = parts->letter;
                if (!year)
                    year = parts->year;
            } else if (year && lettersAlone.match(classText).hasMatch()) {
                letter = classText.toUpper(); // "A" beside a year column
            } else {
                refuse(LoadText(TextNo::ImportBadClass).arg(classText));
                continue;
            }
        }
        // Reached only when both cells are empty, since a class text that leads to no year was
        // refused above.
        if (!year) {
            refuse(LoadText(TextNo::ImportNoYear));
            continue;
        }
        // The year that won is the one checked, whichever column it came from.
        if (*year < 5 || *year > 9) {
            refuse(LoadText(TextNo::ImportYearOutside).arg(*year));
            continue;
        }
        const QString rocnik = QString::number(*year);
        const QString name = letter.isEmpty() ? rocnik : rocnik + u'.' + letter;
        // A class its list's file could not be named after (letters past any school's).
        if (!ClassList::isListName(name)) {
            refuse(LoadText(TextNo::ImportBadClass).arg(classText));
            continue;
        }

        // Every name Save would refuse, for the same reason as Save gives.
        PupilSheet header;
        header.txtMeno = meno;
        header.txtPriezvisko = priezvisko;
        header.txtRocnik = rocnik;
        if (const Message refusal = SheetFile::saveRefusal(header); refusal.text != 0) {
            refuse(LoadText(refusal.text));
            continue;
        }

        // A class is created by its first accepted row, after the checks above, so refused rows
        // alone leave no empty class behind.
        auto it = classOf.constFind(name);
        if (it == classOf.cend()) {
            it = classOf.insert(name, outcome.classes.size());
            outcome.classes.append({name, {}, listThere(programFolder, name)});
            pupilsOf.append(QHash<QString, int>());
        }
        QHash<QString, int> &seen = pupilsOf[*it];
        const QString key = SheetFile::nameKey(meno, priezvisko);
        // The first row stays, and the later one is refused with the first one's number. Names are
        // compared within one class, so the same name in "7.A" and "7.B" is taken in both.
        if (const auto first = seen.constFind(key); first != seen.cend()) {
            refuse(LoadText(TextNo::ImportTwice).arg(name, QString::number(*first)));
            continue;
        }
        seen.insert(key, row.number);
        const ClassList::Pupil pupil{meno, priezvisko, rocnik};
        // The sheet file is looked up last because that opens and reads it; refused rows cost no
        // such reading.
        outcome.classes[*it].pupils.append({pupil, row.number, sheetFileOf(programFolder, pupil)});
    }
    // Each name is a key once, so its class is moved out once. After the reordering the indexes in
    // classOf no longer fit outcome.classes.
    QStringList names = classOf.keys();
    ClassList::sortNames(names);
    QList<TakenClass> ordered;
    for (const QString &name : std::as_const(names))
        ordered.append(std::move(outcome.classes[classOf.value(name)]));
    outcome.classes = std::move(ordered);
    return outcome;
}

QList<WrittenList> writeLists(const QString &programFolder, const QList<TakenClass> &classes,
                              const ReplaceQuestion &replace)
{
    QList<WrittenList> written;
    for (const TakenClass &taken : classes) {
        // Looked up anew, as the folder may have changed since apply set replaces, and before the
        // write, since afterwards a new list could not be told from a replaced one.
        const bool there = listThere(programFolder, taken.name);
        // Without a replace function the answer counts as no, and the existing list is kept.
        if (there && !(replace && replace(taken.name))) {
            written.append({taken.name, Written::Kept});
            continue;
        }
        // A failure is recorded and the loop goes on, so one bad list does not hold back the
        // others.
        const bool ok = ClassList::write(programFolder, taken.list());
        written.append({taken.name, !ok ? Written::Failed : there ? Written::Replaced : Written::New});
    }
    return written;
}

QString summary(const QList<WrittenList> &written)
{
    QStringList saved;
    QStringList kept;
    QStringList failed;
    for (const WrittenList &w : written) {
        switch (w.written) {
        case Written::New:
        case Written::Replaced:
            saved.append(w.name);
            break;
        case Written::Kept:
            kept.append(w.name);
            break;
        case Written::Failed:
            failed.append(w.name);
            break;
        }
    }
    QStringList lines;
    if (!saved.isEmpty())
        lines.append(LoadText(TextNo::ImportWritten).arg(saved.join(u", "_s)));
    if (!kept.isEmpty())
        lines.append(LoadText(TextNo::ImportKept).arg(kept.join(u", "_s)));
    if (!failed.isEmpty())
        lines.append(LoadText(TextNo::ImportNotWritten).arg(failed.join(u", "_s)));
    // Every value of Written fills one of the three groups, so this means that no list was handed
    // in.
    if (lines.isEmpty())
        lines.append(LoadText(TextNo::ImportNothingTaken));
    return lines.join(u'\n');
}

} // namespace ClassImport
