#pragma once
// Reading and writing the editor's text files: UTF-8, with the line ends and the byte order
// mark the file came with kept on saving.

#include <QByteArray>
#include <QString>

namespace zuna::memo {

struct TextFormat {
    bool bom = false;   // began with a UTF-8 byte order mark
    bool crlf = false;  // lines end in CR LF
};

struct DecodedText {
    QString text;  // lines separated by "\n"
    TextFormat format;
    bool validUtf8 = true;  // false: some bytes were replaced by U+FFFD
};

DecodedText DecodeText(const QByteArray& bytes);
QByteArray EncodeText(const QString& text, const TextFormat& format);

}  // namespace zuna::memo
