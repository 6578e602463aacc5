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

QString verdict(AreaSign sign)
{
    switch (sign) {
    case AreaSign::Passed:
        return LoadText(TextNo::VerdictPassed);
    case AreaSign::Failed:
        return LoadText(TextNo::VerdictFailed);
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

QStringList areaFields(const PupilSheet &evaluated)
{
    return {verdict(evaluated.imgAtlResult),   verdict(evaluated.imgGymResult), verdict(evaluated.imgSportResult),
            verdict(evaluated.imgTeoriaResult), verdict(evaluated.imgUboryResult),
            mark(Evaluation::finalMark(evaluated))};
}

} // namespace ReportText
