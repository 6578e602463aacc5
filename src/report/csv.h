#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// CSV as the spreadsheets of Slovak schools open it: UTF-8 with a byte order mark, ";"
// between fields, CR LF after every line (the last one included). A field is quoted only
// when it holds ";", a double quote or a line break, with its quotes doubled. The bytes
// depend on nothing but the fields: not on the locale, not on where they are written.
namespace Csv {

// One field as it stands in a line.
QByteArray field(const QString &value);

class Writer final
{
public:
    Writer();

    void addLine(const QStringList &fields);

    // The byte order mark and every line added so far.
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace Csv
