#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// The code page of sheet files, Windows-1250: one byte a character. Tables taken once from
// Qt's converter turn bytes into characters and back exactly as the converter would.
namespace SheetFile {

// Text in the code page of sheet files (Windows-1250), one byte a character.
QString fromCodePage(const QByteArray &bytes);
// The bytes of a text in the code page; nullopt when a character has none there or the text
// holds a double quote.
std::optional<QByteArray> toCodePage(const QString &text);

// Writes the bytes of the text in the code page at out, which has room for one byte a
// character; the end of what it wrote, or nullptr when a character has no byte there or the
// text holds a double quote (the format has no escape for it).
char *encodeAt(char *out, QStringView text);

// Decodes size bytes into text, which keeps its storage when it has room and is not shared.
void decodeInto(QString &text, const char *bytes, qsizetype size);

} // namespace SheetFile
