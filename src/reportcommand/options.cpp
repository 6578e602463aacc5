/*
 * Turns a command line into an Options value and at most one error text. One pass over the
 * arguments looks each name up in a fixed table, settles where its value comes from and stores it.
 * Checks that concern several options together run after the pass, so the order of options on the
 * line does not matter to them. A fault does not stop the pass, and an option given twice keeps
 * its last valid value.
 */
#include "reportcommand/options.h"

#include "platform/wholefile.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

namespace ReportOptions {

namespace {

enum class Option { Help, Version, Folder, Year, Csv, Pdf, Pupil };

struct Known
{
    const char16_t *name;
    Option option;
    bool takesValue;
};

constexpr Known KnownOptions[] = {
    {u"--help", Option::Help, false},   {u"-h", Option::Help, false},     {u"--version", Option::Version, false},
    {u"-v", Option::Version, false},
    {u"--folder", Option::Folder, true}, {u"--year", Option::Year, true}, {u"--csv", Option::Csv, true},
    {u"--pdf", Option::Pdf, true},
    {u"--pupil", Option::Pupil, true},
};

const Known *find(const QString &name)
{
    // Whole names only, letter case included: "--fold" and "--CSV" find nothing.
    for (const Known &known : KnownOptions) {
        if (name == QStringView(known.name))
            return &known;
    }
    return nullptr;
}

// The first fault wins; the rest of the line is still read for --help and --version.
void fault(Parsed &parsed, const QString &message)
{
    if (parsed.error.isEmpty())
        parsed.error = message;
}

} // namespace

Parsed parse(const QStringList &arguments)
{
    Parsed parsed;
    Options &o = parsed.options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        std::optional<QString> value;
        // Splits at the first "=" only, so "--csv=a=b.csv" gives the value "a=b.csv"; "-h=1" is
        // not split and stays unknown.
        if (const qsizetype equals = name.indexOf(u'='); name.startsWith(u"--") && equals > 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        const Known *known = find(name);
        // A flag given a value, as in "--help=yes", counts as unknown; the message quotes the
        // argument whole, since name has been cut by now.
        if (!known || (!known->takesValue && value)) {
            fault(parsed, LoadText(TextNo::ReportUnknownOption).arg(arguments.at(i)));
            continue;
        }
        if (known->takesValue && !value) {
            if (i + 1 >= arguments.size()) {
                fault(parsed, LoadText(TextNo::ReportMissingValue).arg(name));
                continue;
            }
            // Moving i on keeps the value from being read as an option in the next round.
            value = arguments.at(++i);
        }
        if (known->takesValue && value->isEmpty()) {
            fault(parsed, LoadText(TextNo::ReportMissingValue).arg(name));
            continue;
        }
        switch (known->option) {
        case Option::Help:
            o.help = true;
            break;
        case Option::Version:
            o.version = true;
            break;
        case Option::Folder:
            o.folder = *value;
            break;
        case Option::Year: {
            bool ok = false;
            const int year = value->toInt(&ok);
            // toInt() also takes "07" and "+7"; comparing with the number written back leaves only
            // the plain digits 5 to 9.
            if (ok && year >= 5 && year <= 9 && *value == QString::number(year))
                o.year = year;
            else
                fault(parsed, LoadText(TextNo::ReportBadYear));
            break;
        }
        case Option::Csv:
            o.csv = *value;
            break;
        case Option::Pdf:
            o.pdf = *value;
            break;
        case Option::Pupil:
            o.pupil = *value;
            break;
        }
    }
    if (o.pupil && o.year)
        fault(parsed, LoadText(TextNo::ReportPupilWithYear));
    // An empty optional equals no text, so the second branch needs both outputs to be given as
    // standard output.
    if (!o.csv && !o.pdf)
        fault(parsed, LoadText(TextNo::ReportNoOutput));
    else if (o.csv == WholeFile::StandardOutput && o.pdf == WholeFile::StandardOutput)
        fault(parsed, LoadText(TextNo::ReportTwoOnStdout));
    return parsed;
}

QString usageText()
{
    return LoadText(TextNo::ReportUsage) + u'\n' + LoadText(TextNo::ReportPupilUsage);
}

QString helpText()
{
    return usageText() + u'\n' + LoadText(TextNo::ReportDescription) + u'\n'
           + LoadText(TextNo::ReportPupilDescription) + u'\n';
}

} // namespace ReportOptions
