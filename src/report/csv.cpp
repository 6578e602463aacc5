#include "report/csv.h"

namespace Csv {

QByteArray field(const QString &value)
{
    QByteArray bytes = value.toUtf8();
    const bool quoted = bytes.contains(';') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r');
    if (!quoted)
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

Writer::Writer()
    : m_bytes("\xEF\xBB\xBF")
{
}

void Writer::addLine(const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_bytes += ';';
        m_bytes += field(fields.at(i));
    }
    m_bytes += "\r\n";
}

} // namespace Csv
