#include "report/pupilnames.h"

#include "evaluation/evaluation.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

namespace ReportText {

QString displayName(const QString &stored)
{
    QString name = stored;
    bool partStarts = true;
    for (QChar &c : name) {
        if (partStarts && c.isLetter())
            c = c.toUpper();
        partStarts = c == u' ' || c == u'-';
    }
    return name;
}

QString verdict(AreaSign sign, Wording wording)
{
    const bool printed = wording == Wording::Printed;
    switch (sign) {
    case AreaSign::Passed:
        return LoadText(printed ? TextNo::PrintedPassed : TextNo::VerdictPassed);
    case AreaSign::Failed:
        return LoadText(printed ? TextNo::PrintedFailed : TextNo::VerdictFailed);
    case AreaSign::Empty:
        break;
    }
    return QString();
}

QString mark(int finalMark)
{
    return finalMark >= 1 && finalMark <= 5 ? QString::number(finalMark) : QString();
}

QStringList areaHeaders()
{
    const auto area = [](int text) { return withoutColon(LoadText(text)); };
    return {area(158), area(161), area(162), area(164), area(165), LoadText(166)};
}

QStringList areaFields(const PupilSheet &evaluated, Wording wording)
{
    return {verdict(evaluated.imgAtlResult, wording),    verdict(evaluated.imgGymResult, wording),
            verdict(evaluated.imgSportResult, wording),  verdict(evaluated.imgTeoriaResult, wording),
            verdict(evaluated.imgUboryResult, wording), mark(Evaluation::finalMark(evaluated))};
}

QString yearName(const QString &rocnik)
{
    return LoadText(TextNo::YearName).arg(rocnik);
}

QString withoutAccents(const QString &text)
{
    // Each accented letter splits into its letter and the marks over or under it ("ľ" into
    // "l" and a caron), and the marks are left out.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c;
    }
    return plain.normalized(QString::NormalizationForm_C);
}

QString searchForm(const QString &text)
{
    return withoutAccents(text).toCaseFolded();
}

QString fileNamePart(const QStringList &names)
{
    QStringList parts;
    for (const QString &name : names)
        parts << withoutAccents(name).toLower().simplified().replace(u' ', u'_');
    return parts.join(u'_');
}

} // namespace ReportText
