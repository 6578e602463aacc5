#include "report/pupilnames.h"

#include "ui/texts/textnumbers.h"
#include "ui/texts/texttable.h"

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

} // namespace ReportText
