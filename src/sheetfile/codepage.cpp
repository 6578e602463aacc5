#include "sheetfile/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace SheetFile {

namespace {

const char *const CodePage = "windows-1250";

// The code page has one byte for each character, so tables taken once from the converter
// turn bytes into characters and characters into bytes exactly as the converter would;
// opening a converter for each value cost more than all the rest of a read or a save.
struct CodePageTables
{
    std::array<char16_t, 256> toUnicode{};
    // The byte of each character the code page holds, at its UTF-16 code; 0 for none, and
    // for U+0000, which storesNul tells apart.
    std::array<quint8, 0x10000> fromUnicode{};
    bool storesNul = false;

    CodePageTables();
};

// Out of line, so that codePage() stays small enough to be inlined into the decoder's loop.
Q_NEVER_INLINE CodePageTables::CodePageTables()
{
    for (int b = 0; b < 256; ++b) {
        QStringDecoder decoder(CodePage);
        const char byte = char(b);
        const QString c = decoder.decode(QByteArrayView(&byte, 1));
        toUnicode[std::size_t(b)] = c.size() == 1 ? c.at(0).unicode() : char16_t(QChar::ReplacementCharacter);
    }
    // A character is stored as the byte the converter gives it, and only when that byte
    // reads back as the same character.
    for (int b = 0; b < 256; ++b) {
        const char16_t c = toUnicode[std::size_t(b)];
        if (c == QChar::ReplacementCharacter || fromUnicode[c] != 0 || (c == 0 && storesNul))
            continue;
        QStringEncoder encoder(CodePage);
        const QByteArray bytes = encoder.encode(QStringView(&c, 1));
        if (encoder.hasError() || bytes.size() != 1 || toUnicode[quint8(bytes.at(0))] != c)
            continue;
        if (c == 0)
            storesNul = bytes.at(0) == 0;
        else
            fromUnicode[c] = quint8(bytes.at(0));
    }
}

const CodePageTables &codePage()
{
    static const CodePageTables tables;
    return tables;
}

// Appends the bytes of the text in the code page; false, with nothing appended, when the
// text cannot be stored (encodeAt).
bool appendEncoded(QByteArray &out, const QString &text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *end = encodeAt(out.data() + start, text);
    if (!end) {
        out.truncate(start);
        return false;
    }
    return true;
}

} // namespace

char *encodeAt(char *out, QStringView text)
{
    const CodePageTables &tables = codePage();
    for (const QChar c : text) {
        const quint8 byte = tables.fromUnicode[c.unicode()];
        if ((byte == 0 && !(c.unicode() == 0 && tables.storesNul)) || byte == '"')
            return nullptr;
        *out++ = char(byte);
    }
    return out;
}

void decodeInto(QString &text, const char *bytes, qsizetype size)
{
    const std::array<char16_t, 256> &table = codePage().toUnicode;
    text.resize(size);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = QChar(table[quint8(bytes[i])]);
}

QString fromCodePage(const QByteArray &bytes)
{
    QString text;
    decodeInto(text, bytes.constData(), bytes.size());
    return text;
}

std::optional<QByteArray> toCodePage(const QString &text)
{
    QByteArray bytes;
    if (!appendEncoded(bytes, text))
        return std::nullopt;
    return bytes;
}

} // namespace SheetFile
